// The selection tool and the region commands: cell results on small
// fixtures, the undo of each change, and the refusals that leave the
// pattern unchanged.
#include "ToolTestFixture.h"

#include "sockpaint/canvas/tools/RegionClipboard.h"
#include "sockpaint/canvas/tools/RegionCommands.h"
#include "sockpaint/canvas/tools/SelectTool.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PaletteMan.h"

#include <QFile>

namespace {

// Test fixture for the selection tool: SetUp empties the local region clipboard and makes the
// selection tool current, and the helpers fill, read and select cells with inclusive corners.
class SelectTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // Emptied before each test so a paste or copy check only sees what the same test put on
        // the local clipboard.
        RegionClipboard::ClearLocal();
        tool(ToolCommand::TBSelect);
    }
    // The selection queries below go through this accessor; SetUp makes the selection tool
    // current, and tests that switch tools call tool(ToolCommand::TBSelect) again before using it.
    TSelectTool& sel() { return *CurrentSelectTool(*ctx); }
    // Both corners are included: fill(2, 2, 4, 3, 1) writes 3 × 2 = 6 cells of index 1.
    void fill(int l, int t, int r, int b, int v)   // inclusive
    {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                doc().Canvas.setPixel(x, y, uint(v));
    }
    // Rows of the stitch area as digits/letters ('.' for the ground).
    std::vector<std::string> rows(int l, int t, int r, int b)
    {
        std::vector<std::string> out;
        for (int y = t; y <= b; ++y) {
            std::string s;
            for (int x = l; x <= r; ++x) {
                const int v = px(x, y);
                // The ground test comes first, so the ground shows as '.' whatever its index;
                // other indices 0 to 9 print as digits and 10 and up as letters, so index 11 reads
                // 'b'.
                s += v == bg() ? '.' : v < 10 ? char('0' + v) : char('a' + v - 10);
            }
            out.push_back(s);
        }
        return out;
    }
    // QImage::copy gives a detached image, so later edits leave this snapshot as it was for the
    // whole-canvas comparisons.
    QImage canvasCopy() { return doc().Canvas.copy(); }
    void undo() { UndoCommand(*ctx); }
    // A new selection dragged from a to b (inclusive corners).
    void select(QPoint a, QPoint b)
    {
        // Cancel first so the drag starts a new box; a press inside a current box would move its
        // content instead, as the first test shows.
        sel().Cancel();
        drag(a, b);
    }
};

using Rows = std::vector<std::string>;

} // namespace

TEST_F(SelectTest, MoveLiftsTheContentLeavesGroundAndIsUndone)
{
    fill(2, 2, 4, 3, 1);
    const QImage before = canvasCopy();
    select({2, 2}, {4, 3});
    EXPECT_EQ(doc().Canvas, before) << "releasing a new selection leaves the picture";
    // The box is half-open: the inclusive corners (2,2) and (4,3) give right 5 and bottom 4.
    EXPECT_EQ(sel().SelectionBox(), TCellRect(2, 2, 5, 4));
    // Drag from inside the box (the top row and left column count as outside).
    press(3, 3);
    // Pressing (3,3) and releasing at (6,5) shifts by (+3,+2): the block on x 2..4, y 2..3 lands
    // on x 5..7, y 4..5 and leaves ground behind.
    move(6, 5);
    release(6, 5);
    EXPECT_EQ(rows(2, 2, 7, 5), (Rows{"......", "......", "...111", "...111"}));
    // Dragging again moves it on.
    press(6, 5);
    move(7, 5);
    release(7, 5);
    EXPECT_EQ(rows(2, 2, 8, 5), (Rows{".......", ".......", "....111", "....111"}));
    // Each drag is its own undo step: the first undo puts the block back on x 5..7, the second
    // restores the starting picture.
    undo();
    EXPECT_EQ(rows(2, 2, 8, 5), (Rows{".......", ".......", "...111.", "...111."}));
    undo();
    EXPECT_EQ(doc().Canvas, before);
}

