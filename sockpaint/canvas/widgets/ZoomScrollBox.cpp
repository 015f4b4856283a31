/*
 * Wraps the zoomed canvas view in a frame with two rulers, two scroll bars and zoom and home
 * buttons, and keeps them all in step. Scroll positions are screen pixels held by the scroll bars;
 * SetScrollPosition clamps them, passes them to the view's ScrollTo and resyncs the rulers. Zoom
 * is a list index 0..29 meaning zoom index+1. Every zoom change sets the view's zoom first, then
 * rebuilds the ranges, then scrolls, and it updates the combo with its signals blocked so the
 * change does not echo back. Wheel turns from the view come back here and either zoom (Ctrl) or
 * scroll, carrying remainders over between calls.
 */
#include "ZoomScrollBox.h"

#include "Ruler.h"
#include "ZoomPic.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Entry i in the zoom list means zoom i+1, so zooms run from 1 to 30.
constexpr int kZoomEntries = 30;

// A fixed 18×18 button with no focus, so clicking it leaves key focus on the canvas or wherever it
// was.
QToolButton* smallButton(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(18, 18);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

// Builds a 3×3 grid: the corner and horizontal ruler on top; the vertical ruler, the view panel
// and the vertical bar in the middle; the zoom buttons with the horizontal bar and the home button
// at the bottom.
TZoomScrollBox::TZoomScrollBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScrollBox"));
    m_horRuler = new TRuler(Qt::Horizontal, this);
    m_verRuler = new TRuler(Qt::Vertical, this);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("PnlZoomPic"));
    m_view = new TZoomImage(m_panel);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_view);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->setObjectName(QStringLiteral("HorzScrollBar"));
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_vbar->setObjectName(QStringLiteral("VertScrollBar"));
    m_hbar->setSingleStep(10);
    m_vbar->setSingleStep(10);

    // The extra buttons at the ends of the scroll bars.
    m_btnZoomOut = smallButton(this, QStringLiteral("SbZoomOut"), QStringLiteral("−"), tr("缩小"));
    m_btnZoomIn = smallButton(this, QStringLiteral("SbZoomIn"), QStringLiteral("+"), tr("放大"));
    m_btnHome = smallButton(this, QStringLiteral("SbHome"), QStringLiteral("⌂"), tr("回到左上角"));

    auto* corner = new QWidget(this);
    corner->setFixedSize(m_verRuler->sizeHint().width(), m_horRuler->sizeHint().height());
    auto* hrow = new QHBoxLayout;
    hrow->setContentsMargins(0, 0, 0, 0);
    hrow->setSpacing(0);
    hrow->addWidget(m_btnZoomOut);
    hrow->addWidget(m_btnZoomIn);
    hrow->addWidget(m_hbar, 1);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(m_horRuler, 0, 1);
    grid->addWidget(m_verRuler, 1, 0);
    grid->addWidget(m_panel, 1, 1);
    grid->addWidget(m_vbar, 1, 2);
    grid->addLayout(hrow, 2, 0, 1, 2);
    grid->addWidget(m_btnHome, 2, 2);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    connect(m_hbar, &QScrollBar::valueChanged, this, [this] { onScrollBar(); });
    connect(m_vbar, &QScrollBar::valueChanged, this, [this] { onScrollBar(); });
    connect(m_btnZoomOut, &QToolButton::clicked, this, [this] { ZoomOut(); });
    connect(m_btnZoomIn, &QToolButton::clicked, this, [this] { ZoomIn(); });
    connect(m_btnHome, &QToolButton::clicked, this, [this] { SetScrollPosition(QPoint(0, 0)); });
    connect(m_view, &TZoomImage::scrollByRequested, this, [this](int dx, int dy) { ScrollBy(dx, dy); });
    connect(m_view, &TZoomImage::wheelTurned, this, &TZoomScrollBox::Wheel);
    connect(m_view, &TZoomImage::rendered, this, [this] { syncRulers(); });
    // Ranges are rebuilt before the bars are set from the view's own origin. The bars are blocked
    // so onScrollBar does not scroll the view again. Example: origin (12,3) at zoom 5 sets the
    // bars to 60 and 15.
    connect(m_view, &TZoomImage::canvasSizeChanged, this, [this] {
        UpdateScrollRanges();
        const QSignalBlocker bh(m_hbar);
        const QSignalBlocker bv(m_vbar);
        m_hbar->setValue(m_view->Origin().x() * m_view->Zoom());
        m_vbar->setValue(m_view->Origin().y() * m_view->Zoom());
    });
    m_panel->installEventFilter(this);
    UpdateScrollRanges();
}

// The fill and initial selection are blocked so they do not call SetZoomIndex. A later pick of -1
// (a cleared combo) or of the current entry is ignored.
void TZoomScrollBox::BindZoomCombo(QComboBox* combo)
{
    m_combo = combo;
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    combo->clear();
    for (int i = 1; i <= kZoomEntries; ++i)
        combo->addItem(QStringLiteral("%1x1").arg(i));
    combo->setCurrentIndex(m_zoomIndex);
    connect(combo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && i != m_zoomIndex)
            SetZoomIndex(i);
    });
}

