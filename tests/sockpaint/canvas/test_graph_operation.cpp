/*
 * Drives TGraphOperation on a DocFixture document through a TGraphicPaint, with ScriptedPrompts
 * taking the place of message boxes so that refusals can be read back. Expected canvases are
 * written and read as rows of characters through legends that map characters to palette indices.
 * The flood fill and the rotation are also compared with plain reference versions on random and
 * maze-like pictures, and motif files are checked byte by byte, including a save that fails under
 * a file size limit. Columns past PatternWidth hold index 100 in these documents, and several
 * tests check that they keep it.
 */
#include "tests/FileSizeLimit.h"
#include "CanvasFixture.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "common/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <functional>
#include <random>

using Rows = std::vector<std::string>;

namespace {
// Members are initialised in declaration order after the DocFixture base, so doc exists before
// paint and ops are built from it.
struct OpsFixture : DocFixture {
    TGraphicPaint paint{doc};
    TGraphOperation ops{doc, paint};
    ScriptedPrompts prompts;
    OpsFixture(int w, int h) : DocFixture(w, h) { ops.SetPrompts(&prompts); }

    // Stitch rows as text: the given index '#', "1F" '.', anything else its digit/letter.
    void setRows(const Rows& rows, const std::map<char, int>& legend)
    {
        // Only the columns named in the strings are written, so the columns past the pattern keep
        // their values; legend.at throws on a character the legend lacks.
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                doc.Canvas.scanLine(int(y))[x] = uint8_t(legend.at(rows[y][x]));
    }
    // Rows default to PatternWidth characters, leaving the extra columns out, and any index
    // missing from the legend prints as '?', so a stray value shows in the comparison.
    Rows rows(const std::map<int, char>& legend, int w = -1) const
    {
        Rows out;
        if (w < 0)
            w = doc.PatternWidth;
        for (int y = 0; y < doc.Canvas.height(); ++y) {
            std::string r;
            for (int x = 0; x < w; ++x) {
                const auto it = legend.find(doc.Canvas.constScanLine(y)[x]);
                r += it == legend.end() ? '?' : it->second;
            }
            out.push_back(r);
        }
        return out;
    }
};
}

TEST(GraphOperation, FloodFillIsFourConnected)
{
    OpsFixture f(8, 6);
    const int bg = f.doc.Index1F;
    // A diagonal wall: the fill must not pass through its corners.
    f.setRows({"...#....", "....#...", ".....#..", "......#.", ".......#", "........"}, {{'.', bg}, {'#', 3}});
    // The arguments are image, new index, old index, row and column: the fill starts at row 0,
    // column 0 and turns Index1F cells into 9.
    f.ops.FloodFill(f.doc.Canvas, 9, uint8_t(bg), 0, 0);
    // Every cell left of the wall is filled and none to its right, even though the wall's cells
    // touch only at their corners.
    EXPECT_EQ(f.rows({{bg, '.'}, {3, '#'}, {9, 'o'}}),
              (Rows{"ooo#....", "oooo#...", "ooooo#..", "oooooo#.", "ooooooo#", "oooooooo"}));
    // Starting on the new index (or on a pixel that is not the old one) changes nothing.
    const QImage before = f.doc.Canvas.copy();
    f.ops.FloodFill(f.doc.Canvas, 9, 9, 0, 0);
    f.ops.FloodFill(f.doc.Canvas, 4, uint8_t(bg), 0, 0);
    // A start outside the canvas, at row -1 and column 99, changes nothing either.
    f.ops.FloodFill(f.doc.Canvas, 4, uint8_t(bg), -1, 99);
    EXPECT_EQ(f.doc.Canvas, before);
    // The open side past the wall is filled entirely, control columns untouched.
    f.ops.FloodFill(f.doc.Canvas, 7, uint8_t(bg), 0, 7);
    EXPECT_EQ(f.rows({{3, '#'}, {9, 'o'}, {7, 'x'}}),
              (Rows{"ooo#xxxx", "oooo#xxx", "ooooo#xx", "oooooo#x", "ooooooo#", "oooooooo"}));
    // 16 extra columns times 6 rows still hold index 100.
    EXPECT_EQ(cellsWith(f.doc.Canvas, 100).size(), size_t(16 * 6));
}

