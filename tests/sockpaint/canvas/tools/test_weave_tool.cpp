// The pattern tool: creating a motif and grabbing a pattern from a dragged
// rectangle, the drag cover with its live preview, and the click covers
// (closed area and colour runs, framed or on the whole image), each one undo step.
#include "ToolTestFixture.h"

#include "sockpaint/canvas/tools/WeaveCommands.h"
#include "sockpaint/canvas/tools/WeaveTool.h"

#include <QFile>

namespace {

class WeaveToolTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        ctx->Operations().SetMotifScratchFile(dir.filePath(QStringLiteral("temp.wv")));
    }
    TWeaveTool& weave() { return WeaveToolOf(*ctx); }
    // A motif w x h with the given set stitches.
    static TMotif motif(int w, int h, std::initializer_list<std::pair<int, int>> on)
    {
        TMotif m = TMotif::Blank(w, h);
        for (auto [x, y] : on)
            m.SetBit(x, y, true);
        return m;
    }
    void fillRect(int l, int t, int r, int b, int v)
    {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                doc().Canvas.setPixel(x, y, uint(v));
    }
    std::string row(int y, int from, int to)
    {
        std::string s;
        for (int x = from; x <= to; ++x) {
            const int v = px(x, y);
            s += v == kDraw ? '#' : v == 5 ? 'o' : v == bg() ? '.' : '?';
        }
        return s;
    }
    int undoSteps()
    {
        int n = 0;
        while (ctx->Undo().CanUndo() && n < 50) {
            UndoCommand(*ctx);
            ++n;
        }
        return n;
    }
};

