#pragma once
// The raster primitives. Every pixel a tool draws is written here, straight
// into the 8-bit scan lines of the bound bitmap, so shapes are exact to the
// cell. Rules shared by every primitive:
//  - a pixel whose present index is protected (TColorManager) is never changed;
//  - a pixel outside the bitmap is skipped, the rest of the stroke is drawn;
//  - shapes whose coordinates lie beyond +-MaxCoordinate draw nothing (a
//    stroke that far off cannot touch a bitmap of at most 5016 columns, and
//    refusing it keeps the rasterisers from looping for minutes).
// Floating-point steps (polygon fill, Bezier) are done in long double so the
// pixels match the extended-precision arithmetic the shapes are defined by.
#include "CanvasTypes.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

class PatternDocument;
class TColorManager;

// The colour cell (x, y) shows when the edited layer's mark is removed, from
// the cell's StitchPlane byte and the layer display switches; -1 when the
// cell is to stay as it is (heel and main-shuttle layers, columns at or beyond
// PatternWidth, rows without plane data, no document).
int EraseUnderIndex(const PatternDocument* doc, int x, int y);

class TGraphicPaint {
public:
    static constexpr int MaxCoordinate = 1 << 20;

    // Bound to the document's canvas bitmap and colour sets.
    explicit TGraphicPaint(PatternDocument& doc);
    // Bound to any bitmap; with a null document there is no layer state (the
    // eraser leaves pixels unchanged), PatternWidth is the bitmap width and
    // Index1F is 18.
    TGraphicPaint(QImage* bitmap, const TColorManager& colors, const PatternDocument* doc = nullptr);

    // Takes another target bitmap; ignored for nullptr.
    void SetPaintBitmap(QImage* bitmap);
    QImage* PaintBitmap() const { return m_bitmap; }
    const PatternDocument* Document() const { return m_doc; }
    const TColorManager& Colors() const { return m_colors; }

    uint8_t PenColor() const { return m_penColor; }
    void SetPenColor(uint8_t c) { m_penColor = c; }
    bool Filled() const { return m_filled; }
    void SetFilled(bool f) { m_filled = f; }
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int w);   // clamped to 1..10

    // The eraser: PlotLine writes EraseUnder instead of PenColor.
    bool EraserMode() const { return m_eraserMode; }
    void SetEraserMode(bool on) { m_eraserMode = on; }

    // Colour choice of the selection ("颜色选择"): with ColorChoiceOn and a
    // transfer that enables the filter, only ChosenColors are transferred.
    bool ColorChoiceOn = false;
    bool ColorFilterActive = false;
    std::array<bool, 256> ChosenColors{};
    bool ColorChosen(uint8_t s) const { return !ColorChoiceOn || !ColorFilterActive || ChosenColors[s]; }

    // --- shapes (cells: x = needle, y = row, origin top-left) ---
    // One-pixel line, both ends included, nothing when p0 == p1; EraserMode applies.
    void PlotLine(QPoint p0, QPoint p1);
    // One pixel in PenColor unless protected or outside the bitmap.
    void PlotPixel(QPoint p);
    // The pen square at p.
    void DrawPoint(QPoint p);
    // The pen square swept along p0-p1; nothing when p0 == p1.
    void DrawLine(QPoint p0, QPoint p1);
    // The four edges (inclusive corners) as PlotLines: left, top, right, bottom.
    void FrameRect(QPoint tl, QPoint br);
    // Right and Bottom exclusive; outline (pen grows inward) or Filled.
    void DrawRect(const TCellRect& r);
    // Inclusive corners; outline with the pen or Filled.
    void DrawEllipse(QPoint tl, QPoint br);
    // Closed polygon through the vertices (the closing edge is implied):
    // outline with the pen, or the scan-line fill when Filled.
    void DrawPolygon(std::span<const QPoint> vertices);
    // Cubic Bezier through exactly four control points (any other count draws nothing).
    void DrawBezier(std::span<const QPoint> points);

    // The colour a cell shows when the edited layer's mark is removed; the
    // present pixel for the heel and main-shuttle layers, for columns at or
    // beyond PatternWidth and without a document.
    uint8_t EraseUnder(int x, int y) const;

    // --- transfers between 8-bit bitmaps (nothing for a null/non-8-bit bitmap
    // or a corner beyond the far edge of its bitmap) ---
    // d := s where ColorChosen(s); clipped as one rectangle, stitch columns only.
    void CopyPixels(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, int w, int h);
    // Skips protected d when mask; else d := s where s is not transparent and ColorChosen(s).
    void MergePixels(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, int w, int h, bool mask);
    // Nearest-neighbour scaling of sw x sh at (sx, sy) into w x h at (dx, dy);
    // skips protected d when mask, skips transparent s when skipTransparent.
    void StretchPixels(QImage& dst, int dx, int dy, int w, int h, const QImage& src, int sx, int sy, int sw, int sh,
                       bool mask, bool skipTransparent = false);
    // Stitch columns Index1F, the last 16 columns 100.
    void FillBlank(QImage& bitmap) const;

    // --- recording instead of writing (previews) ---
    // While a sink is set, the shape primitives report every cell they would
    // write (inside the bitmap, protected colours ignored) instead of writing.
    using CellSink = std::function<void(int x, int y)>;
    void SetCellSink(const CellSink* sink) { m_sink = sink; }

    int PatternWidth() const;
    int Index1F() const;

private:
    friend class TPaintSpanWriter;
    void writePixel(int x, int y);        // PlotLine's rule (eraser aware)
    void plotPixel(int x, int y);         // PenColor unless protected
    void fillSpan(int y, int x0, int x1); // PenColor over [x0, x1] unless protected
    void plotLineClipped(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    void fillPolygon(std::span<const QPoint> v);
    bool bitmapUsable() const;

    QImage* m_bitmap = nullptr;
    const TColorManager& m_colors;
    const PatternDocument* m_doc = nullptr;
    uint8_t m_penColor = 0;
    bool m_filled = false;
    int m_penWidth = 1;
    bool m_eraserMode = false;
    const CellSink* m_sink = nullptr;
};
