#pragma once
// The image operations: the one object through which the tools, the
// selection and the pattern tool change pixels of the canvas bitmap. It holds
// the editing state the main window pushes in (drawing index, pen width,
// fill, copy mode, ...) and draws through the raster primitives.
//
// Previews: shape operations called with preview = true do not touch the
// bitmap. They toggle the shape's one-pixel outline in PreviewOverlay(), an
// XOR set of cells: drawing the same shape twice removes it again, exactly
// like a rubber band, and the view paints the overlay on top of the bitmap.
// With preview = false the shape is drawn into the bitmap in the drawing index.
#include "CanvasTypes.h"
#include "MotifFile.h"

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_set>
#include <vector>

class PatternDocument;
class TGraphicPaint;
class Prompts;

// Cells toggled by the shape previews (an XOR layer over the bitmap).
class TPreviewOverlay {
public:
    // Toggles every cell once (duplicates in `cells` count once).
    void Toggle(const std::vector<QPoint>& cells);
    bool Contains(int x, int y) const { return m_cells.count(key(x, y)) != 0; }
    bool IsEmpty() const { return m_cells.empty(); }
    int Count() const { return int(m_cells.size()); }
    void Clear();
    // The cells now shown, in no particular order.
    std::vector<QPoint> Cells() const;
    // Grows on every change, so a view can tell when to repaint.
    quint64 Revision() const { return m_revision; }

private:
    static quint64 key(int x, int y) { return (quint64(uint32_t(x)) << 32) | uint32_t(y); }
    std::unordered_set<quint64> m_cells;
    quint64 m_revision = 0;
};

class TGraphOperation {
public:
    // Copy modes of PasteBitmap.
    enum { CopyForeground = 1, CopyBackground = 2, CopyArea = 3 };
    // Closed-area covers mark the area with this index first.
    static constexpr uint8_t ClosedAreaMarker = 200;

    TGraphOperation(PatternDocument& doc, TGraphicPaint& paint);
    ~TGraphOperation();

    // --- setters (null arguments are ignored except for the target) ---
    void SetTargetBitmap(QImage* bitmap);
    QImage* TargetBitmap() const { return m_target; }
    void SetPreviewBitmap(QImage* bitmap) { if (bitmap) m_preview = bitmap; }
    QImage* PreviewBitmap() const { return m_preview; }
    void SetAuxBitmap(QImage* bitmap) { if (bitmap) m_aux = bitmap; }
    QImage* AuxBitmap() const { return m_aux; }
    void SetMotifImage(const TMotif* motif) { if (motif) m_motif = motif; }
    void SetSwatchImage(const TSwatch* swatch) { if (swatch) m_swatch = swatch; }
    void SetCopyMode(int mode) { m_copyMode = mode; }
    int CopyMode() const { return m_copyMode; }
    void SetDrawRGB(QRgb rgb) { m_drawRgb = rgb; }
    QRgb DrawRGB() const { return m_drawRgb; }
    void SetDrawIndex(uint8_t index) { m_drawIndex = index; }
    uint8_t DrawIndex() const { return m_drawIndex; }
    void SetFilled(bool on);          // also the primitives' Filled
    bool Filled() const { return m_filled; }
    void SetPenWidth(int w);          // also the primitives' PenWidth
    int PenWidth() const { return m_penWidth; }
    void SetMirrorKind(int kind) { m_mirrorKind = kind; }
    int MirrorKind() const { return m_mirrorKind; }
    void SetImageWidth(int w) { m_imageWidth = w; }
    void SetImageHeight(int h) { m_imageHeight = h; }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    void SetCursorKind(int kind) { m_cursorKind = kind; }
    int CursorKind() const { return m_cursorKind; }
    // "透明": pastes skip transparent source colours and protected destinations.
    void SetTransparentCopy(bool on) { m_transparentCopy = on; }
    bool TransparentCopy() const { return m_transparentCopy; }
    // Left and right margins of the run covers ("左留边：", "右留边：").
    void SetCoverMargins(int left, int right) { m_marginLeft = left; m_marginRight = right; }
    int LeftMargin() const { return m_marginLeft; }
    int RightMargin() const { return m_marginRight; }
    // Messages (InvertTwoColors, SaveMotifFile); none = silent.
    void SetPrompts(Prompts* prompts) { m_prompts = prompts; }
    // Where SaveMotifFile writes the motif before it is named.
    void SetMotifScratchFile(const QString& path) { m_scratchFile = path; }
    QString MotifScratchFile() const { return m_scratchFile; }

