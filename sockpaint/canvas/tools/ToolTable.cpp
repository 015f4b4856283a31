/*
 * Holds the table that drives tool creation and tool commands. There is one entry per ToolCommand,
 * giving its button object name, labels, help texts in two languages, cursor, canvas mode,
 * selection-frame flag, tool id, factory and hooks. Lookups by command or by tool id scan the
 * table in order. RegisterPaintTools gives the tool manager one tool for every id from 1 up to the
 * largest id in the table; an id with no factory gets a TNoneTool, so no id is left out.
 * MakePaintContext builds a context and installs that manager. A second table maps cursor ids to
 * picture names and hot spots.
 */
#include "ToolTable.h"

#include "DrawTools.h"
#include "PaintContext.h"
#include "SelectTool.h"
#include "WeaveTool.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/canvas/untGraphicPaint.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The fill and colour-change modes run with the empty tool: the shape
// pending in the previous one is drawn in before it is left.
void commitCurrentTool(PaintContext& ctx)
{
    if (TAbstractTool* t = ctx.Tools().CurrentTool()) {
        // Commit comes first so that the pending shape is drawn in; the Cancel that follows then
        // ends the outgoing tool's interaction.
        t->Commit();
        t->Cancel();
    }
}

// Only when the switch will happen: a locked switch keeps the current tool,
// which must go on drawing in its colour.
void eraserBeforeSwitch(PaintContext& ctx)
{
    // When the switch is locked, the eraser mode is left off, because the current tool stays and
    // goes on drawing in its colour.
    if (!ctx.ToolSwitchLocked)
        ctx.Paint().SetEraserMode(true);
}

void selectActivated(PaintContext& ctx)
{
    // The cast makes this a no-op if the tool registered for ToolSelect is not a TSelectTool.
    // Otherwise each activation puts the select tool back into move mode.
    if (auto* select = dynamic_cast<TSelectTool*>(&ctx.Tools().FindTool(ToolSelect)))
        select->SetSelectMode(TSelectTool::smMove);
    ctx.Operations().SetCopyMode(TGraphOperation::CopyArea);
}

void rowsActivated(PaintContext& ctx)
{
    // The row tool's count starts from the current line width each time the command runs.
    ctx.RowToolCount = ctx.LineWidth();
    emit ctx.rowToolShown(true);
}

} // namespace

