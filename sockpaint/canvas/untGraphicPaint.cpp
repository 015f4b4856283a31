/*
 * Rasterises the tools' shapes into the bound 8-bit bitmap and moves pixel blocks between 8-bit
 * bitmaps. Each public shape method first checks that the bitmap is usable and, where needed, that
 * its points lie within MaxCoordinate. It then breaks the shape into calls to plotLineClipped,
 * plotPixel and fillSpan, which clip to the bitmap, report to the cell sink when one is set, and
 * otherwise write PenColor over any colour that is not protected. Pen colour, width, fill, eraser
 * flag and sink are shared state read by every shape call. Only the line-based strokes pass
 * through writePixel and so honour the eraser. The transfers use the colour sets and the colour
 * filter but not the pen settings.
 */
#include "untGraphicPaint.h"

#include "sockpaint/document/PatternDocument.h"
#include "PixelSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
using i128 = __int128;

// Widens to 64 bits before std::abs, so INT_MIN cannot overflow; with MaxCoordinate 1 << 20 a
// point such as (2000000, 5) is refused.
bool coordinateOk(QPoint p)
{
    return std::abs(qint64(p.x())) <= TGraphicPaint::MaxCoordinate && std::abs(qint64(p.y())) <= TGraphicPaint::MaxCoordinate;
}

bool isIndexed8(const QImage& img)
{
    return !img.isNull() && img.format() == QImage::Format_Indexed8;
}

// Truncation toward zero of an extended value (the T() of the shape rules).
inline qint64 trunc64(long double v) { return qint64(v); }
}

// Holds a reference to the document's colour manager, so the document must outlive this object.
TGraphicPaint::TGraphicPaint(PatternDocument& doc)
    : m_bitmap(&doc.Canvas), m_colors(doc.ColorMan), m_doc(&doc)
{
}

TGraphicPaint::TGraphicPaint(QImage* bitmap, const TColorManager& colors, const PatternDocument* doc)
    : m_bitmap(bitmap), m_colors(colors), m_doc(doc)
{
}

// This call can replace the target but never clears it.
void TGraphicPaint::SetPaintBitmap(QImage* bitmap)
{
    if (bitmap)
        m_bitmap = bitmap;
}

// Example: 0 becomes 1 and 15 becomes 10. The pen loops run PenWidth squared times, so the clamp
// also bounds their cost.
void TGraphicPaint::SetPenWidth(int w)
{
    m_penWidth = std::clamp(w, 1, 10);
}

// The document's width wins over the bitmap's; with neither it is 0, which makes clipTogether
// reject every transfer.
int TGraphicPaint::PatternWidth() const
{
    if (m_doc)
        return m_doc->PatternWidth;
    return m_bitmap ? m_bitmap->width() : 0;
}

int TGraphicPaint::Index1F() const
{
    return m_doc ? m_doc->Index1F : 18;
}

// Every public shape method tests this first; the private helpers below assume a non-null 8-bit
// bitmap of at least one cell.
bool TGraphicPaint::bitmapUsable() const
{
    return m_bitmap && isIndexed8(*m_bitmap) && m_bitmap->width() > 0 && m_bitmap->height() > 0;
}

// The byte holds a five-bit index in bits 0-4 and flags in bits 5, 6 and 7. For each layer the
// edited layer's own mark is ignored and the first visible other mark wins: elastic, overlap,
// terry, then an index differing from Index1F (LayerColors never looks at the index). Example:
// byte 165 (flags 128 and 32, index 5) on LayerElastic with ShowTerry returns 32.
int EraseUnderIndex(const PatternDocument* doc, int x, int y)
{
    // The row length is checked on its own, apart from PatternWidth, so a short StitchPlane row
    // yields -1 instead of being read past its end.
    if (!doc || x < 0 || y < 0 || x >= doc->PatternWidth || y >= int(doc->StitchPlane.size())
        || x >= int(doc->StitchPlane[size_t(y)].size()))
        return -1;
    const uint8_t a = doc->StitchPlane[size_t(y)][size_t(x)];
    const int d = a & 31;
    const bool elastic = a & 128, overlap = a & 64, terry = a & 32;
    const int f1 = doc->Index1F;
    switch (doc->EditLayer) {
    case LayerColors:
        if (elastic && doc->ShowElastic) return 128;
        if (overlap && doc->ShowOverlap) return 64;
        if (terry && doc->ShowTerry) return 32;
        return f1;
    case LayerElastic:
        if (overlap && doc->ShowOverlap) return 64;
        if (terry && doc->ShowTerry) return 32;
        if (d != f1 && doc->ShowPlating) return d;
        return f1;
    case LayerOverlap:
        if (elastic && doc->ShowElastic) return 128;
        if (terry && doc->ShowTerry) return 32;
        if (d != f1 && doc->ShowPlating) return d;
        return f1;
    case LayerTerry:
        if (elastic && doc->ShowElastic) return 128;
        if (overlap && doc->ShowOverlap) return 64;
        if (d != f1 && doc->ShowPlating) return d;
        return f1;
    default:
        return -1;
    }
}

