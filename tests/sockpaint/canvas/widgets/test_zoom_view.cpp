// The canvas view on the offscreen platform: cells from mouse positions,
// zooming around the mouse, rendering of cells and grid, status texts.
#include "common/ScriptedPrompts.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/canvas/tools/untToolClass.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/widgets/OverviewPane.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/canvas/widgets/ZoomScrollBox.h"
#include "sockpaint/document/PatternDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Creates the one QApplication for the whole test binary, which the dialog tests also rely on.
class QtApp : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The offscreen platform is set only when none is chosen, so a run can still ask for a
        // real display.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // argc and argv are static because QApplication keeps references to them for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "test_pattern_view";
        static char* argv[] = {name, nullptr};
        // If an application object already exists, m_app stays empty and TearDown's reset does
        // nothing.
        if (!QApplication::instance())
            m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};
// Registering at static initialisation runs the environment before any test. gtest takes ownership
// of the object, and g_env exists only to make the call.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtApp);

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = MakePaintContext(&prompts, dir.path());
        box = std::make_unique<TZoomScrollBox>();
        view = box->ZoomImage();
        view->SetContext(ctx.get());
        // The combo is parented to the box, so it is deleted with it. Binding it keeps its index
        // in step with the zoom.
        combo = new QComboBox(box.get());
        combo->setObjectName(QStringLiteral("CBZoomRate"));
        box->BindZoomCombo(combo);
        // A real size and a shown window give the view a width for its visible cells.
        // processEvents lets the resize and layout settle first.
        box->resize(500, 400);
        box->show();
        QApplication::processEvents();
    }

    // Each test sizes the document, creates it blank, binds the canvas and then tells the box, in
    // that order, before any cell is used.
    void build(int w, int h)
    {
        PatternDocument& doc = ctx->Document();
        doc.PatternWidth = w;
        doc.PatternHeight = h;
        doc.CreateBlankDocument();
        ctx->BindCanvas();
        box->DocumentBuilt();
        QApplication::processEvents();
    }

    void mouse(QEvent::Type type, QPoint pixel, Qt::MouseButton button = Qt::NoButton,
               Qt::MouseButtons buttons = Qt::NoButton)
    {
        // The global position is derived from the local one, so the view sees a consistent pair.
        // sendEvent delivers the event synchronously.
        QMouseEvent e(type, QPointF(pixel), QPointF(view->mapToGlobal(pixel)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }

    // Members are destroyed in reverse order, so box (whose view holds the raw ctx pointer) goes
    // before ctx, and ctx goes before dir.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<PaintContext> ctx;
    std::unique_ptr<TZoomScrollBox> box;
    TZoomImage* view = nullptr;
    QComboBox* combo = nullptr;
};

} // namespace

TEST_F(ViewTest, ControlsCarryTheirComponentNames)
{
    EXPECT_EQ(view->objectName(), QStringLiteral("ZoomImage"));
    EXPECT_NE(box->findChild<QWidget*>(QStringLiteral("PnlZoomPic")), nullptr);
    EXPECT_NE(box->findChild<QWidget*>(QStringLiteral("HorRuler")), nullptr);
    EXPECT_NE(box->findChild<QWidget*>(QStringLiteral("VerRuler")), nullptr);
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("Labgb")), nullptr);
    ASSERT_EQ(combo->count(), 30);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("1x1"));
    EXPECT_EQ(combo->itemText(29), QStringLiteral("30x1"));
}

TEST_F(ViewTest, CellFromAMousePosition)
{
    build(300, 300);
    // At zoom 5 a scroll of (15, 20) pixels gives origin (15 / 5, 20 / 5) = (3, 4).
    box->SetScrollPosition(QPoint(15, 20));   // origin (3, 4) at zoom 5
    ASSERT_EQ(view->Zoom(), 5);
    ASSERT_EQ(view->Origin(), QPoint(3, 4));
    struct Case {
        QPoint pixel;
        QPoint cell;
    };
    // cell = origin + pixel / 5, rounded down. For example, (5, 9) adds (1, 1) to give (4, 5), and
    // (52, 7) adds (10, 1) to give (13, 5). Pixel -1 gives column 2, so negative pixels round
    // down, not toward zero.
    const Case cases[] = {{{0, 0}, {3, 4}}, {{4, 4}, {3, 4}}, {{5, 9}, {4, 5}}, {{-1, 0}, {2, 4}}, {{52, 7}, {13, 5}}};
    for (const Case& c : cases)
        EXPECT_EQ(view->ScreenToCell(c.pixel), c.cell) << c.pixel.x() << "," << c.pixel.y();

    // A mouse move sets MouseCell with the same mapping.
    mouse(QEvent::MouseMove, QPoint(52, 7));
    EXPECT_EQ(view->MouseCell(), QPoint(13, 5));
}

