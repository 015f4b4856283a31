#include "ToolCommands.h"

#include "PaintContext.h"
#include "common/Prompts.h"
#include "ToolView.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/canvas/untGraphicPaint.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/untColorMan.h"

#include <stdexcept>

namespace {

// Misuse inside the drawing classes (a full point list, a bad index) ends the
// event with a message, never the program.
template <class F>
void guarded(PaintContext& ctx, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ctx.ShowError(QString::fromUtf8(e.what()));
    }
}

} // namespace

const std::vector<ToolCommandInfo>& ToolCommands()
{
    static const std::vector<ToolCommandInfo> table = {
        {ToolCommand::TBMove, "TBMove", "手型", 2, ToolNone},
        {ToolCommand::TBSelect, "TBSelect", "选定区域", 0, ToolSelect},
        {ToolCommand::TBpick, "TBpick", "取色", 3, ToolNone},
        {ToolCommand::TBFill, "TBFill", "填充", 4, ToolNone},
        {ToolCommand::TBChangeColor, "TBChangeColor", "换色", 20, ToolNone},
        {ToolCommand::TBDot, "TBDot", "点", 5, ToolDot},
        {ToolCommand::TBLine, "TBLine", "直线", 1, ToolLine},
        {ToolCommand::TBHorVerLine, "TBHorVerLine", "水平垂直线", 2, ToolHorVerLine},
        {ToolCommand::TBBezier, "TBBezier", "曲线", 0, ToolBezier},
        {ToolCommand::TBEllipse, "TBEllipse", "椭圆", 7, ToolEllipse},
        {ToolCommand::TBCircle, "TBCircle", "圆", 8, ToolCircle},
        {ToolCommand::TBRectangle, "TBRectangle", "矩形", 9, ToolRect},
        {ToolCommand::TBPolygon, "TBPolygon", "多边形", 10, ToolPolygon},
        {ToolCommand::Eraser, "dxBarButton71", "橡皮擦", 3, ToolClear},
        {ToolCommand::Rows, "dxBarButton72", "加减行", 0, ToolAdd},
        {ToolCommand::TBText, "TBText", "文本编辑", 1, ToolSelect},
    };
    return table;
}

const ToolCommandInfo& ToolCommandOf(ToolCommand c)
{
    for (const ToolCommandInfo& i : ToolCommands())
        if (i.command == c)
            return i;
    throw std::logic_error("unknown tool command");
}

QString ToolHelpText(ToolCommand c, bool english)
{
    auto t = [english](const char* zh, const char* en) { return QString::fromUtf8(english ? en : zh); };
    switch (c) {
    case ToolCommand::TBDot:
        return t("画点：在图像中拖动指针可随意画点线，调整线宽可改变画笔宽度。",
                 "Pencil. Press the left button to draw dot or line.");
    case ToolCommand::TBLine:
        return t("画线：按住左键，在图像上画直线，可拉伸调整长度，点左键确定。",
                 "Line. Press the left button to draw line.stretch to adjust the length when when the cross cursor "
                 "appears in the small square,completed with click the left button.");
    case ToolCommand::TBHorVerLine:
        return t("水平垂直线：按住左键移动鼠标，在图像上可自由拉伸调整水平垂直线，点左键确定。",
                 "Horizontal or vertical line. Press the left button to draw Horizontal or vertical line,Free stretch "
                 "to adjust the length,completed with click the left button.");
    case ToolCommand::TBBezier:
        return t("曲线：先画直线，然后在线条上按住左键随意拉伸，调整曲线形状，线宽可改变画笔宽度。",
                 "Beizer. Draw a line first,when the cross cursor appears in the small square and press left button "
                 "to adjust the Beizer shape,completed with click left button.");
    case ToolCommand::TBEllipse:
        return t("椭圆：按住鼠标左键画圆，当十字形状出现在小方框上按住左键随意拉伸，调整椭圆大小，线宽改变画笔宽度，"
                 "填充选择实心和空心。",
                 "Ellipse.Draw an ellipse first,when the cross cursor appears in the small square and press left "
                 "button to adjust the Ellipse shape,completed with click left button.");
    case ToolCommand::TBCircle:
        return t("圆形：按住鼠标左键画圆，当十字形状出现在小方框上按住左键随意拉伸，调整圆大小，线宽改变画笔宽度，"
                 "填充选择实心和空心。",
                 "Circle.Draw an circle first, when the cross cursor appears in the small square and press left "
                 "button to adjust the circle shape,completed with click left button.");
    case ToolCommand::TBRectangle:
        return t("矩形：按住鼠标左键画矩形，当十字形状出现在小方框上按住左键随意拉伸，调整矩形大小，线宽可改变画笔宽度，"
                 "填充选择实心和空心。",
                 "Rectangle. Draw a Rectangle first,when the cross cursor appears in the small square and press left "
                 "button to adjust the Rectangle shape,completed with click left button.");
    case ToolCommand::TBPolygon:
        return t("多边形：点击左键画多边行线，点击右键封闭多边形框，在多边形外点左键完成多边形，线宽可改变画笔宽度，"
                 "填充选择实心和空心。",
                 "Polygon.Draw Polygon line with left button,right click to close the Polygon, completed with click "
                 "left button.");
    case ToolCommand::Eraser:
        return t("橡皮擦：在图像中拖动指针可清除对应图层的图像，线宽可改变橡皮的宽度。",
                 "Erase.Drag the pointer to clear the current layer with pressing the left button,Line Width on the "
                 "toolbar can change the erase width");
    case ToolCommand::Rows:
        return t("增加删除行：在图像中按左键增加行，按右键删除行。", "Add or delete line.");
    case ToolCommand::TBSelect:
        return t("选定区域：只对当前图层操作，请先确定全部勾选取消，然后在图像上选定矩形区域，可选择透明色，进行一系列区域操作",
                 "Select region.Attention only to the current layer operation.");
    case ToolCommand::TBText:
        return t("文本编辑：点击出现文本对话框，根据提示进行设置，确定后在图像合适位置上画文字，可以自由调整字体的高度宽度。",
                 "Text editor.Click the button to show the Text dialog,press OK to put the text in the required "
                 "position.");
    case ToolCommand::TBpick:
        return t("取色", "Pick color");
    case ToolCommand::TBFill:
        return t("填充：在颜料盒中单击颜色，然后在要填充的区域内部单击，用颜色填充整个图片或封闭图形。", "Fill.");
    case ToolCommand::TBChangeColor:
        return t("换色：在颜料盒中单击颜色，左键点击，用新颜色更换整个图形的原先颜色。", "Color Change.");
    case ToolCommand::TBMove:
        return QString();
    }
    return QString();
}

