// Press/move/release sequences of every drawing tool, checked cell by cell.
#include "ToolTestFixture.h"

using Cells = std::set<std::pair<int, int>>;

TEST_F(ToolTest, PencilPressPlotsOnePixelAndDragDrawsTheLine)
{
    tool(ToolCommand::TBDot);
    view.fullRenders = 0;
    ctx->SetLineWidth(3);   // a press never uses the pen width
    press(2, 2);
    EXPECT_EQ(cellsOf(kDraw), (Cells{{2, 2}}));
    EXPECT_TRUE(doc().DocumentModified);
    release(2, 2);

    ctx->SetLineWidth(1);
    press(0, 5);
    move(5, 7);
    release(5, 7);
    const Cells line{{0, 5}, {1, 5}, {2, 6}, {3, 6}, {4, 7}, {5, 7}};
    Cells got = cellsOf(kDraw);
    got.erase({2, 2});
    EXPECT_EQ(got, line);
    // Only the changed cells were refreshed, never the whole view.
    EXPECT_EQ(view.fullRenders, 0);
    ASSERT_FALSE(view.invalidated.isEmpty());
    EXPECT_TRUE(view.invalidated.last().contains(QPoint(5, 7)));

    // The right button draws the background.
    press(2, 2, TMouseButton::Right);
    EXPECT_EQ(px(2, 2), bg());
}

TEST_F(ToolTest, PencilKeysExtendTheStrokeOneUndoStepEach)
{
    tool(ToolCommand::TBDot);
    press(5, 5);
    release(5, 5);
    int key = VK_RIGHT;
    CanvasKeyDown(*ctx, key);
    key = VK_NUMPAD3;   // right and down
    CanvasKeyDown(*ctx, key);
    EXPECT_EQ(cellsOf(kDraw), (Cells{{5, 5}, {6, 5}, {7, 6}}));
    EXPECT_EQ(view.pointerCells.last(), QPoint(7, 6));

    // A key that moves nothing takes no snapshot (Ctrl+Z must still undo the last key).
    const int top = ctx->Undo().UndoTop();
    key = 'Z';
    CanvasKeyDown(*ctx, key);
    EXPECT_EQ(ctx->Undo().UndoTop(), top);

    UndoCommand(*ctx);
    EXPECT_EQ(cellsOf(kDraw), (Cells{{5, 5}, {6, 5}}));
    UndoCommand(*ctx);
    EXPECT_EQ(cellsOf(kDraw), (Cells{{5, 5}}));
    RedoCommand(*ctx);
    RedoCommand(*ctx);
    EXPECT_EQ(cellsOf(kDraw), (Cells{{5, 5}, {6, 5}, {7, 6}}));
}

TEST_F(ToolTest, ProtectedColoursSurviveThePencil)
{
    tool(ToolCommand::TBDot);
    // Control columns (100) are protected after every tool command.
    const int cx = doc().PatternWidth + 2;
    press(cx, 3);
    EXPECT_EQ(px(cx, 3), 100);
    // A protected drawing colour plots nothing.
    ctx->Colors().AddProtected(kDraw);
    press(4, 4);
    EXPECT_EQ(px(4, 4), bg());
}

TEST_F(ToolTest, LineIsPreviewedThenCommittedByThePressOutside)
{
    tool(ToolCommand::TBLine);
    press(0, 0);
    move(5, 2);
    release(5, 2);
    // Preview only: the bitmap is untouched, the overlay shows the line.
    EXPECT_TRUE(cellsOf(kDraw).empty());
    const Cells line{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
    Cells shown;
    for (const QPoint& p : view.preview)
        shown.insert({p.x(), p.y()});
    EXPECT_EQ(shown, line);
    EXPECT_TRUE(view.handlesShown);

    press(15, 10);   // outside the box: commit, a new line starts there
    EXPECT_EQ(cellsOf(kDraw), line);
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->PointCount(), 2);
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->Point(0), QPoint(15, 10));
    EXPECT_TRUE(ctx->Undo().CanUndo());
}

TEST_F(ToolTest, ZeroLengthLineCommitsWithoutDrawingOrSnapshot)
{
    tool(ToolCommand::TBLine);
    press(3, 3);
    release(3, 3);
    press(12, 8);
    EXPECT_TRUE(cellsOf(kDraw).empty());
    EXPECT_FALSE(ctx->Undo().CanUndo());
}

TEST_F(ToolTest, LineToolsIgnoreTheRightButtonShapesDoNot)
{
    tool(ToolCommand::TBLine);
    press(3, 3, TMouseButton::Right);
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->PointCount(), 0);
    tool(ToolCommand::TBHorVerLine);
    press(3, 3, TMouseButton::Right);
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->PointCount(), 0);
    for (ToolCommand c : {ToolCommand::TBRectangle, ToolCommand::TBEllipse, ToolCommand::TBCircle}) {
        tool(c);
        press(3, 3, TMouseButton::Right);
        EXPECT_EQ(ctx->Tools().CurrentTool()->Points->PointCount(), 2);
    }
}

