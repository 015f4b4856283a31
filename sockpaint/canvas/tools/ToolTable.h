#pragma once
// The tool table: one entry per tool command, and everything else about the
// tools is derived from it (the tool box's buttons and their icons, the
// status-bar help, the canvas cursor, the canvas mode, the selection frame,
// the keys a tool takes, and which tool object the registry holds under each
// id). The canvas cursors with their hot spots are the second table here.
//
// Adding a tool:
//   1. write the tool's class (derive from TAbstractTool, override only what
//      it does; every event has a no-op default) and give it an id in ToolId;
//   2. add its command to ToolCommand (in tool-box order) and one entry to
//      the table in ToolTable.cpp: button name, caption, icon, help texts,
//      cursor, canvas mode, selection frame, tool id and factory
//      (MakeTool<TYourTool>), and the optional extras below.
// Nothing else changes: the shell builds the buttons from the table, the
// registry makes every tool from its factory, RunToolCommand reads the rest.
// Several buttons may share one tool id (the canvas modes all run with the
// empty tool); the first entry with a factory for an id makes that tool, ids
// without one hold the empty tool.
#include "untToolClass.h"

#include <QString>
#include <memory>

class Prompts;
#include <vector>

class PaintContext;

// Tool-box commands, in the order of the tool box.
enum class ToolCommand {
    TBMove,        // "手型"          hand
    TBSelect,      // "选定区域"      selection
    TBpick,        // "取色"          pick colour
    TBFill,        // "填充"          fill
    TBChangeColor, // "换色"          change colour
    TBDot,         // "点"            pencil
    TBLine,        // "直线"
    TBHorVerLine,  // "水平垂直线"
    TBBezier,      // "曲线"
    TBEllipse,     // "椭圆"
    TBCircle,      // "圆"
    TBRectangle,   // "矩形"
    TBPolygon,     // "多边形"
    Eraser,        // dxBarButton71 "橡皮擦"
    Rows,          // dxBarButton72 "加减行"
    TBText,        // "文本编辑"
    Weave,         // the pattern tool: no button, its commands are the knitting ones
};

// Canvas cursors: > 0 a cursor file (CanvasCursorFiles), else one of the
// platform's own shapes, or crKeep to leave the cursor as it is.
enum CanvasCursorId {
    crKeep = -1, crArrow = 0, crCross = -2, crPointingHand = -3, crRows = -4,
    crSelect = 1, crPen = 2, crPick = 3, crEllipse = 4, crRectangle = 5, crFill = 6,
    crLine = 7, crMove = 8, crMoveMouseDown = 9, crRecolor = 10, crEraser = 11,
};
// One cursor picture of the cursor folder: its id, file name without
// extension and hot spot. The only list of them: the view loads these, the
// window checks these are there.
struct CanvasCursorFile {
    int id;            // CanvasCursorId > 0
    const char* name;  // "Pen" -> "Pen.png"
    int hotX;
    int hotY;
};
const std::vector<CanvasCursorFile>& CanvasCursorFiles();
// File name of a cursor id inside the cursor folder ("Pen.png" ...); empty
// for the platform's shapes.
QString CursorFileName(int id);

using ToolFactory = std::unique_ptr<TAbstractTool> (*)(PaintContext& ctx, int toolId);
template <class T>
std::unique_ptr<TAbstractTool> MakeTool(PaintContext& ctx, int toolId)
{
    return std::make_unique<T>(ctx, toolId);
}

struct ToolDescriptor {
    ToolCommand command;
    const char* objectName;   // component name of the button (translations, tests); empty: no button
    const char* caption;      // Chinese caption and hint
    const char* icon;         // icon file in "icons/tools" without ".svg"; empty for none
    const char* helpZh;       // status-bar help; null leaves the help as it is
    const char* helpEn;
    int cursor;               // CanvasCursorId
    int canvasMode;           // TCanvasMode the press runs before the tool
    bool selectionFrame;      // the dotted frame between the tool's two points
    int toolId;               // the registry's tool made current
    ToolFactory make;         // null: the tool under toolId is made by another entry or is the empty tool
    // Optional extras of the command, before the switch and after the common steps.
    void (*beforeSwitch)(PaintContext& ctx) = nullptr;
    void (*activated)(PaintContext& ctx) = nullptr;
    // Whether the command stops before the switch without a document.
    bool needsDocumentFirst = false;
    // Arrow and page keys always belong to the tool while it is current (it
    // moves its point with them), even when it leaves the key unchanged.
    bool takesMoveKeys = false;
    // The button runs a command of the window instead of RunToolCommand (the
    // text tool opens its dialog first); the window names it.
    bool ownCommand = false;
};

// Every entry, in tool-box order; entries without an object name have no
// button (the pattern tool, run from the knitting commands).
const std::vector<ToolDescriptor>& ToolDescriptors();
const ToolDescriptor& ToolDescriptorOf(ToolCommand c);
// Whether the command has a button in the tool box.
bool HasToolButton(const ToolDescriptor& d);
// Whether the tool under this registry id keeps the move keys (takesMoveKeys).
bool ToolTakesMoveKeys(int toolId);
// Help text of the command for the status bar (empty: unchanged).
QString ToolHelpText(ToolCommand c, bool english);

// Fills the registry: ids 1 .. the highest id of the table, each made by its
// entry's factory or the empty tool. The registry itself knows no tool but the empty one.
void RegisterPaintTools(TToolManager& tools, PaintContext& ctx);
// A context with the table's tools installed (arguments as PaintContext's):
// how the shell and every test make one.
std::unique_ptr<PaintContext> MakePaintContext(Prompts* prompts, const QString& undoBase = QString());
