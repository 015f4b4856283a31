// Automatic yarn mapping: pictures made here, mapped to the default yarns.
#include "DocTestSupport.h"

#include "sockpaint/document/AutoMap.h"
#include "sockpaint/document/SaveChecks.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace automap;

std::vector<Yarn> DefaultYarns(int machine = 7)
{
    const int index1F = machine == 7 ? 18 : 15;
    return MachineYarns(index1F, [index1F](int i) {
        return i == index1F ? qRgb(255, 255, 255) : PatternDocument::DefaultFeederColor(i);
    });
}

Options Opt(int yarns, std::vector<Lock> locks = {}, Dither dither = Dither::None, bool clean = false)
{
    Options o;
    o.Yarns = yarns;
    o.Locks = std::move(locks);
    o.DitherMode = dither;
    o.CleanUp = clean;
    return o;
}

QVector<QRgb> Table()
{
    QVector<QRgb> t(256);
    for (int i = 0; i < 256; ++i)
        t[i] = qRgb(i, i, i);
    return t;
}

// The save's own row check on the mapped stitches.
RowCheckResult SaveRowCheck(const QImage& stitches, int machine = 7)
{
    PatternData d;
    d.MachineType = machine;
    d.SetMachineIndices(machine);
    d.PatternWidth = stitches.width();
    d.PatternHeight = stitches.height();
    d.SizePlanes();
    for (int y = 0; y < stitches.height(); ++y)
        std::copy_n(stitches.constScanLine(y), stitches.width(), d.StitchPlane[size_t(y)].begin());
    return CheckRows(d);
}

QImage Flat(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

QImage Gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = x * 255 / (w - 1);
            img.setPixel(x, y, qRgb(v, v, v));
        }
    return img;
}

// A blue disc with antialiased edges on a white ground.
QImage Logo()
{
    QImage img = Flat(80, 60, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(QPointF(40, 30), 22.5, 22.5);
    return img;
}

// Vertical stripes 4 stitches wide of two near blues on white: mapped
// naively they become navy and blue, two shades of one feeder side by side.
QImage NearBlues()
{
    QImage img = Flat(60, 20, Qt::white);
    for (int y = 4; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            img.setPixel(x, y, (x / 4) % 2 ? qRgb(0, 0, 235) : qRgb(10, 10, 150));
    return img;
}

}   // namespace

TEST(AutoMap, DeltaE2000MatchesPublishedPairs)
{
    struct Pair {
        Lab x, y;
        double de;
    } pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},           // hue across 0 degrees
        {{50, -1, 2}, {50, 0, 0}, 2.3669},               // one side achromatic
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(DeltaE2000(p.x, p.y), p.de, 1e-4);
        EXPECT_NEAR(DeltaE2000(p.y, p.x), p.de, 1e-4);
    }
    const Lab white = ToLab(qRgb(255, 255, 255));
    EXPECT_NEAR(white.L, 100, 0.01);
    EXPECT_NEAR(white.a, 0, 0.01);
    EXPECT_NEAR(white.b, 0, 0.01);
}

