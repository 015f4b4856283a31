/*
 * Turns pointer gestures into edits of an 8-bit indexed pattern bitmap: shape outlines,
 * single-cell plots, region copies and pastes, flood fill, mirroring, rotation, and tiled motif or
 * pattern covers. Shapes go through the shared TGraphicPaint in two modes. A preview records the
 * cells of a one-cell-wide outline and toggles them in a TPreviewOverlay. A commit draws onto the
 * target with the painter's current pen. Every operation works on m_target, which starts as the
 * document canvas and can be redirected with SetTargetBitmap. Rotation reads from a snapshot taken
 * before the first turn, so repeated turns start from the same picture.
 */
#include "GraphOperation.h"

#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"
#include "PixelSpans.h"
#include "common/Prompts.h"
#include "untGraphicPaint.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <numbers>
#include <unordered_set>

namespace {
// Each direct scan-line access below is guarded by this check because it reads one byte per pixel.
// A null image fails the check too.
bool isIndexed8(const QImage& img)
{
    return !img.isNull() && img.format() == QImage::Format_Indexed8;
}

std::vector<QPoint> dedupe(std::vector<QPoint> cells)
{
    // Row-major order (y first, then x) puts equal points next to each other so unique can drop
    // the repeats.
    std::sort(cells.begin(), cells.end(), [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}
}

// --- TPreviewOverlay ---

void TPreviewOverlay::Toggle(const std::vector<QPoint>& cells)
{
    // Cells are toggled, not set, so drawing the same preview twice removes it again. Duplicates
    // are removed first so that a cell listed twice is still flipped only once.
    for (const QPoint& p : dedupe(cells)) {
        const quint64 k = key(p.x(), p.y());
        // erase returns 0 when the key was absent, and in that case the cell is switched on
        // instead.
        if (!m_cells.erase(k))
            m_cells.insert(k);
    }
    // The revision advances on every call, including one with an empty cell list.
    ++m_revision;
}

void TPreviewOverlay::Clear()
{
    // Unlike Toggle, Clear bumps the revision only when something was actually removed.
    if (m_cells.empty())
        return;
    m_cells.clear();
    ++m_revision;
}

std::vector<QPoint> TPreviewOverlay::Cells() const
{
    std::vector<QPoint> out;
    out.reserve(m_cells.size());
    for (quint64 k : m_cells)
        out.emplace_back(int(int32_t(uint32_t(k >> 32))), int(int32_t(uint32_t(k & 0xFFFFFFFFu))));
    return out;
}

// --- TGraphOperation ---

TGraphOperation::TGraphOperation(PatternDocument& doc, TGraphicPaint& paint)
    : m_doc(doc), m_paint(paint), m_target(&doc.Canvas), m_scratchFile(QDir::temp().filePath(QStringLiteral("temp.wv")))
{
}

TGraphOperation::~TGraphOperation() = default;

void TGraphOperation::SetTargetBitmap(QImage* bitmap)
{
    // The shape, copy and plot operations check m_target and return early when it is null.
    m_target = bitmap;
}

void TGraphOperation::SetFilled(bool on)
{
    // The value is kept here and forwarded to the painter. record() overrides the painter's fill
    // to false for the duration of a preview and then restores it.
    m_filled = on;
    m_paint.SetFilled(on);
}

void TGraphOperation::SetPenWidth(int w)
{
    // Width is kept in 1..10, and the clamped value is the one passed on. For example, 0 becomes 1
    // and 25 becomes 10.
    m_penWidth = std::clamp(w, 1, 10);
    m_paint.SetPenWidth(m_penWidth);
}

bool TGraphOperation::isProtected(uint8_t i) const
{
    return m_doc.ColorMan.IsProtected(i);
}

void TGraphOperation::message(const QString& text)
{
    // Without a prompts object the message is dropped, but callers still return their own result;
    // InvertTwoColors, for example, still returns false.
    if (!m_prompts)
        return;
    m_prompts->message(PaintText(PaintMsg::CaptionInformation, m_doc.EnglishInterface), text);
}

TCellRect TGraphOperation::NormalizeRect(QPoint p1, QPoint p2) const
{
    // Builds a half-open rectangle from two corners given in any order: Right and Bottom are one
    // past the last cell, and the right edge is clamped to the last pattern column. Example:
    // p1=(5,8) and p2=(2,3) with a pattern width of 100 give Left 2, Top 3, Right 6, Bottom 9. If
    // p1.x were 150, Right would become 100.
    const int right = std::min(std::max(p1.x(), p2.x()), m_doc.PatternWidth - 1);
    return {std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y()), right + 1, std::max(p1.y(), p2.y()) + 1};
}

TCellRect TGraphOperation::CircleBounds(QPoint centre, QPoint rim) const
{
    // The radius is the centre-to-rim distance truncated toward zero. Example: centre (10,10) and
    // rim (13,14) give sqrt(9+16)=5, so the bounds run from 5 to 15 on both axes.
    const long double dx = (long double)rim.x() - centre.x(), dy = (long double)rim.y() - centre.y();
    const int r = int(std::sqrt(dx * dx + dy * dy));
    TCellRect b(centre.x() - r, centre.y() - r, centre.x() + r, centre.y() + r);
    // When the square runs past the pattern width, its bottom is raised by the same amount, so the
    // box stays square. Example: with width 12 and Right 15, Right becomes 12 and Bottom 12,
    // leaving a 7 by 7 box.
    if (b.Right > m_doc.PatternWidth) {
        b.Bottom -= b.Right - m_doc.PatternWidth;
        b.Right = m_doc.PatternWidth;
    }
    return b;
}

// --- shapes ---

std::vector<QPoint> TGraphOperation::record(const std::function<void()>& draw)
{
    // Runs a drawing callback on the target while the painter reports every cell it visits to a
    // local sink. The pen is forced to width 1 and unfilled, so the result is always a thin
    // outline.
    std::vector<QPoint> cells;
    if (!m_target)
        return cells;
    // The painter's bitmap, pen width and fill flag are saved here and restored in reverse order
    // after draw. This leaves the painter as it was before the preview.
    QImage* saved = m_paint.PaintBitmap();
    const int width = m_paint.PenWidth();
    const bool filled = m_paint.Filled();
    // The painter keeps the address of this local sink, so the sink pointer must be reset to
    // nullptr before this function returns.
    const TGraphicPaint::CellSink sink = [&cells](int x, int y) { cells.emplace_back(x, y); };
    m_paint.SetPaintBitmap(m_target);
    m_paint.SetPenWidth(1);
    m_paint.SetFilled(false);
    m_paint.SetCellSink(&sink);
    draw();
    m_paint.SetCellSink(nullptr);
    m_paint.SetFilled(filled);
    m_paint.SetPenWidth(width);
    m_paint.SetPaintBitmap(saved);
    // The cell list is deduplicated so that a cell reported twice is flipped only once by the
    // overlay.
    return dedupe(std::move(cells));
}

void TGraphOperation::commitShape(uint8_t color, const std::function<void()>& draw)
{
    // Unlike record, a commit keeps the painter's current pen width and fill. Only the bitmap and
    // the colour are swapped in, and the colour stays set afterwards.
    if (!m_target)
        return;
    QImage* saved = m_paint.PaintBitmap();
    m_paint.SetPaintBitmap(m_target);
    m_paint.SetPenColor(color);
    draw();
    m_paint.SetPaintBitmap(saved);
}

std::vector<QPoint> TGraphOperation::LineCells(QPoint p1, QPoint p2)
{
    // The preview traces with PlotLine, while the commit in DrawLine uses the painter's DrawLine.
    return record([&] { m_paint.PlotLine(p1, p2); });
}

std::vector<QPoint> TGraphOperation::RectangleCells(QPoint p1, QPoint p2)
{
    const TCellRect r = NormalizeRect(p1, p2);
    return record([&] { m_paint.DrawRect(r); });
}

std::vector<QPoint> TGraphOperation::EllipseCells(QPoint p1, QPoint p2)
{
    const TCellRect r = NormalizeRect(p1, p2);
    // The half-open rectangle is passed as its first and last cell, which is why Right and Bottom
    // have 1 subtracted.
    return record([&] { m_paint.DrawEllipse({r.Left, r.Top}, {r.Right - 1, r.Bottom - 1}); });
}

std::vector<QPoint> TGraphOperation::CircleCells(QPoint centre, QPoint rim)
{
    const TCellRect r = CircleBounds(centre, rim);
    return record([&] { m_paint.DrawEllipse({r.Left, r.Top}, {r.Right - 1, r.Bottom - 1}); });
}

std::vector<QPoint> TGraphOperation::PolylineCells(const QPoint* points, int count, bool lastOnly, bool closed)
{
    return record([&] {
        if (!points || count < 2)
            return;
        // With lastOnly set, only the newest segment, from points[count-2] to points[count-1], is
        // traced. The closing segment back to points[0] is added only to full, closed traces.
        const int first = lastOnly ? count - 2 : 0;
        for (int i = first; i + 1 < count; ++i)
            m_paint.PlotLine(points[i], points[i + 1]);
        if (closed && !lastOnly)
            m_paint.PlotLine(points[count - 1], points[0]);
    });
}

namespace {
// Maps 2 to 4 input points onto the four cubic control points, with p[1] always the end point. Two
// points put both controls at the start, giving a straight curve. Three points use p[2] as a
// doubled control. Four points use p[2] and then p[3]. Example: count 3 with points A, B, C yields
// A, C, C, B.
std::array<QPoint, 4> bezierControls(const QPoint* p, int count)
{
    switch (count) {
    case 2: return {p[0], p[0], p[0], p[1]};
    case 3: return {p[0], p[2], p[2], p[1]};
    default: return {p[0], p[2], p[3], p[1]};
    }
}
}

std::vector<QPoint> TGraphOperation::BezierCells(const QPoint* points, int count)
{
    // Only 2 to 4 points are accepted, matching the check in DrawBezier. Any other count gives no
    // cells.
    if (!points || count < 2 || count > 4)
        return {};
    const auto c = bezierControls(points, count);
    return record([&] { m_paint.DrawBezier(c); });
}

void TGraphOperation::DrawLine(QPoint p1, QPoint p2, bool preview)
{
    // The preview toggles the line's cells in the overlay, so a second call with the same ends
    // erases it. The commit draws the line in the current draw index.
    if (preview) {
        m_overlay.Toggle(LineCells(p1, p2));
        return;
    }
    commitShape(m_drawIndex, [&] { m_paint.DrawLine(p1, p2); });
}

void TGraphOperation::EraseLine(QPoint p1, QPoint p2, bool preview)
{
    if (preview) {
        m_overlay.Toggle(LineCells(p1, p2));
        return;
    }
    // Erasing draws the same line in Index1F, which is also the index used by PlotBackground and
    // for the ground of StampText.
    commitShape(uint8_t(m_doc.Index1F), [&] { m_paint.DrawLine(p1, p2); });
}

void TGraphOperation::DrawPolyline(const QPoint* points, int count, bool lastOnly, bool preview)
{
    // Fewer than two points draw nothing. The commit never closes the figure, which matches the
    // preview's closed=false.
    if (!points || count < 2)
        return;
    if (preview) {
        m_overlay.Toggle(PolylineCells(points, count, lastOnly, false));
        return;
    }
    commitShape(m_drawIndex, [&] {
        const int first = lastOnly ? count - 2 : 0;
        for (int i = first; i + 1 < count; ++i)
            m_paint.DrawLine(points[i], points[i + 1]);
    });
}

void TGraphOperation::DrawRectangle(QPoint p1, QPoint p2, bool preview)
{
    if (preview) {
        m_overlay.Toggle(RectangleCells(p1, p2));
        return;
    }
    const TCellRect r = NormalizeRect(p1, p2);
    commitShape(m_drawIndex, [&] { m_paint.DrawRect(r); });
}

void TGraphOperation::DrawEllipse(QPoint p1, QPoint p2, bool preview)
{
    if (preview) {
        m_overlay.Toggle(EllipseCells(p1, p2));
        return;
    }
    const TCellRect r = NormalizeRect(p1, p2);
    commitShape(m_drawIndex, [&] { m_paint.DrawEllipse({r.Left, r.Top}, {r.Right - 1, r.Bottom - 1}); });
}

void TGraphOperation::DrawCircle(QPoint centre, QPoint rim, bool preview)
{
    if (preview) {
        m_overlay.Toggle(CircleCells(centre, rim));
        return;
    }
    const TCellRect r = CircleBounds(centre, rim);
    commitShape(m_drawIndex, [&] { m_paint.DrawEllipse({r.Left, r.Top}, {r.Right - 1, r.Bottom - 1}); });
}

void TGraphOperation::DrawPolygon(const QPoint* points, int count, bool preview)
{
    // A single point passes this check, but PolylineCells traces nothing for fewer than two
    // points, so its preview is empty. The commit still hands that point to the painter's
    // DrawPolygon.
    if (!points || count < 1)
        return;
    if (preview) {
        m_overlay.Toggle(PolylineCells(points, count, false, true));
        return;
    }
    commitShape(m_drawIndex, [&] { m_paint.DrawPolygon(std::span<const QPoint>(points, size_t(count))); });
}

void TGraphOperation::DrawBezier(const QPoint* points, int count, bool preview)
{
    if (!points || count < 2 || count > 4)
        return;
    if (preview) {
        m_overlay.Toggle(BezierCells(points, count));
        return;
    }
    const auto c = bezierControls(points, count);
    commitShape(m_drawIndex, [&] { m_paint.DrawBezier(c); });
}

// --- pixels ---

int TGraphOperation::GetPixel(int x, int y) const
{
    // Returns the index at (x, y), or -1 when there is no target, the target is not indexed, or
    // the cell is out of range. The plot and region code use -1 to tell "no pixel" apart from
    // index 0.
    if (!m_target || !isIndexed8(*m_target) || x < 0 || y < 0 || x >= m_target->width() || y >= m_target->height())
        return -1;
    return m_target->constScanLine(y)[x];
}

void TGraphOperation::PlotDrawColor(int x, int y)
{
    const int present = GetPixel(x, y);
    // A cell is written only when it exists, the draw index is not protected, and the index it
    // currently holds is not protected either.
    if (present < 0 || isProtected(m_drawIndex) || isProtected(uint8_t(present)))
        return;
    m_target->scanLine(y)[x] = m_drawIndex;
}

void TGraphOperation::PlotBackground(int x, int y)
{
    const int present = GetPixel(x, y);
    // Background plots write Index1F under the same protection checks that PlotDrawColor applies.
    const uint8_t bg = uint8_t(m_doc.Index1F);
    if (present < 0 || isProtected(bg) || isProtected(uint8_t(present)))
        return;
    m_target->scanLine(y)[x] = bg;
}

void TGraphOperation::ErasePixel(int x, int y)
{
    const int present = GetPixel(x, y);
    if (present < 0 || isProtected(m_drawIndex) || isProtected(uint8_t(present)))
        return;
    // The replacement value comes from EraseUnderIndex. A negative result leaves the cell
    // unchanged.
    const int v = EraseUnderIndex(&m_doc, x, y);
    if (v >= 0)
        m_target->scanLine(y)[x] = uint8_t(v);
}

// --- regions ---

QImage TGraphOperation::newRegionBitmap(int w, int h) const
{
    // Returns a null image for a non-positive size or a failed allocation. Otherwise it returns an
    // indexed image with the document palette, filled with BackgroundIndex so that cells not
    // copied in read as background.
    if (w <= 0 || h <= 0)
        return {};
    QImage img(w, h, QImage::Format_Indexed8);
    if (img.isNull())
        return {};
    img.setColorTable(m_doc.Palette.ColorTable());
    img.fill(uint(m_doc.BackgroundIndex));
    return img;
}

void TGraphOperation::CopyRectToBitmap(QImage& bitmap, const TCellRect& r)
{
    bitmap = newRegionBitmap(r.Width(), r.Height());
    if (bitmap.isNull() || !m_target || !isIndexed8(*m_target))
        return;
    // Only the overlap of r with the target is copied; the rest keeps the background fill.
    // Example: r spanning x=-2..4 (Right 5) on a target of width 4 copies target columns 0..3 into
    // bitmap columns 2..5.
    const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, m_target->width());
    const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, m_target->height());
    // With no horizontal overlap the bitmap stays all background. With no vertical overlap the row
    // loop simply does not run.
    if (x0 >= x1)
        return;
    for (int y = y0; y < y1; ++y)
        std::memcpy(bitmap.scanLine(y - r.Top) + (x0 - r.Left), m_target->constScanLine(y) + x0, size_t(x1 - x0));
}

