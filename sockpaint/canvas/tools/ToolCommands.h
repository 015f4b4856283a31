#pragma once
// The commands behind the tool buttons, the canvas press modes (pick, fill,
// change colour) and undo/redo, as plain functions the shell's actions call.
#include "untToolClass.h"

#include <QString>
#include <vector>

class PaintContext;

// Tool-panel commands, in the order of the tool box.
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
};

struct ToolCommandInfo {
    ToolCommand command;
    const char* objectName;   // component name of the button
    const char* caption;      // Chinese caption / hint
    int tag;                  // cursor tag
    int toolId;               // tool made current
};

// Every command with its button name, caption, tag and tool, in box order.
const std::vector<ToolCommandInfo>& ToolCommands();
const ToolCommandInfo& ToolCommandOf(ToolCommand c);
// Help text of the command for status panel 4 (empty: unchanged).
QString ToolHelpText(ToolCommand c, bool english);

// Runs a tool command: switches the tool, the common steps (message without
// a document, protected colours reset to {100, 255}, cursor, help text) and
// the command's extras. Returns false when no document is open.
bool RunToolCommand(PaintContext& ctx, ToolCommand c);

// Canvas cursor ids (files in data/cursors) by the command tag; 0 keeps
// the arrow, -1 leaves the cursor as it is. Negative shapes (see
// CursorShapeForTag) are the platform's built-in cursors.
enum CanvasCursorId {
    crSelect = 1, crPen = 2, crPick = 3, crEllipse = 4, crRectangle = 5, crFill = 6,
    crLine = 7, crMove = 8, crMoveMouseDown = 9, crRecolor = 10, crEraser = 11,
};
// The cursor for a tag: > 0 a cursor id above, 0 arrow, -2 cross,
// -3 pointing hand, -1 unchanged.
int CursorForTag(int tag);
// File name of a cursor id inside the cursor folder ("Pen.cur" ...).
QString CursorFileName(int id);

// A press on the canvas at a cell (the view has converted the pixel): marks
// the document modified, runs the canvas mode (pick, fill, change colour)
// and passes the press to the current tool.
void CanvasMouseDown(PaintContext& ctx, TMouseButton button, TShiftState shift, const QPoint& cell);
// Moves are clamped to the bitmap by the view.
void CanvasMouseMove(PaintContext& ctx, TShiftState shift, const QPoint& cell);
void CanvasMouseUp(PaintContext& ctx, TMouseButton button, TShiftState shift, const QPoint& cell);
void CanvasKeyDown(PaintContext& ctx, int& key);

// Undo and redo: cancel the current tool, step the history, render again,
// and press the layer button of a restored edited layer.
void UndoCommand(PaintContext& ctx);
void RedoCommand(PaintContext& ctx);