int TZoomScrollBox::ZoomIndex() const
{
    return m_zoomIndex;
}

void TZoomScrollBox::ZoomIn()
{
    // Index 28 is the last one that can step up, to the final entry 29.
    if (m_zoomIndex > kZoomEntries - 2)
        return;
    // Tells SetZoomIndex that the old zoom was one below the new one.
    m_view->ZoomInStep = true;
    SetZoomIndex(m_zoomIndex + 1);
    m_view->SetNeedRender(true);
}

void TZoomScrollBox::ZoomOut()
{
    if (m_zoomIndex <= 0)
        return;
    m_view->ZoomInStep = false;
    SetZoomIndex(m_zoomIndex - 1);
    m_view->SetNeedRender(true);
}

// Example, zoom 4 to 5, origin x 10, mouse cell x 30: nx = round(4·20/5) = 16 and x = 5·(30−16) =
// 70. The new origin is 14, so cell 30 sits 80 px from the left, as before.
void TZoomScrollBox::SetZoomIndex(int index)
{
    index = std::clamp(index, 0, kZoomEntries - 1);
    m_zoomIndex = index;
    if (m_combo && m_combo->currentIndex() != index) {
        const QSignalBlocker block(m_combo);
        m_combo->setCurrentIndex(index);
    }
    // Keep the cell under the mouse where it is on the screen: its pixel
    // offset at the old zoom b becomes whole cells at the new zoom a.
    const int a = index + 1;
    // The old zoom is assumed to be exactly one step away, which holds for ZoomIn, ZoomOut and
    // wheel steps.
    const int b = m_view->ZoomInStep ? a - 1 : a + 1;
    const QPoint origin = m_view->Origin();
    m_view->SetZoom(a);
    const QPoint mc = m_view->MouseCell();
    const double nx = std::nearbyint(double(b) * (mc.x() - origin.x()) / a);
    const double ny = std::nearbyint(double(b) * (mc.y() - origin.y()) / a);
    const int x = a * (mc.x() - int(nx));
    const int y = a * (mc.y() - int(ny));
    // The ranges must follow the new zoom before SetScrollPosition clamps against them.
    UpdateScrollRanges();
    SetScrollPosition(QPoint(x, y));
    emit zoomChanged(a);
}

// Scaled canvas size minus the panel size, plus 10 px of slack; 10 when the canvas fits. Example:
// width 200 at zoom 5 is 1000 px; with a 600 px panel the maximum is 410.
QPoint TZoomScrollBox::ScrollMaximum() const
{
    const QImage* canvas = m_view->Canvas();
    const int z = m_view->Zoom();
    const int pw = m_panel->width();
    const int ph = m_panel->height();
    const int hx = canvas->width() * z - pw;
    const int hy = canvas->height() * z - ph;
    return QPoint(hx < 1 ? 10 : hx + 10, hy < 1 ? 10 : hy + 10);
}

void TZoomScrollBox::UpdateScrollRanges()
{
    const QPoint max = ScrollMaximum();
    const QSignalBlocker bh(m_hbar);
    const QSignalBlocker bv(m_vbar);
    m_hbar->setRange(0, max.x());
    m_vbar->setRange(0, max.y());
    m_hbar->setPageStep(std::max(10, m_panel->width()));
    m_vbar->setPageStep(std::max(10, m_panel->height()));
    // Zoom 4 gives a unit of 25.
    const double unit = 100.0 / m_view->Zoom();
    m_horRuler->SetUnitPrice(unit);
    m_verRuler->SetUnitPrice(unit);
}

QPoint TZoomScrollBox::ScrollPosition() const
{
    return QPoint(m_hbar->value(), m_vbar->value());
}

// The bars are set with signals blocked so onScrollBar does not run a second time. This method
// moves the view and the rulers itself and reports the clamped position.
void TZoomScrollBox::SetScrollPosition(const QPoint& p)
{
    const QPoint max = ScrollMaximum();
    const QPoint c(std::clamp(p.x(), 0, max.x()), std::clamp(p.y(), 0, max.y()));
    {
        const QSignalBlocker bh(m_hbar);
        const QSignalBlocker bv(m_vbar);
        m_hbar->setValue(c.x());
        m_vbar->setValue(c.y());
    }
    m_view->ScrollTo(c);
    syncRulers();
    m_view->update();
    emit scrolled(c);
}

void TZoomScrollBox::ScrollBy(int dx, int dy)
{
    SetScrollPosition(ScrollPosition() + QPoint(dx, dy));
}

int TZoomScrollBox::WheelRows()
{
    // A non-positive desktop setting falls back to 3 rows.
    const int lines = QApplication::wheelScrollLines();
    return lines > 0 ? lines : 3;
}