int CursorForTag(int tag)
{
    switch (tag) {
    case 0: case 12: return 0;
    case 1: return -2;
    case 2: return -3;
    case 3: return crPick;
    case 4: return crFill;
    case 5: return crPen;
    case 6: return crSelect;
    case 7: case 8: return crEllipse;
    case 9: return crRectangle;
    case 11: return crEraser;
    default: return -1;
    }
}

QString CursorFileName(int id)
{
    static const char* const names[] = {"",     "Select", "Pen",  "Pick",          "Ellipse", "Rectangle",
                                        "Fill", "Line",   "Move", "MoveMouseDown", "Recolor", "Eraser"};
    if (id < 1 || id > 11)
        return QString();
    return QString::fromLatin1(names[id]) + QStringLiteral(".png");
}

bool RunToolCommand(PaintContext& ctx, ToolCommand c)
{
    const ToolCommandInfo& info = ToolCommandOf(c);
    TToolManager& tools = ctx.Tools();

    if (c == ToolCommand::Rows && !ctx.DocumentOpen())
        return ctx.RequireDocument();
    if ((c == ToolCommand::TBFill || c == ToolCommand::TBChangeColor) && tools.CurrentTool())
        tools.CurrentTool()->Cancel();
    // Only when the switch will happen: a locked switch keeps the current
    // tool, which must go on drawing in its colour.
    if (c == ToolCommand::Eraser && !ctx.ToolSwitchLocked)
        ctx.Paint().SetEraserMode(true);
    tools.SetCurrentTool(info.toolId);

    // Common steps.
    ctx.ShowSelectionFrame = true;
    ctx.CanvasMode = cmNone;
    emit ctx.rowToolShown(false);
    if (!ctx.RequireDocument())
        return false;
    ctx.Colors().ProtectOnly(100, 255);
    if (ToolView* view = ctx.View()) {
        view->SetCanvasCursor(info.tag);
        view->SetNeedRender(true);
    }

    // The command's own extras.
    switch (c) {
    case ToolCommand::TBLine:
    case ToolCommand::TBHorVerLine:
    case ToolCommand::TBBezier:
        ctx.ShowSelectionFrame = false;
        break;
    case ToolCommand::TBMove: ctx.CanvasMode = cmHand; break;
    case ToolCommand::TBpick: ctx.CanvasMode = cmPick; break;
    case ToolCommand::TBFill: ctx.CanvasMode = cmFill; break;
    case ToolCommand::TBChangeColor: ctx.CanvasMode = cmChangeColor; break;
    case ToolCommand::TBSelect:
        ctx.Operations().SetCopyMode(TGraphOperation::CopyArea);
        ctx.ShowSelectionFrame = true;
        break;
    case ToolCommand::Rows:
        ctx.RowToolCount = ctx.LineWidth();
        emit ctx.rowToolShown(true);
        break;
    default:
        break;
    }
    if (ToolView* view = ctx.View())
        view->SetShowSelectionFrame(ctx.ShowSelectionFrame);
    const QString help = ToolHelpText(c, ctx.EnglishInterface());
    if (!help.isEmpty())
        emit ctx.helpTextChanged(help);
    emit ctx.toolCommandChanged(int(c));
    return true;
}