    TGraphicPaint& Paint() { return m_paint; }
    TPreviewOverlay& PreviewOverlay() { return m_overlay; }
    const TPreviewOverlay& PreviewOverlay() const { return m_overlay; }

    // --- geometry ---
    // left/top = smaller, right = larger x clipped to PatternWidth - 1, bottom =
    // larger y, then right and bottom + 1 (exclusive).
    TCellRect NormalizeRect(QPoint p1, QPoint p2) const;
    // Square of radius trunc(|rim - centre|) around centre, cut at PatternWidth.
    TCellRect CircleBounds(QPoint centre, QPoint rim) const;
    static bool PointInRect(QPoint p, const TCellRect& r)
    { return r.Left < p.x() && p.x() < r.Right && r.Top < p.y() && p.y() < r.Bottom; }

    // --- shapes (preview: toggle the overlay; else draw in the drawing index) ---
    void DrawLine(QPoint p1, QPoint p2, bool preview);
    void EraseLine(QPoint p1, QPoint p2, bool preview);        // committed in Index1F
    // Segments through points[0..count-1]; lastOnly draws only the last segment.
    void DrawPolyline(const QPoint* points, int count, bool lastOnly, bool preview);
    void DrawRectangle(QPoint p1, QPoint p2, bool preview);
    void DrawEllipse(QPoint p1, QPoint p2, bool preview);
    void DrawCircle(QPoint centre, QPoint rim, bool preview);
    void DrawPolygon(const QPoint* points, int count, bool preview);
    // Cubic from P0 to P1; inner controls: count 2: P0, P0; 3: P2, P2; 4: P2, P3.
    void DrawBezier(const QPoint* points, int count, bool preview);
    // The cells the width-1 outline of a shape covers (what a preview shows).
    std::vector<QPoint> LineCells(QPoint p1, QPoint p2);
    std::vector<QPoint> RectangleCells(QPoint p1, QPoint p2);
    std::vector<QPoint> EllipseCells(QPoint p1, QPoint p2);
    std::vector<QPoint> CircleCells(QPoint centre, QPoint rim);
    std::vector<QPoint> PolylineCells(const QPoint* points, int count, bool lastOnly, bool closed);
    std::vector<QPoint> BezierCells(const QPoint* points, int count);

    // --- pixels ---
    void PlotDrawColor(int x, int y);
    void PlotBackground(int x, int y);
    void ErasePixel(int x, int y);
    // The index at (x, y); -1 outside the bitmap.
    int GetPixel(int x, int y) const;