const std::vector<ToolDescriptor>& ToolDescriptors()
{
    // The table is built once, on first use, as a function-local static. Entries with ToolNone or
    // no factory own no tool. The TBText entry shares ToolSelect without a factory, so the select
    // tool comes from the TBSelect entry.
    static const std::vector<ToolDescriptor> table = {
        {ToolCommand::TBMove, "TBMove", "手型", "hand", nullptr, nullptr, crPointingHand, cmHand, true, ToolNone, nullptr},
        {ToolCommand::TBSelect, "TBSelect", "选定区域", "select",
         "选定区域：只对当前图层操作，请先确定全部勾选取消，然后在图像上选定矩形区域，可选择透明色，进行一系列区域操作",
         "Select region.Attention only to the current layer operation.", crArrow, cmNone, true, ToolSelect,
         MakeTool<TSelectTool>, nullptr, selectActivated},
        {ToolCommand::TBpick, "TBpick", "取色", "picker", "取色", "Pick color", crPick, cmPick, true, ToolNone, nullptr},
        {ToolCommand::TBFill, "TBFill", "填充", "fill",
         "填充：在颜料盒中单击颜色，然后在要填充的区域内部单击，用颜色填充整个图片或封闭图形。", "Fill.", crFill,
         cmFill, true, ToolNone, nullptr, commitCurrentTool},
        {ToolCommand::TBChangeColor, "TBChangeColor", "换色", "recolor",
         "换色：在颜料盒中单击颜色，左键点击，用新颜色更换整个图形的原先颜色。", "Color Change.", crKeep,
         cmChangeColor, true, ToolNone, nullptr, commitCurrentTool},
        {ToolCommand::TBDot, "TBDot", "点", "pencil", "画点：在图像中拖动指针可随意画点线，调整线宽可改变画笔宽度。",
         "Pencil. Press the left button to draw dot or line.", crPen, cmNone, true, ToolDot, MakeTool<TDotTool>,
         nullptr, nullptr, false, /*takesMoveKeys*/ true},
        {ToolCommand::TBLine, "TBLine", "直线", "line", "画线：按住左键，在图像上画直线，可拉伸调整长度，点左键确定。",
         "Line. Press the left button to draw line.stretch to adjust the length when when the cross cursor "
         "appears in the small square,completed with click the left button.",
         crCross, cmNone, false, ToolLine, MakeTool<TDrawLineTool>},
        {ToolCommand::TBHorVerLine, "TBHorVerLine", "水平垂直线", "hvline",
         "水平垂直线：按住左键移动鼠标，在图像上可自由拉伸调整水平垂直线，点左键确定。",
         "Horizontal or vertical line. Press the left button to draw Horizontal or vertical line,Free stretch "
         "to adjust the length,completed with click the left button.",
         crPointingHand, cmNone, false, ToolHorVerLine, MakeTool<THorVerLineTool>},
        {ToolCommand::TBBezier, "TBBezier", "曲线", "curve",
         "曲线：先画直线，然后在线条上按住左键随意拉伸，调整曲线形状，线宽可改变画笔宽度。",
         "Beizer. Draw a line first,when the cross cursor appears in the small square and press left button "
         "to adjust the Beizer shape,completed with click left button.",
         crArrow, cmNone, false, ToolBezier, MakeTool<TDrawBezierTool>},
        {ToolCommand::TBEllipse, "TBEllipse", "椭圆", "ellipse",
         "椭圆：按住鼠标左键画圆，当十字形状出现在小方框上按住左键随意拉伸，调整椭圆大小，线宽改变画笔宽度，"
         "填充选择实心和空心。",
         "Ellipse.Draw an ellipse first,when the cross cursor appears in the small square and press left "
         "button to adjust the Ellipse shape,completed with click left button.",
         crEllipse, cmNone, true, ToolEllipse, MakeTool<TDrawEclipseTool>},
        {ToolCommand::TBCircle, "TBCircle", "圆", "circle",
         "圆形：按住鼠标左键画圆，当十字形状出现在小方框上按住左键随意拉伸，调整圆大小，线宽改变画笔宽度，"
         "填充选择实心和空心。",
         "Circle.Draw an circle first, when the cross cursor appears in the small square and press left "
         "button to adjust the circle shape,completed with click left button.",
         crEllipse, cmNone, true, ToolCircle, MakeTool<TDrawCircleTool>},
        {ToolCommand::TBRectangle, "TBRectangle", "矩形", "rectangle",
         "矩形：按住鼠标左键画矩形，当十字形状出现在小方框上按住左键随意拉伸，调整矩形大小，线宽可改变画笔宽度，"
         "填充选择实心和空心。",
         "Rectangle. Draw a Rectangle first,when the cross cursor appears in the small square and press left "
         "button to adjust the Rectangle shape,completed with click left button.",
         crRectangle, cmNone, true, ToolRect, MakeTool<TDrawRectTool>},
        {ToolCommand::TBPolygon, "TBPolygon", "多边形", "polygon",
         "多边形：点击左键画多边行线，点击右键封闭多边形框，在多边形外点左键完成多边形，线宽可改变画笔宽度，"
         "填充选择实心和空心。",
         "Polygon.Draw Polygon line with left button,right click to close the Polygon, completed with click "
         "left button.",
         crKeep, cmNone, true, ToolPolygon, MakeTool<TDrawPolygonTool>, nullptr, nullptr, false,
         /*takesMoveKeys*/ true},
        {ToolCommand::Eraser, "dxBarButton71", "橡皮擦", "eraser",
         "橡皮擦：在图像中拖动指针可清除对应图层的图像，线宽可改变橡皮的宽度。",
         "Erase.Drag the pointer to clear the current layer with pressing the left button,Line Width on the "
         "toolbar can change the erase width",
         crPick, cmNone, true, ToolClear, MakeTool<TclearTool>, eraserBeforeSwitch},
        {ToolCommand::Rows, "dxBarButton72", "加减行", "rows", "增加删除行：在图像中按左键增加行，按右键删除行。",
         "Add or delete line.", crArrow, cmNone, true, ToolAdd, MakeTool<TAddTool>, nullptr, rowsActivated, true},
        {ToolCommand::TBText, "TBText", "文本编辑", "text",
         "文本编辑：点击出现文本对话框，根据提示进行设置，确定后在图像合适位置上画文字，可以自由调整字体的高度宽度。",
         "Text editor.Click the button to show the Text dialog,press OK to put the text in the required "
         "position.",
         crCross, cmNone, true, ToolSelect, nullptr, nullptr, nullptr, false, false, /*ownCommand*/ true},
        // No button: the knitting commands make it current and say their own texts.
        {ToolCommand::Weave, "", "", "", nullptr, nullptr, crKeep, cmNone, true, ToolWeave, MakeTool<TWeaveTool>},
    };
    return table;
}