TEST_F(ViewTest, ZoomKeepsTheCellUnderTheMouseInPlace)
{
    build(400, 400);
    box->SetScrollPosition(QPoint(600, 500));
    const QPoint pixel(213, 147);
    mouse(QEvent::MouseMove, pixel);
    const QPoint cell = view->MouseCell();
    // Six steps take index 4 (zoom 5) to index 10. The allowed drift is one cell of z pixels,
    // since the origin moves in whole cells.
    for (int step = 0; step < 6; ++step) {
        box->ZoomIn();
        const int z = view->Zoom();
        const QPoint at = view->CellToScreen(cell);
        EXPECT_LE(std::abs(at.x() - pixel.x()), z) << "zoom " << z;
        EXPECT_LE(std::abs(at.y() - pixel.y()), z) << "zoom " << z;
    }
    EXPECT_EQ(combo->currentIndex(), 10);
    for (int step = 0; step < 4; ++step) {
        box->ZoomOut();
        const int z = view->Zoom();
        const QPoint at = view->CellToScreen(cell);
        EXPECT_LE(std::abs(at.x() - pixel.x()), z + 1) << "zoom " << z;
        EXPECT_LE(std::abs(at.y() - pixel.y()), z + 1) << "zoom " << z;
    }
    // The list bounds: nothing beyond 30x1 or below 1x1.
    box->SetZoomIndex(29);
    // Index 29 is the last entry, so ZoomIn leaves zoom 30 unchanged.
    box->ZoomIn();
    EXPECT_EQ(view->Zoom(), 30);
    box->SetZoomIndex(0);
    // At index 0, ZoomOut stays at zoom 1.
    box->ZoomOut();
    EXPECT_EQ(view->Zoom(), 1);
}

TEST_F(ViewTest, ScrollRangeNeverBelowTenAndViewNeverPastTheBitmap)
{
    build(20, 10);   // 36 x 10 cells: 180 x 50 pixels at zoom 5, smaller than the panel
    // The range stays at 10 even though 180 x 50 pixels fits the 500 x 400 box. ScrollTo(35, 0) is
    // then pulled back to origin (0, 0).
    EXPECT_EQ(box->ScrollMaximum(), QPoint(10, 10));
    view->ScrollTo(QPoint(35, 0));
    const QRect cells = view->GetVisibleCells();
    EXPECT_EQ(view->Origin(), QPoint(0, 0));
    EXPECT_EQ(cells, QRect(0, 0, 36, 10));
    EXPECT_EQ(view->GetViewRect(), QRect(0, 0, 180, 50));
}