void TGraphOperation::putBack(const QImage& bitmap, const TCellRect& r, bool filter)
{
    if (!m_target)
        return;
    // The painter's colour filter flag is set for this copy and is not reset afterwards.
    m_paint.ColorFilterActive = filter;
    m_paint.CopyPixels(*m_target, r.Left, r.Top, bitmap, 0, 0, r.Width(), r.Height());
}

void TGraphOperation::PutBitmap(const QImage& bitmap, const TCellRect& r)
{
    putBack(bitmap, r, false);
}

void TGraphOperation::PutBitmapMasked(const QImage& bitmap, const TCellRect& r)
{
    putBack(bitmap, r, true);
}

// Swaps the two indices in a region that holds exactly two. c is the index of the top-left cell
// and d is the first other index found. A third index stops the operation with a message and a
// false result before anything is written. Example: a region of 3s and 7s with a 3 in its corner
// becomes 7s and 3s.
bool TGraphOperation::InvertTwoColors(const TCellRect& r)
{
    QImage copy;
    CopyRectToBitmap(copy, r);
    // A region that is empty or cannot be allocated counts as success and changes nothing.
    if (copy.isNull())
        return true;
    const uint8_t c = copy.constScanLine(0)[0];
    int d = -1;
    for (int y = 0; y < copy.height(); ++y) {
        const uint8_t* line = copy.constScanLine(y);
        for (int x = 0; x < copy.width(); ++x) {
            if (line[x] == c)
                continue;
            if (d < 0)
                d = line[x];
            else if (line[x] != d) {
                message(PaintText(PaintMsg::TooManyColorsToInvert, m_doc.EnglishInterface));
                return false;
            }
        }
    }
    if (d < 0)
        return true;   // one colour: nothing to swap
    for (int y = 0; y < copy.height(); ++y) {
        uint8_t* line = copy.scanLine(y);
        for (int x = 0; x < copy.width(); ++x)
            line[x] = line[x] == c ? uint8_t(d) : uint8_t(c);
    }
    PutBitmap(copy, r);
    return true;
}