TEST(GraphOperation, FloodFillWindingArea)
{
    // A spiral corridor reached only through turns up and down.
    OpsFixture f(9, 7);
    f.setRows({".........", ".#######.", ".#.....#.", ".#.###.#.", ".#...#.#.", ".#####.##", ".......#."},
              {{'.', 0}, {'#', 5}});
    // The fill starts at row 6, column 0. Cell (8,6) stays 0 because its neighbours (7,6) and
    // (8,5) are both wall, so no four-connected path reaches it.
    f.ops.FloodFill(f.doc.Canvas, 2, 0, 6, 0);
    EXPECT_EQ(f.rows({{0, '.'}, {5, '#'}, {2, 'o'}}),
              (Rows{"ooooooooo", "o#######o", "o#ooooo#o", "o#o###o#o", "o#ooo#o#o", "o#####o##", "ooooooo#."}));
}

TEST(GraphOperation, InvertTwoColours)
{
    OpsFixture f(6, 3);
    f.setRows({"ab.ab.", "ba.ba.", "......"}, {{'.', 0}, {'a', 1}, {'b', 2}});
    // The box spans columns 0 to 1 and rows 0 to 1; column 2, which holds 0, must lie outside it,
    // or three colours would be found and the call refused.
    const TCellRect r(0, 0, 2, 2);
    const QImage before = f.doc.Canvas.copy();
    EXPECT_TRUE(f.ops.InvertTwoColors(r));
    EXPECT_EQ(f.rows({{0, '.'}, {1, 'a'}, {2, 'b'}}), (Rows{"ba.ab.", "ab.ba.", "......"}));
    EXPECT_TRUE(f.ops.InvertTwoColors(r));
    EXPECT_EQ(f.doc.Canvas, before);

    // Three colours: the message, nothing changes.
    EXPECT_FALSE(f.ops.InvertTwoColors(TCellRect(0, 0, 3, 2)));
    EXPECT_EQ(f.doc.Canvas, before);
    ASSERT_EQ(f.prompts.messages().size(), 1);
    EXPECT_EQ(f.prompts.calls.back().text, QString::fromUtf8("超过2种颜色,不能反色！"));
    // Both the message text and its caption are matched exactly.
    EXPECT_EQ(f.prompts.calls.back().caption, QString::fromUtf8("提示"));

    // One colour: left as it is.
    EXPECT_TRUE(f.ops.InvertTwoColors(TCellRect(0, 2, 6, 3)));
    EXPECT_EQ(f.doc.Canvas, before);
}

TEST(GraphOperation, MirrorKinds)
{
    OpsFixture f(3, 3);
    const std::map<char, int> legend = {{'1', 1}, {'2', 2}, {'3', 3}, {'4', 4}, {'5', 5}, {'6', 6}, {'7', 7}, {'8', 8}, {'9', 9}};
    const std::map<int, char> back = {{1, '1'}, {2, '2'}, {3, '3'}, {4, '4'}, {5, '5'}, {6, '6'}, {7, '7'}, {8, '8'}, {9, '9'}};
    struct Case {
        int kind;
        Rows want;
    };
    // Kinds 1 and 4 flip top to bottom, 2 and 5 flip left to right, and 3 does both, which on this
    // grid is a half turn.
    for (const Case& c : std::vector<Case>{{1, {"789", "456", "123"}}, {4, {"789", "456", "123"}},
                                           {2, {"321", "654", "987"}}, {5, {"321", "654", "987"}},
                                           {3, {"987", "654", "321"}}}) {
        // The grid is reset for each kind because all of them share f.
        f.setRows({"123", "456", "789"}, legend);
        f.ops.SetMirrorKind(c.kind);
        f.ops.MirrorRect(TCellRect(0, 0, 3, 3));
        EXPECT_EQ(f.rows(back), c.want) << "kind " << c.kind;
    }
}

