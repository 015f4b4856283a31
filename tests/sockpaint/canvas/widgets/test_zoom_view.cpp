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
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class QtApp : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_pattern_view";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtApp);

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = MakePaintContext(&prompts, dir.path());
        box = std::make_unique<TZoomScrollBox>();
        view = box->ZoomImage();
        view->SetContext(ctx.get());
        combo = new QComboBox(box.get());
        combo->setObjectName(QStringLiteral("CBZoomRate"));
        box->BindZoomCombo(combo);
        box->resize(500, 400);
        box->show();
        QApplication::processEvents();
    }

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
        QMouseEvent e(type, QPointF(pixel), QPointF(view->mapToGlobal(pixel)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }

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
    box->SetScrollPosition(QPoint(15, 20));   // origin (3, 4) at zoom 5
    ASSERT_EQ(view->Zoom(), 5);
    ASSERT_EQ(view->Origin(), QPoint(3, 4));
    struct Case {
        QPoint pixel;
        QPoint cell;
    };
    const Case cases[] = {{{0, 0}, {3, 4}}, {{4, 4}, {3, 4}}, {{5, 9}, {4, 5}}, {{-1, 0}, {2, 4}}, {{52, 7}, {13, 5}}};
    for (const Case& c : cases)
        EXPECT_EQ(view->ScreenToCell(c.pixel), c.cell) << c.pixel.x() << "," << c.pixel.y();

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
    box->ZoomIn();
    EXPECT_EQ(view->Zoom(), 30);
    box->SetZoomIndex(0);
    box->ZoomOut();
    EXPECT_EQ(view->Zoom(), 1);
}

TEST_F(ViewTest, ScrollRangeNeverBelowTenAndViewNeverPastTheBitmap)
{
    build(20, 10);   // 36 x 10 cells: 180 x 50 pixels at zoom 5, smaller than the panel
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
    doc.Canvas.setPixel(2, 1, 7);
    view->SetGridColorChoice(5);   // navy
    view->SetShowGrid(true);
    view->Render();
    const QImage& buf = view->ViewBuffer();
    const QRgb seven = ctx->Palette().GetRgb(7);
    EXPECT_EQ(buf.pixel(2 * 5 + 1, 1 * 5 + 1), seven);
    EXPECT_EQ(buf.pixel(2 * 5 + 4, 1 * 5 + 4), seven);
    EXPECT_EQ(buf.pixel(3 * 5 + 1, 1 * 5 + 1), ctx->Palette().GetRgb(doc.Index1F));
    const QRgb silver = qRgb(192, 192, 192);
    EXPECT_EQ(buf.pixel(5, 3), silver);                     // plain vertical line
    EXPECT_EQ(buf.pixel(50, 3), qRgb(0, 0, 128));           // every tenth column
    EXPECT_EQ(buf.pixel(60, 3), qRgb(0, 0, 0));             // quarter line at column 12
    EXPECT_EQ(buf.pixel(3, 50), qRgb(0, 0, 128));           // row 10 over the stitches
    EXPECT_EQ(buf.pixel(50 * 5 + 2, 50), silver);           // row 10 over the control columns
    EXPECT_EQ(buf.pixel(0 + 3, 0), qRgb(0, 0, 128));        // row 0 is a tenth row
    // No grid below zoom 4.
    box->SetZoomIndex(2);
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
    mouse(QEvent::MouseMove, view->CellToScreen(QPoint(4, 6)) + QPoint(1, 1));
    EXPECT_EQ(panels[0], QStringLiteral("5, 7"));
    EXPECT_EQ(panels[1], QStringLiteral("0 × 0"));
    EXPECT_EQ(panels[2], QStringLiteral("MScolor1"));   // an empty main-shuttle colour 1
    struct Case {
        int x;
        QString name;
    };
    const Case cases[] = {{0, QStringLiteral("1F")}, {5, QStringLiteral("40")}, {144, QStringLiteral("R1")},
                          {144 + 8, QStringLiteral("Slow")}, {144 + 14, QStringLiteral("半位")},
                          {144 + 15, QStringLiteral("R9")}};
    for (const Case& c : cases)
        EXPECT_EQ(view->NameText(QPoint(c.x, 6)), c.name) << c.x;
    doc.SetEnglishInterface(true);
    EXPECT_EQ(view->NameText(QPoint(144 + 14, 6)), QStringLiteral("Half position"));
}