TEST_F(ToolTest, HorizontalVerticalLineKeepsToTheLongerAxis)
{
    struct Case {
        QPoint to;
        QPoint expected;
    };
    const Case cases[] = {
        {{9, 5}, {9, 3}},   // dy < dx: horizontal
        {{4, 9}, {2, 9}},   // dy > dx: vertical
        {{6, 7}, {2, 7}},   // equal: vertical
    };
    tool(ToolCommand::TBHorVerLine);
    for (const Case& k : cases) {
        ctx->Tools().CurrentTool()->Cancel();
        press(2, 3);
        move(k.to.x(), k.to.y());
        release(k.to.x(), k.to.y());
        EXPECT_EQ(ctx->Tools().CurrentTool()->Points->Point(1), k.expected);
    }
    // Dragging a handle follows the same rule against the other end.
    press(2, 7);           // handle 1 (at 2,7)
    move(9, 8);
    release(9, 8);
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->Point(1), QPoint(9, 3));
}

TEST_F(ToolTest, RectangleHandleDragShiftMoveAndCommit)
{
    tool(ToolCommand::TBRectangle);
    drag({2, 2}, {5, 4});
    // Drag the corner handle (5,4) to (7,5).
    press(5, 4);
    EXPECT_EQ(ctx->Tools().CurrentTool()->ToolState, tsDragHandle);
    move(7, 5);
    release(7, 5);
    // Shift-press inside the box moves the whole shape while shift is held.
    press(4, 3, TMouseButton::Left, ssShift);
    EXPECT_EQ(ctx->Tools().CurrentTool()->ToolState, tsMoving);
    move(5, 4, ssLeft | ssShift);
    release(5, 4);
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->Point(0), QPoint(3, 3));
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->Point(1), QPoint(8, 6));
    EXPECT_TRUE(cellsOf(kDraw).empty());

    // A shift-press on a handle drags the handle, not the shape.
    press(8, 6, TMouseButton::Left, ssShift);
    EXPECT_EQ(ctx->Tools().CurrentTool()->ToolState, tsDragHandle);
    release(8, 6);

    press(18, 11);   // commit
    Cells outline;
    for (int x = 3; x <= 8; ++x) {
        outline.insert({x, 3});
        outline.insert({x, 6});
    }
    for (int y = 3; y <= 6; ++y) {
        outline.insert({3, y});
        outline.insert({8, y});
    }
    EXPECT_EQ(cellsOf(kDraw), outline);
}

TEST_F(ToolTest, ReleasingShiftEndsTheMove)
{
    tool(ToolCommand::TBRectangle);
    drag({2, 2}, {6, 6});
    press(4, 4, TMouseButton::Left, ssShift);
    move(5, 5, ssLeft);   // shift released
    EXPECT_EQ(ctx->Tools().CurrentTool()->ToolState, tsPlaced);
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->Point(0), QPoint(2, 2));
}

TEST_F(ToolTest, FilledRectangleEllipseAndCircleCommitWithUndo)
{
    ctx->SetFilled(true);
    tool(ToolCommand::TBRectangle);
    drag({1, 1}, {3, 2});
    press(15, 10);
    EXPECT_EQ(cellsOf(kDraw), (Cells{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}));
    UndoCommand(*ctx);
    EXPECT_TRUE(cellsOf(kDraw).empty());

    ctx->SetFilled(false);
    tool(ToolCommand::TBEllipse);
    drag({0, 0}, {9, 1});   // a box two rows high draws only its middle
    press(15, 10);
    EXPECT_EQ(cellsOf(kDraw), (Cells{{4, 0}, {5, 0}, {4, 1}, {5, 1}}));

    newDocument(30, 30);
    tool(ToolCommand::TBCircle);
    drag({10, 10}, {13, 14});   // radius 5: columns 5..14, rows 5..14
    press(28, 28);
    const Cells c = cellsOf(kDraw);
    ASSERT_FALSE(c.empty());
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (auto [x, y] : c) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_EQ(minX, 5);
    EXPECT_EQ(maxX, 14);
    EXPECT_EQ(minY, 5);
    EXPECT_EQ(maxY, 14);
}