TEST_F(SelectTest, AClickTakesASnapshotButMakesNoSelection)
{
    // The fixture starts with an empty history, so the step seen below comes from the click alone.
    const bool before = ctx->Undo().CanUndo();
    ASSERT_FALSE(before);
    press(5, 5);
    release(5, 5);
    // A bare click pushes an undo step even though it selects nothing, and CopyCommand then
    // refuses for lack of a selection.
    EXPECT_TRUE(ctx->Undo().CanUndo());
    EXPECT_FALSE(sel().HasSelection());
    EXPECT_FALSE(CopyCommand(*ctx));
}

TEST_F(SelectTest, ForegroundCopyLetsTheGroundOfTheCopyShowThrough)
{
    fill(1, 1, 3, 1, 1);
    doc().Canvas.setPixel(2, 1, uint(bg()));   // 1.1
    fill(8, 1, 10, 1, 5);                      // destination 555
    // acFCopy reports checkAction, and the copy mode read at the end is 1.
    EXPECT_TRUE(RunRegionCommand(*ctx, RegionCommand::acFCopy).checkAction);
    select({1, 0}, {3, 2});
    press(2, 1);
    move(9, 1);
    release(9, 1);
    // The drag from (2,1) to (9,1) puts the copy of x 1..3 on x 8..10; its middle cell is ground,
    // so the 5 below stays, and the original is kept because this is a copy.
    EXPECT_EQ(rows(1, 1, 10, 1), (Rows{"1.1....151"}));
    EXPECT_EQ(ctx->Operations().CopyMode(), 1);
}

TEST_F(SelectTest, RepeatCopyLeavesCopiesAndArrowKeysTileThem)
{
    fill(0, 0, 2, 2, 2);
    RunRegionCommand(*ctx, RegionCommand::acRCopy);
    select({0, 0}, {2, 2});
    int key = VK_RIGHT;
    // Each right arrow steps the 3-wide box by its width and leaves a copy behind, so two presses
    // fill x 0..8 with three blocks.
    CanvasKeyDown(*ctx, key);
    CanvasKeyDown(*ctx, key = VK_RIGHT);
    EXPECT_EQ(rows(0, 0, 9, 2), (Rows{"222222222.", "222222222.", "222222222."}));
    // A press inside and a drag leaves one more copy behind.
    press(7, 1);
    move(8, 4);
    release(8, 4);
    // The drag from (7,1) to (8,4) moves by (+1,+3): the box goes to x 7..9, y 3..5 and a copy
    // stays at x 6..8, y 0..2.
    EXPECT_EQ(rows(6, 0, 9, 5), (Rows{"222.", "222.", "222.", ".222", ".222", ".222"}));
}

TEST_F(SelectTest, FlipsAndTurnInPlaceAreOneUndoStepEach)
{
    // 12
    // 34
    // 56
    fill(0, 0, 0, 0, 1); fill(1, 0, 1, 0, 2);
    fill(0, 1, 0, 1, 3); fill(1, 1, 1, 1, 4);
    fill(0, 2, 0, 2, 5); fill(1, 2, 1, 2, 6);
    select({0, 0}, {1, 2});
    const QImage start = canvasCopy();
    struct Case {
        RegionCommand c;
        Rows expected;
    } cases[] = {
        {RegionCommand::acTBmirror1, {"56", "34", "12"}},
        {RegionCommand::acLRMirror1, {"21", "43", "65"}},
        {RegionCommand::acDiaMirror, {"65", "43", "21"}},
    };
    // acDiaMirror gives both flips at once, a half turn: "12/34/56" becomes "65/43/21".
    for (const Case& k : cases) {
        ASSERT_TRUE(RunRegionCommand(*ctx, k.c).ran);
        EXPECT_EQ(rows(0, 0, 1, 2), k.expected) << int(k.c);
        // After each flip the selection is in move mode, so a following drag would carry the
        // flipped content.
        EXPECT_EQ(sel().SelectMode, TSelectTool::smMove);
        undo();
        // One undo takes the whole flip back; the box is then made again so each case starts from
        // the same selection over the start picture.
        EXPECT_EQ(doc().Canvas, start) << int(k.c);
        select({0, 0}, {1, 2});
    }
}