TEST(GraphOperation, RotateFromTheSnapshot)
{
    OpsFixture f(5, 5);
    const std::map<char, int> legend = {{'.', f.doc.Index1F}, {'a', 1}, {'b', 2}, {'c', 3}};
    f.setRows({".....", ".abc.", ".....", ".....", "....."}, legend);
    const QImage before = f.doc.Canvas.copy();
    f.ops.RotateRect(0, 0, 5, 5, 0, 0, 0);
    EXPECT_EQ(f.doc.Canvas, before);
    f.ops.RotateRect(0, 0, 5, 5, 90, 0, 0);
    const std::map<int, char> back = {{f.doc.Index1F, '.'}, {1, 'a'}, {2, 'b'}, {3, 'c'}};
    const Rows turned = f.rows(back);
    // At 90 degrees the centre is (2,2): cell (3,1) reads source (1,1) 'a', (3,2) reads (2,1) 'b',
    // and (3,3) reads (3,1) 'c', as rotatedByDefinition computes.
    EXPECT_EQ(turned, (Rows{".....", "...a.", "...b.", "...c.", "....."}));
    // Turning back from the same snapshot gives the original without drift.
    f.ops.RotateRect(0, 0, 5, 5, 0, 0, 0);
    EXPECT_EQ(f.doc.Canvas, before);

    // A corner that maps outside the snapshot becomes the background.
    OpsFixture g(4, 4);
    g.doc.Canvas.fill(5);
    // At 45 degrees, cell (0,0) maps to about (-0.83, 2) about centre (2,2); x rounds to -1, which
    // is outside, so the cell takes BackgroundIndex, while the centre cell maps to itself and
    // keeps 5.
    g.ops.RotateRect(0, 0, 4, 4, 45, 0, 0);
    EXPECT_EQ(g.doc.Canvas.constScanLine(0)[0], g.doc.BackgroundIndex);
    EXPECT_EQ(g.doc.Canvas.constScanLine(2)[2], 5);
}

// The per-cell rule the fast row walk must reproduce exactly, ties included.
static QImage rotatedByDefinition(const QImage& snap, int left, int top, int width, int height, double angle,
                                  int shiftX, int shiftY, int patternWidth, uint8_t bg)
{
    // Starts from a copy of the snapshot, so cells outside the box keep their snapshot values.
    QImage out = snap.copy();
    const long double theta = (long double)angle * std::numbers::pi_v<long double> / 180.0L;
    const long double c = std::cos(theta), s = std::sin(theta);
    // Integer division puts the centre of an odd box on its middle cell and of an even box on the
    // cell right of the middle; width 4 from left 0 gives 2.
    const long double cx = left + width / 2, cy = top + height / 2;
    // Columns stop at PatternWidth, so the extra columns never change; a negative left or top is
    // clamped to 0 in the loops.
    const int x1 = std::min(left + width, patternWidth), y1 = std::min(top + height, snap.height());
    for (int y = std::max(top, 0); y < y1; ++y)
        for (int x = std::max(left, 0); x < x1; ++x) {
            // Each target cell reads the source cell reached by turning about the centre and
            // subtracting the shift; under the default rounding mode nearbyint rounds exact halves
            // to even, and the fast walk must match that.
            const long double rx = std::nearbyint(cx + c * (x - cx) + s * (y - cy) - shiftX);
            const long double ry = std::nearbyint(cy - s * (x - cx) + c * (y - cy) - shiftY);
            // A source cell outside the snapshot gives the background index.
            out.scanLine(y)[x] = rx < 0 || ry < 0 || rx >= snap.width() || ry >= snap.height()
                ? bg
                : snap.constScanLine(int(ry))[int(rx)];
        }
    return out;
}

TEST(GraphOperation, RotationMatchesTheCellRuleAtEveryAngle)
{
    // A fixed seed makes every round reproducible from the failure message.
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        const int w = 20 + int(rng() % 60), h = 20 + int(rng() % 60);
        OpsFixture f(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                f.doc.Canvas.scanLine(y)[x] = uint8_t(rng() % 20);
        const QImage snap = f.doc.Canvas.copy();
        f.ops.TakeSnapshot();
        // Whole-degree angles give exact half-way cases (60, 120, ...), odd and even boxes.
        const double angle = round < 24 ? round * 15 : int(rng() % 361);
        const int left = int(rng() % (w / 2)), top = int(rng() % (h / 2));
        // With left below w/2 and bw at most w - left, the box stays inside the pattern and is at
        // least one cell each way.
        const int bw = 1 + int(rng() % (w - left)), bh = 1 + int(rng() % (h - top));
        const int sx = int(rng() % 11) - 5, sy = int(rng() % 11) - 5;
        f.ops.RotateRect(left, top, bw, bh, angle, sx, sy);
        ASSERT_EQ(f.doc.Canvas, rotatedByDefinition(snap, left, top, bw, bh, angle, sx, sy, f.doc.PatternWidth,
                                                    uint8_t(f.doc.BackgroundIndex)))
            << "angle " << angle << " box " << left << "," << top << " " << bw << "x" << bh;
        f.ops.DropSnapshot();
    }
}