// The index at (x, y) on the target is replaced by the draw index throughout r; (x, y) does not
// need to lie inside r. Cells of r outside the target are background in the copy, so they are also
// replaced when the source is the background index.
void TGraphOperation::ReplaceColorInRect(const TCellRect& r, int x, int y)
{
    const int source = GetPixel(x, y);
    if (source < 0)
        return;
    QImage copy;
    CopyRectToBitmap(copy, r);
    if (copy.isNull())
        return;
    for (int row = 0; row < copy.height(); ++row) {
        uint8_t* line = copy.scanLine(row);
        for (int col = 0; col < copy.width(); ++col)
            if (line[col] == source)
                line[col] = m_drawIndex;
    }
    PutBitmap(copy, r);
}

namespace {
// The run of v through x (line[x] == v): its first and its last index. Most
// runs in fine structure are a few cells long, so the first cells are looked
// at one by one before the 16-at-a-time search takes over.
inline int runStart(const uint8_t* line, int x, uint8_t v)
{
    // Steps left at most eight cells one at a time. If the run is still going, FindNotEqualLeft
    // locates the nearest differing cell and the run starts one after it.
    for (int k = 0; k < 8; ++k, --x)
        if (x == 0 || line[x - 1] != v)
            return x;
    return PixelSpans::FindNotEqualLeft(line, x, v) + 1;
}

inline int runEnd(const uint8_t* line, int x, int w, uint8_t v)
{
    // This mirrors runStart to the right, stopping at the last column w - 1.
    for (int k = 0; k < 8; ++k, ++x)
        if (x + 1 >= w || line[x + 1] != v)
            return x;
    return PixelSpans::FindNotEqual(line, x, w, v) - 1;
}

inline void fillRun(uint8_t* line, int a, int b, uint8_t v)
{
    // Both branches fill a..b inclusive. Runs shorter than 16 cells are written in a loop, and
    // longer ones with memset.
    if (b - a < 16) {
        for (int i = a; i <= b; ++i)
            line[i] = v;
    } else {
        std::memset(line + a, v, size_t(b - a + 1));
    }
}
}

