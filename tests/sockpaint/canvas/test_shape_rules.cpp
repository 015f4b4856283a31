// The ellipse and the scan-line polygon fill against a plain, unoptimised
// rendition of their stepping rules (no clipping shortcuts, no span merging),
// over random shapes that also hang over the bitmap's edges.
#include "CanvasFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {
// Keeps only cells inside a w x h bitmap, since the drawn images hold nothing else.
Cells clip(const Cells& c, int w, int h) { Cells o; for (auto p : c) if (p.first >= 0 && p.second >= 0 && p.first < w && p.second < h) o.insert(p); return o; }

void refEllipse(Cells& out, QPoint tl, QPoint br, int w, bool filled) {
    long L = tl.x(), T = tl.y(), R = br.x(), B = br.y();
    long a = R - L, b = B - T, aa = a * a, bb = b * b;
    // a and b are the box extents; X and Y are doubled half-extents from the centre, X starting at
    // a's parity and Y at b, both stepping by 2, so X + a and b - Y stay even and the halvings for
    // x1, x2, y1 and y2 are exact.
    long X = a % 2, Y = b;
    long err = (X + 2) * (X + 2) * bb + aa * (4 - 4 * b);
    // c and r are the centre column and row; integer division truncates toward zero, so for a box
    // left of column 0 the centre rounds rightward.
    long c = (L + R + 1) / 2, r = (T + B + 1) / 2;
    while (Y >= 0) {
        long x1 = L + (X + a) / 2, x2 = L + (a - X) / 2, y1 = T + (b - Y) / 2, y2 = T + (b + Y) / 2;
        if (!filled) {
            // Each quadrant point stamps a w x w block reaching inward, never past c or r; the y2
            // != y1 and x2 != x1 checks skip mirrored copies when a point coincides with its
            // mirror.
            for (int i = 0; i < w; ++i) for (int j = 0; j < w; ++j) {
                if (x1 - i >= c && y1 + j <= r) out.insert({x1 - i, y1 + j});
                if (y2 != y1 && x1 - i >= c && y2 - j >= r) out.insert({x1 - i, y2 - j});
                if (x2 != x1) {
                    if (x2 + i <= c && y1 + j <= r) out.insert({x2 + i, y1 + j});
                    if (y2 != y1 && x2 + i <= c && y2 - j >= r) out.insert({x2 + i, y2 - j});
                }
            }
        } else {
            // Filled rows run from the centre out to each side, c..x1 and x2..c; when x1 < c the
            // right run is empty.
            for (long x = c; x <= x1; ++x) out.insert({x, y1});
            if (y2 != y1) for (long x = c; x <= x1; ++x) out.insert({x, y2});
            if (x2 != x1) { for (long x = x2; x <= c; ++x) { out.insert({x, y1}); out.insert({x, y2}); } }
        }
        // Negative err advances X, and Y too when 2 * (err + 2aa(Y - 1)) > 0; positive err
        // advances Y, and X too unless 2 * (err - 2bb(X + 1)) > 0; zero advances both, each branch
        // adding the increments for the steps it took.
        if (err < 0) {
            if (2 * (err + 2 * aa * (Y - 1)) > 0) { err += 4 * bb * (X + 3) + 4 * aa * (3 - Y); X += 2; Y -= 2; }
            else { err += 4 * bb * (X + 3); X += 2; }
        } else if (err > 0) {
            if (2 * (err - 2 * bb * (X + 1)) > 0) { err += 4 * aa * (3 - Y); Y -= 2; }
            else { err += 4 * bb * (X + 3) + 4 * aa * (3 - Y); X += 2; Y -= 2; }
        } else { err += 4 * bb * (X + 3) + 4 * aa * (3 - Y); X += 2; Y -= 2; }
    }
}