TEST_F(ViewTest, RenderStretchesCellsAndDrawsGridLines)
{
    build(48, 30);   // quarter lines every 12 columns
    PatternDocument& doc = ctx->Document();
    // At zoom 5 cell (2, 1) covers pixels 10..14 by 5..9. The checks use 11 and 14, because the
    // first pixel column of each cell carries the vertical grid line (x = 5 below).
    doc.Canvas.setPixel(2, 1, 7);
    view->SetGridColorChoice(5);   // navy
    view->SetShowGrid(true);
    view->Render();
    const QImage& buf = view->ViewBuffer();
    const QRgb seven = ctx->Palette().GetRgb(7);
    EXPECT_EQ(buf.pixel(2 * 5 + 1, 1 * 5 + 1), seven);
    EXPECT_EQ(buf.pixel(2 * 5 + 4, 1 * 5 + 4), seven);
    // Cell 3 to the right still shows the ground colour Index1F.
    EXPECT_EQ(buf.pixel(3 * 5 + 1, 1 * 5 + 1), ctx->Palette().GetRgb(doc.Index1F));
    const QRgb silver = qRgb(192, 192, 192);
    EXPECT_EQ(buf.pixel(5, 3), silver);                     // plain vertical line
    // Column 10 starts at pixel 50 and column 12 at pixel 60. At 48 columns, 12 is the first
    // quarter.
    EXPECT_EQ(buf.pixel(50, 3), qRgb(0, 0, 128));           // every tenth column
    EXPECT_EQ(buf.pixel(60, 3), qRgb(0, 0, 0));             // quarter line at column 12
    EXPECT_EQ(buf.pixel(3, 50), qRgb(0, 0, 128));           // row 10 over the stitches
    // Pixel 252 lies in column 50, past the 48 stitches, where row 10 falls back to silver.
    EXPECT_EQ(buf.pixel(50 * 5 + 2, 50), silver);           // row 10 over the control columns
    EXPECT_EQ(buf.pixel(0 + 3, 0), qRgb(0, 0, 128));        // row 0 is a tenth row
    // No grid below zoom 4.
    box->SetZoomIndex(2);
    // Index 2 is zoom 3, below 4, so pixel (3, 0) shows the ground colour instead of the navy row
    // line.
    view->Render();
    EXPECT_EQ(view->ViewBuffer().pixel(3, 0), ctx->Palette().GetRgb(doc.Index1F));
}