void TGraphOperation::FloodFill(QImage& bitmap, uint8_t newIndex, uint8_t oldIndex, int row, int column)
{
    // Fills the 4-connected area of oldIndex that contains (column, row) with newIndex. Nothing
    // happens for a non-indexed bitmap, a start outside the bitmap, or a start cell that does not
    // hold oldIndex. Nothing happens either when the start cell already holds newIndex: filled
    // cells would then still match oldIndex.
    if (!isIndexed8(bitmap) || row < 0 || column < 0 || row >= bitmap.height() || column >= bitmap.width())
        return;
    uint8_t* start = bitmap.scanLine(row);
    if (start[column] == newIndex || start[column] != oldIndex)
        return;
    const int w = bitmap.width(), h = bitmap.height();
    // Rows by address: scanLine() checks for sharing on every call.
    uint8_t* const bits = bitmap.bits();
    const qsizetype stride = bitmap.bytesPerLine();
    // Scan-line fill in row order. Each filled run leaves a span to look at
    // on the next row in its direction (and, where it reaches past the span
    // it came from, on the row it came from, going back). The spans wait in
    // one list per row and direction, and the rows are swept down, then up,
    // then down again until no span is left, so the picture is read row after
    // row: fine structure (thousands of narrow channels) then costs a few
    // instructions per cell instead of a cache and TLB miss per row of each
    // channel followed on its own.
    struct Span {
        int x1, x2;
    };
    // A row's waiting spans. Storage of finished rows is handed on to the
    // rows that need it next, so a sweep allocates almost nothing.
    struct SpanList {
        std::vector<Span> v;
        size_t n = 0;
    };
    // Each row has one span list per direction. pendingDown and pendingUp count the spans still
    // waiting, and firstDown and lastUp mark where the next down sweep and up sweep must begin.
    std::vector<SpanList> down(static_cast<size_t>(h)), up(static_cast<size_t>(h));
    std::vector<std::vector<Span>> spare;
    qint64 pendingDown = 0, pendingUp = 0;
    int firstDown = h, lastUp = -1;
    // A list with no storage takes a parked vector if one is available. Otherwise the list doubles
    // its size, starting at 64 entries. n counts the used entries, so growing never loses queued
    // spans.
    auto grow = [&spare](SpanList& l) {
        if (l.v.empty() && !spare.empty()) {
            l.v = std::move(spare.back());
            spare.pop_back();
        } else {
            l.v.resize(std::max<size_t>(64, 2 * l.v.size()));
        }
    };
    // The vector's size serves as its capacity and n as its count, so pushing a span writes in
    // place without resizing the vector each time.
    auto push = [&grow](SpanList& l, Span s) __attribute__((always_inline)) {
        if (l.n == l.v.size()) [[unlikely]]
            grow(l);
        l.v.data()[l.n++] = s;
    };
    // A swept row's vector is parked in spare, keeping its size, and the row is reset to empty so
    // another row can reuse that storage.
    auto recycle = [&spare](SpanList& l) {
        if (!l.v.empty())
            spare.push_back(std::move(l.v));
        l.v = {};
        l.n = 0;
    };
    // Spans for rows outside the bitmap are dropped. A down span can lower firstDown and an up
    // span can raise lastUp, so spans queued on rows a sweep has already passed are handled by the
    // next sweep.
    auto add = [&](int y, int dy, int x1, int x2) {
        if (y < 0 || y >= h)
            return;
        if (dy > 0) {
            push(down[size_t(y)], {x1, x2});
            ++pendingDown;
            firstDown = std::min(firstDown, y);
        } else {
            push(up[size_t(y)], {x1, x2});
            ++pendingUp;
            lastUp = std::max(lastUp, y);
        }
    };
    // Row y, reached from row y - dy through the cells x1..x2.
    auto examine = [&](int y, int dy, int x1, int x2) {
        // Cells in x1..x2 that do not hold oldIndex are skipped. The very next cell is checked
        // directly before falling back to the FindEqual search over the rest of the span.
        uint8_t* line = bits + stride * y;
        int x = x1;
        while (x <= x2) {
            if (line[x] != oldIndex) {
                x = x < x2 && line[x + 1] == oldIndex ? x + 1 : PixelSpans::FindEqual(line, x + 1, x2 + 1, oldIndex);
                continue;
            }
            // Only a run that starts at the span's left edge can reach further left than the span.
            // Every later run begins just after a non-matching cell, so x is already its start.
            const int a = x == x1 ? runStart(line, x, oldIndex) : x;
            const int b = runEnd(line, x, w, oldIndex);
            fillRun(line, a, b, newIndex);
            // The run carries on in its own direction. Any part that sticks out past the parent
            // span is sent back to the previous row, which may have unfilled cells there. Example:
            // span 10..20 and run 7..25 send 7..25 to row y+dy, and 7..9 and 21..25 to row y-dy.
            add(y + dy, dy, a, b);
            if (a < x1)
                add(y - dy, -dy, a, x1 - 1);
            if (b > x2)
                add(y - dy, -dy, x2 + 1, b);
            // Cell b + 1 holds another index or lies past the row, so the search resumes at b + 2.
            x = b + 2;
        }
    };
    const int l0 = runStart(start, column, oldIndex);
    const int r0 = runEnd(start, column, w, oldIndex);
    fillRun(start, l0, r0, newIndex);
    add(row + 1, 1, l0, r0);
    add(row - 1, -1, l0, r0);
    // Each round sweeps down spans from firstDown to the bottom, then up spans from lastUp to the
    // top. A span examined on row y queues onward work on y+dy, which the same sweep reaches next,
    // and back-work on y-dy, which the opposite sweep handles. Each list is drained from its back.
    while (pendingDown > 0 || pendingUp > 0) {
        for (int y = firstDown; y < h && pendingDown > 0; ++y) {
            SpanList& list = down[size_t(y)];
            while (list.n > 0) {
                const Span s = list.v[--list.n];
                --pendingDown;
                examine(y, 1, s.x1, s.x2);
            }
            recycle(list);
        }
        // These are reset so that only spans queued after this sweep decide where the next down
        // sweep starts.
        firstDown = h;
        for (int y = lastUp; y >= 0 && pendingUp > 0; --y) {
            SpanList& list = up[size_t(y)];
            while (list.n > 0) {
                const Span s = list.v[--list.n];
                --pendingUp;
                examine(y, -1, s.x1, s.x2);
            }
            recycle(list);
        }
        lastUp = -1;
    }
}

