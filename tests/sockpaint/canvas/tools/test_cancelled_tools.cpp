// Tools in situations the main tool tests leave out: commands that cancel a
// tool which stays current (undo, redo, a locked switch), and strokes that
// start in the control columns. Each must keep drawing the right cells in the
// right colour and must not trip over points a cancel cleared.
#include "ToolTestFixture.h"

TEST_F(ToolTest, EraserStillErasesAfterUndoAndRedo)
{
    tool(ToolCommand::Eraser);
    for (auto step : {&UndoCommand, &RedoCommand}) {
        for (int x = 3; x <= 6; ++x)
            doc().Canvas.setPixel(x, 3, 5);
        press(3, 3);
        release(3, 3);
        step(*ctx);   // cancels the eraser, which stays current
        for (int x = 3; x <= 6; ++x)
            doc().Canvas.setPixel(x, 3, 5);
        press(3, 3);
        move(6, 3);
        release(6, 3);
        for (int x = 3; x <= 6; ++x)
            EXPECT_EQ(px(x, 3), bg()) << "x " << x;
        EXPECT_TRUE(cellsOf(kDraw).empty());
    }
}

TEST_F(ToolTest, EraserButtonUnderALockedSwitchLeavesTheToolDrawing)
{
    tool(ToolCommand::TBLine);
    ctx->ToolSwitchLocked = true;
    RunToolCommand(*ctx, ToolCommand::Eraser);
    ctx->ToolSwitchLocked = false;
    ASSERT_EQ(ctx->Tools().CurrentToolId(), ToolLine);
    EXPECT_FALSE(ctx->Paint().EraserMode());
    drag({2, 2}, {6, 2});
    press(15, 9);   // commits the line
    EXPECT_EQ(cellsOf(kDraw), (std::set<std::pair<int, int>>{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}));
}

TEST_F(ToolTest, DragGoingOnAfterUndoIsHarmless)
{
    // Undo (Ctrl+Z) while the button is still held: the rest of the drag
    // neither raises an error nor draws, and the next press starts afresh.
    const ToolCommand shapes[] = {ToolCommand::TBLine, ToolCommand::TBHorVerLine, ToolCommand::TBRectangle,
                                  ToolCommand::TBEllipse, ToolCommand::TBCircle, ToolCommand::TBBezier,
                                  ToolCommand::TBPolygon};
    for (ToolCommand c : shapes) {
        tool(c);
        press(2, 2);
        move(5, 5);
        UndoCommand(*ctx);
        move(7, 6);
        release(7, 6);
        EXPECT_TRUE(prompts.calls.empty()) << int(c) << " " << (prompts.calls.empty() ? QString() : prompts.calls[0].text).toStdString();
        EXPECT_TRUE(cellsOf(kDraw).empty()) << int(c);
        EXPECT_EQ(ctx->Tools().CurrentTool()->Points->PointCount(), 0) << int(c);
        prompts.calls.clear();
    }
    tool(ToolCommand::TBLine);
    drag({1, 1}, {4, 1});
    press(15, 9);
    EXPECT_EQ(cellsOf(kDraw), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

TEST_F(ToolTest, StrokesPressedInTheControlColumnsStartThere)
{
    // Pattern 20 wide: columns 20..35 are control columns. Their usual 100 is
    // protected, so the cells under the stroke get another control code first.
    for (int y = 0; y < 12; ++y)
        doc().Canvas.setPixel(23, y, 7);
    doc().Canvas.setPixel(19, 2, 5);
    tool(ToolCommand::TBDot);
    press(23, 2);
    move(23, 5);
    release(23, 5);
    for (int y = 2; y <= 5; ++y)
        EXPECT_EQ(px(23, y), kDraw) << "row " << y;
    EXPECT_TRUE(cellsOf(kDraw).empty());   // nothing in the stitch area
    EXPECT_EQ(px(19, 2), 5);

    // The eraser leaves control cells alone and must not reach the last
    // stitch column either.
    doc().Canvas.setPixel(19, 7, 5);
    tool(ToolCommand::Eraser);
    press(23, 7);
    move(23, 9);
    release(23, 9);
    EXPECT_EQ(px(19, 7), 5);
    EXPECT_EQ(px(23, 8), 7);
}