const ToolDescriptor& ToolDescriptorOf(ToolCommand c)
{
    for (const ToolDescriptor& d : ToolDescriptors())
        if (d.command == c)
            return d;
    // Every ToolCommand looked up must have an entry; an unlisted one throws std::logic_error.
    throw std::logic_error("unknown tool command");
}

bool HasToolButton(const ToolDescriptor& d)
{
    // A null or empty object name means the entry has no button, as for the Weave entry with "".
    return d.objectName && *d.objectName;
}

bool ToolTakesMoveKeys(int toolId)
{
    // True if any entry with this id sets takesMoveKeys; in this table only the pencil and polygon
    // entries do.
    for (const ToolDescriptor& d : ToolDescriptors())
        if (d.toolId == toolId && d.takesMoveKeys)
            return true;
    return false;
}

QString ToolHelpText(ToolCommand c, bool english)
{
    const ToolDescriptor& d = ToolDescriptorOf(c);
    const char* text = english ? d.helpEn : d.helpZh;
    // A missing text for the chosen language gives an empty QString, which RunToolCommand treats
    // as no help.
    return text ? QString::fromUtf8(text) : QString();
}

const std::vector<CanvasCursorFile>& CanvasCursorFiles()
{
    // Our own cursor pictures (data/cursors) with their hot spots.
    static const std::vector<CanvasCursorFile> files = {
        {crSelect, "Select", 15, 15},       {crPen, "Pen", 1, 30},
        {crPick, "Pick", 2, 29},            {crEllipse, "Ellipse", 15, 15},
        {crRectangle, "Rectangle", 15, 15}, {crFill, "Fill", 3, 28},
        {crLine, "Line", 15, 15},           {crMove, "Move", 15, 15},
        {crMoveMouseDown, "MoveMouseDown", 15, 15}, {crRecolor, "Recolor", 3, 28},
        {crEraser, "Eraser", 4, 27},
    };
    return files;
}

QString CursorFileName(int id)
{
    for (const CanvasCursorFile& f : CanvasCursorFiles())
        if (f.id == id)
            return QString::fromLatin1(f.name) + QStringLiteral(".png");
    return QString();
}

std::unique_ptr<PaintContext> MakePaintContext(Prompts* prompts, const QString& undoBase)
{
    auto ctx = std::make_unique<PaintContext>(prompts, undoBase);
    // The manager is created around the context and filled with tools before the context takes
    // ownership of it.
    ToolManagerPtr tools(new TToolManager(*ctx));
    RegisterPaintTools(*tools, *ctx);
    ctx->InstallTools(std::move(tools));
    return ctx;
}

void RegisterPaintTools(TToolManager& tools, PaintContext& ctx)
{
    // The largest tool id in the table sets how many ids are registered.
    int last = 0;
    for (const ToolDescriptor& d : ToolDescriptors())
        last = std::max(last, d.toolId);
    for (int id = 1; id <= last; ++id) {
        ToolFactory make = nullptr;
        for (const ToolDescriptor& d : ToolDescriptors())
            if (d.toolId == id && d.make) {
                make = d.make;
                break;
            }
        // An id with no factory still gets a TNoneTool, so every id from 1 to last is filled.
        tools.RegisterTool(make ? make(ctx, id) : std::make_unique<TNoneTool>(ctx, id));
    }
    // The default tool is chosen only after all ids are registered.
    tools.SetDefaultTool();
}