TEST(GraphOperation, GeometryAndPixels)
{
    OpsFixture f(20, 30);
    // Corners in either order give the same box, with right and bottom one past the larger corner:
    // (8,9) and (2,3) give 2,3 to 9,10.
    EXPECT_EQ(f.ops.NormalizeRect({8, 9}, {2, 3}), TCellRect(2, 3, 9, 10));
    // x 40 is cut to PatternWidth 20, which becomes the exclusive right edge.
    EXPECT_EQ(f.ops.NormalizeRect({2, 3}, {40, 4}), TCellRect(2, 3, 20, 5));
    // The radius is the distance from (10,10) to (13,14), which is 5 by the 3-4-5 triangle, so the
    // box runs from 5 to 15 both ways.
    EXPECT_EQ(f.ops.CircleBounds({10, 10}, {13, 14}), TCellRect(5, 5, 15, 15));
    // Radius 4 about (18,10) would reach 22 across; the expected box ends at 20 and is 6 tall as
    // well as 6 wide.
    EXPECT_EQ(f.ops.CircleBounds({18, 10}, {18, 14}), TCellRect(14, 6, 20, 12));   // cut to end at PatternWidth
    EXPECT_TRUE(TGraphOperation::PointInRect({3, 3}, TCellRect(2, 2, 4, 4)));
    // A point on the box's left edge, x = 2, counts as outside.
    EXPECT_FALSE(TGraphOperation::PointInRect({2, 3}, TCellRect(2, 2, 4, 4)));

    f.ops.SetDrawIndex(100);   // a protected drawing colour paints nothing
    f.ops.PlotDrawColor(1, 1);
    EXPECT_EQ(f.ops.GetPixel(1, 1), f.doc.Index1F);
    f.ops.SetDrawIndex(4);
    f.ops.PlotDrawColor(21, 1);   // onto a protected pixel (control column)
    EXPECT_EQ(f.ops.GetPixel(21, 1), 100);
    f.ops.PlotDrawColor(1, 1);
    EXPECT_EQ(f.ops.GetPixel(1, 1), 4);
    f.ops.PlotBackground(1, 1);
    EXPECT_EQ(f.ops.GetPixel(1, 1), f.doc.Index1F);
    // GetPixel answers -1 outside the canvas.
    EXPECT_EQ(f.ops.GetPixel(-1, 0), -1);
    f.ops.PlotDrawColor(-1, 500);   // outside: nothing
}

TEST(GraphOperation, PreviewIsAnXorOverlayAndCommitDraws)
{
    OpsFixture f(20, 12);
    const QImage before = f.doc.Canvas.copy();
    f.ops.SetDrawIndex(3);
    f.ops.DrawRectangle({2, 2}, {6, 5}, true);
    // A 5 by 4 outline has 2×5 + 2×2 = 14 cells, and they live only in the overlay while the
    // canvas is untouched.
    EXPECT_EQ(f.ops.PreviewOverlay().Count(), 14);   // outline of 5 x 4 cells
    EXPECT_TRUE(f.ops.PreviewOverlay().Contains(2, 2));
    EXPECT_FALSE(f.ops.PreviewOverlay().Contains(3, 3));
    EXPECT_EQ(f.doc.Canvas, before);
    f.ops.DrawRectangle({2, 2}, {6, 5}, true);   // the same shape again removes it
    EXPECT_TRUE(f.ops.PreviewOverlay().IsEmpty());

    f.ops.DrawEllipse({0, 0}, {10, 10}, true);
    EXPECT_EQ(f.ops.PreviewOverlay().Cells().size(), f.ops.EllipseCells({0, 0}, {10, 10}).size());
    f.ops.PreviewOverlay().Clear();

    f.ops.SetPenWidth(1);
    // With the last argument false the shape goes into the canvas, and reversed corners give the
    // same cells as the normalised ones.
    f.ops.DrawRectangle({6, 5}, {2, 2}, false);
    Cells want;
    for (const QPoint& p : f.ops.RectangleCells({2, 2}, {6, 5}))
        want.insert({p.x(), p.y()});
    EXPECT_EQ(cellsWith(f.doc.Canvas, 3), want);

    // The committed ellipse uses the normalised box with exclusive corner.
    OpsFixture g(20, 12);
    g.ops.SetDrawIndex(3);
    g.ops.DrawEllipse({9, 1}, {0, 0}, false);
    // (9,1) and (0,0) normalise to 0,0 to 10,2; in a box only 2 rows tall the ellipse is the four
    // cells at x 4 and 5.
    EXPECT_EQ(cellsWith(g.doc.Canvas, 3), (Cells{{4, 0}, {5, 0}, {4, 1}, {5, 1}}));
}

