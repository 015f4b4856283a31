// The registry, tool switching and the tool commands' common steps.
#include "ToolTestFixture.h"

#include "sockpaint/canvas/tools/SelectTool.h"
#include "sockpaint/canvas/tools/WeaveTool.h"

#include <set>
#include <stdexcept>
#include <typeinfo>

// The sixteen tools are listed in id order 1 to 16, the empty tool is current at the start, and
// FindTool throws std::logic_error naming an unknown id.
TEST_F(ToolTest, RegistryHoldsTheSixteenToolsByIdWithTheEmptyToolCurrent)
{
    std::vector<int> ids;
    for (const auto& t : ctx->Tools().Tools())
        ids.push_back(t->ToolId);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(ctx->Tools().CurrentToolId(), ToolNone);
    try {
        ctx->Tools().FindTool(99);
        FAIL() << "no error for an unknown id";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Wrong ToolID 99");
    }
}

// Choosing the rectangle again while it is current keeps its two points and the preview shown.
TEST_F(ToolTest, ChoosingTheCurrentToolAgainKeepsItsShape)
{
    tool(ToolCommand::TBRectangle);
    drag({2, 2}, {8, 6});
    ASSERT_EQ(ctx->Tools().CurrentTool()->Points->PointCount(), 2);
    tool(ToolCommand::TBRectangle);
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->PointCount(), 2);
    EXPECT_FALSE(view.preview.isEmpty());
}

TEST_F(ToolTest, SwitchingToolsDrawsThePendingShapeAndResetsProtectedColours)
{
    tool(ToolCommand::TBLine);
    press(1, 1);
    move(9, 5);
    ASSERT_FALSE(view.preview.isEmpty());
    // Index 7 is protected only so the switch can be seen to drop it.
    ctx->Colors().AddProtected(7);
    tool(ToolCommand::TBEllipse);
    // Switching clears both the view's preview and the preview overlay.
    EXPECT_TRUE(view.preview.isEmpty());
    EXPECT_TRUE(ctx->Operations().PreviewOverlay().IsEmpty());
    // What was shown is kept: the line is drawn in, as one undo step.
    EXPECT_GE(cellsOf(kDraw).size(), 9u);
    EXPECT_TRUE(ctx->Undo().CanUndo());
    EXPECT_FALSE(ctx->Colors().IsProtected(7));
    EXPECT_TRUE(ctx->Colors().IsProtected(100));
    EXPECT_TRUE(ctx->Colors().IsProtected(255));
    // After the switch exactly indices 100 and 255 are protected.
    EXPECT_EQ(ctx->Colors().ProtectedCount(), 2);
}

TEST_F(ToolTest, LockedSwitchingChangesNothing)
{
    tool(ToolCommand::TBDot);
    ctx->ToolSwitchLocked = true;
    // While ToolSwitchLocked is set, SetCurrentTool leaves the dot tool current.
    ctx->Tools().SetCurrentTool(ToolLine);
    EXPECT_EQ(ctx->Tools().CurrentToolId(), ToolDot);
}