// An edge record: top is its highest row, x its column on the current row, rows how many rows
// remain, and slope and icpt give x = slope * y + icpt.
struct ER { int top = 0; float x = 0; int rows = 0; float slope = 0; float icpt = 0; };
void refPoly(Cells& out, std::vector<QPoint> V) {
    // The polygon is closed by repeating its first vertex; et is 1-based and kept sorted by top
    // from highest down, and each vertex Q contributes the edge from the previous vertex P.
    int n = int(V.size()); V.push_back(V[0]);
    std::vector<ER> et(n + 2);
    int used = 0;
    QPoint prev = V[n - 1]; int minY = prev.y();
    for (int k = 0; k < n; ++k) {
        QPoint Q = V[k], P = prev, N = V[k + 1];
        if (P.y() == Q.y()) {
            // Horizontal edges go straight to the output instead of the table, keeping only cells
            // with y >= 0 and x >= 0.
            if (P.y() >= 0) for (int x = std::min(P.x(), Q.x()); x <= std::max(P.x(), Q.x()); ++x) if (x >= 0) out.insert({x, P.y()});
        } else {
            ER r; r.slope = float((long double)(Q.x() - P.x()) / (Q.y() - P.y()));
            r.icpt = float((long double)((long)P.x() * Q.y() - (long)P.y() * Q.x()) / (Q.y() - P.y()));
            int e; float xe;
            // Where the outline passes through Q monotonically (P, Q, N strictly rising or
            // falling) the edge stops one row short of Q, so only the next edge counts that row;
            // at a peak or valley both edges keep Q.
            if (P.y() < Q.y() && Q.y() < N.y()) { e = Q.y() - 1; xe = float(Q.x() - (long double)r.slope); }
            else if (P.y() > Q.y() && Q.y() > N.y()) { e = Q.y() + 1; xe = float(Q.x() + (long double)r.slope); }
            else { e = Q.y(); xe = float(Q.x()); }
            // rows counts the edge's rows inclusively; x starts at the top row's column, P.x when
            // P is the top, otherwise the column at the possibly shortened end.
            r.top = std::max(P.y(), e); r.rows = std::abs(e - P.y()) + 1; r.x = e < P.y() ? float(P.x()) : xe;
            int pos = 1; while (pos <= used && et[pos].top >= r.top) ++pos;
            for (int j = used; j >= pos; --j) et[j + 1] = et[j];
            et[pos] = r; ++used;
        }
        minY = std::min(minY, Q.y()); prev = Q;
    }
    if (!used) return;
    int first = 1, last = 1;
    auto T = [](long double v) { return (long long)v; };
    // Rows run from the highest top down to minY; last grows to take in edges whose top has been
    // reached, first skips exhausted ones, and active edges are insertion-sorted by x.
    for (int y = et[1].top; y >= minY; --y) {
        while (last < n && et[last + 1].top >= y) ++last;
        while (first <= n && et[first].rows == 0) ++first;
        int count = 0;
        for (int k = 0; k <= last; ++k) { if (et[k].rows <= 0) continue; ++count;
            for (int j = k; j > first && et[j].x < et[j - 1].x; --j) std::swap(et[j], et[j - 1]); }
        // s is the number of left/right pairs, count / 2 rounded up, with T truncating toward
        // zero; rows only fall from here, so the first row below 0 ends the scan.
        int s = int(T((long double)count / 2 + 0.5L)); int idx = first;
        if (y < 0) break;
        for (int p = 0; p < s; ++p) {
            while (idx <= last && et[idx].rows == 0)
                ++idx;
            if (idx > last)
                break;
            // The left end rounds x to nearest; for an edge with |slope| > 1 that is past its top
            // row and longer than one row, it widens left while the column before still maps to
            // row y on the edge's line.
            ER& le = et[idx++]; long long xl = T((long double)le.x + 0.5L);
            auto cond = [&](ER& r) { long double a = std::fabs((long double)r.slope); return a > 1 && a < 10000000 && r.top != y && r.rows != 1; };
            if (cond(le)) while (T(((long double)xl - 1 - le.icpt) / le.slope + 0.4999999L) == y) --xl;
            while (idx <= last && et[idx].rows == 0)
                ++idx;
            if (idx > last)
                break;
            // The right end rounds an exact half down when the slope is positive and widens right
            // by the same rule.
            ER& re = et[idx++]; long long xr = re.slope > 0 ? T((long double)re.x + 0.49999L) : T((long double)re.x + 0.5L);
            if (cond(re)) while (T(((long double)xr + 1 - re.icpt) / re.slope + 0.4999999L) == y) ++xr;
            for (long long x = std::min(xl, xr); x <= std::max(xl, xr); ++x) out.insert({int(x), y});
        }
        // Moving one row down shifts each active edge's x by -slope and uses up one of its rows.
        for (int k = first; k <= last; ++k) if (et[k].rows > 0) { --et[k].rows; et[k].x = float((long double)et[k].x - et[k].slope); }
    }
}
}