uint8_t TGraphicPaint::EraseUnder(int x, int y) const
{
    const int v = EraseUnderIndex(m_doc, x, y);
    // Callers pass only cells inside the bitmap, so the fallback read is in range; returning the
    // present pixel makes the write a no-op.
    return v >= 0 ? uint8_t(v) : m_bitmap->constScanLine(y)[x];
}

// The sink is consulted before the protection test, so a preview also records protected cells.
void TGraphicPaint::writePixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_bitmap->width() || y >= m_bitmap->height())
        return;
    if (m_sink) {
        (*m_sink)(x, y);
        return;
    }
    uint8_t* p = m_bitmap->scanLine(y) + x;
    // Protection is judged on the colour already in the cell, not on the colour being written.
    if (m_colors.IsProtected(*p))
        return;
    *p = m_eraserMode ? EraseUnder(x, y) : m_penColor;
}

// Like writePixel but always writes PenColor, so points and ellipse outlines ignore EraserMode.
void TGraphicPaint::plotPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_bitmap->width() || y >= m_bitmap->height())
        return;
    if (m_sink) {
        (*m_sink)(x, y);
        return;
    }
    uint8_t* p = m_bitmap->scanLine(y) + x;
    if (!m_colors.IsProtected(*p))
        *p = m_penColor;
}

// Clips one row to the bitmap and fills it inclusively; reversed ends are swapped, so fillSpan(3,
// 9, 2) fills columns 2 to 9 of row 3.
void TGraphicPaint::fillSpan(int y, int x0, int x1)
{
    if (y < 0 || y >= m_bitmap->height())
        return;
    if (x0 > x1)
        std::swap(x0, x1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_bitmap->width() - 1);
    if (x0 > x1)
        return;
    if (m_sink) {
        for (int x = x0; x <= x1; ++x)
            (*m_sink)(x, y);
        return;
    }
    uint8_t* line = m_bitmap->scanLine(y) + x0;
    // With no protected colours the run is one memset; otherwise the run and the protected table
    // go to PixelSpans::FillUnprotected.
    if (m_colors.ProtectedCount() == 0)
        std::memset(line, m_penColor, size_t(x1 - x0 + 1));
    else
        PixelSpans::FillUnprotected(line, x1 - x0 + 1, m_penColor, m_colors.ProtectedTable());
}

// The endpoints are 64-bit, so pen offsets and far-off coordinates cannot overflow. A zero-length
// line writes no pixel.
void TGraphicPaint::plotLineClipped(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const int64_t w = m_bitmap->width(), h = m_bitmap->height();
    if (x0 == x1 && y0 == y1)
        return;
    // Axis-parallel lines skip the stepping and only clamp their range; for example (-5,3)-(2,3)
    // writes columns 0 to 2 of row 3.
    if (y0 == y1) {
        if (y0 < 0 || y0 >= h)
            return;
        const int64_t a = std::max<int64_t>(std::min(x0, x1), 0), b = std::min<int64_t>(std::max(x0, x1), w - 1);
        for (int64_t x = a; x <= b; ++x)
            writePixel(int(x), int(y0));
        return;
    }
    if (x0 == x1) {
        if (x0 < 0 || x0 >= w)
            return;
        const int64_t a = std::max<int64_t>(std::min(y0, y1), 0), b = std::min<int64_t>(std::max(y0, y1), h - 1);
        for (int64_t y = a; y <= b; ++y)
            writePixel(int(x0), int(y));
        return;
    }
    // Bresenham from the end with the smaller y. The minor-axis position after
    // k steps has the closed form n_k = floor((k*m + L - 1) / 2L), which lets
    // the walk start at the first step inside the bitmap.
    int64_t sxp = x0, syp = y0, exp = x1, eyp = y1;
    // Swapping the ends makes y grow along the walk, so dy is never negative and a steep line is
    // bounded by the row limits alone.
    if (y1 < y0) {
        std::swap(sxp, exp);
        std::swap(syp, eyp);
    }
    const int64_t dx = std::abs(exp - sxp), dy = eyp - syp;
    const bool steep = dx < dy;
    // k counts the L steps along the major axis, n is the offset along the minor axis, and m is
    // twice the minor extent.
    const int64_t m = 2 * std::min(dx, dy), L = std::max(dx, dy);
    const int64_t sx = sxp < exp ? 1 : -1;
    // kmin and kmax keep k to the steps whose major coordinate falls inside the bitmap; a shallow
    // line starting at x = -100 with sx = 1 gets kmin = 100.
    int64_t kmin, kmax;
    if (!steep) {
        if (sx > 0) {
            kmin = std::max<int64_t>(0, -sxp);
            kmax = std::min<int64_t>(L, w - 1 - sxp);
        } else {
            kmin = std::max<int64_t>(0, sxp - (w - 1));
            kmax = std::min<int64_t>(L, sxp);
        }
    } else {
        kmin = std::max<int64_t>(0, -syp);
        kmax = std::min<int64_t>(L, h - 1 - syp);
    }
    if (kmin > kmax)
        return;
    // kmin * m can pass 64 bits for far coordinates, hence the 128-bit numerator. Example
    // (0,0)-(4,2): m = 4, L = 4 and num = 3, so n = 0 and e = 0, and the walk writes (0,0), (1,0),
    // (2,1), (3,1), (4,2).
    const i128 num = i128(kmin) * m + L - 1;
    int64_t n = int64_t(num / (2 * L));
    int64_t e = m - 2 * L + 1 + int64_t(num % (2 * L));
    for (int64_t k = kmin; k <= kmax; ++k) {
        int64_t x, y;
        if (!steep) {
            x = sxp + sx * k;
            y = syp + n;
            // A shallow line only moves down, so once its row passes the bottom no later step can
            // be visible.
            if (y >= h)
                return;
        } else {
            x = sxp + sx * n;
            y = syp + k;
        }
        // In the steep case x can still lie off either side, while y can be negative only on
        // shallow lines.
        if (x >= 0 && x < w && y >= 0)
            writePixel(int(x), int(y));
        if (e >= 1) {
            ++n;
            e += m - 2 * L;
        } else {
            e += m;
        }
    }
}