TEST_F(ToolTest, WithoutADocumentEveryToolButtonOnlyAsks)
{
    doc().DocumentOpen = false;
    for (const ToolDescriptor& info : ToolDescriptors()) {
        // Only descriptors with a tool-box button are tried.
        if (!HasToolButton(info))
            continue;
        prompts.clear();
        EXPECT_FALSE(RunToolCommand(*ctx, info.command)) << info.objectName;
        // Each button gives exactly one prompt, with the same caption and text, and runs nothing.
        ASSERT_EQ(prompts.calls.size(), 1u) << info.objectName;
        EXPECT_EQ(prompts.calls[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(prompts.calls[0].text, QStringLiteral("请先打开文件或新建花型！"));
    }
    // And presses on the canvas are ignored.
    ctx->Tools().SetCurrentTool(ToolDot);
    press(3, 3);
    // With the dot tool current and no document, the press leaves the cell as ground.
    EXPECT_EQ(px(3, 3), bg());
}

TEST_F(ToolTest, CommandsSetModeCursorAndHelp)
{
    QString help;
    QObject::connect(ctx.get(), &PaintContext::helpTextChanged, [&](const QString& t) { help = t; });
    struct Case {
        ToolCommand c;
        int tool;
        int mode;
        int cursor;
        bool frame;
    };
    // Each command sets the current tool, canvas mode, cursor and whether the selection frame
    // shows; the mode commands leave the empty tool current.
    const Case cases[] = {
        {ToolCommand::TBMove, ToolNone, cmHand, crPointingHand, true}, {ToolCommand::TBpick, ToolNone, cmPick, crPick, true},
        {ToolCommand::TBFill, ToolNone, cmFill, crFill, true},  {ToolCommand::TBChangeColor, ToolNone, cmChangeColor, crKeep, true},
        {ToolCommand::TBDot, ToolDot, cmNone, crPen, true},     {ToolCommand::TBLine, ToolLine, cmNone, crCross, false},
        {ToolCommand::TBBezier, ToolBezier, cmNone, crArrow, false}, {ToolCommand::TBRectangle, ToolRect, cmNone, crRectangle, true},
        {ToolCommand::Eraser, ToolClear, cmNone, crPick, true},   {ToolCommand::TBEllipse, ToolEllipse, cmNone, crEllipse, true},
        {ToolCommand::TBPolygon, ToolPolygon, cmNone, crKeep, true},
    };
    for (const Case& k : cases) {
        tool(k.c);
        EXPECT_EQ(ctx->Tools().CurrentToolId(), k.tool);
        EXPECT_EQ(ctx->CanvasMode, k.mode);
        EXPECT_EQ(view.cursor, k.cursor);
        EXPECT_EQ(ctx->ShowSelectionFrame, k.frame);
    }
    tool(ToolCommand::TBDot);
    EXPECT_EQ(help, QStringLiteral("画点：在图像中拖动指针可随意画点线，调整线宽可改变画笔宽度。"));
    doc().EnglishInterface = true;
    // With EnglishInterface set the help text switches to English.
    tool(ToolCommand::TBpick);
    EXPECT_EQ(help, QStringLiteral("Pick color"));
    EXPECT_EQ(CursorFileName(crFill), QStringLiteral("Fill.png"));
    EXPECT_EQ(CursorFileName(crEraser), QStringLiteral("Eraser.png"));
    // crKeep has no cursor file.
    EXPECT_TRUE(CursorFileName(crKeep).isEmpty());
}

TEST_F(ToolTest, HandleHitTestUsesThePressPixelAndTheBox)
{
    tool(ToolCommand::TBEllipse);   // exact box
    drag({4, 4}, {10, 8});
    TAbstractTool* t = ctx->Tools().CurrentTool();
    view.pressPixel = view.pixelOf({10, 8});
    // Hit codes as checked here: 1 for the second corner, 0 for the first, -1 inside the box, -2
    // outside, -3 once Cancel has dropped the shape.
    EXPECT_EQ(t->HitTest({10, 8}), 1);
    view.pressPixel = view.pixelOf({4, 4});
    EXPECT_EQ(t->HitTest({4, 4}), 0);
    // Pixel on the square's edge is no hit.
    view.pressPixel = QPoint(4 * view.zoom, 4 * view.zoom);
    EXPECT_EQ(t->HitTest({4, 4}), -2);   // the exact box's left column counts as outside
    view.pressPixel = view.pixelOf({6, 6});
    EXPECT_EQ(t->HitTest({6, 6}), -1);
    view.pressPixel = view.pixelOf({15, 6});
    EXPECT_EQ(t->HitTest({15, 6}), -2);
    t->Cancel();
    EXPECT_EQ(t->HitTest({6, 6}), -3);
}

TEST_F(ToolTest, SizeQueryFollowsTheBoxMode)
{
    tool(ToolCommand::TBRectangle);   // widened box: minus 6
    drag({2, 2}, {8, 6});
    // The drag from (2,2) to (8,6) covers 8 − 2 + 1 = 7 columns and 6 − 2 + 1 = 5 rows, for both
    // box modes.
    EXPECT_EQ(ctx->Tools().CurrentTool()->GetSize(), QPoint(7, 5));
    tool(ToolCommand::TBEllipse);     // exact box
    drag({2, 2}, {8, 6});
    EXPECT_EQ(ctx->Tools().CurrentTool()->GetSize(), QPoint(7, 5));
    EXPECT_EQ(ctx->Tools().CurrentTool()->SizeText(), QStringLiteral("7 × 5"));
    tool(ToolCommand::TBDot);
    // The dot tool has no box and reports 0 × 0.
    EXPECT_EQ(ctx->Tools().CurrentTool()->GetSize(), QPoint(0, 0));
}

TEST_F(ToolTest, TheTableIsTheOnlySourceOfButtonsAndTools)
{
    // Button names are unique (translations and tests find them by name), and
    // the registry holds, under each entry's id, the tool its factory makes.
    std::set<std::string> names;
    for (const ToolDescriptor& d : ToolDescriptors()) {
        EXPECT_TRUE(names.insert(d.objectName).second) << d.objectName;
        // ToolDescriptorOf must return the table entry itself, not an equal copy.
        EXPECT_EQ(&ToolDescriptorOf(d.command), &d);
        TAbstractTool& registered = ctx->Tools().FindTool(d.toolId);
        if (d.make) {
            const std::unique_ptr<TAbstractTool> made = d.make(*ctx, d.toolId);
            // typeid of the dereferenced tool gives its dynamic type, so the registered tool must
            // be of the class the factory builds.
            EXPECT_EQ(typeid(registered), typeid(*made)) << d.objectName;
        }
        EXPECT_EQ(registered.ToolId, d.toolId);
    }
    // Ids no entry makes hold the empty tool.
    for (int id : {ToolCurve, ToolBSpline, ToolText, ToolNone})
        EXPECT_EQ(typeid(ctx->Tools().FindTool(id)), typeid(TNoneTool)) << id;
    // The selection tool is registered under ToolSelect.
    EXPECT_EQ(typeid(ctx->Tools().FindTool(ToolSelect)), typeid(TSelectTool));
    // The pattern tool has no tool-box button but is registered all the same.
    EXPECT_EQ(typeid(ctx->Tools().FindTool(ToolWeave)), typeid(TWeaveTool));
    // The keys the canvas leaves to the tool follow the table.
    EXPECT_TRUE(ToolTakesMoveKeys(ToolDot));
    // Dot and polygon take the move keys; line and the empty tool leave them to the canvas.
    EXPECT_TRUE(ToolTakesMoveKeys(ToolPolygon));
    EXPECT_FALSE(ToolTakesMoveKeys(ToolLine));
    EXPECT_FALSE(ToolTakesMoveKeys(ToolNone));
}

// Commands outside the tools (colour configuration, settings dialogs) take
// their undo step through the context: the window's undo entries must hear of it.
TEST_F(ToolTest, EveryUndoStepTellsWhetherUndoIsPossible)
{
    std::vector<std::pair<bool, bool>> heard;
    // Collects every undo and redo pair the context sends.
    QObject::connect(ctx.get(), &PaintContext::undoStateChanged,
                     [&heard](bool canUndo, bool canRedo) { heard.emplace_back(canUndo, canRedo); });
    ASSERT_FALSE(ctx->Undo().CanUndo());
    ctx->SaveUndoState();
    ASSERT_FALSE(heard.empty());
    // One SaveUndoState makes undo possible and redo not, and the last signal says so.
    EXPECT_EQ(heard.back(), std::make_pair(true, false));
}