TEST_F(ViewTest, APencilStrokeRefreshesOnlyItsCells)
{
    build(300, 300);
    ctx->SetDrawingColor(3);
    ASSERT_TRUE(RunToolCommand(*ctx, ToolCommand::TBDot));
    view->Render();
    ASSERT_FALSE(view->NeedRender());
    // With origin 0 at zoom 5: 52 / 5 = 10 and 37 / 5 = 7. The move of 20 pixels reaches cell (14,
    // 7).
    const QPoint pixel(52, 37);   // cell (10, 7)
    mouse(QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, pixel + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pixel + QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(view->NeedRender());
    const QRgb three = ctx->Palette().GetRgb(3);
    EXPECT_EQ(view->ViewBuffer().pixel(52, 37), three);
    EXPECT_EQ(view->ViewBuffer().pixel(72, 37), three);
    EXPECT_EQ(ctx->Document().Canvas.pixelIndex(14, 7), 3);
    EXPECT_TRUE(ctx->Document().DocumentModified);
}

TEST_F(ViewTest, StatusPanelsDescribeTheCellUnderTheMouse)
{
    build(144, 500);
    PatternDocument& doc = ctx->Document();
    doc.Canvas.setPixel(4, 6, 33);
    doc.Canvas.setPixel(5, 6, 40);
    QStringList panels(3);
    QObject::connect(view, &TZoomImage::statusTextChanged, [&](int p, const QString& t) {
        if (p >= 0 && p < 3)
            panels[p] = t;
    });
    // The offset of (1, 1) lands inside cell (4, 6), away from its edge. Panel 0 shows the
    // coordinates counted from 1: "5, 7".
    mouse(QEvent::MouseMove, view->CellToScreen(QPoint(4, 6)) + QPoint(1, 1));
    EXPECT_EQ(panels[0], QStringLiteral("5, 7"));
    EXPECT_EQ(panels[1], QStringLiteral("0 × 0"));
    EXPECT_EQ(panels[2], QStringLiteral("MScolor1"));   // an empty main-shuttle colour 1
    struct Case {
        int x;
        QString name;
    };
    // Stitch columns give a colour name: column 0 still holds the ground, and column 5 holds 40.
    // From column 144 on, the control columns have fixed names.
    const Case cases[] = {{0, QStringLiteral("1F")}, {5, QStringLiteral("40")}, {144, QStringLiteral("R1")},
                          {144 + 8, QStringLiteral("Slow")}, {144 + 14, QStringLiteral("半位")},
                          {144 + 15, QStringLiteral("R9")}};
    for (const Case& c : cases)
        EXPECT_EQ(view->NameText(QPoint(c.x, 6)), c.name) << c.x;
    // Switching the language changes NameText without rebuilding the document.
    doc.SetEnglishInterface(true);
    EXPECT_EQ(view->NameText(QPoint(144 + 14, 6)), QStringLiteral("Half position"));
}

TEST_F(ViewTest, WithoutADocumentTheMouseChangesNothing)
{
    ctx->Tools().SetCurrentTool(ToolDot);
    // No document is built, so the press must not create an undo step.
    mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(ctx->Undo().CanUndo());
    EXPECT_TRUE(ctx->Document().Canvas.isNull() || ctx->Document().Canvas.width() == 0);
}

TEST_F(ViewTest, LayerMarksOnlyFromZoomTenWithTheGrid)
{
    build(40, 40);
    PatternDocument& doc = ctx->Document();
    // The plane is indexed [row][column], as CellToScreen(QPoint(3, 2)) below shows.
    doc.StitchPlane[2][3] |= 128;   // elastic: a black X
    ctx->ShowLayerMarks = true;
    view->SetShowGrid(true);
    // Index 9 is zoom 10. The pixels at (2, 2) and (5, 5) into the cell lie on the same diagonal
    // of the X.
    box->SetZoomIndex(9);   // zoom 10
    view->Render();
    const QPoint corner = view->CellToScreen(QPoint(3, 2)) + QPoint(2, 2);
    EXPECT_EQ(view->ViewBuffer().pixel(corner), qRgb(0, 0, 0));
    EXPECT_EQ(view->ViewBuffer().pixel(corner + QPoint(3, 3)), qRgb(0, 0, 0));
    box->SetZoomIndex(8);   // zoom 9: grid, no marks
    view->Render();
    const QPoint c9 = view->CellToScreen(QPoint(3, 2)) + QPoint(2, 2);
    // Index 8 is zoom 9, so the same spot shows the ground colour.
    EXPECT_EQ(view->ViewBuffer().pixel(c9), ctx->Palette().GetRgb(doc.Index1F));
}

TEST_F(ViewTest, OverviewClickShowsThatPartAndEnds)
{
    build(1000, 1000);
    TOverviewPane pane;
    pane.resize(200, 200);
    pane.SetScrollBox(box.get());
    pane.show();
    QApplication::processEvents();
    // The frame is the part the view shows.
    const QRect shown = view->GetVisibleCells();
    EXPECT_EQ(pane.FocusRect().topLeft(), QPoint(0, 0));
    // The frame scales the shown cells by the pane's 200 pixels over the 1000-cell pattern, with
    // one pixel of rounding.
    EXPECT_NEAR(pane.FocusRect().width(), shown.width() * 200 / 1000, 1);
    EXPECT_NEAR(pane.FocusRect().height(), shown.height() * 200 / 1000, 1);

    auto send = [&pane](QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, QPointF(p), QPointF(pane.mapToGlobal(p)), b, bs, Qt::NoModifier);
        QApplication::sendEvent(&pane, &e);
    };
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton, Qt::NoButton);
    // The middle of the pane shows the middle of the pattern, and the frame
    // moved with it.
    QRect cells = view->GetVisibleCells();
    // A click at the pane's centre (100, 100) centres the view near cell 500 in both directions.
    EXPECT_NEAR(cells.center().x(), 500, 20);
    EXPECT_NEAR(cells.center().y(), 500, 20);
    EXPECT_NEAR(pane.FocusRect().center().x(), 100, 3);
    // The scroll position stays a whole number of cells: origin times zoom.
    EXPECT_EQ(box->ScrollPosition(), view->Origin() * view->Zoom());
    // Nothing follows the mouse after the click, nothing is grabbed.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // A move without a button held must not scroll.
    send(QEvent::MouseMove, {20, 20}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->GetVisibleCells(), cells);
    // A drag with the button held moves along; a click at the corner stops
    // at the pattern's edge.
    send(QEvent::MouseButtonPress, {199, 199}, Qt::LeftButton, Qt::LeftButton);
    // The drag to (0, 0) ends at origin (0, 0), the pattern's corner.
    send(QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(view->Origin(), QPoint(0, 0));
}