TEST_F(ToolTest, BezierWithTwoPointsIsAStraightLineAndTheFifthPressCommits)
{
    tool(ToolCommand::TBBezier);
    drag({0, 0}, {5, 2});
    press(18, 11);   // outside: commit
    const Cells straight = cellsOf(kDraw);
    EXPECT_EQ(straight, (Cells{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
    UndoCommand(*ctx);
    ctx->Tools().CurrentTool()->Cancel();
    ASSERT_TRUE(cellsOf(kDraw).empty());

    drag({2, 2}, {12, 2});
    drag({6, 3}, {7, 6});   // third point (inside the box), dragged while held
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->PointCount(), 3);
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->Point(2), QPoint(7, 6));
    drag({9, 3}, {9, 4});   // fourth point
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->PointCount(), 4);
    EXPECT_TRUE(cellsOf(kDraw).empty());
    press(4, 3);            // inside with four points: commit and start anew
    EXPECT_FALSE(cellsOf(kDraw).empty());
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->PointCount(), 2);
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->Point(0), QPoint(4, 3));
}

TEST_F(ToolTest, PolygonClosesWithRightPressOrHomeAndCommitsInside)
{
    tool(ToolCommand::TBPolygon);
    auto* poly = static_cast<TDrawPolygonTool*>(ctx->Tools().CurrentTool());
    press(2, 2);
    release(2, 2);
    EXPECT_TRUE(view.preview.isEmpty());   // one vertex: no preview yet
    press(10, 2);
    release(10, 2);
    press(10, 8, TMouseButton::Right);     // two vertices: nothing
    EXPECT_FALSE(poly->PolygonClosed);
    press(10, 8);
    release(10, 8);
    EXPECT_EQ(poly->Points->PointCount(), 3);

    int key = VK_HOME;
    CanvasKeyDown(*ctx, key);
    EXPECT_TRUE(poly->PolygonClosed);
    key = VK_END;
    CanvasKeyDown(*ctx, key);
    EXPECT_FALSE(poly->PolygonClosed);
    press(2, 8, TMouseButton::Right);
    EXPECT_TRUE(poly->PolygonClosed);
    EXPECT_TRUE(cellsOf(kDraw).empty());

    press(7, 4);   // inside the closed polygon's box: commit
    EXPECT_FALSE(poly->PolygonClosed);
    EXPECT_EQ(poly->Points->PointCount(), 0);
    const Cells drawn = cellsOf(kDraw);
    EXPECT_TRUE(drawn.count({2, 2}) && drawn.count({10, 2}) && drawn.count({10, 8}));
    EXPECT_TRUE(drawn.count({6, 5}));   // on the closing edge from (10,8) back to (2,2)
    EXPECT_TRUE(view.preview.isEmpty());
}

TEST_F(ToolTest, EraserShowsTheMarkBeneathTheEditedLayer)
{
    // Colour layer with elastic shown: erasing an elastic stitch shows 128.
    doc().StitchPlane[4][6] |= 128;
    doc().ShowElastic = true;
    doc().Canvas.setPixel(6, 4, 5);
    doc().Canvas.setPixel(7, 4, 5);
    tool(ToolCommand::Eraser);
    EXPECT_TRUE(ctx->Paint().EraserMode());
    press(6, 4);
    EXPECT_EQ(px(6, 4), 128);
    move(7, 4);
    release(7, 4);
    EXPECT_EQ(px(7, 4), bg());
    tool(ToolCommand::TBDot);   // leaving the eraser ends eraser mode
    EXPECT_FALSE(ctx->Paint().EraserMode());
    press(9, 9);
    EXPECT_EQ(px(9, 9), kDraw);
}

TEST_F(ToolTest, RowToolInsertsAndDeletesRowsAndColumns)
{
    const int w = doc().PatternWidth;
    const int h = doc().PatternHeight;
    // Mark row 2 and column 3 so their moves can be followed.
    for (int x = 0; x < w; ++x)
        doc().Canvas.setPixel(x, 2, 7);
    doc().StitchPlane[2][0] = 128 | 7;   // what composing the marked row keeps anyway
    doc().StitchPlane[2][size_t(w)] = 0x55;
    doc().Canvas.setPixel(w + 1, 2, 255);

    ctx->SetLineWidth(2);
    tool(ToolCommand::Rows);
    EXPECT_EQ(ctx->RowToolCount, 2);
    ctx->RowDirection = 0;
    press(0, 1);   // insert two rows at row 1: row 2 moves to 4
    EXPECT_EQ(px(5, 4), 7);
    EXPECT_EQ(px(w + 1, 4), 255);
    EXPECT_EQ(doc().StitchPlane[4][0], 128 | 7);
    EXPECT_EQ(doc().StitchPlane[4][size_t(w)], 0x55);
    EXPECT_EQ(px(5, 1), bg());
    EXPECT_EQ(px(w, 1), 100);
    EXPECT_EQ(doc().StitchPlane[1][size_t(w)], 0);

    press(0, 1, TMouseButton::Right);   // delete them again
    EXPECT_EQ(px(5, 2), 7);
    EXPECT_EQ(doc().StitchPlane[2][0], 128 | 7);
    EXPECT_EQ(px(5, h - 1), bg());

    // Last row, three at once: blanked three times over.
    ctx->SetLineWidth(3);
    tool(ToolCommand::Rows);
    doc().Canvas.setPixel(4, h - 1, 7);
    press(4, h - 1);
    EXPECT_EQ(px(4, h - 1), bg());
    EXPECT_EQ(px(4, h - 2), bg());

    // Columns, single layer: only the picture shifts.
    ctx->SetLineWidth(1);
    tool(ToolCommand::Rows);
    ctx->RowDirection = 1;
    ctx->SingleLayer = true;
    const auto planeBefore = doc().StitchPlane;
    press(0, 5);
    EXPECT_EQ(px(1, 2), 7);
    EXPECT_EQ(px(0, 2), bg());
    EXPECT_EQ(px(w - 1, 2), 7);   // the last stitch column was dropped, control columns stay
    EXPECT_EQ(px(w + 1, 2), 255);
    EXPECT_EQ(doc().StitchPlane, planeBefore);
}