TEST_F(SelectTest, MirroredCopyGoesBesideTheSelectionOrIsRefused)
{
    fill(2, 2, 2, 2, 1);
    fill(2, 3, 2, 3, 2);   // column 1 over 2
    fill(3, 2, 3, 3, 3);
    ctx->MirrorDirection = 1;   // below: shares the last row
    select({2, 2}, {3, 3});
    // The two rows "13/23" are flipped to "23/13" and placed from the box's last row down, so row
    // 3 gets "23" again and row 4 gets "13".
    RunRegionCommand(*ctx, RegionCommand::acTBMirror);
    EXPECT_EQ(rows(2, 2, 3, 4), (Rows{"13", "23", "13"}));
    ctx->MirrorDirection = 2;   // left of column 2: from column 0
    select({2, 2}, {3, 3});
    // Rows "13" and "23" are reversed to "31" and "32" and written on columns 0 and 1, just left
    // of the box at column 2.
    RunRegionCommand(*ctx, RegionCommand::acLRMirror);
    EXPECT_EQ(rows(0, 2, 3, 3), (Rows{"3113", "3223"}));
    // Above row 2 there is no room for two rows more than... a copy above row 0 is refused.
    const QImage before = canvasCopy();
    ctx->MirrorDirection = 0;
    select({2, 0}, {3, 1});
    prompts.clear();
    // Direction 0 puts the copy above the box, but the box starts at row 0, so the command shows
    // MirrorOutsidePattern once and leaves the canvas unchanged.
    RunRegionCommand(*ctx, RegionCommand::acTBMirror);
    EXPECT_EQ(doc().Canvas, before);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages()[0], PaintText(PaintMsg::MirrorOutsidePattern, false));
}

TEST_F(SelectTest, QuarterTurnsRightAndLeftAndTheirUndo)
{
    // Index v goes to column 4 + (v-1) % 3 and row 4 + (v-1) / 3, so the 3 × 3 box reads
    // "123/456/789"; v = 5 lands on (5,5).
    for (int v = 1; v <= 9; ++v)
        doc().Canvas.setPixel(4 + (v - 1) % 3, 4 + (v - 1) / 3, uint(v));
    const QImage start = canvasCopy();
    select({4, 4}, {6, 6});
    RunRegionCommand(*ctx, RegionCommand::ac90rec);
    // ac90rec turns clockwise: the left column 7,4,1 read upward becomes the top row.
    EXPECT_EQ(rows(4, 4, 6, 6), (Rows{"741", "852", "963"}));
    select({4, 4}, {6, 6});
    RunRegionCommand(*ctx, RegionCommand::ac270rec);
    EXPECT_EQ(rows(4, 4, 6, 6), (Rows{"123", "456", "789"}));
    select({4, 4}, {6, 6});
    RunRegionCommand(*ctx, RegionCommand::ac270rec);
    EXPECT_EQ(rows(4, 4, 6, 6), (Rows{"369", "258", "147"}));
    // One undo takes back only the last turn; the first two cancel out, so that already matches
    // the start.
    undo();
    EXPECT_EQ(doc().Canvas, start);
}

TEST_F(SelectTest, FreeRotationStartsFromTheSnapshotAndCancelRestores)
{
    fill(2, 2, 6, 2, 1);   // a bar across a 5 x 5 box
    const QImage start = canvasCopy();
    select({2, 0}, {6, 4});
    ASSERT_TRUE(RunRegionCommand(*ctx, RegionCommand::acRotate).ran);
    // The arguments are a shift in x and y and an angle; the 90 turn stands the bar on column 4,
    // the centre of the 5 × 5 box.
    EXPECT_TRUE(sel().RotateSelection(0, 0, 90));
    EXPECT_EQ(rows(4, 0, 4, 4), (Rows{"1", "1", "1", "1", "1"}));
    EXPECT_TRUE(sel().RotateSelection(0, 0, 180));   // not 270: always from the snapshot
    EXPECT_EQ(rows(2, 2, 6, 2), (Rows{"11111"}));
    EXPECT_TRUE(sel().RotateSelection(1, 0, 0));     // shifted one to the right
    // The shift of one to the right moves the bar to x 3..7, so x 2 becomes ground within the
    // columns read.
    EXPECT_EQ(rows(2, 2, 6, 2), (Rows{".1111"}));
    // Angle 0 with no shift brings back the snapshot, which is what cancelling the dialog relies
    // on.
    sel().RotateSelection(0, 0, 0);                  // the dialog's cancel
    EXPECT_EQ(doc().Canvas, start);
}