TEST_F(ViewTest, WithoutADocumentTheMouseChangesNothing)
{
    ctx->Tools().SetCurrentTool(ToolDot);
    mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(ctx->Undo().CanUndo());
    EXPECT_TRUE(ctx->Document().Canvas.isNull() || ctx->Document().Canvas.width() == 0);
}

TEST_F(ViewTest, LayerMarksOnlyFromZoomTenWithTheGrid)
{
    build(40, 40);
    PatternDocument& doc = ctx->Document();
    doc.StitchPlane[2][3] |= 128;   // elastic: a black X
    ctx->ShowLayerMarks = true;
    view->SetShowGrid(true);
    box->SetZoomIndex(9);   // zoom 10
    view->Render();
    const QPoint corner = view->CellToScreen(QPoint(3, 2)) + QPoint(2, 2);
    EXPECT_EQ(view->ViewBuffer().pixel(corner), qRgb(0, 0, 0));
    EXPECT_EQ(view->ViewBuffer().pixel(corner + QPoint(3, 3)), qRgb(0, 0, 0));
    box->SetZoomIndex(8);   // zoom 9: grid, no marks
    view->Render();
    const QPoint c9 = view->CellToScreen(QPoint(3, 2)) + QPoint(2, 2);
    EXPECT_EQ(view->ViewBuffer().pixel(c9), ctx->Palette().GetRgb(doc.Index1F));
}

TEST_F(ViewTest, OverviewNavigationMovesTheView)
{
    build(1000, 1000);
    TOverviewPane pane;
    pane.resize(200, 200);
    pane.SetScrollBox(box.get());
    pane.StartNavigation();
    ASSERT_TRUE(pane.Navigating());
    EXPECT_EQ(pane.FocusRect().topLeft(), QPoint(0, 0));
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), QPointF(100, 100), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&pane, &move);
    // The middle of the pane shows the middle of the pattern.
    const QRect cells = view->GetVisibleCells();
    EXPECT_NEAR(cells.center().x(), 500, 20);
    EXPECT_NEAR(cells.center().y(), 500, 20);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&pane, &right);
    EXPECT_FALSE(pane.Navigating());
    EXPECT_EQ(box->ScrollPosition(), view->Origin() * view->Zoom());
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
    EXPECT_EQ(box->ScrollPosition(), QPoint(150, 130));
    EXPECT_EQ(view->Origin(), QPoint(30, 26));
    // Wheel: 10 pixels a step, never above the top.
    box->WheelScroll(2);
    EXPECT_EQ(box->ScrollPosition().y(), 150);
    box->WheelScroll(-20);
    EXPECT_EQ(box->ScrollPosition().y(), 0);
    // Drawing past the right edge scrolls by 10.
    ASSERT_TRUE(RunToolCommand(*ctx, ToolCommand::TBDot));
    const int x = box->ScrollPosition().x();
    mouse(QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(view->width() + 5, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(box->ScrollPosition().x(), x + 10);
    mouse(QEvent::MouseButtonRelease, QPoint(view->width() + 5, 20), Qt::LeftButton, Qt::NoButton);
}

TEST_F(ViewTest, PencilKeysDrawAndKeepTheStrokeInSight)
{
    build(400, 400);
    ctx->SetDrawingColor(3);
    ASSERT_TRUE(RunToolCommand(*ctx, ToolCommand::TBDot));
    const int lastCol = view->width() / 5 - 1;
    const QPoint pixel(lastCol * 5 + 2, 12);
    mouse(QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(view->Origin().x(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(view->DispatchKey(Qt::Key_Right, Qt::NoModifier));
    EXPECT_TRUE(view->DispatchKey(Qt::Key_3, Qt::KeypadModifier));   // right and down
    const QPoint end(lastCol + 4, 3);
    EXPECT_EQ(ctx->Document().Canvas.pixelIndex(end), 3);
    EXPECT_GT(view->Origin().x(), 0);
    EXPECT_TRUE(view->GetVisibleCells().contains(end));
    EXPECT_FALSE(view->DispatchKey(Qt::Key_A, Qt::NoModifier));
}
