#pragma once
// What the tools need from the canvas view. The widget TZoomImage implements
// it; tests implement it with a recording fake, so every tool runs headless.
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

class ToolView {
public:
    virtual ~ToolView() = default;

    // Pixels of these cells changed in the canvas bitmap: refresh only them.
    virtual void InvalidateCells(const QRect& cells) = 0;
    // Rebuild the whole view before the next paint.
    virtual void SetNeedRender(bool need) = 0;

    // Screen pixels per cell and the cell in the top-left corner of the view.
    virtual int Zoom() const = 0;
    virtual QPoint Origin() const = 0;
    // Control pixel of the last press on the canvas (the handle hit test uses it).
    virtual QPoint PressPixel() const = 0;

    // The handle squares of the current tool (cells); show = false hides them.
    virtual void SetHandles(const QVector<QPoint>& cells, bool show) = 0;
    // The rubber band: the cells drawn over the picture as an inverted
    // overlay. An empty list removes it. The canvas bitmap is never touched.
    virtual void SetPreviewCells(const QVector<QPoint>& cells) = 0;
    // The dotted frame between the two points of the current tool.
    virtual void SetShowSelectionFrame(bool show) = 0;

    // Canvas cursor (CanvasCursorId in ToolTable.h).
    virtual void SetCanvasCursor(int cursor) = 0;
    // Put the mouse pointer on a cell (the pencil's keyboard moves).
    virtual void MovePointerToCell(const QPoint& cell) = 0;
};