TEST(ShapeRules, EllipsesFollowTheQuadrantSteps)
{
    std::mt19937 rng(7);
    // 1500 random boxes with corners from -5 to 35 overhang every side of the 30 x 30 bitmap;
    // boxes of zero width or height are skipped. Pen width cycles 1..4 and every third box is
    // filled; since 4 and 3 share no factor, each width is tried both ways.
    std::uniform_int_distribution<int> d(-5, 35);
    for (int it = 0; it < 1500; ++it) {
        BitmapPaint f(30, 30);
        const QPoint a(d(rng), d(rng)), b(d(rng), d(rng));
        const QPoint tl(std::min(a.x(), b.x()), std::min(a.y(), b.y())), br(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
        if (tl.x() == br.x() || tl.y() == br.y())
            continue;
        const int w = 1 + it % 4;
        const bool filled = it % 3 == 0;
        f.paint.SetPenWidth(w);
        f.paint.SetFilled(filled);
        f.paint.DrawEllipse(tl, br);
        Cells ref;
        refEllipse(ref, tl, br, w, filled);
        ASSERT_EQ(cellsWith(f.img, 1), clip(ref, 30, 30))
            << "box " << tl.x() << "," << tl.y() << " - " << br.x() << "," << br.y() << " pen " << w << " filled " << filled;
    }
}

TEST(ShapeRules, FilledEllipseLeftOfTheBitmapKeepsToItsRows)
{
    // The centre column of a box left of column 0 rounds toward zero and
    // lies right of the top and bottom rows' ends: those rows stay empty,
    // exactly as the outline leaves them.
    BitmapPaint f(3, 12);
    f.paint.SetFilled(true);
    // Here c = (-3 + 1 + 1) / 2 = 0, while the top and bottom rows have x1 = x2 = -1, so the run
    // c..x1 is empty and the left run is skipped, leaving rows 0 and 10 blank.
    f.paint.DrawEllipse({-3, 0}, {1, 10});
    const std::vector<std::string> expected = {"...", "#..", "##.", "##.", "##.", "##.",
                                               "##.", "##.", "##.", "#..", "...", "..."};
    EXPECT_EQ(picture(f.img, 1), expected);
}

TEST(ShapeRules, PolygonFillFollowsTheEdgeTable)
{
    std::mt19937 rng(11);
    // Three to seven random vertices, which may repeat or cross, each compared cell for cell with
    // the edge-table reference clipped to the bitmap.
    std::uniform_int_distribution<int> d(-5, 35), count(3, 7);
    for (int it = 0; it < 1500; ++it) {
        BitmapPaint f(30, 30);
        std::vector<QPoint> v(size_t(count(rng)));
        for (QPoint& p : v)
            p = QPoint(d(rng), d(rng));
        f.paint.SetFilled(true);
        f.paint.DrawPolygon(v);
        Cells ref;
        refPoly(ref, v);
        std::string shape;
        for (const QPoint& p : v)
            shape += std::to_string(p.x()) + "," + std::to_string(p.y()) + " ";
        ASSERT_EQ(cellsWith(f.img, 1), clip(ref, 30, 30)) << shape;
    }
}

TEST(ShapeRules, HorizontalPolygonEdgesLeftOfTheBitmapWriteNothing)
{
    struct Case {
        std::vector<QPoint> v;
        Cells expected;
    };
    // Flat edges lying left of column 0 must write nothing, and one crossing column 0 keeps only
    // its columns 0 and 1.
    const std::vector<Case> cases = {
        {{{-6, 2}, {-2, 2}, {-4, 6}}, {}},                      // wholly left, flat top
        {{{-5, 3}, {-5, 3}, {-5, 5}}, {}},                      // repeated vertex left of 0
        {{{-3, 1}, {1, 1}, {1, 2}, {-3, 2}}, {{0, 1}, {1, 1}, {0, 2}, {1, 2}}},   // across the edge
    };
    for (const Case& c : cases) {
        BitmapPaint f(8, 8);
        f.paint.SetFilled(true);
        f.paint.DrawPolygon(c.v);
        EXPECT_EQ(cellsWith(f.img, 1), c.expected) << c.v[0].x() << "," << c.v[0].y();
    }
}
