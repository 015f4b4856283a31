// The document's edit path and where "modified" comes from: the position of
// the undo history against the saved position, through the real tools.
#include "ToolTestFixture.h"

#include "sockpaint/canvas/tools/SelectTool.h"

namespace {

class EditPathTest : public ToolTest {
protected:
    bool modified() { return doc().DocumentModified; }
    // A pencil dot: one undo step that changes the pattern.
    void dot(int x, int y)
    {
        tool(ToolCommand::TBDot);
        press(x, y);
        release(x, y);
    }
    void save() { doc().SetModified(false); }   // what a successful save does
    void undo() { UndoCommand(*ctx); }
    void redo() { RedoCommand(*ctx); }
    struct History {
        int cursor, top;
        bool canUndo, canRedo;
        bool operator==(const History&) const = default;
    };
    History history()
    {
        TUndoManager& u = ctx->Undo();
        return {u.UndoCursor(), u.UndoTop(), u.CanUndo(), u.CanRedo()};
    }
};

} // namespace

TEST_F(EditPathTest, ASelectionClickIsNoChangeButMovingTheSelectedContentIs)
{
    dot(3, 3);
    save();
    tool(ToolCommand::TBSelect);
    press(5, 5);
    release(5, 5);
    EXPECT_TRUE(ctx->Undo().CanUndo());   // the step is still taken
    EXPECT_FALSE(modified());
    press(8, 8);   // a second click
    release(8, 8);
    EXPECT_FALSE(modified());
    // Undoing the empty steps stays at the saved content.
    undo();
    EXPECT_FALSE(modified());
    redo();
    EXPECT_FALSE(modified());

    tool(ToolCommand::TBSelect);
    press(2, 2);
    move(4, 4);
    release(4, 4);
    press(3, 3);   // drag the selected dot two cells right
    move(5, 3);
    release(5, 3);
    ASSERT_EQ(px(5, 3), kDraw);
    EXPECT_TRUE(modified());
}

TEST_F(EditPathTest, ModifiedFollowsTheHistoryAgainstTheSavedPosition)
{
    EXPECT_FALSE(modified());   // a new pattern
    dot(1, 1);
    EXPECT_TRUE(modified());
    undo();
    EXPECT_FALSE(modified()) << "undo back to the new pattern";
    redo();
    EXPECT_TRUE(modified()) << "redo away from it";

    dot(2, 1);
    save();
    EXPECT_FALSE(modified());
    undo();
    EXPECT_TRUE(modified());
    undo();
    EXPECT_TRUE(modified());
    redo();
    redo();
    EXPECT_FALSE(modified()) << "redo back to the saved state";

    // Branching after an undo drops the saved state from the history for good.
    undo();
    dot(7, 7);
    EXPECT_TRUE(modified());
    undo();
    EXPECT_TRUE(modified());
    redo();
    EXPECT_TRUE(modified());
    save();
    EXPECT_FALSE(modified());
}

TEST_F(EditPathTest, ASavedStateThatFellOffTheHistoryStaysModified)
{
    save();
    for (int i = 0; i < TUndoManager::MaxSnapshots + 2; ++i)
        dot(i % 20, i / 20);
    while (ctx->Undo().CanUndo())
        undo();
    EXPECT_NE(px(0, 0), bg());   // the first dots are out of reach
    EXPECT_TRUE(modified());

    // At the edge: saved at the oldest state undo still reaches.
    newDocument(20, 12);
    for (int i = 0; i < TUndoManager::MaxSnapshots; ++i)
        dot(i, 0);
    while (ctx->Undo().CanUndo())
        undo();
    save();
    while (ctx->Undo().CanRedo())
        redo();
    EXPECT_TRUE(modified());
    while (ctx->Undo().CanUndo())
        undo();
    EXPECT_FALSE(modified());
}

TEST_F(EditPathTest, AnEditIsOneNamedStepThatTellsTheViewsOnce)
{
    std::vector<QRect> told;
    QObject::connect(&doc(), &PatternDocument::contentsChanged, &doc(), [&](const QRect& r) { told.push_back(r); });
    const bool done = doc().Edit(QStringLiteral("Two cells"), QRect(2, 3, 2, 1), [](PatternDocument& d) {
        d.Canvas.scanLine(3)[2] = 5;
        d.Canvas.scanLine(3)[3] = 5;
        return true;
    });
    ASSERT_TRUE(done);
    EXPECT_EQ(told, std::vector<QRect>{QRect(2, 3, 2, 1)});
    // The canvas view repaints those cells; an edit of unnamed cells repaints everything.
    EXPECT_EQ(view.invalidated, QVector<QRect>{QRect(2, 3, 2, 1)});
    const int renders = view.fullRenders;
    ASSERT_TRUE(doc().Edit(QStringLiteral("Everything"), QRect(), [](PatternDocument& d) {
        d.Canvas.scanLine(0)[0] = 6;
        return true;
    }));
    EXPECT_EQ(view.fullRenders, renders + 1);
    undo();
    EXPECT_EQ(px(0, 0), bg());
    EXPECT_TRUE(modified());
    EXPECT_EQ(ctx->Undo().UndoCursor(), 1);
    EXPECT_EQ(ctx->Undo().StepName(1), QStringLiteral("Two cells"));
    undo();
    EXPECT_EQ(px(2, 3), bg());
    EXPECT_FALSE(modified());
}

