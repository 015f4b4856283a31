#pragma once
// The zoomed canvas view: shows the visible cells of the document's canvas
// bitmap, each as a Zoom × Zoom square, with grid, layer marks, the current
// tool's handles and rubber band and the cross-hair, and turns mouse and key
// events into cell events for the tools.
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolView.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QVector>
#include <QWidget>


class QLabel;

class TZoomImage : public QWidget, public ToolView {
    Q_OBJECT
public:
    explicit TZoomImage(QWidget* parent = nullptr);
    ~TZoomImage() override;

    // The context whose document, tools and settings the view serves; the
    // view registers itself as the context's ToolView.
    void SetContext(PaintContext* ctx);
    PaintContext* Context() const { return m_ctx.data(); }

    // The bitmap shown: by default the document's canvas. Drawn by
    // reference, never copied.
    QImage* Canvas() const;
    void SetCanvas(QImage* canvas) { m_canvasOverride = canvas; SetNeedRender(true); }
    QImage& ViewBuffer() { return m_viewBuffer; }
    QImage& AuxBitmap() { return m_auxBitmap; }

    void ResetView();
    void SetZoom(int z);
    int Zoom() const override { return m_zoom; }
    QPoint Origin() const override { return m_origin; }
    // p: scroll position in screen pixels (both >= 0).
    void ScrollTo(const QPoint& p);
    QPoint ScreenToCell(const QPoint& pixel) const;
    QPoint CellToScreen(const QPoint& cell) const;
    QRect GetViewRect() const;
    // The cell rectangle shown (exclusive right/bottom); may move Origin.
    QRect GetVisibleCells();

    bool ShowGrid() const { return m_showGrid; }
    void SetShowGrid(bool on);
    QColor MajorGridColor() const { return m_majorGridColor; }
    void SetMajorGridColor(const QColor& c);
    // 0..6: maroon, black, purple, gray, olive, navy, white; other values ignored.
    void SetGridColorChoice(int choice);
    int GridColorChoice() const { return m_gridColorChoice; }
    static QColor GridColor(int choice);

    bool BigCursor() const { return m_bigCursor; }
    void SetBigCursor(bool on);
    QPoint MouseCell() const { return m_mouseCell; }
    void SetMouseCell(const QPoint& c) { m_mouseCell = c; }
    bool ZoomInStep = false;

    bool NeedRender() const { return m_needRender; }
    void Render();

    // ToolView
    void InvalidateCells(const QRect& cells) override;
    void SetNeedRender(bool need) override;
    QPoint PressPixel() const override { return m_pressPixel; }
    void SetHandles(const QVector<QPoint>& cells, bool show) override;
    void SetPreviewCells(const QVector<QPoint>& cells) override;
    void SetShowSelectionFrame(bool show) override;
    void SetCanvasCursor(int cursor) override;
    void MovePointerToCell(const QPoint& cell) override;

    // Cursors by id (1..11), loaded from the cursor folder by the shell.
    void LoadCursors(const QString& folder);

    // A key the application received, whichever control has the focus.
    // Returns true when the current tool used it.
    bool DispatchKey(int qtKey, Qt::KeyboardModifiers mods);

    // Texts of status panels 0..2 for a cell.
    QString CellText(const QPoint& c) const;
    QString SizeText() const;
    QString NameText(const QPoint& c) const;

signals:
    // Status panels: 0 cell, 1 shape size, 2 cell name.
    void statusTextChanged(int panel, const QString& text);
    // Scroll by screen pixels (hand tool, auto-scroll, wheel).
    void scrollByRequested(int dx, int dy);
    // A wheel turn at pos (view pixels); the scroll box scrolls or zooms.
    void wheelTurned(const QPoint& angleDelta, Qt::KeyboardModifiers mods, const QPoint& pos);
    void rendered();
    // The picture or the part shown changed (the overview follows).
    void canvasChanged();
    // The bitmap got another size (a new document, an undo across a resize).
    void canvasSizeChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void renderCells(const QRect& cells);
    void drawLayerMarks(const QRect& cells);
    QRect cellsToPixels(const QRect& cells) const;
    void updateStatus(const QPoint& c);
    void moveCrossHair(const QPoint& c);
    void updateCoordLabel(const QPoint& pixel, const QPoint& c);
    void press(QMouseEvent* e, bool dbl);
    QRect previewPixelBounds() const;

    QPointer<PaintContext> m_ctx;   // may go before the view when a window closes
    QImage* m_canvasOverride = nullptr;
    QImage m_emptyCanvas;
    QImage m_viewBuffer;
    QImage m_auxBitmap;
    int m_zoom = 1;
    QPoint m_origin;
    bool m_showGrid = false;
    bool m_needRender = true;
    bool m_showHandles = false;
    QVector<QPoint> m_handles;
    QVector<QPoint> m_preview;
    QRect m_previewBounds;
    bool m_showSelectionFrame = true;
    QColor m_majorGridColor = QColor(128, 0, 0);
    int m_gridColorChoice = 0;
    bool m_bigCursor = false;
    QPoint m_crossCell{-1, -1};
    QPoint m_mouseCell;
    QPoint m_pressPixel;
    QPoint m_handAnchor;
    bool m_leftHeld = false;
    QRect m_renderedCells;   // the cells ViewBuffer holds
    QSize m_lastCanvasSize;
    QLabel* m_coordLabel = nullptr;   // "Labgb"
    QVector<QCursor> m_cursors;
};