// m_mirrorKind chooses the flip. Kinds 1 and 4 swap rows top to bottom, 2 and 5 reverse each row,
// and 3 does both (a half turn). Any other value leaves the target untouched. The flip is made on
// a copy and written back with PutBitmap.
void TGraphOperation::MirrorRect(const TCellRect& r)
{
    QImage copy;
    CopyRectToBitmap(copy, r);
    if (copy.isNull())
        return;
    const int w = copy.width(), h = copy.height();
    switch (m_mirrorKind) {
    case 1:
    case 4:
        // Rows are swapped in pairs, so for an odd height the middle row stays in place. Example:
        // h = 5 swaps rows 0 and 4, then rows 1 and 3.
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(copy.scanLine(y), copy.scanLine(y) + w, copy.scanLine(h - 1 - y));
        break;
    case 2:
    case 5:
        for (int y = 0; y < h; ++y)
            std::reverse(copy.scanLine(y), copy.scanLine(y) + w);
        break;
    case 3:
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(copy.scanLine(y), copy.scanLine(y) + w, copy.scanLine(h - 1 - y));
        for (int y = 0; y < h; ++y)
            std::reverse(copy.scanLine(y), copy.scanLine(y) + w);
        break;
    default:
        return;
    }
    PutBitmap(copy, r);
}

void TGraphOperation::ClearRect(const TCellRect& r)
{
    // Fills the clipped part of r with BackgroundIndex directly, without the protection checks
    // that the plots apply.
    if (!m_target || !isIndexed8(*m_target))
        return;
    // Region operations never touch the control columns.
    const int x0 = std::max(r.Left, 0), x1 = std::min({r.Right, m_target->width(), m_doc.PatternWidth});
    const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, m_target->height());
    if (x0 >= x1)
        return;
    for (int y = y0; y < y1; ++y)
        std::memset(m_target->scanLine(y) + x0, m_doc.BackgroundIndex, size_t(x1 - x0));
}

// Blends a floating selection with the cells beneath it before writing. With CopyForeground,
// background cells of the floating image let the under cell show through. With CopyBackground,
// only floating background cells are kept and the rest take the under cell. Any other mode copies
// the floating image unchanged. Where under is missing, not indexed or too small, the floating
// cell stands in for it.
void TGraphOperation::PasteBitmap(const QImage& floating, const QImage& under, const TCellRect& r)
{
    if (!m_target || !isIndexed8(floating))
        return;
    QImage result = newRegionBitmap(floating.width(), floating.height());
    if (result.isNull())
        return;
    const uint8_t bg = uint8_t(m_doc.BackgroundIndex);
    const bool haveUnder = isIndexed8(under);
    for (int y = 0; y < floating.height(); ++y) {
        const uint8_t* f = floating.constScanLine(y);
        const uint8_t* u = haveUnder && y < under.height() ? under.constScanLine(y) : nullptr;
        const int uw = u ? under.width() : 0;
        uint8_t* out = result.scanLine(y);
        for (int x = 0; x < floating.width(); ++x) {
            const uint8_t up = x < uw ? u[x] : f[x];
            switch (m_copyMode) {
            case CopyForeground: out[x] = f[x] == bg ? up : f[x]; break;
            case CopyBackground: out[x] = f[x] == bg ? f[x] : up; break;
            default: out[x] = f[x]; break;
            }
        }
    }
    // Pastes always run with the colour filter on. m_transparentCopy chooses between MergePixels
    // (with its final flag set) and a plain CopyPixels.
    m_paint.ColorFilterActive = true;
    if (m_transparentCopy)
        m_paint.MergePixels(*m_target, r.Left, r.Top, result, 0, 0, r.Width(), r.Height(), true);
    else
        m_paint.CopyPixels(*m_target, r.Left, r.Top, result, 0, 0, r.Width(), r.Height());
}

// Copies target cells starting at (0,0), not the cells under r, into bitmap at r's corner. A
// negative corner moves the source start instead. Example: r.Left = -3 starts reading at target
// column 3, writes into bitmap column 0, and reduces the width by 3.
void TGraphOperation::BlitImageTo(QImage& bitmap, const TCellRect& r)
{
    if (!m_target || !isIndexed8(*m_target) || !isIndexed8(bitmap))
        return;
    bitmap.setColorTable(m_doc.Palette.ColorTable());
    // Plain copy of the target from (0, 0) to r's corner, clipped to both.
    int dx = r.Left, dy = r.Top, sx = 0, sy = 0, w = r.Width(), h = r.Height();
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min({w, bitmap.width() - dx, m_target->width() - sx});
    h = std::min({h, bitmap.height() - dy, m_target->height() - sy});
    for (int y = 0; y < h; ++y)
        std::memcpy(bitmap.scanLine(dy + y) + dx, m_target->constScanLine(sy + y) + sx, size_t(std::max(w, 0)));
}