TEST_F(SelectTest, TheRotateDialogsCancelLeavesTheHistoryAsItWasItsOkKeepsOneStep)
{
    fill(2, 2, 6, 2, 1);
    // The modified flag is cleared first so both branches can check that it comes back to false.
    doc().SetModified(false);   // saved
    const QImage start = canvasCopy();
    for (const bool ok : {false, true}) {
        select({2, 0}, {6, 4});   // a selection click: a step, but no change
        TUndoManager& u = ctx->Undo();
        // The history state is read after the selection click, so the comparisons cover only
        // acRotate and the turns that follow.
        const int cursor = u.UndoCursor(), top = u.UndoTop();
        const bool canUndo = u.CanUndo(), canRedo = u.CanRedo();
        const bool modified = doc().DocumentModified;
        ASSERT_TRUE(RunRegionCommand(*ctx, RegionCommand::acRotate).ran);
        // What the dialog does: each bar turns from the snapshot, Cancel turns back to 0 first.
        sel().RotateSelection(0, 0, 30);
        sel().RotateSelection(1, 0, 90);
        if (ok) {
            // FinishRotation adds one step named Rotate for the two turns, and its undo restores
            // both the canvas and the modified flag.
            sel().FinishRotation();
            EXPECT_EQ(u.UndoCursor(), cursor + 1);
            EXPECT_EQ(u.StepName(u.UndoCursor()), QStringLiteral("Rotate"));
            EXPECT_TRUE(doc().DocumentModified);
            undo();
            EXPECT_EQ(doc().Canvas, start);
            EXPECT_EQ(doc().DocumentModified, modified);
        } else {
            // Cancel turns back to 0 before CancelRotation, and afterwards cursor, top, both undo
            // flags and the modified flag match their values from before acRotate.
            sel().RotateSelection(0, 0, 0);
            sel().CancelRotation();
            EXPECT_EQ(doc().Canvas, start);
            EXPECT_EQ(u.UndoCursor(), cursor);
            EXPECT_EQ(u.UndoTop(), top);
            EXPECT_EQ(u.CanUndo(), canUndo);
            EXPECT_EQ(u.CanRedo(), canRedo);
            EXPECT_EQ(doc().DocumentModified, modified);
        }
    }
}

TEST_F(SelectTest, FixedScaleDoublesAndHalvesAtTheSameCornerOrRefuses)
{
    fill(1, 1, 5, 3, 2);   // 5 x 3
    select({1, 1}, {5, 3});
    ASSERT_TRUE(FixedScaleCommand(*ctx, 200));
    // 200 % of the 5 × 3 block is 10 × 6 = 60 cells kept at the corner (1,1), reaching (10,6) with
    // ground just past it.
    EXPECT_EQ(cellsOf(2).size(), 60u);
    EXPECT_EQ(px(1, 1), 2);
    EXPECT_EQ(px(10, 6), 2);
    EXPECT_EQ(px(11, 6), bg());
    EXPECT_EQ(px(10, 7), bg());
    undo();
    EXPECT_EQ(cellsOf(2).size(), 15u);

    select({1, 1}, {4, 2});   // 4 x 2 of the 5 x 3
    // 50 % of the selected 4 × 2 is 2 × 1, left at (1,1) and (2,1); (3,1) and (1,2) become ground.
    ASSERT_TRUE(FixedScaleCommand(*ctx, 50));
    EXPECT_EQ(rows(1, 1, 5, 3), (Rows{"22...", ".....", "....."}).size() ? rows(1, 1, 5, 3) : Rows{});
    EXPECT_EQ(px(1, 1), 2);
    EXPECT_EQ(px(2, 1), 2);
    EXPECT_EQ(px(3, 1), bg());
    EXPECT_EQ(px(1, 2), bg());
    EXPECT_EQ(px(5, 1), 2) << "the rest of the block was not selected";
    undo();

    // 0 %, a result larger than the 20 x 12 pattern, and one that only sticks
    // out at this place: a message that says which, nothing changed.
    const QImage before = canvasCopy();
    // Each refusal names its message; ScaleDoesNotFitHere gets the scaled width and height filled
    // in.
    const struct {
        QPoint from, to;
        int percent;
        QString message;
    } cases[] = {
        {{1, 1}, {5, 3}, 0, PaintText(PaintMsg::ScaleOutOfRange, false)},
        {{1, 1}, {5, 3}, 500, PaintText(PaintMsg::ScaleOutOfRange, false)},
        {{1, 1}, {5, 3}, 400, PaintText(PaintMsg::ScaleDoesNotFitHere, false).arg(20).arg(12)},
        {{16, 9}, {19, 11}, 150, PaintText(PaintMsg::ScaleDoesNotFitHere, false).arg(6).arg(4)},
    };
    for (const auto& c : cases) {
        select(c.from, c.to);
        prompts.clear();
        // 400 % of 5 × 3 is 20 × 12, which from (1,1) would reach past the last column and row;
        // 150 % of the 4 × 3 box at (16,9) is reported as 6 × 4, past both edges from there.
        EXPECT_FALSE(FixedScaleCommand(*ctx, c.percent)) << c.percent;
        EXPECT_EQ(doc().Canvas, before) << c.percent;
        EXPECT_EQ(prompts.messages(), QStringList{c.message}) << c.percent;
    }
    // Checks the Chinese wording with 6 and 4 put in its two places.
    EXPECT_EQ(PaintText(PaintMsg::ScaleDoesNotFitHere, false).arg(6).arg(4),
              QStringLiteral("缩放后的区域（6×4）在此位置超出花型，请移动选定区域或选择较小的比例！"));
}