void CanvasMouseDown(PaintContext& ctx, TMouseButton button, TShiftState shift, const QPoint& c)
{
    if (!ctx.DocumentOpen())
        return;
    PatternDocument& doc = ctx.Document();
    if (!doc.DocumentModified && ctx.Undo().CanUndo())
        ctx.MarkModified();

    TGraphOperation& ops = ctx.Operations();
    switch (ctx.CanvasMode) {
    case cmPick: {
        const int index = ops.GetPixel(c.x(), c.y());
        if (index >= 0) {
            ctx.SetDrawingColor(index);
            // The pencil takes over and plots the picked colour with this press.
            RunToolCommand(ctx, ToolCommand::TBDot);
        }
        break;
    }
    case cmFill: {
        const int old = ops.GetPixel(c.x(), c.y());
        if (old >= 0 && old != ctx.DrawingColor()) {
            ctx.SaveUndoState();
            ops.FloodFill(doc.Canvas, uint8_t(ctx.DrawingColor()), uint8_t(old), c.y(), c.x());
            if (ToolView* view = ctx.View())
                view->SetNeedRender(true);
        }
        break;
    }
    case cmChangeColor:
        if (ops.GetPixel(c.x(), c.y()) >= 0) {
            ctx.SaveUndoState();
            ops.ReplaceColorInRect(TCellRect(0, 0, doc.Canvas.width(), doc.Canvas.height()), c.x(), c.y());
            if (ToolView* view = ctx.View())
                view->SetNeedRender(true);
        }
        break;
    default:
        break;
    }
    guarded(ctx, [&] { ctx.Tools().MouseDown(button, shift, c.x(), c.y()); });
    emit ctx.undoStateChanged(ctx.Undo().CanUndo(), ctx.Undo().CanRedo());
}

void CanvasMouseMove(PaintContext& ctx, TShiftState shift, const QPoint& cell)
{
    if (!ctx.DocumentOpen())
        return;
    guarded(ctx, [&] { ctx.Tools().MouseMove(shift, cell.x(), cell.y()); });
}

void CanvasMouseUp(PaintContext& ctx, TMouseButton button, TShiftState shift, const QPoint& cell)
{
    if (!ctx.DocumentOpen())
        return;
    guarded(ctx, [&] { ctx.Tools().MouseUp(button, shift, cell.x(), cell.y()); });
}

void CanvasKeyDown(PaintContext& ctx, int& key)
{
    if (!ctx.DocumentOpen())
        return;
    const bool before = ctx.Undo().CanUndo();
    guarded(ctx, [&] { ctx.Tools().KeyDown(key); });
    if (ctx.Undo().CanUndo() != before)
        emit ctx.undoStateChanged(ctx.Undo().CanUndo(), ctx.Undo().CanRedo());
}

namespace {

void afterHistoryStep(PaintContext& ctx, bool changed)
{
    PatternDocument& doc = ctx.Document();
    if (changed) {
        // The snapshot may hold another size: everything bound to the canvas follows.
        ctx.BindCanvas();
        ctx.MarkModified();
    }
    if (ToolView* view = ctx.View())
        view->SetNeedRender(true);
    emit ctx.undoStateChanged(ctx.Undo().CanUndo(), ctx.Undo().CanRedo());
    if (doc.EditLayer != doc.ShownLayer) {
        doc.ShownLayer = doc.EditLayer;
        emit ctx.layerButtonRequested(doc.EditLayer);
    }
}

} // namespace

void UndoCommand(PaintContext& ctx)
{
    if (TAbstractTool* t = ctx.Tools().CurrentTool())
        t->Cancel();
    afterHistoryStep(ctx, ctx.Undo().Undo());
}

void RedoCommand(PaintContext& ctx)
{
    if (TAbstractTool* t = ctx.Tools().CurrentTool())
        t->Cancel();
    afterHistoryStep(ctx, ctx.Undo().Redo());
}