// Stretches the source rectangle of bitmap into the rectangle spanned by p1 and p2. The painter is
// given the width and height less one, and the transparency setting is passed through.
void TGraphOperation::ScaledPaste(QPoint p1, QPoint p2, const TCellRect& source, const QImage& bitmap)
{
    if (!m_target)
        return;
    const TCellRect d = NormalizeRect(p1, p2);
    m_paint.StretchPixels(*m_target, d.Left, d.Top, d.Width() - 1, d.Height() - 1, bitmap, source.Left, source.Top,
                          source.Width(), source.Height(), true, m_transparentCopy);
}

void TGraphOperation::TakeSnapshot()
{
    // Takes a deep copy, so the rotation reads unchanged cells while it overwrites the target.
    // With no target the snapshot is cleared.
    m_snapshot = m_target ? m_target->copy() : QImage();
}

namespace {
// Maps a destination cell back to its source by turning it around (cx, cy) and subtracting the
// shift. The result is rounded with nearbyint, which rounds ties to even under the default
// rounding mode.
struct RotationRule {
    long double c, s, cx, cy;
    int shiftX, shiftY;
    [[gnu::noinline]] std::pair<qint64, qint64> SourceCell(int x, int y) const
    {
        const long double fx = cx + c * (x - cx) + s * (y - cy) - shiftX;
        const long double fy = cy - s * (x - cx) + c * (y - cy) - shiftY;
        return {qint64(std::nearbyint(fx)), qint64(std::nearbyint(fy))};
    }
};
} // namespace

// Fills the rectangle, clipped to the target and the pattern width, by inverse mapping: each cell
// reads the snapshot cell it came from, or the background index when that cell falls outside the
// snapshot. A snapshot is taken only when none exists yet, so a later call with a larger angle
// turns the original picture, not the previous result.
void TGraphOperation::RotateRect(int left, int top, int width, int height, double angle, int shiftX, int shiftY)
{
    if (!m_target || !isIndexed8(*m_target))
        return;
    if (m_snapshot.isNull())
        TakeSnapshot();
    const long double theta = (long double)angle * std::numbers::pi_v<long double> / 180.0L;
    const long double c = std::cos(theta), s = std::sin(theta);
    // The centre uses integer halves. Example: left 10 and width 5 give cx = 12, not 12.5.
    const long double cx = left + width / 2, cy = top + height / 2;
    const uint8_t bg = uint8_t(m_doc.BackgroundIndex);
    // The right limit also stops at PatternWidth, so columns at and beyond it are left unchanged,
    // as ClearRect does.
    const int x0 = std::max(left, 0), x1 = std::min({qint64(left) + width, qint64(m_target->width()), qint64(m_doc.PatternWidth)}) ;
    const int y0 = std::max(top, 0), y1 = int(std::min<qint64>(qint64(top) + height, m_target->height()));
    const int sw = m_snapshot.width(), sh = m_snapshot.height();
    // The source cell of (x, y), rounded to nearest (ties to even) in
    // extended precision: this is what defines the result. Kept out of line
    // so the row walk below stays a tight loop.
    const RotationRule rule{c, s, cx, cy, shiftX, shiftY};
    // Walking a row, the source moves by (c, -s) per cell. Fixed point with
    // 32 fraction bits follows it exactly enough: after 5000 steps the drift
    // stays far below kTieMargin, so outside a half-way window around .5 the
    // rounding is the same as the extended-precision one, and inside it the
    // cell is computed the slow, exact way.
    constexpr long double kOne = 4294967296.0L;
    constexpr uint32_t kHalf = 0x80000000u;
    constexpr uint32_t kTieMargin = 1u << 16;   // 1.5e-5 of a cell
    // Per-cell steps are in 32.32 fixed point. Example: angle 0 gives dx = 2^32 (exactly one cell)
    // and dy = 0.
    const qint64 dx = qint64(std::llround(c * kOne)), dy = qint64(std::llround(-s * kOne));
    // Returns true when the fraction bits lie within kTieMargin of one half. Unsigned wraparound
    // maps that window, from half minus margin to half plus margin, onto 0..2*margin.
    const auto nearTie = [](qint64 f) { return uint32_t(uint32_t(f) - kHalf + kTieMargin) <= 2 * kTieMargin; };
    const uchar* const src = m_snapshot.constBits();
    const qsizetype srcStride = m_snapshot.bytesPerLine();
    // Tiles keep the source cells a turned row reads (a column, at 90
    // degrees) in the cache for the rows of the tile that follow.
    constexpr int kTileW = 128, kTileH = 32;
    for (int ty = y0; ty < y1; ty += kTileH) {
        const int tyEnd = std::min(ty + kTileH, y1);
        for (int tx = x0; tx < x1; tx += kTileW) {
            const int txEnd = std::min(tx + kTileW, x1);
            for (int y = ty; y < tyEnd; ++y) {
                uint8_t* out = m_target->scanLine(y);
                // Each row of a tile restarts the fixed-point walk from an extended-precision
                // start, so drift builds up over at most kTileW = 128 steps.
                const long double fx0 = cx + c * (tx - cx) + s * (y - cy) - shiftX;
                const long double fy0 = cy - s * (tx - cx) + c * (y - cy) - shiftY;
                qint64 fx = qint64(std::llround(fx0 * kOne)), fy = qint64(std::llround(fy0 * kOne));
                for (int x = tx; x < txEnd; ++x, fx += dx, fy += dy) {
                    // Adding one half and shifting right by 32 rounds halves upward. That differs
                    // from ties-to-even only at exact halves, and nearTie sends those cases to the
                    // exact path.
                    qint64 rx = (fx + qint64(kHalf)) >> 32, ry = (fy + qint64(kHalf)) >> 32;
                    if (nearTie(fx) || nearTie(fy)) [[unlikely]] {
                        const auto exact = rule.SourceCell(x, y);
                        rx = exact.first;
                        ry = exact.second;
                    }
                    // The unsigned cast folds the negative check into the upper bound: a row of -1
                    // becomes huge and fails the test, so that cell becomes background.
                    out[x] = quint64(rx) < quint64(sw) && quint64(ry) < quint64(sh) ? src[ry * srcStride + rx] : bg;
                }
            }
        }
    }
}