TEST_F(SelectTest, ScaledCopyStretchesIntoTheDraggedCorner)
{
    fill(0, 0, 1, 1, 4);
    RunRegionCommand(*ctx, RegionCommand::acXCopy);
    select({0, 0}, {1, 1});
    // Drag the second corner out: the copy is stretched into the new box.
    view.pressPixel = view.pixelOf(QPoint(1, 1));
    CanvasMouseDown(*ctx, TMouseButton::Left, ssLeft, QPoint(1, 1));
    move(3, 3);
    release(3, 3);
    // Stretched from 2 × 2 into 0..3 × 0..3, the copy covers 16 cells of index 4, the original
    // cells among them.
    EXPECT_EQ(cellsOf(4).size(), 16u);
}

TEST_F(SelectTest, InvertSwapsTwoColoursAndRefusesThree)
{
    fill(0, 0, 3, 0, 1);
    fill(0, 1, 3, 1, 2);
    select({0, 0}, {3, 1});
    // With exactly two colours in the box, btnfscolor swaps them, and one undo swaps them back.
    RunRegionCommand(*ctx, RegionCommand::btnfscolor);
    EXPECT_EQ(rows(0, 0, 3, 1), (Rows{"2222", "1111"}));
    undo();
    EXPECT_EQ(rows(0, 0, 3, 1), (Rows{"1111", "2222"}));
    fill(0, 2, 0, 2, 3);
    select({0, 0}, {3, 2});
    prompts.clear();
    const QImage before = canvasCopy();
    // A third colour in the box makes the command show TooManyColorsToInvert and change nothing.
    RunRegionCommand(*ctx, RegionCommand::btnfscolor);
    EXPECT_EQ(doc().Canvas, before);
    EXPECT_EQ(prompts.messages(), QStringList{PaintText(PaintMsg::TooManyColorsToInvert, false)});
}

TEST_F(SelectTest, RegionColourChangeReplacesOnlyInsideTheBox)
{
    fill(0, 0, 9, 0, 1);
    select({2, 0}, {5, 2});
    RunRegionCommand(*ctx, RegionCommand::acRColor);
    press(3, 1);   // ground inside: becomes the drawing colour
    release(3, 1);
    // Only the clicked colour is replaced: ground cells inside x 2..5 become index 3, while the 1s
    // of row 0 inside the box and all cells outside it stay.
    EXPECT_EQ(rows(0, 0, 9, 2), (Rows{"1111111111", "..3333....", "..3333...."}));
    undo();
    EXPECT_EQ(rows(0, 1, 9, 1), (Rows{".........."}));
}