TEST_F(ToolTest, FillStaysFourConnectedAndChangeColourReplacesEverywhere)
{
    // A diagonal wall of colour 7 from (0,4) up to (4,0): the corner area is closed.
    for (int i = 0; i <= 4; ++i)
        doc().Canvas.setPixel(i, 4 - i, 7);
    tool(ToolCommand::TBFill);
    press(0, 0);
    const Cells corner{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}};
    EXPECT_EQ(cellsOf(kDraw), corner);
    const int top = ctx->Undo().UndoTop();
    press(1, 1);   // already the drawing colour: nothing at all
    EXPECT_EQ(ctx->Undo().UndoTop(), top);

    tool(ToolCommand::TBChangeColor);
    ctx->SetDrawingColor(9);
    press(2, 2);   // every 7 becomes 9
    EXPECT_TRUE(cellsOf(7).empty());
    EXPECT_EQ(cellsOf(9).size(), 5u);
    UndoCommand(*ctx);
    EXPECT_EQ(cellsOf(7).size(), 5u);
}

TEST_F(ToolTest, PickTakesTheColourAndHandsOverToThePencil)
{
    doc().Canvas.setPixel(8, 8, 12);
    int commanded = -1;
    QObject::connect(ctx.get(), &PaintContext::toolCommandChanged, [&](int c) { commanded = c; });
    tool(ToolCommand::TBpick);
    press(8, 8);
    EXPECT_EQ(ctx->DrawingColor(), 12);
    EXPECT_EQ(ctx->Tools().CurrentToolId(), ToolDot);
    EXPECT_EQ(commanded, int(ToolCommand::TBDot));
    release(8, 8);
    press(1, 1);
    EXPECT_EQ(px(1, 1), 12);
}

TEST_F(ToolTest, UndoAcrossALayerSwitchPressesTheLayerButton)
{
    int requested = -1;
    QObject::connect(ctx.get(), &PaintContext::layerButtonRequested, [&](int l) { requested = l; });
    tool(ToolCommand::TBDot);
    press(1, 1);   // snapshot with EditLayer 0
    release(1, 1);
    doc().ComposeLayer();
    doc().EditLayer = LayerElastic;
    doc().RenderLayer();
    doc().ShownLayer = LayerElastic;
    press(2, 2);
    release(2, 2);
    UndoCommand(*ctx);   // back to before the elastic press: still layer 1
    EXPECT_EQ(requested, -1);
    UndoCommand(*ctx);   // before the first press: layer 0
    EXPECT_EQ(doc().EditLayer, LayerColors);
    EXPECT_EQ(doc().ShownLayer, LayerColors);
    EXPECT_EQ(requested, LayerColors);
}

TEST_F(ToolTest, UndoCancelsThePendingShape)
{
    tool(ToolCommand::TBRectangle);
    drag({2, 2}, {6, 6});
    UndoCommand(*ctx);
    EXPECT_EQ(ctx->Tools().CurrentTool()->Points->PointCount(), 0);
    EXPECT_TRUE(view.preview.isEmpty());
    EXPECT_TRUE(cellsOf(kDraw).empty());
}

TEST_F(ToolTest, AFullPolygonRefusesTheNextVertexWithAMessage)
{
    newDocument(60, 60);
    tool(ToolCommand::TBPolygon);
    int added = 0;
    for (int i = 0; i < 900 && prompts.calls.empty(); ++i) {
        const int x = (i % 30) * 2;
        const int y = (i / 30) * 2;
        press(x, y);
        release(x, y);
        added = ctx->Tools().CurrentTool()->Points->PointCount();
    }
    EXPECT_EQ(added, 868);
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].caption, QStringLiteral("错误"));
    EXPECT_FALSE(view.preview.isEmpty());   // the polygon is still shown
}