void TGraphicPaint::PlotLine(QPoint p0, QPoint p1)
{
    if (!bitmapUsable())
        return;
    plotLineClipped(p0.x(), p0.y(), p1.x(), p1.y());
}

void TGraphicPaint::PlotPixel(QPoint p)
{
    if (!bitmapUsable())
        return;
    plotPixel(p.x(), p.y());
}

// The square starts (PenWidth-1)/2 cells before p: width 3 covers p-1 to p+1, and width 4 covers
// p-1 to p+2, so even widths grow right and down.
void TGraphicPaint::DrawPoint(QPoint p)
{
    if (!bitmapUsable())
        return;
    const int o = (m_penWidth - 1) / 2;
    for (int i = 0; i < m_penWidth; ++i)
        for (int j = 0; j < m_penWidth; ++j) {
            const qint64 x = qint64(p.x()) + i - o, y = qint64(p.y()) + j - o;
            // Negative cells are dropped and the int range is checked before narrowing; plotPixel
            // then clips to the far edges.
            if (x >= 0 && y >= 0 && x <= INT_MAX && y <= INT_MAX)
                plotPixel(int(x), int(y));
        }
}

// Draws PenWidth squared one-pixel lines, each shifted like the pen square of DrawPoint, so width
// 10 means 100 passes.
void TGraphicPaint::DrawLine(QPoint p0, QPoint p1)
{
    if (!bitmapUsable() || p0 == p1)
        return;
    const int o = (m_penWidth - 1) / 2;
    for (int i = 0; i < m_penWidth; ++i)
        for (int j = 0; j < m_penWidth; ++j)
            plotLineClipped(int64_t(p0.x()) + i - o, int64_t(p0.y()) + j - o, int64_t(p1.x()) + i - o,
                            int64_t(p1.y()) + j - o);
}

// Always one pixel wide, whatever PenWidth is. When tl equals br all four edges have zero length
// and nothing is drawn.
void TGraphicPaint::FrameRect(QPoint tl, QPoint br)
{
    if (!bitmapUsable())
        return;
    plotLineClipped(tl.x(), tl.y(), tl.x(), br.y());
    plotLineClipped(tl.x(), tl.y(), br.x(), tl.y());
    plotLineClipped(br.x(), tl.y(), br.x(), br.y());
    plotLineClipped(tl.x(), br.y(), br.x(), br.y());
}

