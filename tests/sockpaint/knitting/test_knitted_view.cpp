// The knitted view: where stitches land, how rounds expand, how the tube
// maps screen columns to needles, that each layer switch touches only its
// stitches, and that an update after an edit gives the picture a full draw gives.
#include "sockpaint/knitting/KnittedView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Opaque colours for palette indices 2 and 1, chosen so that redness() is clearly positive over a
// red stitch and clearly negative over a blue one.
constexpr QRgb kRed = 0xffd02020;
constexpr QRgb kBlue = 0xff2020d0;

// A w x h pattern of colour 1 (blue) with its own planes, no canvas.
struct Fabric {
    // src keeps pointers to these two planes, so a copy of a Fabric would still read the
    // original's planes; each test keeps its Fabric in place and edits the planes directly.
    Plane stitches, shuttle;
    KnitSource src;
    Fabric(int w, int h)
    {
        // Each row is w stitch bytes of colour 1 plus two trailing bytes, which the loops below
        // zero; those two bytes hold the row's 16 control signals (bit 0, R1, in byte w; bit 8 in
        // byte w + 1), as the signal tests further down rely on.
        stitches.assign(size_t(h), PlaneRow(size_t(w) + 2, 1));
        shuttle.assign(size_t(h), PlaneRow(size_t(w) + 2, 1));
        for (auto& r : stitches)
            r[size_t(w)] = r[size_t(w) + 1] = 0;
        for (auto& r : shuttle)
            r[size_t(w)] = r[size_t(w) + 1] = 0;
        src.Width = w;
        src.Height = h;
        src.Stitches = &stitches;
        src.Shuttle = &shuttle;
        // Every other palette entry is grey, which has equal red and blue, so it scores 0 in
        // redness().
        src.Palette.fill(0xff808080);
        src.Palette[1] = kBlue;
        src.Palette[2] = kRed;
    }
};

// Mean red minus mean blue over a rectangle of the picture.
double redness(const QImage& img, QRect r)
{
    // Clipping lets a neighbour rectangle that hangs off the picture still be averaged; an empty
    // overlap returns 0 rather than dividing by zero.
    r = r.intersected(img.rect());
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qRed(img.pixel(x, y)) - qBlue(img.pixel(x, y));
    return r.isEmpty() ? 0 : sum / (r.width() * r.height());
}

// Lists the source row of every piece row, so it is only used on maps small enough to list.
std::vector<int> sourceRows(const KnitRowMap& m)
{
    std::vector<int> v;
    for (int64_t r = 0; r < m.Count(); ++r)
        v.push_back(m.SourceRow(r));
    return v;
}

