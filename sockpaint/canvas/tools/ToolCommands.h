#pragma once
// The commands behind the tool buttons, the canvas press modes (pick, fill,
// change colour) and undo/redo, as plain functions the shell's actions call.
#include "ToolTable.h"

#include <QPoint>

class PaintContext;

// Runs a tool command from its entry in the tool table: switches the tool,
// the common steps (message without a document, protected colours reset to
// {100, 255}, cursor, canvas mode, selection frame, help text) and the
// entry's extras. Returns false when no document is open.
bool RunToolCommand(PaintContext& ctx, ToolCommand c);
// The common steps every tool command takes once its tool is current:
// selection frame shown, no canvas mode, the row-tool controls hidden, the
// message without a document, protected colours reset to {100, 255}.
// False when no document is open.
bool BeginToolCommand(PaintContext& ctx);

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