TEST_F(ViewTest, OverviewFollowsDrawingWithinItsInterval)
{
    build(100, 100);
    TOverviewPane pane;
    pane.resize(100, 100);
    pane.SetScrollBox(box.get());
    pane.show();
    QApplication::processEvents();
    // A copy of the picture from before the fill, to compare against while the refresh is pending.
    const QImage before = pane.Picture();
    ASSERT_FALSE(before.isNull());
    // Fill the whole ground with colour 3.
    ctx->SetDrawingColor(3);
    ASSERT_TRUE(RunToolCommand(*ctx, ToolCommand::TBFill));
    mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(ctx->Document().Canvas.pixelIndex(50, 50), 3);
    // Not at once (drawing stays smooth), but soon.
    EXPECT_TRUE(pane.RefreshPending());
    // Right after the fill the picture is still the old one.
    EXPECT_EQ(pane.Picture(), before);
    // qWait runs the event loop for three intervals, so the pending refresh can fire.
    QTest::qWait(TOverviewPane::RefreshInterval * 3);
    EXPECT_FALSE(pane.RefreshPending());
    EXPECT_EQ(pane.Picture().pixel(50, 50), ctx->Palette().GetRgb(3));
}

TEST_F(ViewTest, WheelScrollsRowsAtEveryZoomShiftSidewaysCtrlZooms)
{
    build(2000, 2000);
    const int lines = TZoomScrollBox::WheelRows();
    ASSERT_GT(lines, 0);
    // Rows a notch: lines of 20 pixels far out, never fewer than the lines close up.
    struct Case { int index; int rows; };
    // A notch moves lines × 20 pixels, at least lines rows. At zoom 1 that is lines × 20 rows, and
    // at zoom 5 it is lines × 4. At zooms 20 and 30 the rows would be lines or fewer, so they stay
    // at lines.
    for (const Case c : {Case{0, lines * 20}, Case{4, lines * 4}, Case{19, lines}, Case{29, lines}}) {
        box->SetZoomIndex(c.index);
        const int z = view->Zoom();
        const int rows = c.rows;
        ASSERT_EQ(TZoomScrollBox::WheelNotchPixels(z), rows * z);
        box->SetScrollPosition(QPoint(100 * z, 100 * z));
        const QPoint start = view->Origin();
        // Two notches towards the user: two times the rows further down.
        QWheelEvent down(QPointF(30, 30), QPointF(view->mapToGlobal(QPoint(30, 30))), QPoint(), QPoint(0, -240),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // A delta of -240 is two notches of 120 toward the user, so the view moves 2 × rows down.
        QApplication::sendEvent(view, &down);
        EXPECT_EQ(view->Origin(), start + QPoint(0, 2 * rows)) << "zoom " << z;
        // Shift: sideways, one notch away from the user goes left.
        QWheelEvent left(QPointF(30, 30), QPointF(view->mapToGlobal(QPoint(30, 30))), QPoint(), QPoint(0, 120),
                         Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
        // With Shift, +120 is one notch to the left, and the earlier downward move is kept.
        QApplication::sendEvent(view, &left);
        EXPECT_EQ(view->Origin(), start + QPoint(-rows, 2 * rows)) << "zoom " << z;
        // Half notches add up.
        box->Wheel(QPoint(0, -60), Qt::NoModifier, QPoint(-1, -1));
        box->Wheel(QPoint(0, -60), Qt::NoModifier, QPoint(-1, -1));
        // Two deltas of -60 add up to one notch, giving a third row step.
        EXPECT_EQ(view->Origin(), start + QPoint(-rows, 3 * rows)) << "zoom " << z;
    }
    // The top stops the wheel.
    box->WheelScroll(-1000);
    // -1000 notches stop at the top instead of going negative.
    EXPECT_EQ(box->ScrollPosition().y(), 0);

    // Ctrl: one zoom entry per notch, the cell under the pointer stays put.
    box->SetZoomIndex(4);
    // Index 4 is zoom 5.
    box->SetScrollPosition(QPoint(200, 300));
    const QPoint at(123, 77);
    const QPoint cell = view->ScreenToCell(at);
    QWheelEvent in(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, 240), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &in);
    // +240 is two entries, so index 6 and zoom 7.
    EXPECT_EQ(view->Zoom(), 7);
    EXPECT_EQ(combo->currentIndex(), 6);
    EXPECT_NEAR(view->ScreenToCell(at).x(), cell.x(), 1);
    EXPECT_NEAR(view->ScreenToCell(at).y(), cell.y(), 1);
    QWheelEvent out(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
    // One notch back gives zoom 6.
    QApplication::sendEvent(view, &out);
    EXPECT_EQ(view->Zoom(), 6);
}

TEST_F(ViewTest, ZoomToFitShowsTheWholeWidthAsLargeAsPossible)
{
    struct Case { int width; int height; };
    for (const Case c : {Case{144, 500}, Case{40, 60}, Case{2000, 100}}) {
        build(c.width, c.height);
        // At zoom 5 a y scroll of 100 puts row 20 at the top. Fit must still bring the x origin
        // back to 0.
        box->SetScrollPosition(QPoint(50, 5 * 20));   // top row 20
        box->ZoomToFit();
        const int canvasWidth = c.width + 16;
        const int panel = box->CanvasPanel()->width();
        const int z = view->Zoom();
        EXPECT_EQ(combo->currentIndex(), z - 1);
        EXPECT_EQ(view->Origin().x(), 0) << c.width;
        // When the columns fit at zoom 1, z is the largest zoom with columns × z within the panel,
        // capped at 30. When they do not fit, the zoom stays at 1.
        if (canvasWidth <= panel) {
            EXPECT_LE(canvasWidth * z, panel) << c.width;
            EXPECT_TRUE(z == 30 || canvasWidth * (z + 1) > panel) << c.width;
            EXPECT_EQ(view->GetVisibleCells().width(), canvasWidth) << c.width;
        } else {
            EXPECT_EQ(z, 1) << c.width;   // as far out as the list goes
        }
    }
}

TEST_F(ViewTest, HandWheelAndAutoScrollMoveThePosition)
{
    build(400, 400);
    ASSERT_TRUE(RunToolCommand(*ctx, ToolCommand::TBMove));
    box->SetScrollPosition(QPoint(100, 100));
    // Hand: dragging left/up by (50, 30) shows what lies right/below.
    mouse(QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(150, 170), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPoint(150, 170), Qt::LeftButton, Qt::NoButton);
    // Dragging by (-50, -30) adds (50, 30) to the scroll position: (150, 130). At zoom 5 that is
    // origin (30, 26).
    EXPECT_EQ(box->ScrollPosition(), QPoint(150, 130));
    EXPECT_EQ(view->Origin(), QPoint(30, 26));
    // Wheel: whole notches, never above the top.
    box->WheelScroll(2);
    // Two notches add twice the notch pixels for the current zoom.
    EXPECT_EQ(box->ScrollPosition().y(), 130 + 2 * TZoomScrollBox::WheelNotchPixels(view->Zoom()));
    box->WheelScroll(-200);
    // -200 notches stop at the top.
    EXPECT_EQ(box->ScrollPosition().y(), 0);
    // Drawing past the right edge scrolls by 10.
    ASSERT_TRUE(RunToolCommand(*ctx, ToolCommand::TBDot));
    const int x = box->ScrollPosition().x();
    mouse(QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(view->width() + 5, 20), Qt::NoButton, Qt::LeftButton);
    // A single move past the right edge scrolls by 10 pixels.
    EXPECT_EQ(box->ScrollPosition().x(), x + 10);
    mouse(QEvent::MouseButtonRelease, QPoint(view->width() + 5, 20), Qt::LeftButton, Qt::NoButton);
}

TEST_F(ViewTest, PencilKeysDrawAndKeepTheStrokeInSight)
{
    build(400, 400);
    ctx->SetDrawingColor(3);
    ASSERT_TRUE(RunToolCommand(*ctx, ToolCommand::TBDot));
    // This is the last whole visible column at zoom 5. Pixel row 12 is cell row 2.
    const int lastCol = view->width() / 5 - 1;
    const QPoint pixel(lastCol * 5 + 2, 12);
    mouse(QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(view->Origin().x(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(view->DispatchKey(Qt::Key_Right, Qt::NoModifier));
    // Three Right presses and keypad 3 (right and down) move the pen from (lastCol, 2) to (lastCol
    // + 4, 3). That is past the edge, so the view scrolls.
    EXPECT_TRUE(view->DispatchKey(Qt::Key_3, Qt::KeypadModifier));   // right and down
    const QPoint end(lastCol + 4, 3);
    EXPECT_EQ(ctx->Document().Canvas.pixelIndex(end), 3);
    EXPECT_GT(view->Origin().x(), 0);
    EXPECT_TRUE(view->GetVisibleCells().contains(end));
    // An unbound key returns false, which shows it was not handled.
    EXPECT_FALSE(view->DispatchKey(Qt::Key_A, Qt::NoModifier));
}