int TZoomScrollBox::WheelNotchPixels(int zoom)
{
    // As far as the desktop's lines of text would go, and never less than
    // that many rows, so close up a notch still moves whole rows.
    constexpr int lineHeight = 20;
    // Example with 3 rows: zoom 5 gives max(5,20)·3 = 60 px per notch; zoom 30 gives 90.
    return WheelRows() * std::max(std::max(1, zoom), lineHeight);
}

void TZoomScrollBox::WheelScroll(int steps)
{
    // Each step is one 120-unit notch with no modifier, so it always scrolls; positive steps
    // scroll down. The (-1,-1) position marks that no pointer position is given.
    Wheel(QPoint(0, -120 * steps), Qt::NoModifier, QPoint(-1, -1));
}

void TZoomScrollBox::Wheel(const QPoint& angleDelta, Qt::KeyboardModifiers mods, const QPoint& viewPos)
{
    if (mods & Qt::ControlModifier) {
        // Zoom about the pointer: one list entry per notch, the cell under
        // the pointer stays where it is.
        m_wheelZoom += angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
        const int notches = m_wheelZoom / 120;
        m_wheelZoom -= notches * 120;
        // A negative position means no pointer position, and the existing mouse cell is kept.
        if (viewPos.x() >= 0 && viewPos.y() >= 0)
            m_view->SetMouseCell(m_view->ScreenToCell(viewPos));
        for (int i = 0; i < std::abs(notches); ++i) {
            if (notches > 0)
                ZoomIn();
            else
                ZoomOut();
        }
        return;
    }
    // A sideways wheel scrolls sideways; so does the wheel with Shift held
    // (some platforms hand that over as a sideways turn already).
    QPoint turn = angleDelta;
    if ((mods & Qt::ShiftModifier) && turn.x() == 0)
        turn = QPoint(turn.y(), 0);
    // Part notches (touch pads) add up.
    m_wheelRest += QPointF(turn) * (double(WheelNotchPixels(m_view->Zoom())) / 120.0);
    const QPoint px(int(m_wheelRest.x()), int(m_wheelRest.y()));
    m_wheelRest -= QPointF(px);
    if (px.isNull())
        return;
    // Turning away from the user (positive) shows what lies above/left.
    SetScrollPosition(ScrollPosition() - px);
}

// Example: a 600 px panel and a 64-cell canvas give zoom 9. With the top row at 12, the view
// scrolls to y 108 and x 0. The mouse cell plays no part here, unlike in SetZoomIndex.
void TZoomScrollBox::ZoomToFit()
{
    const int canvasWidth = m_view->Canvas()->width();
    if (canvasWidth <= 0)
        return;
    // The largest entry that shows the whole width, control columns included.
    const int z = std::clamp(m_panel->width() / canvasWidth, 1, kZoomEntries);
    const int top = m_view->Origin().y();
    m_zoomIndex = z - 1;
    if (m_combo && m_combo->currentIndex() != m_zoomIndex) {
        const QSignalBlocker block(m_combo);
        m_combo->setCurrentIndex(m_zoomIndex);
    }
    m_view->ZoomInStep = false;
    m_view->SetZoom(z);
    UpdateScrollRanges();
    // The top row shown stays at the top.
    SetScrollPosition(QPoint(0, top * z));
    m_view->SetNeedRender(true);
    emit zoomChanged(z);
}

// A new document always starts at entry 4 (zoom 5), scrolled to the top-left corner.
void TZoomScrollBox::DocumentBuilt()
{
    m_view->ZoomInStep = false;
    m_zoomIndex = 4;
    if (m_combo) {
        const QSignalBlocker block(m_combo);
        m_combo->setCurrentIndex(4);
    }
    m_view->SetZoom(5);
    UpdateScrollRanges();
    SetScrollPosition(QPoint(0, 0));
    m_view->SetNeedRender(true);
    emit zoomChanged(5);
}

void TZoomScrollBox::syncRulers()
{
    const double unit = 100.0 / m_view->Zoom();
    const QPoint o = m_view->Origin();
    m_horRuler->SetUnitPrice(unit);
    m_verRuler->SetUnitPrice(unit);
    // The start value is origin·zoom/100. Example: origin x 40 at zoom 5 gives a unit of 20 and a
    // start of 2.
    m_horRuler->SetStartValue(o.x() / unit);
    m_verRuler->SetStartValue(o.y() / unit);
}

void TZoomScrollBox::onScrollBar()
{
    // The bar's own range already bounds the value, so no clamping is needed.
    m_view->ScrollTo(ScrollPosition());
    syncRulers();
    m_view->update();
    emit scrolled(ScrollPosition());
}

void TZoomScrollBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    UpdateScrollRanges();
    m_view->SetNeedRender(true);
}

bool TZoomScrollBox::eventFilter(QObject* o, QEvent* e)
{
    // Reapplying the current position clamps it to the new maximum. The event is still passed on,
    // not consumed.
    if (o == m_panel && e->type() == QEvent::Resize) {
        UpdateScrollRanges();
        SetScrollPosition(ScrollPosition());
    }
    return QWidget::eventFilter(o, e);
}