TEST_F(EditPathTest, ARefusedChangeLeavesDocumentAndHistoryAsTheyWere)
{
    // Three shapes of history: fresh after changes, after an undo (redo
    // offered), and full (the next step drops the oldest).
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE(shape);
        newDocument(20, 12);
        const int steps = shape == 2 ? TUndoManager::MaxSnapshots : 3;
        for (int i = 0; i < steps; ++i)
            dot(i % 20, 1 + i / 20);
        save();
        if (shape == 1)
            undo();
        doc().ComposeLayer();   // the planes as a snapshot holds them
        const QImage canvas = doc().Canvas.copy();
        const Plane stitches = doc().StitchPlane;
        const History before = history();
        const bool wasModified = modified();
        int told = 0;
        QObject ctxObj;
        QObject::connect(&doc(), &PatternDocument::contentsChanged, &ctxObj, [&] { ++told; });

        const bool done = doc().Edit(QStringLiteral("Refused"), QRect(), [](PatternDocument& d) {
            d.Canvas.fill(7u);
            d.StitchPlane[0][0] = 9;
            return false;
        });
        EXPECT_FALSE(done);
        EXPECT_EQ(doc().Canvas, canvas);
        EXPECT_TRUE(doc().StitchPlane == stitches);
        EXPECT_EQ(modified(), wasModified);
        if (shape == 2) {
            // The oldest state is gone, but undo reaches as far as before:
            // undo from a full history drops it as well.
            EXPECT_EQ(history().top, TUndoManager::MaxSnapshots);
            EXPECT_FALSE(history().canRedo);
        } else {
            EXPECT_EQ(history(), before);
        }
        int undone = 0;
        while (ctx->Undo().CanUndo() && undone < 30) {
            undo();
            ++undone;
        }
        EXPECT_EQ(undone, shape == 0 ? 3 : shape == 1 ? 2 : TUndoManager::MaxSnapshots - 1);
        while (ctx->Undo().CanRedo())
            redo();
        EXPECT_EQ(px((steps - 1) % 20, 1 + (steps - 1) / 20), kDraw);
        EXPECT_FALSE(modified()) << "back at the saved state";
    }
}

TEST_F(EditPathTest, AnEditFromACommandFirstDrawsThePendingShape)
{
    tool(ToolCommand::TBLine);
    press(1, 1);
    move(6, 1);
    release(6, 1);   // still an outline
    ASSERT_EQ(px(3, 1), bg());
    ASSERT_TRUE(doc().Edit(QStringLiteral("Dot"), QRect(), [](PatternDocument& d) {
        d.Canvas.scanLine(5)[5] = 4;
        return true;
    }));
    EXPECT_EQ(px(3, 1), kDraw);
    undo();   // the dot
    EXPECT_EQ(px(5, 5), bg());
    EXPECT_EQ(px(3, 1), kDraw);
    undo();   // the line
    EXPECT_EQ(px(3, 1), bg());
}