void TGraphicPaint::DrawRect(const TCellRect& rect)
{
    if (!bitmapUsable())
        return;
    int64_t L = rect.Left, T = rect.Top;
    const int64_t R = rect.Right, a = int64_t(rect.Right) - 1, b = int64_t(rect.Bottom) - 1;
    // a and b are the last included column and row. A one-cell rectangle, or one wholly left of or
    // above the bitmap, draws nothing; for example Left 5, Right 6, Top 5, Bottom 6 returns here.
    if ((L == a && T == b) || a < 0 || b < 0)
        return;
    L = std::max<int64_t>(L, 0);
    T = std::max<int64_t>(T, 0);
    // The fill writes whole clipped rows with fillSpan and does not depend on PenWidth.
    if (m_filled) {
        const int64_t h = m_bitmap->height(), w = m_bitmap->width();
        const int64_t y0 = T, y1 = std::min(b, h - 1);
        const int64_t xa = L, xb = std::min(R - 1, w - 1);
        if (xa > xb)
            return;
        for (int64_t y = y0; y <= y1; ++y)
            fillSpan(int(y), int(xa), int(xb));
        return;
    }
    // Ring i is inset by i on every side, so the pen grows inward. Example: Left 0, Top 0, Right
    // 4, Bottom 4 with width 3 draws rings 0-3 and 1-2, and ring 2 (l = 2, r = 1) ends the loop.
    for (int64_t i = 0; i < m_penWidth; ++i) {
        const int64_t l = L + i, t = T + i, r = a - i, bt = b - i;
        if (l < r && t < bt) {
            plotLineClipped(l, t, l, bt);
            plotLineClipped(l, t, r, t);
            plotLineClipped(r, t, r, bt);
            plotLineClipped(l, bt, r, bt);
        } else if (l == r || t == bt) {
            plotLineClipped(l, t, r, bt);
        } else {
            break;   // the ring has turned inside out
        }
    }
}

// Midpoint walk in doubled coordinates: X and Y step by 2 and each step gives four mirrored
// points. X starts at a % 2, so an odd width, e.g. a = 5, starts with the two centre columns L+2
// and L+3.
void TGraphicPaint::DrawEllipse(QPoint tl, QPoint br)
{
    if (!bitmapUsable() || tl == br)
        return;
    if (!coordinateOk(tl) || !coordinateOk(br))
        return;
    // A zero-width or zero-height box becomes a pen-wide line.
    if (tl.x() == br.x() || tl.y() == br.y()) {
        DrawLine(tl, br);
        return;
    }
    const int64_t L = std::min(tl.x(), br.x()), R = std::max(tl.x(), br.x());
    const int64_t T = std::min(tl.y(), br.y()), B = std::max(tl.y(), br.y());
    const int64_t a = R - L, b = B - T;
    // With coordinates limited to 2^20, a and b reach 2^21 and the error terms about 2^84, which
    // is why aa, bb and err are 128-bit.
    const i128 aa = i128(a) * a, bb = i128(b) * b;
    int64_t X = a % 2, Y = b;
    i128 err = i128(X + 2) * (X + 2) * bb + aa * (4 - 4 * b);
    // c and r are the centre column and row, rounded up; the inward pen and the fill spans stop
    // there. Example: tl (0,0) and br (4,2) give c = 2 and r = 1, and the first step has x1 = x2 =
    // 2, y1 = 0, y2 = 2, the top and bottom points.
    const int64_t c = (L + R + 1) / 2, r = (T + B + 1) / 2;
    const int w = m_penWidth;
    const int64_t bw = m_bitmap->width(), bh = m_bitmap->height();
    auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < bw && y < bh)
            plotPixel(int(x), int(y));
    };
    // Spans run from the left end to the right end only: left of column 0
    // the centre column is rounded toward zero and can lie right of x1, and
    // such a span is empty, as it is for the outline.
    auto span = [&](int64_t y, int64_t xa, int64_t xb) {
        if (y < 0 || y >= bh || xa > xb)
            return;
        xa = std::max<int64_t>(xa, 0);
        xb = std::min<int64_t>(xb, bw - 1);
        if (xa <= xb)
            fillSpan(int(y), int(xa), int(xb));
    };
    while (Y >= 0) {
        // x1 and x2 are the right and left points, y1 and y2 the upper and lower rows; the walk
        // goes from top and bottom toward the sides and ends when Y drops below 0.
        const int64_t x1 = L + (X + a) / 2, x2 = L + (a - X) / 2;
        const int64_t y1 = T + (b - Y) / 2, y2 = T + (b + Y) / 2;
        enum { Horizontal, Vertical, Diagonal } step;
        if (err < 0)
            step = 2 * (err + 2 * aa * (Y - 1)) > 0 ? Diagonal : Horizontal;
        else if (err > 0)
            step = 2 * (err - 2 * bb * (X + 1)) > 0 ? Vertical : Diagonal;
        else
            step = Diagonal;

        // Rows and columns the pen can reach this step; far outside the
        // bitmap there is nothing to plot.
        const bool rowsOff = (y1 + w - 1 < 0 || y1 >= bh) && (y2 < 0 || y2 - w + 1 >= bh);
        const bool colsOff = m_filled ? (std::max({x1, x2, c}) < 0 || std::min({x1, x2, c}) >= bw)
                                      : (x1 < 0 || x1 - w + 1 >= bw) && (x2 + w - 1 < 0 || x2 >= bw);
        if (rowsOff || colsOff) {
            // nothing inside the bitmap
        } else if (!m_filled) {
            // Each quadrant point is thickened by a w by w block toward the centre; the c and r
            // limits stop a block at the middle, and the x2 != x1 and y2 != y1 tests avoid drawing
            // the same point twice.
            for (int i = 0; i < w; ++i)
                for (int j = 0; j < w; ++j) {
                    if (x1 - i >= c && y1 + j <= r)
                        plot(x1 - i, y1 + j);
                    if (y2 != y1 && x1 - i >= c && y2 - j >= r)
                        plot(x1 - i, y2 - j);
                    if (x2 != x1) {
                        if (x2 + i <= c && y1 + j <= r)
                            plot(x2 + i, y1 + j);
                        if (y2 != y1 && x2 + i <= c && y2 - j >= r)
                            plot(x2 + i, y2 - j);
                    }
                }
        } else if (step != Horizontal) {
            // A horizontal step stays on the same rows and only widens the
            // spans, so only a row's widest spans need writing.
            span(y1, c, x1);
            if (y2 != y1)
                span(y2, c, x1);
            if (x2 != x1) {
                span(y1, x2, c);
                span(y2, x2, c);
            }
        }

        switch (step) {
        case Horizontal:
            err += 4 * bb * (X + 3);
            X += 2;
            break;
        case Vertical:
            err += 4 * aa * (3 - Y);
            Y -= 2;
            break;
        case Diagonal:
            err += 4 * bb * (X + 3) + 4 * aa * (3 - Y);
            X += 2;
            Y -= 2;
            break;
        }
    }
}