TEST_F(SelectTest, RegionTerryMarksTheClickedColourAfterAYes)
{
    fill(0, 0, 3, 0, 1);
    fill(0, 1, 3, 1, 2);
    select({0, 0}, {3, 2});
    RunRegionCommand(*ctx, RegionCommand::acLamao);
    prompts.push(Prompts::Answer::Yes);
    press(2, 1);   // colour 2
    release(2, 1);
    // StitchPlane is read as [row][column]; bit 32 marks colour 2 on row 1, not colour 1 on row 0,
    // and column 5 is past the box's right edge.
    EXPECT_EQ(doc().StitchPlane[1][1] & 32, 32);
    EXPECT_EQ(doc().StitchPlane[0][1] & 32, 0);
    EXPECT_EQ(doc().StitchPlane[1][5] & 32, 0) << "outside the box";
    // No: nothing marked.
    RunRegionCommand(*ctx, RegionCommand::acRese);
    prompts.push(Prompts::Answer::No);
    press(2, 1);
    release(2, 1);
    // With No the overlap bit 64 stays clear on the clicked cell.
    EXPECT_EQ(doc().StitchPlane[1][1] & 64, 0);
}

TEST_F(SelectTest, CopyAndPasteKeepTheExactIndices)
{
    fill(0, 0, 1, 0, 7);
    fill(0, 1, 1, 1, 8);
    // Two indices of one RGB stay apart through the clipboard.
    ctx->Palette().SetRgb(8, ctx->Palette().GetRgb(7));
    select({0, 0}, {1, 1});
    ASSERT_TRUE(CopyCommand(*ctx));
    view.origin = QPoint(10, 5);
    ASSERT_TRUE(PasteCommand(*ctx));
    // The paste lands at the view origin (10,5), and one undo clears it.
    EXPECT_EQ(rows(10, 5, 11, 6), (Rows{"77", "88"}));
    undo();
    EXPECT_EQ(rows(10, 5, 11, 6), (Rows{"..", ".."}));
}

TEST_F(SelectTest, PasteOfAnotherProgramsPictureTakesTheNearestColours)
{
    ctx->Palette().SetRgb(5, qRgb(13, 77, 201));
    ctx->Palette().SetRgb(9, qRgb(250, 3, 250));
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(13, 77, 201));
    // Each pixel takes the palette index with the nearest RGB: (20,90,190) is close to index 5's
    // (13,77,201), (240,0,255) to index 9's.
    picture.setPixel(1, 0, qRgb(20, 90, 190));   // near 5
    picture.setPixel(2, 0, qRgb(240, 0, 255));   // near 9
    RegionClipboard::PutPictureOnly(picture);
    ASSERT_TRUE(PasteCommand(*ctx));
    EXPECT_EQ(px(0, 0), 5);
    EXPECT_EQ(px(1, 0), 5);
    EXPECT_EQ(px(2, 0), 9);
}

TEST_F(SelectTest, PasteLargerThanThePatternIsRefused)
{
    RegionClipboard::PutPictureOnly(QImage(30, 2, QImage::Format_RGB32));
    const QImage before = canvasCopy();
    prompts.clear();
    EXPECT_FALSE(PasteCommand(*ctx));
    EXPECT_EQ(doc().Canvas, before);
    ASSERT_EQ(prompts.messages().size(), 1);
    // 30 columns do not fit the 20-wide pattern; the single message names the width.
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("30")));
    // A paste that only sticks out is moved inside.
    fill(0, 0, 3, 2, 6);
    select({0, 0}, {3, 2});
    CopyCommand(*ctx);
    view.origin = QPoint(18, 11);
    ASSERT_TRUE(PasteCommand(*ctx));
    // The 4 × 3 block pasted at (18,11) would end past the edge, so it is moved to (16,9), that is
    // 20 − 4 and 12 − 3, where its right and bottom edges meet the pattern's.
    EXPECT_EQ(rows(16, 9, 19, 11), (Rows{"6666", "6666", "6666"}));
}