TEST_F(WeaveToolTest, NewMotifWritesTheScratchFileAndAsksForItsName)
{
    // The drawing colour on the diagonal of a 5 x 3 region.
    for (int i = 0; i < 3; ++i)
        doc().Canvas.setPixel(2 + i, 4 + i, kDraw);
    int asked = 0;
    weave().MotifCreated = [&] { ++asked; };
    ASSERT_TRUE(RunWeaveCommand(*ctx, WeaveCommand::NewMotif).ran);
    drag({6, 6}, {2, 4});   // dragged backwards: the same inclusive rectangle
    EXPECT_EQ(asked, 1);
    QFile f(dir.filePath(QStringLiteral("temp.wv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 32 + 3);
    EXPECT_EQ(uint8_t(bytes[0]), 5);
    EXPECT_EQ(uint8_t(bytes[2]), 3);
    EXPECT_EQ(bytes.mid(32), QByteArray("\x01\x02\x04", 3));
    EXPECT_EQ(weave().Mode, int(TWeaveTool::wmClickCover));
    EXPECT_FALSE(ctx->Undo().CanUndo());
}

TEST_F(WeaveToolTest, DragCoverShowsLiveAndLeavesOneUndoStep)
{
    weave().SetMotif(motif(2, 2, {{0, 0}, {1, 1}}));
    ASSERT_TRUE(RunWeaveCommand(*ctx, WeaveCommand::ChooseMotif).ran);
    EXPECT_EQ(weave().Mode, int(TWeaveTool::wmDragCover));
    press(1, 1);
    move(6, 6);
    EXPECT_EQ(row(1, 1, 6), "#.#.#.");   // live preview in the bitmap
    move(4, 4);
    EXPECT_EQ(row(5, 1, 6), "......");   // the earlier preview is gone
    release(4, 4);
    EXPECT_EQ(row(1, 0, 5), ".#.#..");
    EXPECT_EQ(row(2, 0, 5), "..#.#.");
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(cellsOf(kDraw).size(), 0u);
}

TEST_F(WeaveToolTest, ClosedAreaCoverKeepsTheMarginsAndShortSegments)
{
    // A closed area of colour 5: rows 2..4, x 2..13; row 5 only four stitches wide.
    fillRect(2, 2, 13, 4, 5);
    fillRect(2, 5, 5, 5, 5);
    weave().SetMotif(motif(1, 1, {{0, 0}}));   // every stitch set
    ASSERT_TRUE(RunWeaveCommand(*ctx, WeaveCommand::MotifCoverArea, {2, 2, false}).ran);
    EXPECT_EQ(weave().Mode, int(TWeaveTool::wmClickCover));
    press(6, 3);
    release(6, 3);
    EXPECT_EQ(row(3, 1, 14), ".oo########oo.");
    EXPECT_EQ(row(5, 1, 6), ".oooo.");   // too short for the margins: all 5 again
    EXPECT_TRUE(cellsOf(200).empty());
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(row(3, 1, 14), ".oooooooooooo.");
}

TEST_F(WeaveToolTest, ColourRunCoverWithoutMarginCoversSingleStitches)
{
    doc().Canvas.setPixel(4, 1, 5);
    doc().Canvas.setPixel(9, 7, 5);
    weave().SetMotif(motif(1, 1, {{0, 0}}));
    ASSERT_TRUE(RunWeaveCommand(*ctx, WeaveCommand::MotifCoverColor).ran);
    press(4, 1);
    release(4, 1);
    // Every run of the clicked colour on the whole image, not only the clicked one.
    EXPECT_EQ(px(4, 1), kDraw);
    EXPECT_EQ(px(9, 7), kDraw);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(WeaveToolTest, FramedCoverStaysInsideTheFrame)
{
    weave().SetMotif(motif(1, 1, {{0, 0}}));
    ASSERT_TRUE(RunWeaveCommand(*ctx, WeaveCommand::MotifCoverArea, {0, 0, true}).ran);
    drag({2, 2}, {6, 5});    // the frame
    EXPECT_EQ(cellsOf(kDraw).size(), 0u);
    press(4, 3);             // a click inside it covers the area within the frame
    release(4, 3);
    EXPECT_EQ(cellsOf(kDraw).size(), size_t(5 * 4));
    EXPECT_EQ(px(7, 3), bg());
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(WeaveToolTest, PastePatternGrabsFirstThenLaysTheGrabbedPattern)
{
    doc().Canvas.setPixel(0, 0, kDraw);
    doc().Canvas.setPixel(1, 1, 5);
    int grabbed = 0;
    weave().PatternGrabbed = [&] { ++grabbed; };
    // Nothing grabbed yet: the next drag grabs.
    const WeavePlan plan = RunWeaveCommand(*ctx, WeaveCommand::PastePattern);
    EXPECT_TRUE(plan.status.isEmpty());
    EXPECT_EQ(weave().Mode, int(TWeaveTool::wmCreate));
    drag({0, 0}, {1, 1});
    EXPECT_EQ(grabbed, 1);
    EXPECT_EQ(ctx->Operations().GrabbedPattern().Width, 2);
    EXPECT_EQ(weave().Mode, int(TWeaveTool::wmClickCover));
    // The whole closed area of 1F takes the 2 x 2 pattern from its own corner.
    press(10, 8);
    release(10, 8);
    EXPECT_EQ(px(10, 8), kDraw);   // (10 - 0) % 2, (8 - 0) % 2 = (0, 0)
    EXPECT_EQ(px(11, 9), 5);
    EXPECT_EQ(px(11, 8), bg());
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(WeaveToolTest, CoverFromAnEmptyGrabbedPatternSaysSo)
{
    weave().CoverSource = TWeaveTool::csPattern;
    ASSERT_TRUE(RunWeaveCommand(*ctx, WeaveCommand::AreaCover).ran);
    press(3, 3);
    release(3, 3);
    EXPECT_EQ(prompts.messages().value(0), QStringLiteral("请先复制花样"));
    EXPECT_FALSE(ctx->Undo().CanUndo());
}

TEST_F(WeaveToolTest, ClicksOnTheControlColumnsLayNothing)
{
    weave().SetMotif(motif(1, 1, {{0, 0}}));
    ASSERT_TRUE(RunWeaveCommand(*ctx, WeaveCommand::MotifCoverArea).ran);
    press(doc().PatternWidth + 2, 3);
    release(doc().PatternWidth + 2, 3);
    EXPECT_EQ(px(doc().PatternWidth + 2, 3), 100);
    EXPECT_FALSE(ctx->Undo().CanUndo());
}

TEST_F(WeaveToolTest, CoverCommandWithoutAMotifOpensTheChooserFirst)
{
    const WeavePlan plan = RunWeaveCommand(*ctx, WeaveCommand::MotifCoverArea);
    EXPECT_TRUE(plan.openChooser);
    EXPECT_TRUE(plan.showPanel);
    EXPECT_EQ(weave().Mode, int(TWeaveTool::wmDragCover));
}

} // namespace