// One vertex out of range drops the whole polygon. A single vertex leaves only a zero-length
// closing edge, so its outline draws nothing.
void TGraphicPaint::DrawPolygon(std::span<const QPoint> v)
{
    if (!bitmapUsable() || v.empty())
        return;
    for (const QPoint& p : v)
        if (!coordinateOk(p))
            return;
    if (m_filled) {
        fillPolygon(v);
        return;
    }
    const size_t n = v.size();
    // k + 1 wraps to 0 on the last vertex, which draws the closing edge.
    for (size_t k = 0; k < n; ++k)
        DrawLine(v[k], v[(k + 1) % n]);
}

namespace {
// One non-horizontal edge for the fill. Rows are scanned from the largest y downward, so top is
// the edge's largest row, x its column on the current row and rows the count still to cover; x =
// slope * y + intercept.
struct EdgeRecord {
    int top = 0;
    float x = 0;
    int rows = 0;
    float slope = 0;
    float intercept = 0;
};
}

// Sorts the edges by top, largest first, then scans rows down to the smallest vertex row, or to
// row 0 if that comes first. On each row it pairs the active edges by x and fills between each
// pair. Horizontal edges are filled at once and never enter the table.
void TGraphicPaint::fillPolygon(std::span<const QPoint> v)
{
    const int n = int(v.size());
    const int bh = m_bitmap->height();
    // Entry 0 unused; one spare entry past n so the exhausted-edge skip may
    // step beyond the last record.
    std::vector<EdgeRecord> et(size_t(n) + 2);
    int used = 0;
    QPoint prev = v[size_t(n - 1)];
    int minY = prev.y();
    for (int k = 0; k < n; ++k) {
        const QPoint Q = v[size_t(k)], P = prev, N = v[size_t((k + 1) % n)];
        if (P.y() == Q.y()) {
            // An edge wholly left of column 0 writes nothing (the span must
            // not turn round into column 0).
            const int xa = std::max(std::min(P.x(), Q.x()), 0), xb = std::max(P.x(), Q.x());
            // Rows above 0 are skipped here; rows past the bottom are dropped by fillSpan.
            if (P.y() >= 0 && xa <= xb)
                fillSpan(P.y(), xa, xb);
        } else {
            const long double dy = (long double)(Q.y() - P.y());
            EdgeRecord rec;
            rec.slope = float((long double)(Q.x() - P.x()) / dy);
            // The 64-bit cross product keeps the intercept's numerator exact before the division.
            rec.intercept = float((long double)(qint64(P.x()) * Q.y() - qint64(P.y()) * Q.x()) / dy);
            int e;
            float xEnd;
            // Where y keeps rising or falling through Q, the edge stops one row short so that row
            // is counted once, by the next edge; at a peak or valley both edges keep Q. Example: P
            // (0,0), Q (2,2), N (4,4) give e = 1 and xEnd = 1, so top = 1, rows = 2 and x = 1.
            if (P.y() < Q.y() && Q.y() < N.y()) {
                e = Q.y() - 1;
                xEnd = float((long double)Q.x() - rec.slope);
            } else if (P.y() > Q.y() && Q.y() > N.y()) {
                e = Q.y() + 1;
                xEnd = float((long double)Q.x() + rec.slope);
            } else {
                e = Q.y();
                xEnd = float(Q.x());
            }
            rec.top = std::max(P.y(), e);
            rec.rows = std::abs(e - P.y()) + 1;
            rec.x = e < P.y() ? float(P.x()) : xEnd;
            int pos = 1;
            // Insertion into the 1-based table; edges with equal tops keep their input order.
            while (pos <= used && et[size_t(pos)].top >= rec.top)
                ++pos;
            for (int j = used; j >= pos; --j)
                et[size_t(j + 1)] = et[size_t(j)];
            et[size_t(pos)] = rec;
            ++used;
        }
        minY = std::min(minY, Q.y());
        prev = Q;
    }
    if (used == 0)
        return;

    // For edges crossing several columns per row, each span end is pushed outward while the next
    // column still maps back to this row. This is skipped on an edge's first row and on one-row
    // edges.
    auto steepFix = [](const EdgeRecord& r, int y) {
        const long double s = std::fabs((long double)r.slope);
        return s > 1.0L && s < 10000000.0L && r.top != y && r.rows != 1;
    };
    int first = 1, last = 1;
    for (int y = et[1].top; y >= minY; --y) {
        if (y < 0)
            break;
        // last grows to take in each edge whose top has been reached; first skips used-up edges at
        // the front.
        while (last < n && et[size_t(last + 1)].top >= y)
            ++last;
        while (first <= n && et[size_t(first)].rows == 0)
            ++first;
        int count = 0;
        // Counts the active edges and keeps them sorted by x with one insertion step each; slot 0
        // and used-up edges have rows 0 and are skipped.
        for (int k = 0; k <= last; ++k) {
            if (et[size_t(k)].rows <= 0)
                continue;
            ++count;
            for (int j = k; j > first && et[size_t(j)].x < et[size_t(j - 1)].x; --j)
                std::swap(et[size_t(j)], et[size_t(j - 1)]);
        }
        // Rows at or below the bottom are not filled, but the edges still step past them.
        if (y < bh) {
            // An odd count rounds up, so 3 edges give 2 pairs; the second pair finds no right edge
            // and stops.
            const int pairs = int((long double)count / 2 + 0.5L);
            int idx = first;
            for (int p = 0; p < pairs; ++p) {
                while (idx <= last && et[size_t(idx)].rows == 0)
                    ++idx;
                if (idx > last)
                    break;
                const EdgeRecord& le = et[size_t(idx++)];
                qint64 xl = trunc64((long double)le.x + 0.5L);
                if (steepFix(le, y))
                    while (trunc64(((long double)xl - 1 - le.intercept) / le.slope + 0.4999999L) == y)
                        --xl;
                while (idx <= last && et[size_t(idx)].rows == 0)
                    ++idx;
                if (idx > last)
                    break;
                const EdgeRecord& re = et[size_t(idx++)];
                // Adding 0.49999 instead of 0.5 makes an exact .5 round down on right edges with
                // positive slope.
                qint64 xr = re.slope > 0 ? trunc64((long double)re.x + 0.49999L) : trunc64((long double)re.x + 0.5L);
                if (steepFix(re, y))
                    while (trunc64(((long double)xr + 1 - re.intercept) / re.slope + 0.4999999L) == y)
                        ++xr;
                const qint64 a = std::max<qint64>(std::min(xl, xr), 0);
                const qint64 b = std::min<qint64>(std::max(xl, xr), m_bitmap->width() - 1);
                if (a <= b)
                    fillSpan(y, int(a), int(b));
            }
        }
        for (int k = first; k <= last; ++k) {
            EdgeRecord& r = et[size_t(k)];
            if (r.rows > 0) {
                --r.rows;
                r.x = float((long double)r.x - r.slope);
            }
        }
    }
}