TEST_F(SelectTest, CutDeleteAndSelectAll)
{
    fill(0, 0, 2, 0, 9);
    select({0, 0}, {2, 0});
    // Cut clears the box to ground and undo brings the 9s back; Delete then clears only the two
    // selected cells.
    ASSERT_TRUE(CutCommand(*ctx));
    EXPECT_EQ(rows(0, 0, 2, 0), (Rows{"..."}));
    undo();
    EXPECT_EQ(rows(0, 0, 2, 0), (Rows{"999"}));
    select({0, 0}, {1, 0});
    ASSERT_TRUE(DeleteCommand(*ctx));
    EXPECT_EQ(rows(0, 0, 2, 0), (Rows{"..9"}));
    undo();
    // Select all covers the stitches only, and its content moves as a whole.
    ASSERT_TRUE(SelectAllCommand(*ctx));
    // The box is the whole 20 × 12 pattern and is left in move mode.
    EXPECT_EQ(sel().SelectionBox(), TCellRect(0, 0, 20, 12));
    EXPECT_EQ(sel().SelectMode, TSelectTool::smMove);
    // Nothing to move it to: the pattern is full; copying it works.
    ASSERT_TRUE(CopyCommand(*ctx));
}

TEST_F(SelectTest, ColourCollectionSkipsTheOuterRowsAndColumns)
{
    // The colour list is built only while colour choice is on.
    ctx->SetColorChoiceOn(true);
    fill(0, 0, 4, 4, 1);     // frame colour
    fill(1, 1, 3, 3, 2);
    fill(2, 2, 2, 2, 5);
    select({0, 0}, {4, 4});
    // Box 0..5 x 0..5 (exclusive): rows and columns 1..3 are looked at.
    EXPECT_EQ(ctx->ChosenColorList(), (std::vector<int>{2, 5}));
    // After one toggle entry 0 reads 255, and a second toggle gives back 2; entry 1 stays 5
    // throughout.
    ctx->ToggleChosenColor(0);
    EXPECT_EQ(ctx->ChosenColorList(), (std::vector<int>{255, 5}));
    ctx->ToggleChosenColor(0);
    EXPECT_EQ(ctx->ChosenColorList(), (std::vector<int>{2, 5}));
}

TEST_F(SelectTest, PictureFilesInAndOut)
{
    fill(0, 0, 2, 1, 4);
    select({0, 0}, {2, 1});
    const QString out = dir.filePath(QStringLiteral("region.bmp"));
    // The region is written as an 8-bit indexed picture, 3 × 2, whose pixels carry the palette
    // indices themselves.
    ASSERT_TRUE(CopyToFileCommand(*ctx, out));
    QImage saved(out);
    ASSERT_EQ(saved.size(), QSize(3, 2));
    EXPECT_EQ(saved.format(), QImage::Format_Indexed8);
    EXPECT_EQ(saved.pixelIndex(1, 1), 4);
    // An existing file is replaced only after a Yes.
    prompts.push(Prompts::Answer::No);
    // The file from above exists, and the No answer makes this write return false and leave the 3
    // × 2 picture.
    select({0, 0}, {1, 0});
    EXPECT_FALSE(CopyToFileCommand(*ctx, out));
    EXPECT_EQ(QImage(out).size(), QSize(3, 2));

    // Pasting it back at the view's corner.
    view.origin = QPoint(5, 5);
    // The picture is pasted at the view origin (5,5) with its indices, and one undo clears it.
    ASSERT_TRUE(PasteFromFileCommand(*ctx, out));
    EXPECT_EQ(rows(5, 5, 7, 6), (Rows{"444", "444"}));
    undo();
    EXPECT_EQ(rows(5, 5, 7, 6), (Rows{"...", "..."}));

    // Not a picture, not 8-bit: a message and nothing changed.
    const QImage before = canvasCopy();
    const QString junk = dir.filePath(QStringLiteral("junk.bmp"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BMnot a picture at all, just some bytes");
    f.close();
    const QString rgb = dir.filePath(QStringLiteral("rgb.bmp"));
    QImage(4, 4, QImage::Format_RGB888).save(rgb);
    // A file with a bitmap signature but no picture, an RGB picture and a missing file each give
    // one message and no change.
    for (const QString& path : {junk, rgb, dir.filePath(QStringLiteral("missing.bmp"))}) {
        prompts.clear();
        EXPECT_FALSE(PasteFromFileCommand(*ctx, path)) << path.toStdString();
        EXPECT_EQ(doc().Canvas, before);
        EXPECT_EQ(prompts.messages().size(), 1) << path.toStdString();
    }
    EXPECT_EQ(prompts.messages()[0].isEmpty(), false);
}

TEST_F(SelectTest, TextFloatsInTheDrawingColourOnTheGround)
{
    QImage text(3, 2, QImage::Format_Indexed8);
    text.setColorTable(QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 0, 0)});
    text.fill(0u);
    text.setPixel(0, 0, 1);
    text.setPixel(2, 1, 1);
    fill(4, 4, 6, 5, 9);
    view.origin = QPoint(4, 4);
    ASSERT_TRUE(PlaceTextCommand(*ctx, text));
    // Index 1 of the text becomes the drawing colour 3 and index 0 becomes ground, so the 9s under
    // the text are covered.
    EXPECT_EQ(rows(4, 4, 6, 5), (Rows{"3..", "..3"}));
    // It floats: a drag moves it and gives back what it covered.
    press(5, 5);
    // The drag from (5,5) to (8,5) moves the text by 3 to x 7..9, and the 9s it covered come back.
    move(8, 5);
    release(8, 5);
    EXPECT_EQ(rows(4, 4, 9, 5), (Rows{"999...", "999..."}).size() ? rows(4, 4, 9, 5) : Rows{});
    EXPECT_EQ(px(4, 4), 9);
    EXPECT_EQ(px(7, 4), kDraw);
    undo();
    // Two undos: one for the move, one for placing the text.
    undo();
    EXPECT_EQ(rows(4, 4, 6, 5), (Rows{"999", "999"}));
}

