#pragma once
// A canvas view without a window: records what the tools ask of it.
#include "sockpaint/canvas/tools/ToolView.h"


class FakeToolView : public ToolView {
public:
    int zoom = 4;
    QPoint origin;
    QPoint pressPixel;
    QVector<QRect> invalidated;
    int fullRenders = 0;
    QVector<QPoint> handles;
    bool handlesShown = false;
    QVector<QPoint> preview;
    bool selectionFrame = true;
    int cursor = -100;
    QVector<QPoint> pointerCells;

    void InvalidateCells(const QRect& cells) override { invalidated.append(cells); }
    void SetNeedRender(bool need) override { if (need) ++fullRenders; }
    int Zoom() const override { return zoom; }
    QPoint Origin() const override { return origin; }
    QPoint PressPixel() const override { return pressPixel; }
    void SetHandles(const QVector<QPoint>& cells, bool show) override { handles = cells; handlesShown = show; }
    void SetPreviewCells(const QVector<QPoint>& cells) override { preview = cells; }
    void SetShowSelectionFrame(bool show) override { selectionFrame = show; }
    void SetCanvasCursor(int c) override { cursor = c; }
    void MovePointerToCell(const QPoint& cell) override { pointerCells.append(cell); }

    // The pixel in the middle of a cell, as a press there would give.
    QPoint pixelOf(const QPoint& cell) const { return (cell - origin) * zoom + QPoint(zoom / 2, zoom / 2); }
};