// Samples the cubic at N+1 points and joins neighbours with pen-wide lines, N being the truncated
// length of the control polygon.
void TGraphicPaint::DrawBezier(std::span<const QPoint> pts)
{
    if (!bitmapUsable() || pts.size() != 4)
        return;
    for (const QPoint& p : pts)
        if (!coordinateOk(p))
            return;
    auto dist = [](QPoint a, QPoint b) {
        const qint64 dx = qint64(b.x()) - a.x(), dy = qint64(b.y()) - a.y();
        return std::sqrt((long double)(dx * dx + dy * dy));
    };
    // Example: (0,0), (3,4), (3,4), (6,8) give 5 + 0 + 5, so N = 10 segments. Distinct integer
    // points are at least 1 apart, so N is 0 only when all four points coincide.
    const qint64 N = trunc64(dist(pts[0], pts[1]) + dist(pts[1], pts[2]) + dist(pts[2], pts[3]));
    if (N == 0)
        return;
    const qint64 P0x = pts[0].x(), P1x = pts[1].x(), P2x = pts[2].x(), P3x = pts[3].x();
    const qint64 P0y = pts[0].y(), P1y = pts[1].y(), P2y = pts[2].y(), P3y = pts[3].y();
    // Power-basis coefficients of B(t) = c3 t^3 + c2 t^2 + c1 t + P0, evaluated in long double and
    // truncated toward zero.
    const qint64 c3x = 3 * P1x + P3x - P0x - 3 * P2x, c2x = 3 * P0x + 3 * P2x - 6 * P1x, c1x = 3 * P1x - 3 * P0x;
    const qint64 c3y = 3 * P1y + P3y - P0y - 3 * P2y, c2y = 3 * P0y + 3 * P2y - 6 * P1y, c1y = 3 * P1y - 3 * P0y;
    const int w = m_penWidth, o = (w - 1) / 2;
    const qint64 bw = m_bitmap->width(), bh = m_bitmap->height();
    double t = 0.0;
    qint64 px = 0, py = 0;
    for (qint64 i = 0; i <= N; ++i) {
        qint64 x, y;
        // The last sample is P3 exactly, because the summed t can fall short of 1.
        if (i == N) {
            x = P3x;
            y = P3y;
        } else {
            const long double tt = t;
            x = trunc64(((c3x * tt) * tt) * tt + (c2x * tt) * tt + c1x * tt + P0x);
            y = trunc64(((c3y * tt) * tt) * tt + (c2y * tt) * tt + c1y * tt + P0y);
        }
        // A segment whose pen-widened box misses the bitmap is skipped, but it still becomes the
        // previous point.
        const bool visible = std::max(px, x) + w >= 0 && std::min(px, x) - w < bw && std::max(py, y) + w >= 0
                             && std::min(py, y) - w < bh;
        if (i >= 1 && visible)
            for (int a = 0; a < w; ++a)
                for (int b = 0; b < w; ++b)
                    plotLineClipped(px + a - o, py + b - o, x + a - o, y + b - o);
        px = x;
        py = y;
        // t is summed in long double and stored back as double each step, so the samples follow
        // that rounding rather than i / N.
        t = double((long double)t + 1.0L / (long double)N);
    }
}