    // --- regions (Right and Bottom exclusive unless stated) ---
    // Swaps the two colours of the region; false (with a message) for more than
    // two colours; a one-colour region is left unchanged (true).
    bool InvertTwoColors(const TCellRect& r);
    // Every pixel equal to the index at (x, y) becomes the drawing index.
    void ReplaceColorInRect(const TCellRect& r, int x, int y);
    // Four-connected fill of the `oldIndex` area through (column, row) with
    // `newIndex`; nothing when the start pixel is not oldIndex or is newIndex.
    void FloodFill(QImage& bitmap, uint8_t newIndex, uint8_t oldIndex, int row, int column);
    void MirrorRect(const TCellRect& r);
    void ClearRect(const TCellRect& r);
    void PasteBitmap(const QImage& floating, const QImage& under, const TCellRect& r);
    void PutBitmap(const QImage& bitmap, const TCellRect& r);
    void PutBitmapMasked(const QImage& bitmap, const TCellRect& r);
    // `bitmap` becomes the region (8-bit, palette colours).
    void CopyRectToBitmap(QImage& bitmap, const TCellRect& r);
    // The target's pixels from (0, 0) go to `bitmap` at r's corner, r's size.
    void BlitImageTo(QImage& bitmap, const TCellRect& r);
    // Stretches `source` of `bitmap` into NormalizeRect(p1, p2) shrunk by one.
    void ScaledPaste(QPoint p1, QPoint p2, const TCellRect& source, const QImage& bitmap);
    // Rotates (and shifts) the rectangle's content from the snapshot.
    void RotateRect(int left, int top, int width, int height, double angle, int shiftX, int shiftY);
    void TakeSnapshot();
    void DropSnapshot() { m_snapshot = QImage(); }
    bool HasSnapshot() const { return !m_snapshot.isNull(); }
    // Pixel (x, y) of the region copy of r (-1 outside it).
    int GetPixelInRect(int x, int y, const TCellRect& r);
    // Non-zero pixels become the drawing index, the others Index1F.
    void StampText(QImage& floating, const TCellRect& r);

    // --- motif and pattern covers (rectangles inclusive) ---
    // Writes the region as a motif (bit = pixel equals the drawing index) to MotifScratchFile().
    bool SaveMotifFile(const TCellRect& r);
    // The motif SaveMotifFile would write.
    TMotif MotifFromRect(const TCellRect& r) const;
    void CoverRectWithMotif(const TCellRect& r);
    // Copies the region into GrabbedPattern when it has fewer than 3000 cells.
    bool GrabPattern(const TCellRect& r);
    const TSwatch& GrabbedPattern() const { return m_grabbed; }
    void SetGrabbedPattern(const TSwatch& s) { m_grabbed = s; }
    void CoverRectWithPattern(const TCellRect& r);
    void CoverRectWithSwatch(const TCellRect& r);
    void CoverRunsWithMotif(const TCellRect& r, uint8_t index);
    void CoverRunsWithPattern(const TCellRect& r, uint8_t index);
    void CoverRunsWithMotifEdges(const TCellRect& r, uint8_t marker, uint8_t restore);
    void CoverRunsWithPatternEdges(const TCellRect& r, uint8_t marker, uint8_t restore);

private:
    QImage newRegionBitmap(int w, int h) const;
    void putBack(const QImage& bitmap, const TCellRect& r, bool filter);
    bool isProtected(uint8_t i) const;
    void commitShape(uint8_t color, const std::function<void()>& draw);
    std::vector<QPoint> record(const std::function<void()>& draw);
    // A message box in the interface language (text from the message table).
    void message(const QString& text);
    template <class Fill>
    void coverRuns(const TCellRect& r, uint8_t v, Fill&& fill);

    PatternDocument& m_doc;
    TGraphicPaint& m_paint;
    QImage* m_target = nullptr;
    QImage* m_preview = nullptr;
    QImage* m_aux = nullptr;
    QImage m_snapshot;
    const TMotif* m_motif = nullptr;
    const TSwatch* m_swatch = nullptr;
    TSwatch m_grabbed;
    TPreviewOverlay m_overlay;
    Prompts* m_prompts = nullptr;
    QString m_scratchFile;
    int m_copyMode = CopyArea;
    QRgb m_drawRgb = 0;
    uint8_t m_drawIndex = 0;
    bool m_filled = false;
    int m_penWidth = 1;
    int m_mirrorKind = 1;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_cursorKind = 0;
    bool m_transparentCopy = false;
    int m_marginLeft = 0;
    int m_marginRight = 0;
};