TEST(GraphOperation, PasteModesAndClear)
{
    OpsFixture f(4, 1);
    const int bg = f.doc.BackgroundIndex;
    QImage floating = blankBitmap(4, 1), under = blankBitmap(4, 1);
    const uint8_t fl[4] = {1, uint8_t(bg), 2, uint8_t(bg)}, un[4] = {7, 7, 8, 8};
    std::memcpy(floating.scanLine(0), fl, 4);
    std::memcpy(under.scanLine(0), un, 4);
    struct Case {
        int mode;
        std::vector<int> want;
    };
    // Mode 1 keeps the floating cells and lets under show where floating is background; mode 2
    // keeps under only where floating is not background; mode 3 pastes floating as it is.
    for (const Case& c : std::vector<Case>{{1, {1, 7, 2, 8}}, {2, {7, bg, 8, bg}}, {3, {1, bg, 2, bg}}}) {
        f.doc.Canvas.fill(0);
        f.ops.SetCopyMode(c.mode);
        f.ops.PasteBitmap(floating, under, TCellRect(0, 0, 4, 1));
        const uint8_t* row = f.doc.Canvas.constScanLine(0);
        EXPECT_EQ((std::vector<int>{row[0], row[1], row[2], row[3]}), c.want) << "mode " << c.mode;
        EXPECT_EQ(row[4], 0) << "control columns are not pasted";
    }
    f.doc.Canvas.fill(5);
    // The box far past the canvas is clipped: the 4 pattern cells become background and the 16
    // extra cells keep 5.
    f.ops.ClearRect(TCellRect(-3, -3, 100, 100));
    EXPECT_EQ(cellsWith(f.doc.Canvas, uint8_t(bg)).size(), 4u);
    EXPECT_EQ(cellsWith(f.doc.Canvas, 5).size(), 16u);
}