// --- transfers ---

namespace {
struct Clip {
    int dx, dy, sx, sy, w, h;
};
// Clips the rectangle as one to both bitmaps and to the stitch columns.
bool clipTogether(const QImage& dst, const QImage& src, int patternWidth, Clip& c)
{
    if (!isIndexed8(dst) || !isIndexed8(src))
        return false;
    if (c.dx >= dst.width() || c.dy >= dst.height() || c.sx >= src.width() || c.sy >= src.height())
        return false;
    qint64 dx = c.dx, dy = c.dy, sx = c.sx, sy = c.sy, w = c.w, h = c.h;
    // Trimming a negative corner shifts the other corner by the same amount, so pixel pairs stay
    // aligned: dx -3, sx 5, w 10 become dx 0, sx 8, w 7.
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    // The width also stays below PatternWidth - dx, so columns at or beyond the pattern width are
    // never written.
    w = std::min({w, qint64(dst.width()) - dx, qint64(src.width()) - sx, qint64(patternWidth) - dx});
    h = std::min({h, qint64(dst.height()) - dy, qint64(src.height()) - sy});
    if (w <= 0 || h <= 0)
        return false;
    c = {int(dx), int(dy), int(sx), int(sy), int(w), int(h)};
    return true;
}
}

// Copies the clipped block row by row, with only the chosen colours when the filter is on;
// protected colours are not consulted here.
void TGraphicPaint::CopyPixels(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, int w, int h)
{
    Clip c{dx, dy, sx, sy, w, h};
    if (!clipTogether(dst, src, PatternWidth(), c))
        return;
    const bool filter = ColorChoiceOn && ColorFilterActive;
    // Two QImage objects that merely share their pixels stay apart: writing
    // to dst detaches it, src keeps the pixels it had.
    const bool same = &dst == &src;
    // Copying within one bitmap downwards must run bottom-up.
    const bool upward = same && c.dy > c.sy;
    for (int k = 0; k < c.h; ++k) {
        // Example: rows 0-9 copied to rows 2-11 of one image go from the last row up, so rows 2-9
        // are read before they are overwritten.
        const int r = upward ? c.h - 1 - k : k;
        const uint8_t* s = src.constScanLine(c.sy + r) + c.sx;
        uint8_t* d = dst.scanLine(c.dy + r) + c.dx;
        // dst.scanLine may detach and move the pixels, so for one object the source pointer is
        // taken again after that call.
        if (same)
            s = dst.constScanLine(c.sy + r) + c.sx;
        if (!filter) {
            std::memmove(d, s, size_t(c.w));
        } else if (same) {
            // The row copy keeps the filtered loop from reading cells it has already written when
            // the block moves right within a row.
            std::vector<uint8_t> tmp(s, s + c.w);
            for (int x = 0; x < c.w; ++x)
                if (ChosenColors[tmp[size_t(x)]])
                    d[x] = tmp[size_t(x)];
        } else {
            for (int x = 0; x < c.w; ++x)
                if (ChosenColors[s[x]])
                    d[x] = s[x];
        }
    }
}