TEST(AutoMap, PicturesMapToTheExpectedYarns)
{
    struct Cell {
        int x, y, yarn;
    };
    struct Case {
        const char* what;
        QImage picture;
        Options options;
        std::vector<Cell> cells;
    };
    QImage halves = Flat(40, 10, QColor(250, 5, 5));
    for (int y = 0; y < 10; ++y)
        for (int x = 20; x < 40; ++x)
            halves.setPixel(x, y, qRgb(255, 255, 255));
    const std::vector<Case> cases = {
        {"red and white", halves, Opt(7), {{0, 0, 0}, {19, 9, 0}, {20, 0, 18}, {39, 9, 18}}},
        {"logo, 6 yarns", Logo(), Opt(6), {{40, 30, 7}, {0, 0, 18}, {79, 59, 18}, {40, 10, 7}}},
        {"logo, 2 yarns", Logo(), Opt(2), {{40, 30, 7}, {0, 0, 18}, {40, 9, 7}, {40, 6, 18}}},
        {"logo, ground locked to orange", Logo(), Opt(6, {{0, 9}}), {{0, 0, 9}, {40, 30, 7}}},
        {"logo, 1 yarn", Logo(), Opt(1), {}},
        {"grey gradient, 2 yarns", Gradient(64, 4), Opt(2), {{0, 0, 15}, {63, 3, 18}}},
        {"logo, both colours locked", Logo(), Opt(6, {{0, 18}, {1, 13}}), {{0, 0, 18}, {40, 30, 13}}},
        {"near blues, 3 yarns", NearBlues(), Opt(3), {{0, 0, 18}}},
        {"near blues, 6F machine", NearBlues(), Opt(6), {{0, 0, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int machine = std::string(c.what).find("6F") != std::string::npos ? 6 : 7;
        const std::vector<Yarn> yarns = DefaultYarns(machine);
        const Result r = Map(c.picture, yarns, Table(), c.options);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        ASSERT_EQ(r.Stitches.size(), c.picture.size());
        for (const Cell& cell : c.cells)
            EXPECT_EQ(r.Stitches.pixelIndex(cell.x, cell.y), cell.yarn) << "cell " << cell.x << "," << cell.y;
        // Locked colours keep their shade.
        for (const Lock& l : c.options.Locks)
            EXPECT_EQ(r.ColourYarn.at(size_t(l.Colour)), l.Shade);
        // At most N yarns, every stitch a legal yarn, counted once.
        EXPECT_LE(r.YarnsUsed, c.options.Yarns);
        std::set<int> legal;
        for (const Yarn& y : yarns)
            legal.insert(y.Index);
        int64_t total = 0;
        for (int i = 0; i < 256; ++i) {
            total += r.StitchesPerYarn[size_t(i)];
            if (r.StitchesPerYarn[size_t(i)]) {
                EXPECT_TRUE(legal.count(i)) << i;
            }
        }
        EXPECT_EQ(total, int64_t(c.picture.width()) * c.picture.height());
        // Passes the save's row check, and the mapper agrees that it does.
        EXPECT_EQ(SaveRowCheck(r.Stitches, machine).Row, -1);
        EXPECT_TRUE(r.RefusedRows.empty());
    }
}

TEST(AutoMap, NearColoursNeverGiveTwoShadesOfOneFeeder)
{
    const Result r = Map(NearBlues(), DefaultYarns(), Table(), Opt(7));
    ASSERT_TRUE(r.Ok);
    std::set<int> feeders, yarns;
    for (int y : r.ColourYarn) {
        if (yarns.insert(y).second && y < 18) {
            EXPECT_TRUE(feeders.insert(y / 3).second) << "two shades of feeder " << y / 3;
        }
    }
    // The two blues stay apart: navy keeps navy (3C-1), and with feeder 3C
    // taken the lighter blue goes to violet (5C-3) rather than joining it.
    EXPECT_EQ(r.Stitches.pixelIndex(0, 10), 6);
    EXPECT_EQ(r.Stitches.pixelIndex(4, 10), 14);
}

TEST(AutoMap, LockedShadesOfOneFeederNameTheRefusedRows)
{
    // The user asks for navy and blue together: the rows where they meet
    // are reported, the same rows the save's check would stop at.
    const Result r = Map(NearBlues(), DefaultYarns(), Table(), Opt(3, {{1, 6}, {2, 7}}));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    std::vector<int> expected;
    for (int y = 4; y < 16; ++y)
        expected.push_back(y);
    EXPECT_EQ(r.RefusedRows, expected);
    EXPECT_EQ(SaveRowCheck(r.Stitches).Row, 4);
    EXPECT_EQ(SaveRowCheck(r.Stitches).Kind, 1);
}

TEST(AutoMap, RefusedRowsFollowTheTwentyNeedleDistance)
{
    struct Case {
        int x1, c1, x2, c2;
        bool refused;
    } cases[] = {
        {10, 0, 30, 1, true},    // distance 20
        {10, 0, 31, 1, false},   // distance 21
        {10, 3, 12, 5, true},    // feeder 2C
        {10, 2, 12, 3, false},   // different feeders
        {10, 4, 12, 4, false},   // the same shade
        {10, 17, 12, 18, false}, // 1F is a feeder of its own
    };
    for (const Case& c : cases) {
        QImage img(144, 1, QImage::Format_Indexed8);
        img.setColorTable(Table());
        img.fill(18);
        img.setPixel(c.x1, 0, uint(c.c1));
        img.setPixel(c.x2, 0, uint(c.c2));
        EXPECT_EQ(!RowsRefused(img, 18).empty(), c.refused) << c.x1 << " " << c.x2;
        EXPECT_EQ(SaveRowCheck(img).Row == 0, c.refused);
    }
}

TEST(AutoMap, CleanUpRemovesExactlyTheIsolatedStitches)
{
    // 18 = ground. Isolated: (2,2) inside, (4,0) in a corner, (2,4) on the
    // edge with a tie between 1 and 2 (the lower wins). Kept: the pair at
    // (0,4)-(1,4), and (0,1) which touches a stitch of its own colour.
    const char* rows[] = {
        "8 8 8 8 5",
        "3 8 8 8 8",
        "3 8 0 8 8",
        "8 8 8 1 8",
        "4 4 2 1 8",
    };
    QImage img(5, 5, QImage::Format_Indexed8);
    img.setColorTable(Table());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const char ch = rows[y][x * 2];
            img.setPixel(x, y, ch == '8' ? 18u : uint(ch - '0'));
        }
    const QImage before = img.copy();
    EXPECT_EQ(CleanIsolated(img), 3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            int expected = before.pixelIndex(x, y);
            if ((x == 2 && y == 2) || (x == 4 && y == 0))
                expected = 18;
            if (x == 2 && y == 4)
                expected = 1;
            EXPECT_EQ(img.pixelIndex(x, y), expected) << x << "," << y;
        }
    // Through the mapper: a photo-like speck on a flat ground is gone.
    QImage speck = Flat(9, 9, Qt::white);
    speck.setPixel(4, 4, qRgb(0, 0, 255));
    const Result kept = Map(speck, DefaultYarns(), Table(), Opt(6));
    const Result cleaned = Map(speck, DefaultYarns(), Table(), Opt(6, {}, Dither::None, true));
    EXPECT_EQ(kept.Stitches.pixelIndex(4, 4), 7);
    EXPECT_EQ(cleaned.Stitches.pixelIndex(4, 4), 18);
    EXPECT_EQ(cleaned.Cleaned, 1);
    EXPECT_EQ(cleaned.YarnsUsed, 1);
}

TEST(AutoMap, DitheringMixesYarnsInProportion)
{
    // A grey ramp on two yarns: without dithering one edge per
    // row; with either dithering the share of white follows the brightness.
    const QImage ramp = Gradient(256, 32);
    const auto whiteShare = [](const QImage& s, int x0, int x1) {
        int white = 0, all = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = x0; x < x1; ++x, ++all)
                white += s.pixelIndex(x, y) == 18;
        return double(white) / all;
    };
    for (Dither d : {Dither::None, Dither::Ordered, Dither::Diffusion}) {
        const Result r = Map(ramp, DefaultYarns(), Table(), Opt(2, {}, d));
        ASSERT_TRUE(r.Ok);
        const double q1 = whiteShare(r.Stitches, 96, 112), q3 = whiteShare(r.Stitches, 144, 160);
        if (d == Dither::None) {
            EXPECT_EQ(q1, 0.0);
            EXPECT_EQ(q3, 1.0);
        } else {
            EXPECT_GT(q1, 0.1) << int(d);
            EXPECT_LT(q1, 0.5) << int(d);
            EXPECT_GT(q3, 0.5) << int(d);
            EXPECT_LT(q3, 0.9) << int(d);
        }
    }
}

TEST(AutoMap, RefusesWhatCannotBeMapped)
{
    const QImage logo = Logo();
    EXPECT_FALSE(Map(QImage(), DefaultYarns(), Table(), Opt(7)).Ok);
    EXPECT_FALSE(Map(logo, DefaultYarns(), Table(), Opt(0)).Ok);
    EXPECT_FALSE(Map(logo, DefaultYarns(), Table(), Opt(8)).Ok);        // 7 feeders
    EXPECT_FALSE(Map(logo, DefaultYarns(6), Table(), Opt(7)).Ok);       // 6 feeders
    EXPECT_FALSE(Map(logo, DefaultYarns(), Table(), Opt(6, {{0, 19}})).Ok);   // tuck is no yarn
    const Result few = Map(Flat(4, 4, Qt::red), DefaultYarns(), Table(), Opt(6, {{1, 3}}));
    EXPECT_FALSE(few.Ok);   // a flat picture has one colour only
    EXPECT_TRUE(few.Error.contains(QStringLiteral("only 1")));
}