TEST_F(EditPathTest, ASettingChangedInsideAnEditIsOneStepUndoneBackToUnmodified)
{
    const std::array<uint8_t, 8> heel{0, 1, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(doc().Edit(QStringLiteral("Heel settings"), QRect(), [&](PatternDocument& d) {
        d.SetHeelSettings(heel);
        return true;
    }));
    EXPECT_TRUE(modified());
    EXPECT_EQ(doc().HeelParams[0], 1);
    undo();
    EXPECT_EQ(doc().HeelParams[1], 0);
    EXPECT_FALSE(modified());
    redo();
    EXPECT_EQ(doc().HeelParams[1], 1);
    EXPECT_TRUE(modified());

    // Outside an edit the same setter is a change no step holds: undo can
    // no longer reach the saved state.
    save();
    doc().SetHeelSettings(std::array<uint8_t, 8>{});
    EXPECT_TRUE(modified());
    undo();
    EXPECT_TRUE(modified());
}

TEST_F(EditPathTest, AStrokeOfSeveralMovesIsOneNamedStepUndoneWhole)
{
    save();
    const QImage start = doc().Canvas.copy();
    const History before = history();
    std::vector<QRect> told;
    QObject::connect(&doc(), &PatternDocument::contentsChanged, [&told](const QRect& r) { told.push_back(r); });
    tool(ToolCommand::TBDot);
    press(2, 2);
    move(6, 2);
    move(6, 5);
    move(3, 7);
    EXPECT_TRUE(told.empty()) << "the stroke is told once, at its end";
    release(3, 7);
    ASSERT_EQ(px(4, 2), kDraw);
    ASSERT_EQ(px(6, 4), kDraw);
    EXPECT_EQ(history().cursor, before.cursor + 1);
    EXPECT_EQ(ctx->Undo().StepName(history().cursor), QStringLiteral("Pencil"));
    EXPECT_TRUE(modified());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains(QRect(QPoint(2, 2), QPoint(6, 7)))) << "the stroke's bounding cells";

    undo();
    EXPECT_EQ(doc().Canvas, start) << "undo takes the whole stroke back";
    EXPECT_EQ(history().cursor, before.cursor);
    EXPECT_FALSE(modified());
    redo();
    EXPECT_EQ(px(4, 2), kDraw);
    EXPECT_EQ(px(6, 4), kDraw);
    EXPECT_TRUE(modified());
}

TEST_F(EditPathTest, AStrokeThatChangesNoCellIsAStepButNoChange)
{
    // A line of the drawing colour, saved; then strokes over it that leave
    // every cell as it was: the pencil over the same colour, the eraser over
    // the ground.
    tool(ToolCommand::TBDot);
    press(2, 3);
    move(9, 3);
    release(9, 3);
    save();
    const QImage saved = doc().Canvas.copy();

    struct Case {
        ToolCommand tool;
        QPoint from, to;
    };
    const Case cases[] = {
        {ToolCommand::TBDot, {3, 3}, {8, 3}},
        {ToolCommand::Eraser, {2, 8}, {9, 8}},
    };
    for (const Case& c : cases) {
        tool(c.tool);
        const int cursor = history().cursor;
        drag(c.from, c.to);
        EXPECT_EQ(doc().Canvas, saved) << int(c.tool);
        EXPECT_EQ(history().cursor, cursor + 1) << int(c.tool) << ": the snapshot is still taken at the press";
        EXPECT_FALSE(modified()) << int(c.tool);
    }
    undo();
    undo();
    EXPECT_FALSE(modified()) << "undoing the empty strokes stays at the saved content";

    // A stroke that does change a cell is a change again.
    redo();
    redo();
    tool(ToolCommand::TBDot);
    drag({8, 3}, {8, 4});
    EXPECT_TRUE(modified());
}

TEST_F(EditPathTest, ACancelledStrokeLeavesDocumentAndHistoryAsTheyWere)
{
    for (ToolCommand c : {ToolCommand::TBDot, ToolCommand::Eraser}) {
        newDocument(20, 12);
        tool(ToolCommand::TBDot);
        drag({1, 1}, {1, 9});   // something for the eraser to take
        save();
        const QImage start = doc().Canvas.copy();
        const History before = history();

        tool(c);
        press(0, 5);
        move(5, 5);
        move(5, 8);
        ASSERT_NE(doc().Canvas, start) << int(c) << ": the stroke draws while it goes";
        ctx->Tools().CurrentTool()->Cancel();   // what Esc does
        release(5, 8);
        EXPECT_EQ(doc().Canvas, start) << int(c);
        EXPECT_EQ(history(), before) << int(c);
        EXPECT_FALSE(modified()) << int(c);

        // The next stroke is a step of its own again.
        drag({3, 2}, {6, 2});
        EXPECT_EQ(history().cursor, before.cursor + 1) << int(c);
        undo();
        EXPECT_EQ(doc().Canvas, start) << int(c);
    }
}

TEST_F(EditPathTest, ADragOfTheSelectionIsOneStepFromItsFirstMoveToItsRelease)
{
    dot(3, 3);
    save();
    tool(ToolCommand::TBSelect);
    press(2, 2);
    move(4, 4);
    release(4, 4);
    const QImage selected = doc().Canvas.copy();
    const int cursor = history().cursor;
    press(3, 3);
    move(5, 3);
    move(7, 4);
    move(8, 6);
    release(8, 6);
    ASSERT_EQ(px(8, 6), kDraw);
    EXPECT_EQ(history().cursor, cursor + 1);
    EXPECT_EQ(ctx->Undo().StepName(history().cursor), QStringLiteral("Drag selection"));
    EXPECT_TRUE(modified());
    undo();
    EXPECT_EQ(doc().Canvas, selected) << "undo takes the whole drag back";
}