// Overlays the clipped source: transparent and unchosen source colours are left out, and with mask
// the protected destination cells keep their colour.
void TGraphicPaint::MergePixels(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, int w, int h, bool mask)
{
    Clip c{dx, dy, sx, sy, w, h};
    if (!clipTogether(dst, src, PatternWidth(), c))
        return;
    // The source is copied when both images are the same or share pixels, so the in-place loop
    // never reads its own output.
    const QImage source = (&dst == &src || dst.constBits() == src.constBits()) ? src.copy() : src;
    const auto& prot = m_colors.ProtectedTable();
    const auto& transp = m_colors.TransparentTable();
    for (int r = 0; r < c.h; ++r) {
        const uint8_t* s = source.constScanLine(c.sy + r) + c.sx;
        uint8_t* d = dst.scanLine(c.dy + r) + c.dx;
        for (int x = 0; x < c.w; ++x) {
            if (mask && prot[d[x]])
                continue;
            if (!transp[s[x]] && ColorChosen(s[x]))
                d[x] = s[x];
        }
    }
}

// Unlike the other transfers, this clips only to the destination and ignores PatternWidth; source
// cells outside the source are skipped one by one.
void TGraphicPaint::StretchPixels(QImage& dst, int dx, int dy, int w, int h, const QImage& src, int sx, int sy, int sw,
                                  int sh, bool mask, bool skipTransparent)
{
    if (!isIndexed8(dst) || !isIndexed8(src) || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    if (dx >= dst.width() || dy >= dst.height() || sx >= src.width() || sy >= src.height())
        return;
    const QImage source = (&dst == &src || dst.constBits() == src.constBits()) ? src.copy() : src;
    const qint64 x0 = std::max<qint64>(dx, 0), x1 = std::min<qint64>(qint64(dx) + w, dst.width());
    const qint64 y0 = std::max<qint64>(dy, 0), y1 = std::min<qint64>(qint64(dy) + h, dst.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    // The source columns are computed once for the whole block. Example: sw 2, w 4, dx 0, sx 0 map
    // columns 0-3 to 0, 0, 1, 1; the 0.0001 lets a quotient just below an integer still truncate
    // to it.
    std::vector<int> cols(size_t(x1 - x0));
    for (qint64 x = x0; x < x1; ++x)
        cols[size_t(x - x0)] = int(trunc64((long double)sw * (x - dx) / w + sx + 0.0001L));
    const auto& prot = m_colors.ProtectedTable();
    const auto& transp = m_colors.TransparentTable();
    for (qint64 y = y0; y < y1; ++y) {
        const qint64 srow = trunc64((long double)sh * (y - dy) / h + sy + 0.0001L);
        if (srow < 0 || srow >= source.height())
            continue;
        const uint8_t* s = source.constScanLine(int(srow));
        uint8_t* d = dst.scanLine(int(y));
        for (qint64 x = x0; x < x1; ++x) {
            const int scol = cols[size_t(x - x0)];
            if (scol < 0 || scol >= source.width())
                continue;
            if (mask && prot[d[x]])
                continue;
            if (skipTransparent && transp[s[scol]])
                continue;
            d[x] = s[scol];
        }
    }
}

void TGraphicPaint::FillBlank(QImage& bitmap) const
{
    if (!isIndexed8(bitmap))
        return;
    const int w = bitmap.width();
    // Example: width 216 gives 200 stitch columns and 16 trailing ones; a bitmap narrower than 16
    // columns is all 100.
    const int stitches = std::max(w - 16, 0);
    for (int y = 0; y < bitmap.height(); ++y) {
        uint8_t* line = bitmap.scanLine(y);
        std::memset(line, Index1F(), size_t(stitches));
        std::memset(line + stitches, 100, size_t(w - stitches));
    }
}