TEST(GraphOperation, MotifFileLayout)
{
    // 9 stitches wide: two bytes per row, stitch 8 is bit 0 of the second byte.
    TMotif m = TMotif::Blank(9, 2);
    m.SetBit(8, 1, true);
    m.SetBit(0, 0, true);
    const QByteArray bytes = m.ToBytes();
    // 32 header bytes, then 2 rows of 2 bytes each, because 9 stitches need two bytes.
    ASSERT_EQ(bytes.size(), 32 + 4);
    EXPECT_EQ(uint8_t(bytes[0]), 9);
    EXPECT_EQ(uint8_t(bytes[2]), 2);
    // Byte 32 is row 0's first byte, holding stitch 0 in bit 0; byte 35 is row 1's second byte,
    // holding stitch 8.
    EXPECT_EQ(uint8_t(bytes[32]), 1);
    EXPECT_EQ(uint8_t(bytes[35]), 1);
    const auto back = TMotif::FromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Bit(8, 1));
    EXPECT_FALSE(back->Bit(7, 1));
    EXPECT_FALSE(TMotif::FromBytes(bytes.left(35)));   // short
    QByteArray huge(32, '\0');
    huge[0] = char(0xFF);
    huge[1] = char(0x0F);   // 4095 wide
    huge[2] = 60;           // 512 bytes x 60 rows = 30720 >= 30000
    // The padding goes well past 30720 bytes, so the refusal comes from the size check rather than
    // from short data.
    huge.append(QByteArray(40000, '\0'));
    EXPECT_FALSE(TMotif::FromBytes(huge));

    // A 5 x 3 region with the drawing colour on its diagonal.
    OpsFixture f(10, 5);
    QTemporaryDir dir;
    f.ops.SetMotifScratchFile(dir.filePath("temp.wv"));
    f.ops.SetDrawIndex(6);
    for (int i = 0; i < 3; ++i)
        f.doc.Canvas.scanLine(1 + i)[2 + i] = 6;
    // The region from (2,1) to (6,3) is 5 stitches by 3 rows, so each row takes one byte: 32 + 3 =
    // 35.
    ASSERT_TRUE(f.ops.SaveMotifFile(TCellRect(2, 1, 6, 3)));
    QFile file(dir.filePath("temp.wv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    ASSERT_EQ(data.size(), 35);
    EXPECT_EQ(uint8_t(data[0]), 5);
    EXPECT_EQ(uint8_t(data[2]), 3);
    // The diagonal cells sit at offsets 0, 1 and 2 of their rows, giving row bytes 1, 2 and 4.
    EXPECT_EQ(data.mid(32), QByteArray("\x01\x02\x04", 3));
    EXPECT_EQ(data.mid(4, 28), QByteArray(28, '\0'));
}

TEST(GraphOperation, RectangleCovers)
{
    OpsFixture f(6, 4);
    TMotif m = TMotif::Blank(2, 2);
    m.SetBit(0, 0, true);
    m.SetBit(1, 1, true);
    f.ops.SetMotifImage(&m);
    f.ops.SetDrawIndex(3);
    f.doc.Canvas.scanLine(1)[1] = 100;   // protected: stays
    // The motif tiles the box so that cell (x,y) gets 3 when bit (x mod 2, y mod 2) is set;
    // columns 0 to 4 and rows 0 to 2 are covered, and (1,1) keeps its protected 100.
    f.ops.CoverRectWithMotif(TCellRect(0, 0, 4, 2));
    const int bg = f.doc.Index1F;
    EXPECT_EQ(f.rows({{3, '#'}, {bg, '.'}, {100, 'P'}}), (Rows{"#.#.#.", ".P.#..", "#.#.#.", "......"}));

    // Grab a 2 x 1 pattern and lay it over a rectangle.
    ASSERT_TRUE(f.ops.GrabPattern(TCellRect(0, 0, 1, 0)));
    EXPECT_EQ(f.ops.GrabbedPattern().Width, 2);
    f.doc.Canvas.fill(uint(bg));
    // Laid from column 1 on rows 2 and 3: columns 1 and 3 get 3, and columns 2 and 4 stay
    // background.
    f.ops.CoverRectWithPattern(TCellRect(1, 2, 4, 3));
    EXPECT_EQ(f.rows({{3, '#'}, {bg, '.'}, {100, 'P'}}), (Rows{"......", "......", ".#.#..", ".#.#.."}));
    EXPECT_FALSE(f.ops.GrabPattern(TCellRect(0, 0, 2999, 0)));   // 3000 cells: nothing grabbed
    // The refused grab keeps the earlier pattern, 2 wide.
    EXPECT_EQ(f.ops.GrabbedPattern().Width, 2);
}

TEST(GraphOperation, ClosedAreaCoverKeepsMargins)
{
    // Colour 3C-1 (index 6) runs of 8, 4 and 5 stitches; margins 2 and 2.
    OpsFixture f(20, 3);
    const int bg = f.doc.Index1F;
    // Row 0 has runs at columns 0 to 7, 9 to 12 and 14 to 18; row 1 joins them through (7,1),
    // (9,1), (12,1) and (14,1), so one fill from (0,0) marks all of them, while (0,2) stays apart.
    f.setRows({"66666666.6666.66666.", ".......666..666.....", "6..................."}, {{'.', bg}, {'6', 6}});
    TMotif all = TMotif::Blank(1, 1);
    all.SetBit(0, 0, true);
    f.ops.SetMotifImage(&all);
    f.ops.SetDrawIndex(1);
    f.ops.SetCoverMargins(2, 2);
    const TCellRect canvas(0, 0, f.doc.CanvasWidth() - 1, f.doc.CanvasHeight() - 1);
    // Whole image, as the click does: mark the closed area, then cover its runs.
    f.ops.FloodFill(f.doc.Canvas, TGraphOperation::ClosedAreaMarker, 6, 0, 0);
    // Margins of 2 at each end leave columns 2 to 5 of the 8-run, nothing of the 4-run and column
    // 16 of the 5-run; the 3-runs in row 1 are too short.
    f.ops.CoverRunsWithMotifEdges(canvas, TGraphOperation::ClosedAreaMarker, 6);
    // Every uncovered marked cell reads 6 again, so the marking is undone after the cover.
    EXPECT_EQ(f.rows({{bg, '.'}, {6, '6'}, {1, '#'}, {200, 'M'}}),
              (Rows{"66####66.6666.66#66.", ".......666..666.....", "6..................."}));

    // Colour runs with margin 0: a single stitch is covered when its bit is set.
    OpsFixture g(5, 1);
    g.setRows({"6.6.."}, {{'.', g.doc.Index1F}, {'6', 6}});
    g.ops.SetMotifImage(&all);
    g.ops.SetDrawIndex(1);
    g.ops.CoverRunsWithMotif(TCellRect(0, 0, 4, 0), 6);
    EXPECT_EQ(g.rows({{g.doc.Index1F, '.'}, {6, '6'}, {1, '#'}}), (Rows{"#.#.."}));
}

TEST(GraphOperation, RegionWriteBacks)
{
    OpsFixture f(6, 3);
    const int bg = f.doc.Index1F;
    const std::map<int, char> legend = {{bg, '.'}, {1, 'a'}, {2, 'b'}, {4, 'd'}, {100, 'P'}};
    f.setRows({"aab...", "abb...", "......"}, {{'.', bg}, {'a', 1}, {'b', 2}});

    // Replace the colour under (0, 0) inside the region only.
    f.ops.SetDrawIndex(4);
    // The colour under (0,0) is 1, so each 1 in the box becomes the drawing index 4 while the 2s
    // stay.
    f.ops.ReplaceColorInRect(TCellRect(0, 0, 2, 2), 0, 0);
    EXPECT_EQ(f.rows(legend), (Rows{"ddb...", "dbb...", "......"}));
    // Inside the box the pixel is read; (5,0) lies past the box's right edge at 4 and gives -1.
    EXPECT_EQ(f.ops.GetPixelInRect(1, 1, TCellRect(1, 0, 4, 2)), 2);
    EXPECT_EQ(f.ops.GetPixelInRect(5, 0, TCellRect(1, 0, 4, 2)), -1);

    // Region copy and masked write-back with the colour choice: only chosen colours land.
    QImage copy;
    // Columns 0 to 2 and rows 0 to 1 make a 3 by 2 copy: "ddb" over "dbb".
    f.ops.CopyRectToBitmap(copy, TCellRect(0, 0, 3, 2));
    ASSERT_EQ(copy.size(), QSize(3, 2));
    f.paint.ColorChoiceOn = true;
    f.paint.ChosenColors[2] = true;
    // With ColorChoiceOn and only colour 2 chosen, only the b cells land, at (5,1), (4,2) and
    // (5,2).
    f.ops.PutBitmapMasked(copy, TCellRect(3, 1, 6, 3));
    EXPECT_EQ(f.rows(legend), (Rows{"ddb...", "dbb..b", "....bb"}));
    // The box reaching column 9 is cut at PatternWidth 6, so three columns of the copy land.
    f.ops.PutBitmap(copy, TCellRect(3, 1, 9, 3));   // unmasked; never into the control columns
    EXPECT_EQ(f.rows(legend), (Rows{"ddb...", "dbbddb", "...dbb"}));
    EXPECT_EQ(cellsWith(f.doc.Canvas, 100).size(), size_t(16 * 3));
    f.paint.ColorChoiceOn = false;

    // Scaled paste: 1 x 1 source stretched over the box shrunk by one; protected cells stay.
    QImage one = blankBitmap(1, 1, 1);
    f.doc.Canvas.scanLine(0)[4] = 100;
    // The box (3,0)-(5,2) shrunk by one covers columns 3 to 4 and rows 0 to 1, so 1 lands at
    // (3,0), (3,1) and (4,1) while (4,0) keeps 100.
    f.ops.ScaledPaste({3, 0}, {5, 2}, TCellRect(0, 0, 1, 1), one);
    EXPECT_EQ(f.rows(legend), (Rows{"ddbaP.", "dbbaab", "...dbb"}));
}

TEST(GraphOperation, ErasePixelFollowsTheEditedLayer)
{
    OpsFixture f(4, 1);
    const int bg = f.doc.Index1F;
    f.doc.StitchPlane[0][0] = uint8_t(bg) | 128;   // elastic on "1F"
    f.doc.StitchPlane[0][1] = 6 | 64;              // colour 6 with overlap
    f.doc.ShowElastic = true;
    f.doc.ShowOverlap = true;
    f.ops.SetDrawIndex(3);
    f.doc.Canvas.fill(9);
    f.doc.EditLayer = LayerTerry;
    // In the terry layer an erased cell keeps only the flag bits of its StitchPlane entry: bg|128
    // gives 128, 6|64 gives 64, and a cell with no flags gives Index1F.
    f.ops.ErasePixel(0, 0);
    f.ops.ErasePixel(1, 0);
    f.ops.ErasePixel(2, 0);
    EXPECT_EQ(f.ops.GetPixel(0, 0), 128);
    EXPECT_EQ(f.ops.GetPixel(1, 0), 64);
    EXPECT_EQ(f.ops.GetPixel(2, 0), bg);   // a plain "1F" stitch
    f.doc.EditLayer = LayerMainShuttle;     // no eraser in the shuttle layers
    f.ops.ErasePixel(3, 0);
    EXPECT_EQ(f.ops.GetPixel(3, 0), 9);
    f.doc.EditLayer = LayerColors;
    f.ops.SetDrawIndex(100);                // protected drawing colour: nothing
    f.ops.ErasePixel(3, 0);
    EXPECT_EQ(f.ops.GetPixel(3, 0), 9);
}

TEST(MotifFile, AFullDiskKeepsTheOldMotif)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.wv"));
    const TMotif old = TMotif::Blank(3, 2);
    ASSERT_TRUE(old.Save(path));
    QString error;
    bool ok = true;
    {
        // The limit lasts until the block ends; the 9 by 9 motif is 32 + 9×2 = 50 bytes, and its
        // save must fail.
        FileSizeLimit limit(16);
        ok = TMotif::Blank(9, 9).Save(path, &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The failed save left the earlier file's bytes in place.
    EXPECT_EQ(f.readAll(), old.ToBytes());
}

// The fill against a plain four-connected search from the start cell, on
// pictures that send it up and down many times: random walls of a few
// colours, one-cell stripes joined at alternate ends (a serpentine), and a
// comb whose teeth hang from the bottom row.
TEST(GraphOperation, FloodFillMatchesAPlainSearch)
{
    // Depth-first search on an explicit stack; it returns the image unchanged when the start is
    // not from or when from equals to, the same no-op cases FloodFill shows.
    auto reference = [](QImage img, uint8_t to, uint8_t from, int row, int col) {
        if (img.constScanLine(row)[col] != from || from == to)
            return img;
        std::vector<QPoint> todo{{col, row}};
        // Each cell is painted as it is pushed, so no cell enters the stack twice.
        img.scanLine(row)[col] = to;
        while (!todo.empty()) {
            const QPoint p = todo.back();
            todo.pop_back();
            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint q = p + d;
                if (q.x() < 0 || q.y() < 0 || q.x() >= img.width() || q.y() >= img.height()
                    || img.constScanLine(q.y())[q.x()] != from)
                    continue;
                img.scanLine(q.y())[q.x()] = to;
                todo.push_back(q);
            }
        }
        return img;
    };
    struct Case {
        const char* what;
        int w, h;
        std::function<uint8_t(int x, int y, std::mt19937&)> cell;
    };
    const std::vector<Case> cases = {
        {"random, 2 colours", 61, 47, [](int, int, std::mt19937& r) { return uint8_t(r() % 100 < 40 ? 5 : 1); }},
        {"random, 3 colours", 80, 33, [](int, int, std::mt19937& r) { return uint8_t(1 + r() % 3); }},
        {"serpentine", 41, 30,
         [](int x, int y, std::mt19937&) {
             if (x % 2 == 0)
                 return uint8_t(1);
             // Odd columns are walls open at the top for x % 4 == 1, at the bottom otherwise.
             return uint8_t((x % 4 == 1 ? y == 0 : y == 29) ? 1 : 5);
         }},
        {"comb", 50, 40, [](int x, int y, std::mt19937&) { return uint8_t(y == 39 || x % 3 == 0 ? 1 : 5); }},
    };
    for (const Case& c : cases) {
        // Reseeded for each case, so that case's four pictures and start cells can be reproduced.
        std::mt19937 rng(7);
        for (int seed = 0; seed < 4; ++seed) {
            OpsFixture f(c.w, c.h);
            QImage img(c.w, c.h, QImage::Format_Indexed8);
            img.setColorTable(f.doc.Canvas.colorTable());
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    img.scanLine(y)[x] = c.cell(x, y, rng);
            const int row = int(rng() % uint32_t(c.h)), col = int(rng() % uint32_t(c.w));
            // These pictures hold only 1, 2, 3 and 5, so from is never 9 and every fill changes
            // something.
            const uint8_t from = img.constScanLine(row)[col];
            const QImage want = reference(img, 9, from, row, col);
            f.ops.FloodFill(img, 9, from, row, col);
            EXPECT_EQ(img, want) << c.what << " " << seed;
        }
    }
}