// One red stitch in a blue 16 x 12 fabric must fill exactly StitchRect. For example, at 2:3 and
// width 6 the height is 9, and with origin row 5 and needle 2, needle 4 and row 9 land at x = (4 -
// 2) * 6 = 12 and y = (9 - 5) * 9 = 36.
TEST(KnittedView, StitchLandsWhereItsNeedleAndRowSay)
{
    struct Case {
        const char* aspect;
        int stitchWidth, needle, row, firstRow, firstNeedle;
        QRect expected;
    };
    // At 4:3 and width 3 the height is 3 * 3 / 4 = 2.25, drawn as 2, so row 1 starts at y 2.
    const Case cases[] = {
        {"4:3", 8, 0, 0, 0, 0, QRect(0, 0, 8, 6)},
        {"4:3", 8, 5, 7, 0, 0, QRect(40, 42, 8, 6)},
        {"1:1", 10, 3, 2, 0, 0, QRect(30, 20, 10, 10)},
        {"2:3", 6, 4, 9, 5, 2, QRect(12, 36, 6, 9)},
        {"4:3", 3, 11, 1, 0, 0, QRect(33, 2, 3, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.aspect << " zoom " << c.stitchWidth << " at " << c.needle << "," << c.row);
        Fabric f(16, 12);
        f.stitches[size_t(c.row)][size_t(c.needle)] = 2;
        KnittedSettings s;
        ASSERT_TRUE(s.SetAspect(QString::fromLatin1(c.aspect)));
        s.StitchWidth = c.stitchWidth;
        // With the strip off, the expected rectangles start at the picture's left edge.
        s.ControlStrip = false;
        KnittedPicture p;
        p.SetSettings(s);
        p.SetSize(QSize(200, 150));
        // The stitch at (firstNeedle, firstRow) is drawn at the picture's top-left corner.
        p.SetOrigin(c.firstRow, c.firstNeedle);
        p.Draw(f.src);
        EXPECT_EQ(p.StitchRect(c.needle, c.row), c.expected);
        EXPECT_GT(redness(p.Image(), c.expected), 20);
        // Its neighbours on every side stay blue.
        for (QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
            // The rectangle one stitch over in direction d. It is skipped when it lies wholly off
            // the picture, as left of and above the stitch at (0, 0).
            const QRect n = c.expected.translated(d.x() * c.expected.width(), d.y() * c.expected.height());
            if (p.Image().rect().intersects(n)) {
                EXPECT_LT(redness(p.Image(), n), 0) << d.x() << "," << d.y();
            }
        }
    }
}

// The default is 8 pixels wide at 4:3, so the height is 8 * 3 / 4 = 6.
TEST(KnittedView, AspectTextIsCheckedAndStitchHeightFollowsIt)
{
    KnittedSettings s;
    EXPECT_EQ(s.StitchHeight(), 6);   // 8 wide at 4:3
    for (const char* bad : {"", "4", "0:3", "4:0", "17:3", "a:b", "4:3:2"})
        EXPECT_FALSE(s.SetAspect(QString::fromLatin1(bad))) << bad;
    // A rejected text leaves the aspect as it was.
    EXPECT_EQ(s.AspectText(), QStringLiteral("4:3"));
    // Spaces around the numbers and the colon are accepted, and the height is rounded down.
    EXPECT_TRUE(s.SetAspect(QStringLiteral(" 5 : 2 ")));
    EXPECT_EQ(s.StitchHeight(), 3);   // 8 * 2 / 5 = 3.2
}

// Rounds are {begin, end, times} on 0-based rows of a 6-row pattern. {1, 2, 3} gives row 0, then
// rows 1..2 three times, then rows 3..5, which is 10 rows. Times of 1 or less, a begin past the
// last row and an end before the begin leave the rows as drawn. Rounds apply in row order,
// whatever their order in the table. A round that starts inside an earlier one is dropped, and an
// end past the pattern is cut to row 5.
TEST(KnittedView, RoundsRepeatTheirRowsTimesInAll)
{
    struct Case {
        const char* what;
        std::vector<RoundEntry> rounds;
        bool expand;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {"no rounds", {}, true, {0, 1, 2, 3, 4, 5}},
        {"switched off", {{1, 2, 3}}, false, {0, 1, 2, 3, 4, 5}},
        {"times 3", {{1, 2, 3}}, true, {0, 1, 2, 1, 2, 1, 2, 3, 4, 5}},
        {"times 1 is as drawn", {{1, 2, 1}}, true, {0, 1, 2, 3, 4, 5}},
        {"times 0 is as drawn", {{1, 2, 0}}, true, {0, 1, 2, 3, 4, 5}},
        {"negative times", {{1, 2, -4}}, true, {0, 1, 2, 3, 4, 5}},
        {"two rounds out of order", {{4, 5, 2}, {0, 0, 3}}, true, {0, 0, 0, 1, 2, 3, 4, 5, 4, 5}},
        {"overlapping: the first wins", {{1, 3, 2}, {3, 4, 5}}, true, {0, 1, 2, 3, 1, 2, 3, 4, 5}},
        {"a round inside another is left out", {{0, 5, 2}, {2, 2, 9}}, true,
         {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}},
        {"end past the pattern is cut", {{4, 99, 2}}, true, {0, 1, 2, 3, 4, 5, 4, 5}},
        {"begin past the pattern", {{6, 8, 2}}, true, {0, 1, 2, 3, 4, 5}},
        {"end before begin", {{3, 1, 2}}, true, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // Unused entries stay {0, 0, 0}; with times 0 they add no rows.
        std::array<RoundEntry, 10> table{};
        std::copy(c.rounds.begin(), c.rounds.end(), table.begin());
        const KnitRowMap m(table, 6, c.expand);
        EXPECT_EQ(m.Count(), int64_t(c.rows.size())) << c.what;
        EXPECT_EQ(sourceRows(m), c.rows) << c.what;
    }
}

// Ten adjacent 500-row rounds, each repeated 9999 times, make 49,995,000 piece rows. Index 500 *
// 9999 - 1 is the last row of the first round's last repeat (row 499), and the next index starts
// the second round at row 500.
TEST(KnittedView, LongRoundsAreCountedWithoutListingEveryRow)
{
    std::array<RoundEntry, 10> table{};
    for (int i = 0; i < 10; ++i)
        table[size_t(i)] = {i * 500, i * 500 + 499, 9999};
    const KnitRowMap m(table, 5000, true);
    EXPECT_EQ(m.Count(), int64_t(5000) * 9999);
    EXPECT_EQ(m.SourceRow(0), 0);
    EXPECT_EQ(m.SourceRow(int64_t(500) * 9999 - 1), 499);
    EXPECT_EQ(m.SourceRow(int64_t(500) * 9999), 500);
    EXPECT_EQ(m.SourceRow(m.Count() - 1), 4999);
}

// 40 needles at 8 pixels wrapped on a cylinder drawn in 200 screen columns.
TEST(KnittedView, TubeShowsTheFrontNeedleInTheMiddleAndTheJoinWhereTurned)
{
    const int needles = 40, sw = 8, area = 200;
    struct Case {
        double angle;
        int rightOfCentre, leftOfCentre;
    };
    // Angle 0: the middle of the course in front; 180: the join (last needle
    // beside the first) in front; 90: a quarter further round.
    const Case cases[] = {{0, 20, 19}, {180, 0, 39}, {-180, 0, 39}, {90, 30, 29}, {450, 30, 29}};
    for (const Case& c : cases) {
        // TubeColumns gives one entry per screen column: the needle seen there, or -1, and its
        // light.
        const std::vector<TubeColumn> cols = TubeColumns(needles, sw, area, c.angle);
        ASSERT_EQ(cols.size(), size_t(area));
        // At angle 0, columns 100 and 99 show needles 20 and 19, the middle of the course. At 90
        // the view has turned a quarter course, 10 needles, to 30 and 29. -180 and 450 give the
        // same needles as 180 and 90, so the angle wraps every 360 degrees.
        EXPECT_EQ(cols[area / 2].Needle, c.rightOfCentre) << c.angle;
        EXPECT_EQ(cols[area / 2 - 1].Needle, c.leftOfCentre) << c.angle;
    }
    const std::vector<TubeColumn> cols = TubeColumns(needles, sw, area, 0);
    const int d = TubeDiameter(needles, sw);   // 40 * 8 / pi = 102
    EXPECT_EQ(d, 102);
    // Off the cylinder nothing; the light is strongest in front.
    EXPECT_EQ(cols[0].Needle, -1);
    EXPECT_EQ(cols[area - 1].Needle, -1);
    // Column 100 - 51 + 1 = 50 is just inside the cylinder's left edge.
    EXPECT_GE(cols[area / 2 - d / 2 + 1].Needle, 0);
    EXPECT_GT(cols[area / 2].Light, cols[area / 2 + 30].Light);
    EXPECT_GT(cols[area / 2 + 30].Light, cols[area / 2 + 50].Light);
    // Half a course is seen: needles 10..29 at angle 0, the back ones never.
    for (const TubeColumn& c : cols)
        if (c.Needle >= 0) {
            // Only the 20 front needles, half of the 40, can appear, centred on needle 20.
            EXPECT_GE(c.Needle, 10);
            EXPECT_LE(c.Needle, 29);
        }
}

// Each flag must change only the pixels of the one stitch that carries its bit: colour 1 plus bit
// 32, 64 or 128 in the stitch byte, bit 32 in the shuttle byte, or shuttle value 4.
TEST(KnittedView, EachLayerSwitchChangesOnlyItsStitches)
{
    struct Case {
        const char* what;
        bool KnittedSettings::*flag;
        int plane;   // 0 stitch byte, 1 shuttle byte
        uint8_t value;
    };
    const Case cases[] = {
        {"terry", &KnittedSettings::Terry, 0, 1 | 32},
        {"overlap", &KnittedSettings::Overlap, 0, 1 | 64},
        {"elastic", &KnittedSettings::Elastic, 0, 1 | 128},
        {"heel", &KnittedSettings::Heel, 1, 1 | 32},
        {"main shuttle", &KnittedSettings::MainShuttle, 1, 4},
    };
    for (const Case& c : cases) {
        Fabric f(10, 8);
        (c.plane == 0 ? f.stitches : f.shuttle)[3][4] = c.value;
        KnittedSettings s;
        s.ControlStrip = false;
        s.StitchWidth = 12;
        // Draws once with the flag on and once with it off, from one copy of the settings, through
        // the pointer to the bool member.
        auto draw = [&](bool on) {
            KnittedSettings t = s;
            t.*c.flag = on;
            KnittedPicture p;
            p.SetSettings(t);
            p.SetSize(QSize(120, 72));
            p.Draw(f.src);
            return std::make_pair(p.Image(), p.StitchRect(4, 3));
        };
        const auto [on, rect] = draw(true);
        // The stitch rectangle of the second draw is the same as the first, so it is not kept.
        const auto [off, unused] = draw(false);
        int changedInside = 0, changedOutside = 0;
        for (int y = 0; y < on.height(); ++y)
            for (int x = 0; x < on.width(); ++x)
                if (on.pixel(x, y) != off.pixel(x, y))
                    ++(rect.contains(x, y) ? changedInside : changedOutside);
        EXPECT_GT(changedInside, 0) << c.what;
        // Any pixel that changes outside the stitch means the flag touched other stitches.
        EXPECT_EQ(changedOutside, 0) << c.what;
    }
}

// With a canvas set, the shown layer's bytes come from the canvas and all other bits come from the
// planes.
TEST(KnittedView, CanvasOfTheShownLayerIsReadAsComposed)
{
    // 4 needles, 2 rows; canvas of 4 + 16 columns.
    Fabric f(4, 2);
    f.stitches[0][0] = 1 | 32;          // terry on colour 1
    f.stitches[0][1] = 2 | 128;         // elastic on colour 2
    // Index 18 is the 1F index here (Index1F below), so the untouched canvas shows plain 1F
    // stitches.
    QImage canvas(20, 2, QImage::Format_Indexed8);
    canvas.fill(18);
    f.src.Canvas = &canvas;
    f.src.Index1F = 18;
    auto set = [&](int x, int y, int v) { canvas.scanLine(y)[x] = uint8_t(v); };
    // Index 100 in the 16 control columns of row 0 means "signal clear".
    for (int k = 0; k < 16; ++k)
        set(4 + k, 0, 100);

    // In the colour layer the canvas index replaces the colour (5 instead of 1) and keeps the
    // terry bit, giving 5 | 32.
    f.src.ShownLayer = LayerColors;
    set(0, 0, 5);
    set(1, 0, 64);   // a marker in the colour layer: the stitch becomes "1F", bits kept
    EXPECT_EQ(f.src.StitchByte(0, 0), 5 | 32);
    EXPECT_EQ(f.src.StitchByte(1, 0), 18 | 128);

    // In the elastic layer, index 128 sets the elastic bit on top of the stored byte, and the 1F
    // index clears it, so 2 | 128 reads back as 2.
    f.src.ShownLayer = LayerElastic;
    set(0, 0, 128);
    set(1, 0, 18);
    EXPECT_EQ(f.src.StitchByte(0, 0), 1 | 32 | 128);
    EXPECT_EQ(f.src.StitchByte(1, 0), 2);

    // Shuttle index 35 reads as main shuttle 3, and index 7, not a shuttle index, reads as main
    // shuttle 1.
    f.src.ShownLayer = LayerMainShuttle;
    set(2, 0, 35);
    set(3, 0, 7);
    EXPECT_EQ(MainShuttleOf(f.src.ShuttleByte(2, 0)), 3);
    EXPECT_EQ(MainShuttleOf(f.src.ShuttleByte(3, 0)), 1);

    // Signals: the canvas stands for the shown layer's set, the other set is added.
    f.shuttle[0][4] = 0;
    f.stitches[0][4] = 1;                 // R1 in the stitch plane
    set(4 + 8, 0, 255);                   // Slow drawn on the canvas
    set(4 + 9, 0, 7);                     // anything but 255 is clear
    // Heel is a shuttle layer, so the canvas stands for the shuttle plane's signals (Slow, bit 8),
    // and the stitch plane's R1 is added to them.
    f.src.ShownLayer = LayerHeel;
    EXPECT_EQ(f.src.ControlBits(0), (1 << 0) | (1 << 8));
    // In the colour layer the canvas replaces the stitch plane's signals, so its cleared R1 pixel
    // hides the stored R1; the shuttle plane adds nothing.
    f.src.ShownLayer = LayerColors;
    EXPECT_EQ(f.src.ControlBits(0), 1 << 8);
}

// Update returns how many piece rows it redrew. Rows 2..4 drawn three times give 20 + 2 * 3 = 26
// piece rows.
TEST(KnittedView, UpdateRedrawsOnlyTheChangedRowsAndMatchesAFullDraw)
{
    Fabric f(30, 20);
    f.src.Rounds[0] = {2, 4, 3};   // rows 2..4 three times: 26 piece rows
    for (bool tube : {false, true}) {
        SCOPED_TRACE(tube ? "tube" : "flat");
        KnittedSettings s;
        s.Tube = tube;
        s.TubeAngle = 30;
        KnittedPicture p;
        p.SetSettings(s);
        p.SetSize(QSize(300, 200));
        p.Draw(f.src);
        EXPECT_EQ(p.Update(f.src), 0);
        f.stitches[3][7] = 2;   // a pencil click in a repeated row
        // Source row 3 is inside the round, so it appears in three piece rows.
        EXPECT_EQ(p.Update(f.src), 3);
        f.stitches[10][7] = uint8_t(2 | 32);
        f.stitches[10][32 - 2] = 1 << 4;   // and a signal (R5) in another row
        // Row 10 lies outside the round; a colour change and a signal change in the same row cost
        // one redrawn row.
        EXPECT_EQ(p.Update(f.src), 1);
        KnittedPicture fresh;
        fresh.SetSettings(s);
        fresh.SetSize(QSize(300, 200));
        fresh.Draw(f.src);
        EXPECT_EQ(p.Image(), fresh.Image());
        // A changed palette or rounds table draws everything.
        f.src.Palette[2] = 0xff00ff00;
        // A palette change cannot be traced to rows, so all 26 are redrawn.
        EXPECT_EQ(p.Update(f.src), 26);
        // Restores the fabric so that the tube pass starts from the same pattern as the flat pass.
        f.stitches[3][7] = 1;
        f.stitches[10][7] = 1;
        f.src.Palette[2] = kRed;
    }
}

// 50 rows plus rows 0..9 three more times give 80 piece rows. At 8 x 6 pixels that is 800 x 480,
// and the strip adds 36 pixels (836 - 800).
TEST(KnittedView, WholePieceSizeFollowsRoundsTubeAndStripAndRefusesHugePictures)
{
    Fabric f(100, 50);
    f.src.Rounds[0] = {0, 9, 4};   // 50 + 30 rows
    KnittedSettings s;
    s.ControlStrip = false;
    EXPECT_EQ(KnittedPieceSize(f.src, s), QSize(800, 480));
    s.ControlStrip = true;
    s.Tube = true;
    EXPECT_EQ(KnittedPieceSize(f.src, s), QSize(TubeDiameter(100, 8) + KnittedPicture::kStripWidth, 480));
    s.Tube = false;
    // The widest stitch that fits 500 pixels: at width 4, 100 * 4 + 36 = 436 wide and 80 * 3 = 240
    // high; at width 5 it would be 536 wide.
    EXPECT_EQ(KnittedStitchWidthFor(f.src, s, 500), 4);   // 436 x 240; 5 would be 536 wide
    const QImage img = RenderKnittedPiece(f.src, s);
    EXPECT_EQ(img.size(), QSize(836, 480));

    // 50 rows drawn 9999 times would be far too tall to render, so the render gives a null image
    // and a non-empty reason.
    f.src.Rounds[0] = {0, 49, 9999};
    QString why;
    EXPECT_TRUE(RenderKnittedPiece(f.src, s, &why).isNull());
    EXPECT_FALSE(why.isEmpty());
}

} // namespace