// x and y are relative to r's corner. Outside r the result is -1; inside r but off the target it
// is BackgroundIndex.
int TGraphOperation::GetPixelInRect(int x, int y, const TCellRect& r)
{
    if (x < 0 || y < 0 || x >= r.Width() || y >= r.Height())
        return -1;
    const int v = GetPixel(r.Left + x, r.Top + y);
    return v >= 0 ? v : int(m_doc.BackgroundIndex);
}

// Converts a rendered text mask into pattern indices: every nonzero cell becomes the draw index
// and every zero cell becomes Index1F, then the palette is attached. r is not used.
void TGraphOperation::StampText(QImage& floating, const TCellRect& r)
{
    Q_UNUSED(r);
    if (!isIndexed8(floating))
        return;
    const uint8_t f1 = uint8_t(m_doc.Index1F);
    for (int y = 0; y < floating.height(); ++y) {
        uint8_t* line = floating.scanLine(y);
        for (int x = 0; x < floating.width(); ++x)
            line[x] = line[x] ? m_drawIndex : f1;
    }
    floating.setColorTable(m_doc.Palette.ColorTable());
}

// --- motif and pattern covers (inclusive rectangles) ---

TMotif TGraphOperation::MotifFromRect(const TCellRect& r) const
{
    // Here the rectangle is inclusive, so the width is Right - Left + 1. A bit is set for every
    // cell that holds exactly the draw index; off-target cells read -1 and stay clear. Sizes
    // outside 1..65535 give an empty motif.
    const int w = r.Right - r.Left + 1, h = r.Bottom - r.Top + 1;
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535)
        return {};
    TMotif m = TMotif::Blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GetPixel(r.Left + x, r.Top + y) == m_drawIndex)
                m.SetBit(x, y, true);
    return m;
}

bool TGraphOperation::SaveMotifFile(const TCellRect& r)
{
    const TMotif m = MotifFromRect(r);
    // When m reports empty, false is returned and no message is shown.
    if (m.IsEmpty())
        return false;
    QString error;
    // The motif goes to the fixed temp-directory file set in the constructor. A failure shows the
    // path together with the error text.
    if (!m.Save(m_scratchFile, &error)) {
        message(PaintText(PaintMsg::CannotWriteFile, m_doc.EnglishInterface).arg(m_scratchFile, error));
        return false;
    }
    return true;
}

void TGraphOperation::CoverRectWithMotif(const TCellRect& r)
{
    // Tiles the motif over the inclusive rectangle with the motif's origin at r's corner. Set bits
    // write the draw index and clear bits write Index1F. Cells holding a protected index are
    // skipped, and a protected colour is never written. Rectangles less than three cells on either
    // side are ignored.
    if (r.Right - r.Left < 2 || r.Bottom - r.Top < 2 || !m_motif || m_motif->IsEmpty() || !m_target)
        return;
    const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, m_target->height() - 1);
    const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, m_target->width() - 1);
    const auto& prot = m_doc.ColorMan.ProtectedTable();
    const uint8_t bg = uint8_t(m_doc.Index1F);
    const bool drawOk = !prot[m_drawIndex], bgOk = !prot[bg];
    for (int y = y0; y <= y1; ++y) {
        // Motif coordinates are taken modulo its size, measured from r's corner rather than from
        // the clipped start. Example: a 4-wide motif repeats at r.Left, r.Left+4, and so on.
        const int oy = (y - r.Top) % m_motif->Height;
        uint8_t* line = m_target->scanLine(y);
        for (int x = x0; x <= x1; ++x) {
            if (prot[line[x]])
                continue;
            const bool bit = m_motif->Bit((x - r.Left) % m_motif->Width, oy);
            if (bit ? drawOk : bgOk)
                line[x] = bit ? m_drawIndex : bg;
        }
    }
}

bool TGraphOperation::GrabPattern(const TCellRect& r)
{
    // The inclusive size is computed in 64 bits before the MaxPixels check. Cells off the target
    // are stored as BackgroundIndex.
    const qint64 w = qint64(r.Right) - r.Left + 1, h = qint64(r.Bottom) - r.Top + 1;
    if (w <= 0 || h <= 0 || w * h >= TSwatch::MaxPixels)
        return false;
    TSwatch s;
    s.Width = int(w);
    s.Height = int(h);
    s.Pixels.resize(qsizetype(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = GetPixel(r.Left + x, r.Top + y);
            s.Pixels[qsizetype(y * w + x)] = char(v >= 0 ? v : m_doc.BackgroundIndex);
        }
    // The grabbed swatch replaces any earlier one. It is the pattern that CoverRectWithPattern and
    // the pattern run covers tile.
    m_grabbed = s;
    return true;
}

namespace {
// Tiles swatch s over the inclusive, clipped rectangle with its origin at r's corner. Cells whose
// current index is protected are skipped.
template <class Pick>
void coverRect(QImage* target, const TCellRect& r, const TSwatch& s, const std::array<bool, 256>& prot, Pick)
{
    const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, target->height() - 1);
    const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, target->width() - 1);
    for (int y = y0; y <= y1; ++y) {
        const int oy = (y - r.Top) % s.Height;
        uint8_t* line = target->scanLine(y);
        for (int x = x0; x <= x1; ++x)
            if (!prot[line[x]])
                line[x] = s.At((x - r.Left) % s.Width, oy);
    }
}
}

void TGraphOperation::CoverRectWithSwatch(const TCellRect& r)
{
    // The rectangle is ignored only when it is at most two cells in both directions.
    if ((r.Right - r.Left <= 1 && r.Bottom - r.Top <= 1) || !m_swatch || m_swatch->IsEmpty() || !m_target)
        return;
    coverRect(m_target, r, *m_swatch, m_doc.ColorMan.ProtectedTable(), 0);
}

void TGraphOperation::CoverRectWithPattern(const TCellRect& r)
{
    if (m_grabbed.IsEmpty() || !m_target)
        return;
    coverRect(m_target, r, m_grabbed, m_doc.ColorMan.ProtectedTable(), 0);
}