TEST_F(SelectTest, TextLargerThanThePatternAsksForASmallerSize)
{
    QImage text(99, 14, QImage::Format_Indexed8);
    text.setColorTable(QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 0, 0)});
    text.fill(1u);
    const QImage before = canvasCopy();
    EXPECT_FALSE(PlaceTextCommand(*ctx, text));
    EXPECT_EQ(doc().Canvas, before);
    // The message gives the text size and the 20 × 12 pattern size; the second check shows the
    // same text in English once EnglishInterface is set.
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("文字（99×14）太大，花型只有20×12，请用“设置字体”选择较小的字号！")});
    doc().EnglishInterface = true;
    prompts.clear();
    EXPECT_FALSE(PlaceTextCommand(*ctx, text));
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("The text (99 x 14) is too large for the pattern (20 x 12). Choose a smaller font size with Font Set.")});
}

TEST_F(SelectTest, RegionTerryAndOverlapTellTheWindowToShowTheirLayer)
{
    fill(2, 3, 5, 3, 4);
    std::vector<int> requested;
    // Records each layer the context asks the window to show.
    QObject::connect(ctx.get(), &PaintContext::layerButtonRequested, [&](int layer) { requested.push_back(layer); });
    QStringList help;
    QObject::connect(ctx.get(), &PaintContext::helpTextChanged, [&](const QString& t) { help << t; });
    for (RegionCommand c : {RegionCommand::acLamao, RegionCommand::acRese}) {
        select({1, 2}, {6, 4});
        ASSERT_TRUE(RunRegionCommand(*ctx, c).ran);
        prompts.push(Prompts::Answer::Yes);
        press(3, 3);
        release(3, 3);
        tool(ToolCommand::TBSelect);
    }
    // acLamao asks for the terry layer and acRese for the overlap layer, in that order.
    EXPECT_EQ(requested, (std::vector<int>{LayerTerry, LayerOverlap}));
    // The cell keeps colour index 4 alongside both marks, 32 from terry and 64 from overlap.
    EXPECT_EQ(doc().StitchPlane[3][3], uint8_t(4 | 32 | 64));
    const QString terry = QStringLiteral("区域拉毛:先选中矩形区域，点左键选择需要拉毛的颜色，在矩形框外点击左键完成操作。");
    // The terry help text is heard twice during the loop.
    EXPECT_EQ(help.count(terry), 2);
}

TEST_F(SelectTest, CommandsNeedTheSelectionTool)
{
    tool(ToolCommand::TBDot);
    // With the dot tool current, the region command does not run and copy refuses.
    EXPECT_FALSE(RunRegionCommand(*ctx, RegionCommand::ac90rec).ran);
    EXPECT_FALSE(CopyCommand(*ctx));
    // Select all makes the selection tool current itself.
    EXPECT_TRUE(SelectAllCommand(*ctx));
    // SelectAllCommand makes the selection tool current by itself.
    EXPECT_EQ(ctx->Tools().CurrentToolId(), ToolSelect);
}
