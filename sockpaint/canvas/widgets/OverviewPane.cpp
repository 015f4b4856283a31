#include "OverviewPane.h"

#include "sockpaint/canvas/tools/PaintContext.h"
#include "ZoomPic.h"
#include "ZoomScrollBox.h"
#include "sockpaint/document/PatternDocument.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TOverviewPane::TOverviewPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewimage"));
    setMouseTracking(true);
    setMinimumSize(60, 60);
}

QString TOverviewPane::HelpText(bool english)
{
    return english ? QStringLiteral("Total View. Left button to get focus,click the right button to return to the main editor.")
                   : QStringLiteral("点左键获取焦点，移动鼠标相应位置，按右键返回到主图像编辑。");
}

void TOverviewPane::StartNavigation()
{
    if (!m_box)
        return;
    TZoomImage* view = m_box->ZoomImage();
    const QImage* canvas = view->Canvas();
    PaintContext* ctx = view->Context();
    const int patternWidth = ctx ? ctx->Document().PatternWidth : canvas->width();
    const int patternHeight = canvas->height();
    const int pw = width();
    const int ph = height();
    if (patternWidth <= 0 || patternHeight <= 0 || pw < 2 || ph < 2)
        return;

    // The whole stitch area sampled into the pane (one pixel smaller than it).
    m_picture = QImage(pw - 1, ph - 1, QImage::Format_RGB32);
    const QList<QRgb> table = canvas->colorTable();
    for (int y = 0; y < m_picture.height(); ++y) {
        const uchar* src = canvas->constScanLine(int(qint64(y) * patternHeight / m_picture.height()));
        QRgb* dst = reinterpret_cast<QRgb*>(m_picture.scanLine(y));
        for (int x = 0; x < m_picture.width(); ++x) {
            const uchar i = src[qint64(x) * patternWidth / m_picture.width()];
            dst[x] = i < table.size() ? table[i] : qRgb(0, 0, 0);
        }
    }

    const int z = view->Zoom();
    m_hw = std::min(view->width(), patternWidth * z) * pw / (2 * z) / patternWidth;
    m_hh = std::min(view->height(), patternHeight * z) * ph / (2 * z) / patternHeight;
    const QPoint o = view->Origin();
    m_focus = QRect(o.x() * pw / patternWidth, o.y() * ph / patternHeight, 2 * m_hw, 2 * m_hh);
    m_navigating = true;
    if (isVisible()) {
        // The pointer stays on the pane until a right press ends navigating.
        grabMouse();
        QCursor::setPos(mapToGlobal(m_focus.center()));
    }
    emit helpTextChanged(HelpText(ctx && ctx->EnglishInterface()));
    update();
}

void TOverviewPane::EndNavigation()
{
    if (!m_navigating)
        return;
    m_navigating = false;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    if (m_box) {
        TZoomImage* view = m_box->ZoomImage();
        m_box->SetScrollPosition(view->Origin() * view->Zoom());
    }
    update();
}

void TOverviewPane::navigateTo(const QPoint& pane)
{
    if (!m_box)
        return;
    TZoomImage* view = m_box->ZoomImage();
    PaintContext* ctx = view->Context();
    const QImage* canvas = view->Canvas();
    const int patternWidth = ctx ? ctx->Document().PatternWidth : canvas->width();
    const int patternHeight = canvas->height();
    const int pw = width();
    const int ph = height();
    if (patternWidth <= 0 || patternHeight <= 0)
        return;
    // The pointer stays where the focus rectangle fits inside the pane.
    const int X = std::clamp(pane.x(), m_hw, std::max(m_hw, pw - m_hw));
    const int Y = std::clamp(pane.y(), m_hh, std::max(m_hh, ph - m_hh));
    m_focus.moveCenter(QPoint(X, Y));
    const int z = view->Zoom();
    const int hw = view->width() * pw / (2 * z) / patternWidth;
    const int hh = view->height() * ph / (2 * z) / patternHeight;
    const int x = std::max(z * (patternWidth * (X - hw) / pw), 0);
    const int y = std::max(z * (patternHeight * (Y - hh) / ph), 0);
    m_box->SetScrollPosition(QPoint(x, y));
    update();
}

void TOverviewPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (!m_picture.isNull())
        p.drawImage(0, 0, m_picture);
    if (m_navigating) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawRect(m_focus.adjusted(0, 0, -1, -1));
    }
}

void TOverviewPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        EndNavigation();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        if (!m_navigating)
            StartNavigation();
        else
            navigateTo(e->position().toPoint());
    }
}

void TOverviewPane::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_navigating)
        return;
    const QPoint p = e->position().toPoint();
    const QRect allowed = rect().adjusted(m_hw, m_hh, -m_hw, -m_hh);
    if (allowed.isValid() && !allowed.contains(p)) {
        const QPoint inside(std::clamp(p.x(), allowed.left(), allowed.right()),
                            std::clamp(p.y(), allowed.top(), allowed.bottom()));
        QCursor::setPos(mapToGlobal(inside));
    }
    navigateTo(p);
}

void TOverviewPane::hideEvent(QHideEvent* e)
{
    EndNavigation();
    QWidget::hideEvent(e);
}