// Calls fill(line, s, e, y) for every run [s, e] of index v inside the
// rectangle (clipped to the bitmap), row by row.
template <class Fill>
void TGraphOperation::coverRuns(const TCellRect& r, uint8_t v, Fill&& fill)
{
    if (!m_target || !isIndexed8(*m_target))
        return;
    const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, m_target->height() - 1);
    const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, m_target->width() - 1);
    if (x0 > x1)
        return;
    for (int y = y0; y <= y1; ++y) {
        uint8_t* line = m_target->scanLine(y);
        int x = x0;
        while (x <= x1) {
            const int s = PixelSpans::FindEqual(line, x, x1 + 1, v);
            if (s > x1)
                break;
            // FindEqual finds where a run starts and FindNotEqual finds where it ends, so fill
            // always receives a maximal run inside the clipped row.
            const int e = PixelSpans::FindNotEqual(line, s, x1 + 1, v) - 1;
            fill(line, s, e, y);
            x = e + 1;
        }
    }
}

void TGraphOperation::CoverRunsWithMotif(const TCellRect& r, uint8_t index)
{
    if (!m_motif || m_motif->IsEmpty())
        return;
    // Within each run of index, set motif bits are written in the draw index and clear bits keep
    // the run's colour. m cells at each end are left alone, with the left margin used on both
    // sides. Example: run 10..20 with m = 2 covers 12..18. A run of 2m cells or fewer is skipped.
    const int m = m_marginLeft;
    const TMotif& motif = *m_motif;
    coverRuns(r, index, [&](uint8_t* line, int s, int e, int y) {
        if (e - s < 2 * m)
            return;
        const int oy = (y - r.Top) % motif.Height;
        for (int x = s + m; x <= e - m; ++x)
            if (motif.Bit((x - r.Left) % motif.Width, oy))
                line[x] = m_drawIndex;
    });
}

void TGraphOperation::CoverRunsWithPattern(const TCellRect& r, uint8_t index)
{
    if (m_grabbed.IsEmpty())
        return;
    // Uses the same margin scheme but with separate left and right margins, and writes every cell
    // of the grabbed pattern. Runs of L + R cells or fewer are skipped.
    const int L = m_marginLeft, R = m_marginRight;
    coverRuns(r, index, [&](uint8_t* line, int s, int e, int y) {
        if (e - s < L + R)
            return;
        const int oy = (y - r.Top) % m_grabbed.Height;
        for (int x = s + L; x <= e - R; ++x)
            line[x] = m_grabbed.At((x - r.Left) % m_grabbed.Width, oy);
    });
}

namespace {
// The first l and last r stitches of a run that still hold the marker return
// to the clicked colour (all of a run too short for the margins).
void restoreMargins(uint8_t* line, int s, int e, int l, int r, uint8_t marker, uint8_t restore)
{
    // The second loop starts at max(s, e - r + 1), so r = 0 touches nothing and an r wider than
    // the run stops at s.
    for (int x = s; x <= e && x < s + l; ++x)
        if (line[x] == marker)
            line[x] = restore;
    for (int x = std::max(s, e - r + 1); x <= e; ++x)
        if (line[x] == marker)
            line[x] = restore;
}
}

// Works on runs of a marker index rather than a real colour. Runs long enough for the margins get
// the motif in their middle (draw index for set bits, restore for clear ones) and their margins
// turned back to restore. Shorter runs, and every run when there is no motif, are turned back to
// restore entirely.
void TGraphOperation::CoverRunsWithMotifEdges(const TCellRect& r, uint8_t marker, uint8_t restore)
{
    const int L = m_marginLeft, R = m_marginRight;
    const bool haveMotif = m_motif && !m_motif->IsEmpty();
    // Each motif row laid out once across the rectangle: a run is then one
    // copy, which keeps a cover of a large area close to the speed of memset.
    std::vector<std::vector<uint8_t>> rows;
    const int x0 = std::max(r.Left, 0);
    if (haveMotif && m_target && r.Right >= x0) {
        // span is the clipped width from x0 to the last target column inside r. Each prebuilt row
        // is indexed by x - x0.
        const int span = std::min(r.Right, m_target->width() - 1) - x0 + 1;
        if (span > 0) {
            rows.resize(size_t(m_motif->Height));
            for (int oy = 0; oy < m_motif->Height; ++oy) {
                std::vector<uint8_t>& row = rows[size_t(oy)];
                row.resize(size_t(span));
                for (int i = 0; i < span; ++i)
                    row[size_t(i)] = m_motif->Bit((x0 + i - r.Left) % m_motif->Width, oy) ? m_drawIndex : restore;
            }
        }
    }
    coverRuns(r, marker, [&](uint8_t* line, int s, int e, int y) {
        if (!rows.empty() && e - s >= L + R) {
            const uint8_t* pattern = rows[size_t((y - r.Top) % m_motif->Height)].data();
            // Copies cells s+L..e-R from the prebuilt row, shifted by x0 because the row starts at
            // x0. Example: s = 5, e = 15, L = 2, R = 3 and x0 = 0 copy the 6 cells 7..12.
            std::memcpy(line + s + L, pattern + (s + L - x0), size_t(e - R - (s + L) + 1));
            // The copy never writes the margins, so they still hold the marker and are restored
            // here.
            restoreMargins(line, s, e, L, R, marker, restore);
        } else {
            // Without a motif nothing may stay marked.
            restoreMargins(line, s, e, e - s + 1, 0, marker, restore);
        }
    });
}

void TGraphOperation::CoverRunsWithPatternEdges(const TCellRect& r, uint8_t marker, uint8_t restore)
{
    const int L = m_marginLeft, R = m_marginRight;
    const bool havePattern = !m_grabbed.IsEmpty();
    coverRuns(r, marker, [&](uint8_t* line, int s, int e, int y) {
        // Works like the motif version, except the grabbed pattern is written cell by cell.
        // Without a pattern, or for a short run, the whole run returns to restore.
        if (havePattern && e - s >= L + R) {
            const int oy = (y - r.Top) % m_grabbed.Height;
            for (int x = s + L; x <= e - R; ++x)
                line[x] = m_grabbed.At((x - r.Left) % m_grabbed.Width, oy);
            restoreMargins(line, s, e, L, R, marker, restore);
        } else {
            restoreMargins(line, s, e, e - s + 1, 0, marker, restore);
        }
    });
}
