/*
 * Checks the drawing primitives of TGraphicPaint against exact cell sets and pictures on small
 * indexed bitmaps from the fixture, reading back the cells of drawn colour 1 through cellsWith and
 * picture. Lines are compared with a step-by-step reference walk over random endpoints.
 * Rectangles, ellipses, polygons and Bezier curves are compared with hand-worked shapes. Further
 * tests cover protected colours, writes that must stay inside the bitmap's own bytes, the eraser's
 * layer-dependent value on a document canvas, and the copy, merge and stretch transfers.
 */
#include "CanvasFixture.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cstring>
#include <functional>

using Rows = std::vector<std::string>;

TEST(GraphicPaint, PlotLineCells)
{
    // One segment and the exact cells it must leave on an 8 x 8 bitmap, so any missing or extra
    // cell fails the case.
    struct Case {
        QPoint a, b;
        Cells want;
    };
    const std::vector<Case> cases = {
        {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {{5, 2}, {0, 0}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},   // ends swapped: same cells
        {{0, 0}, {2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},   // steep
        {{3, 3}, {3, 3}, {}},                                                 // equal ends: nothing
        {{4, 0}, {1, 0}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {{2, -3}, {2, 1}, {{2, 0}, {2, 1}}},                                   // negative rows skipped
    };
    for (const Case& c : cases) {
        // A fresh bitmap per case, so cells from an earlier line cannot leak into the comparison.
        BitmapPaint p(8, 8);
        p.paint.PlotLine(c.a, c.b);
        EXPECT_EQ(cellsWith(p.img, 1), c.want) << c.a.x() << "," << c.a.y() << " - " << c.b.x() << "," << c.b.y();
    }
}

namespace {
// The line rule followed step by step on an unbounded plane (reference for the clipped walk).
Cells referenceLine(QPoint p0, QPoint p1)
{
    Cells out;
    // Equal ends give no cells, unlike a one-cell run; horizontal and vertical segments are full
    // inclusive runs from the smaller to the larger coordinate.
    if (p0 == p1)
        return out;
    if (p0.y() == p1.y()) {
        for (int x = std::min(p0.x(), p1.x()); x <= std::max(p0.x(), p1.x()); ++x)
            out.insert({x, p0.y()});
        return out;
    }
    if (p0.x() == p1.x()) {
        for (int y = std::min(p0.y(), p1.y()); y <= std::max(p0.y(), p1.y()); ++y)
            out.insert({p0.x(), y});
        return out;
    }
    // The walk always starts at the end with the smaller y and moves down the rows, which is why
    // swapped ends give the same cells.
    QPoint s = p0, e = p1;
    if (p1.y() < p0.y())
        std::swap(s, e);
    const int dx = std::abs(e.x() - s.x()), dy = std::abs(e.y() - s.y());
    const bool steep = dx < dy;
    // err is kept in doubled units: m is twice the minor extent and L the major one, so 2 * L
    // comes off after a minor step. Trace (0,0)-(5,2): m = 4, L = 5, err starts at -1 and runs -1,
    // 3, -3, 1, -5, -1, giving (0,0) (1,0) (2,1) (3,1) (4,2) (5,2), the first PlotLineCells case.
    const int m = 2 * std::min(dx, dy), L = std::max(dx, dy);
    int err = m - L;
    const int sx = s.x() < e.x() ? 1 : -1;
    int x = s.x(), y = s.y();
    // L + 1 cells: a shallow line steps x every time and y when err > 0, while a steep line steps
    // y every time and x when err >= 1. before keeps err as it was when those choices were made,
    // so the correction uses the same test.
    for (int i = 0; i <= L; ++i) {
        out.insert({x, y});
        const int before = err;
        if (!(steep && err < 1))
            x += sx;
        if (steep || err > 0)
            y += 1;
        err += m;
        if (before >= 1)
            err -= 2 * L;
    }
    return out;
}
}

TEST(GraphicPaint, ClippedLinesMatchTheUnclippedRule)
{
    // A fixed seed keeps the 400 segments the same on every run; bounded(-60, 80) excludes 80, so
    // ends fall well outside the 20 x 15 bitmap on every side.
    QRandomGenerator rng(7);
    for (int i = 0; i < 400; ++i) {
        const QPoint a(rng.bounded(-60, 80), rng.bounded(-60, 80)), b(rng.bounded(-60, 80), rng.bounded(-60, 80));
        BitmapPaint p(20, 15);
        p.paint.PlotLine(a, b);
        Cells want;
        // The whole unclipped segment is walked and only cells inside the bitmap are kept, so the
        // clipped drawing must hit exactly those cells, not a new line between clipped ends.
        for (auto c : referenceLine(a, b))
            if (c.first >= 0 && c.first < 20 && c.second >= 0 && c.second < 15)
                want.insert(c);
        // ASSERT stops at the first mismatching segment and prints its ends.
        ASSERT_EQ(cellsWith(p.img, 1), want) << a.x() << "," << a.y() << " - " << b.x() << "," << b.y();
    }
}

TEST(GraphicPaint, ThickRectangleStopsWhenTheRingInverts)
{
    // With pen width 3 the box is drawn as up to three nested rings; {0, 0, 4, 4} covering rows
    // and columns 0..3 shows that right and bottom are exclusive.
    BitmapPaint p(6, 6);
    p.paint.SetPenWidth(3);
    p.paint.DrawRect({0, 0, 4, 4});   // two rings fill the 4 x 4 box, the third would invert
    EXPECT_EQ(picture(p.img, 1), (Rows{"####..", "####..", "####..", "####..", "......", "......"}));

    // Rings at rows 0/4 and 1/3 leave only row 2, so the third ring is the run of columns 2..4 and
    // the whole box ends up covered.
    BitmapPaint q(7, 5);
    q.paint.SetPenWidth(3);
    q.paint.DrawRect({0, 0, 7, 5});   // the third ring collapses to a line
    EXPECT_EQ(picture(q.img, 1), (Rows{"#######", "#######", "#######", "#######", "#######"}));

    BitmapPaint one(4, 4);
    one.paint.DrawRect({1, 1, 2, 2});   // a single cell draws nothing
    EXPECT_TRUE(cellsWith(one.img, 1).empty());

    // Each side clips on its own: left -2 becomes 0 while right 3 stays, giving three columns, and
    // bottom 9 stops at the bitmap's last row, 3.
    BitmapPaint filled(6, 4);
    filled.paint.SetFilled(true);
    filled.paint.DrawRect({-2, 1, 3, 9});   // negative left moved to 0, bottom clipped
    EXPECT_EQ(picture(filled.img, 1), (Rows{"......", "###...", "###...", "###..."}));
}

TEST(GraphicPaint, EllipseBoxes)
{
    // DrawEllipse takes inclusive corners, so (0,0)-(10,10) bounds an 11 x 11 box whose top and
    // bottom rows are the five middle cells 3..7.
    BitmapPaint circle(11, 11);
    circle.paint.DrawEllipse({0, 0}, {10, 10});
    const Rows rows = picture(circle.img, 1);
    EXPECT_EQ(rows[0], "...#####...");
    EXPECT_EQ(rows[10], "...#####...");
    // Each row must read the same reversed, i.e. be mirrored about column 5.
    for (int y = 0; y < 11; ++y) {
        EXPECT_EQ(rows[size_t(y)], std::string(rows[size_t(y)].rbegin(), rows[size_t(y)].rend())) << "row " << y;
        for (int x = 0; x < 11; ++x)   // a circle: the transpose is the same picture
            EXPECT_EQ(rows[size_t(y)][size_t(x)], rows[size_t(x)][size_t(y)]);
    }

    // A 10 x 2 box keeps only the two middle columns, 4 and 5, on both rows.
    BitmapPaint flat(10, 2);
    flat.paint.DrawEllipse({0, 0}, {9, 1});
    EXPECT_EQ(cellsWith(flat.img, 1), (Cells{{4, 0}, {5, 0}, {4, 1}, {5, 1}}));

    // A single-point box draws nothing, whereas a zero-height box with distinct ends becomes the
    // straight run between them.
    BitmapPaint point(5, 5);
    point.paint.DrawEllipse({2, 2}, {2, 2});
    EXPECT_TRUE(cellsWith(point.img, 1).empty());

    BitmapPaint line(5, 5);
    line.paint.DrawEllipse({1, 3}, {4, 3});   // zero height: a line
    EXPECT_EQ(cellsWith(line.img, 1), (Cells{{1, 3}, {2, 3}, {3, 3}, {4, 3}}));
}

TEST(GraphicPaint, FilledEllipseIsTheOutlineWithItsInside)
{
    // The same box is drawn as an outline and filled on separate bitmaps; each filled row must be
    // exactly the outline's span from its first to its last cell, solid, and rows the outline
    // misses must stay empty.
    BitmapPaint outline(40, 30), filled(40, 30);
    outline.paint.DrawEllipse({2, 3}, {36, 25});
    filled.paint.SetFilled(true);
    filled.paint.DrawEllipse({2, 3}, {36, 25});
    const Rows o = picture(outline.img, 1), f = picture(filled.img, 1);
    for (size_t y = 0; y < o.size(); ++y) {
        const size_t first = o[y].find('#'), last = o[y].rfind('#');
        if (first == std::string::npos) {
            EXPECT_EQ(f[y].find('#'), std::string::npos);
            continue;
        }
        EXPECT_EQ(f[y], std::string(first, '.') + std::string(last - first + 1, '#') + std::string(o[y].size() - last - 1, '.'))
            << "row " << y;
    }
}

TEST(GraphicPaint, PolygonFillCoversTheInside)
{
    BitmapPaint rect(8, 6);
    rect.paint.SetFilled(true);
    // Vertices are inclusive cell coordinates: the box (1,1)-(6,4) fills columns 1..6 on rows 1..4
    // and nothing else.
    const std::vector<QPoint> box = {{1, 1}, {6, 1}, {6, 4}, {1, 4}};
    rect.paint.DrawPolygon(box);
    EXPECT_EQ(picture(rect.img, 1), (Rows{"........", ".######.", ".######.", ".######.", ".######.", "........"}));

    // A diamond: every cell whose centre is strictly inside is filled, nothing
    // outside the vertices' box, and each row is one run.
    BitmapPaint d(21, 21);
    d.paint.SetFilled(true);
    const std::vector<QPoint> diamond = {{10, 0}, {20, 10}, {10, 20}, {0, 10}};
    d.paint.DrawPolygon(diamond);
    const Rows rows = picture(d.img, 1);
    // half is the diamond's half-width on row y; only cells strictly between 10 - half and 10 +
    // half are required, so the tip rows 0 and 20 require none and edge cells are not checked one
    // by one.
    for (int y = 0; y <= 20; ++y) {
        const int half = 10 - std::abs(10 - y);
        for (int x = 10 - half + 1; x <= 10 + half - 1; ++x)
            EXPECT_EQ(rows[size_t(y)][size_t(x)], '#') << x << "," << y;
        const size_t first = rows[size_t(y)].find('#'), last = rows[size_t(y)].rfind('#');
        // Even the tip rows must hold at least one cell, and each row's cells must form one
        // unbroken run.
        ASSERT_NE(first, std::string::npos) << "row " << y;
        EXPECT_EQ(rows[size_t(y)].substr(first, last - first + 1).find('.'), std::string::npos) << "row " << y;
    }
}

TEST(GraphicPaint, BezierWithStraightControlsIsALine)
{
    BitmapPaint p(12, 3);
    // Four control points on row 1, 3 apart, give the run of columns 0..9 on that row only, ending
    // at the last point.
    const std::vector<QPoint> pts = {{0, 1}, {3, 1}, {6, 1}, {9, 1}};
    p.paint.DrawBezier(pts);
    EXPECT_EQ(picture(p.img, 1), (Rows{"............", "##########..", "............"}));

    BitmapPaint q(12, 12);
    const std::vector<QPoint> curve = {{0, 0}, {11, 0}, {11, 11}, {0, 11}};
    q.paint.DrawBezier(curve);
    const Cells c = cellsWith(q.img, 1);
    EXPECT_TRUE(c.count({0, 0}) && c.count({0, 11}));   // both ends drawn
    const std::vector<QPoint> three = {{0, 0}, {5, 5}, {9, 9}};
    BitmapPaint r(12, 12);
    r.paint.DrawBezier(three);   // only four control points make a curve
    EXPECT_TRUE(cellsWith(r.img, 1).empty());
}

TEST(GraphicPaint, ProtectedColoursSurviveEveryPrimitive)
{
    // Each entry pairs a name for failure messages with a call that sets its own pen width or fill
    // mode and draws across most of the 20 x 16 bitmap; a new BitmapPaint per entry keeps settings
    // from carrying over.
    const std::vector<std::pair<const char*, std::function<void(TGraphicPaint&)>>> primitives = {
        {"PlotLine", [](TGraphicPaint& g) { g.PlotLine({0, 0}, {19, 13}); }},
        {"PlotPixel", [](TGraphicPaint& g) { for (int i = 0; i < 20; ++i) g.PlotPixel({i, i / 2}); }},
        {"DrawPoint", [](TGraphicPaint& g) { g.SetPenWidth(5); g.DrawPoint({6, 6}); }},
        {"DrawLine", [](TGraphicPaint& g) { g.SetPenWidth(4); g.DrawLine({0, 3}, {19, 9}); }},
        {"DrawRect", [](TGraphicPaint& g) { g.SetPenWidth(3); g.DrawRect({1, 1, 19, 14}); }},
        {"DrawRect filled", [](TGraphicPaint& g) { g.SetFilled(true); g.DrawRect({0, 0, 20, 16}); }},
        {"DrawEllipse", [](TGraphicPaint& g) { g.SetPenWidth(3); g.DrawEllipse({0, 0}, {19, 15}); }},
        {"DrawEllipse filled", [](TGraphicPaint& g) { g.SetFilled(true); g.DrawEllipse({0, 0}, {19, 15}); }},
        {"DrawPolygon", [](TGraphicPaint& g) { g.SetPenWidth(2); g.DrawPolygon(std::vector<QPoint>{{0, 0}, {19, 2}, {8, 15}}); }},
        {"DrawPolygon filled", [](TGraphicPaint& g) { g.SetFilled(true); g.DrawPolygon(std::vector<QPoint>{{0, 0}, {19, 2}, {8, 15}}); }},
        {"DrawBezier", [](TGraphicPaint& g) { g.SetPenWidth(3); g.DrawBezier(std::vector<QPoint>{{0, 0}, {19, 0}, {0, 15}, {19, 15}}); }},
    };
    for (const auto& [name, draw] : primitives) {
        BitmapPaint p(20, 16);
        p.colors.AddProtected(100);
        p.colors.AddProtected(255);
        // Protected 100 goes wherever x + y is a multiple of 3, protected 255 on the remaining
        // cells where x * y is a multiple of 5, and 7 everywhere else, which may be drawn over.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x)
                p.img.scanLine(y)[x] = (x + y) % 3 == 0 ? 100 : ((x * y) % 5 == 0 ? 255 : 7);
        // copy() makes a deep copy, so before keeps the old pixels while draw writes into p.img.
        const QImage before = p.img.copy();
        draw(p.paint);
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) {
                const uint8_t was = before.constScanLine(y)[x], now = p.img.constScanLine(y)[x];
                if (was == 100 || was == 255) {
                    EXPECT_EQ(now, was) << name << " at " << x << "," << y;
                }
                // No cell starts as 1, so counting colour-1 cells afterwards proves the primitive
                // drew something; without it a primitive drawing nothing would pass.
                drawn += now == 1;
            }
        EXPECT_GT(drawn, 0) << name;
    }
}

// With every colour protected (256 of them: a count that must not wrap to
// "none") the filled shapes change nothing.
TEST(GraphicPaint, EveryColourProtectedMeansNothingIsFilled)
{
    BitmapPaint p(20, 16);
    for (int i = 0; i < 256; ++i)
        p.colors.AddProtected(uint8_t(i));
    EXPECT_EQ(p.colors.ProtectedCount(), 256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            p.img.scanLine(y)[x] = uint8_t(x * 13 + y);
    const QImage before = p.img.copy();
    p.paint.SetFilled(true);
    p.paint.DrawRect({0, 0, 20, 16});
    p.paint.DrawEllipse({0, 0}, {19, 15});
    p.paint.DrawPolygon(std::vector<QPoint>{{0, 0}, {19, 2}, {8, 15}});
    // QImage equality compares every pixel, so a single changed cell fails.
    EXPECT_EQ(p.img, before);
}

TEST(GraphicPaint, NothingIsWrittenOutsideTheBitmap)
{
    // The bitmap lives inside a larger buffer; the guard bytes around it must stay.
    const int w = 12, h = 9, stride = 16, guard = 64;
    // Each 16-byte row holds 12 pixel bytes, set to 0, and 4 padding bytes that keep 0xAB like the
    // 64 guard bytes at each end.
    std::vector<uchar> buffer(size_t(guard + stride * h + guard), 0xAB);
    for (int y = 0; y < h; ++y)
        std::memset(buffer.data() + guard + stride * y, 0, size_t(w));
    // The QImage wraps the buffer without owning it, so every write from the painter lands in
    // buffer, where guard and padding bytes can be read directly.
    QImage img(buffer.data() + guard, w, h, stride, QImage::Format_Indexed8);
    img.setColorTable(blankBitmap(1, 1).colorTable());
    TColorManager colors;
    TGraphicPaint g(&img, colors);
    g.SetPenColor(1);
    g.SetPenWidth(10);
    // With ends at plus or minus 2 000 000 000, differences such as big - (-big) exceed the int
    // range, yet the lines must still be clipped to the bitmap with no stray writes.
    const int big = 2000000000;
    g.DrawLine({-5, -5}, {w + 5, h + 5});
    g.DrawLine({-big, 3}, {big, 4});
    g.DrawLine({3, -big}, {4, big});
    g.DrawLine({-big, -big}, {big, big});
    g.DrawPoint({w - 1, h - 1});
    g.DrawRect({-4, -4, w + 4, h + 4});
    g.DrawEllipse({-3, -3}, {w + 3, h + 3});
    g.DrawEllipse({-big, -big}, {big, big});   // beyond the coordinate limit: refused
    g.DrawPolygon(std::vector<QPoint>{{-5, 2}, {w + 6, -4}, {w + 2, h + 7}});
    g.DrawBezier(std::vector<QPoint>{{-9, -9}, {w + 9, 0}, {0, h + 9}, {w + 9, h + 9}});
    g.SetFilled(true);
    g.DrawRect({-4, -4, w + 40, h + 40});
    g.DrawEllipse({-30, -30}, {w + 30, h + 30});
    g.DrawPolygon(std::vector<QPoint>{{-50, -20}, {w + 60, -4}, {w + 2, h + 70}});
    // Both guard regions are checked byte by byte from each end of the buffer.
    for (int i = 0; i < guard; ++i) {
        ASSERT_EQ(buffer[size_t(i)], 0xAB) << "before, byte " << i;
        ASSERT_EQ(buffer[buffer.size() - 1 - size_t(i)], 0xAB) << "after, byte " << i;
    }
    // Padding columns w..stride-1 of every row must be untouched, catching writes that run past a
    // row's end while still inside the buffer.
    for (int y = 0; y < h; ++y)
        for (int x = w; x < stride; ++x)
            ASSERT_EQ(buffer[size_t(guard + stride * y + x)], 0xAB) << "padding of row " << y;
    EXPECT_EQ(cellsWith(img, 1).size(), size_t(w * h));   // the big filled shapes cover it all

    // Far larger shapes (still within the coordinate limit) are drawn where they cross the bitmap.
    img.fill(0);
    // With the filled mode and pen width 10 still set, a box of about 1 000 000 by 800 000 must
    // cover all 108 cells.
    g.DrawEllipse({-500000, -400000}, {500000, 400000});
    EXPECT_EQ(cellsWith(img, 1).size(), size_t(w * h));
    img.fill(0);
    g.SetFilled(false);
    g.SetPenWidth(1);
    // The outline of a box from x = 2 to 900000, centred on row 0, passes through the bitmap near
    // its leftmost point, so some cells are drawn while column 0, left of the box, stays empty.
    g.DrawEllipse({2, -400000}, {900000, 400000});   // only its left edge passes through
    EXPECT_FALSE(cellsWith(img, 1).empty());
    EXPECT_TRUE(cellsWith(img, 1).count({0, 0}) == 0);
}

TEST(GraphicPaint, EraserWritesTheColourUnderTheEditedLayer)
{
    DocFixture f(8, 2);
    PatternDocument& doc = f.doc;
    TGraphicPaint g(doc);
    // Stitch 0: colour 5 with elastic, stitch 1: "1F" with overlap and terry, stitch 2: colour 7 plain.
    doc.StitchPlane[0][0] = 5 | 128;
    doc.StitchPlane[0][1] = uint8_t(doc.Index1F) | 64 | 32;
    doc.StitchPlane[0][2] = 7;
    // Each case sets the edited layer and the four Show flags, erases stitches 0..2 on canvas row
    // 0 and lists the value each must then hold; e.g. LayerColors with every flag shown gives 128,
    // 64 and f1.
    struct Case {
        int layer;
        bool elastic, overlap, terry, plating;
        int want0, want1, want2;
    };
    const int f1 = doc.Index1F;
    const std::vector<Case> cases = {
        {LayerColors, true, true, true, true, 128, 64, f1},
        {LayerColors, false, false, true, true, f1, 32, f1},
        {LayerElastic, false, true, true, true, 5, 64, 7},
        {LayerElastic, false, false, false, false, f1, f1, f1},
        {LayerOverlap, true, false, true, true, 128, 32, 7},
        {LayerTerry, false, true, false, true, 5, 64, 7},
    };
    for (const Case& c : cases) {
        doc.EditLayer = c.layer;
        doc.ShowElastic = c.elastic;
        doc.ShowOverlap = c.overlap;
        doc.ShowTerry = c.terry;
        doc.ShowPlating = c.plating;
        // Row 0 is reset to 3 before each case so every expected value comes from the eraser, not
        // from an earlier case.
        std::memset(doc.Canvas.scanLine(0), 3, 8);
        g.SetEraserMode(true);
        g.PlotLine({0, 0}, {2, 0});
        const uint8_t* row = doc.Canvas.constScanLine(0);
        EXPECT_EQ((std::vector<int>{row[0], row[1], row[2]}), (std::vector<int>{c.want0, c.want1, c.want2})) << "layer " << c.layer;
    }
    // Heel layer and the control columns: the eraser leaves the pixels.
    doc.EditLayer = LayerHeel;
    // Row 1 is filled with 23 and erased across its full width on the heel layer; all eight cells
    // must still read 23.
    std::memset(doc.Canvas.scanLine(1), 23, 8);
    g.PlotLine({0, 1}, {7, 1});
    EXPECT_EQ(cellsWith(doc.Canvas, 23).size(), 8u);
    doc.EditLayer = LayerColors;
    g.SetEraserMode(false);
    doc.ColorMan.ClearProtected();
    g.SetEraserMode(true);
    // The line starts at column 6 and runs past the 8 stitch columns; columns 8..12 must read 100
    // afterwards.
    g.PlotLine({6, 0}, {12, 0});   // columns 8.. are control columns
    for (int x = 8; x <= 12; ++x)
        EXPECT_EQ(doc.Canvas.constScanLine(0)[x], 100) << x;
}

TEST(GraphicPaint, TransfersClipAndFilter)
{
    BitmapPaint p(6, 4, 0);
    QImage src = blankBitmap(3, 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            src.scanLine(y)[x] = uint8_t(1 + x + 3 * y);   // 1..9
    // Negative destination corner: both corners move, the size shrinks.
    p.paint.CopyPixels(p.img, -1, -1, src, 0, 0, 3, 3);
    EXPECT_EQ(p.img.constScanLine(0)[0], 5);
    EXPECT_EQ(p.img.constScanLine(1)[1], 9);
    EXPECT_EQ(p.img.constScanLine(0)[2], 0);

    // Colour choice: only chosen source colours are copied while the filter is on.
    BitmapPaint q(6, 4, 0);
    // Both switches are on and only colour 2 is chosen; source colour 2 sits at (1,0), so only
    // that cell changes and the other 23 of 24 keep 0.
    q.paint.ColorChoiceOn = true;
    q.paint.ColorFilterActive = true;
    q.paint.ChosenColors[2] = true;
    q.paint.CopyPixels(q.img, 0, 0, src, 0, 0, 3, 3);
    EXPECT_EQ(cellsWith(q.img, 2), (Cells{{1, 0}}));
    EXPECT_EQ(cellsWith(q.img, 0).size(), 23u);

    // Merge with the mask: transparent sources and protected destinations are skipped.
    BitmapPaint m(3, 3, 50);
    // Every cell starts at protected 50 except (0,0), set to 60, and source 5 at (1,1) is
    // transparent; with the mask only (0,0) takes its source value 1, leaving eight cells at 50.
    m.colors.AddTransparent(5);
    m.colors.AddProtected(50);
    m.img.scanLine(0)[0] = 60;
    m.paint.MergePixels(m.img, 0, 0, src, 0, 0, 3, 3, true);
    EXPECT_EQ(m.img.constScanLine(0)[0], 1);
    EXPECT_EQ(m.img.constScanLine(1)[1], 50);
    EXPECT_EQ(cellsWith(m.img, 50).size(), 8u);
    m.paint.MergePixels(m.img, 0, 0, src, 0, 0, 3, 3, false);   // without the mask protected pixels take the source
    EXPECT_EQ(m.img.constScanLine(2)[2], 9);
    EXPECT_EQ(m.img.constScanLine(1)[1], 50);   // still transparent

    // Stretch 3 x 3 to 6 x 6: every source pixel becomes a 2 x 2 block.
    BitmapPaint s(6, 6, 0);
    // Each destination cell (x,y) reads source (x/2, y/2), e.g. (5,3) takes source (2,1), value 1
    // + 2 + 3 = 6.
    s.paint.StretchPixels(s.img, 0, 0, 6, 6, src, 0, 0, 3, 3, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(s.img.constScanLine(y)[x], 1 + x / 2 + 3 * (y / 2));
}
