/*
 * Draws a shrunken copy of the pattern and a frame marking the cells the zoom view shows. Clicking
 * or dragging recentres that view. SetScrollBox links the pane to a TZoomScrollBox: scroll and
 * zoom changes repaint only the frame, a canvas change starts a single-shot timer that coalesces
 * redraws, and a canvas size change redraws at once. Refresh samples the indexed canvas into
 * m_picture. FocusRect and CenterOn both convert between pane pixels and cells through
 * patternSize.
 */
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
    setMinimumSize(60, 60);
    setCursor(Qt::PointingHandCursor);
    // The single-shot timer lets any number of canvas changes inside RefreshInterval lead to one
    // Refresh.
    m_timer.setSingleShot(true);
    m_timer.setInterval(RefreshInterval);
    connect(&m_timer, &QTimer::timeout, this, &TOverviewPane::Refresh);
}

void TOverviewPane::SetScrollBox(TZoomScrollBox* box)
{
    // Drops the connections made from the previous box itself before following the new one.
    if (m_box)
        disconnect(m_box, nullptr, this, nullptr);
    m_box = box;
    if (!box)
        return;
    // Scrolling and zooming move the frame at once; changes of the picture
    // are collected and drawn at most every RefreshInterval.
    connect(box, &TZoomScrollBox::scrolled, this, [this] { update(); });
    connect(box, &TZoomScrollBox::zoomChanged, this, [this] { update(); });
    connect(box->ZoomImage(), &TZoomImage::canvasChanged, this, &TOverviewPane::ScheduleRefresh);
    // A size change redraws at once, because the old picture's scale no longer matches the
    // pattern.
    connect(box->ZoomImage(), &TZoomImage::canvasSizeChanged, this, &TOverviewPane::Refresh);
}

QString TOverviewPane::HelpText(bool english)
{
    return english ? QStringLiteral("Total View: click or drag to show that part of the pattern.")
                   : QStringLiteral("全图：单击或拖动鼠标，显示花型的相应部分。");
}

QSize TOverviewPane::patternSize() const
{
    // Returns an empty size when there is no box, no open document, an empty canvas, or a pattern
    // wider than the canvas. Every caller treats empty as "nothing to show".
    if (!m_box)
        return {};
    const TZoomImage* view = m_box->ZoomImage();
    const QImage* canvas = view->Canvas();
    PaintContext* ctx = view->Context();
    if (ctx && !ctx->DocumentOpen())
        return {};
    // With a context, only the document's stitch columns count, leaving out the extra canvas
    // columns to their right. Without one, the whole canvas width is used.
    const int w = ctx ? ctx->Document().PatternWidth : canvas->width();
    const int h = canvas->height();
    if (w <= 0 || h <= 0 || w > canvas->width())
        return {};
    return {w, h};
}

void TOverviewPane::ScheduleRefresh()
{
    // A running timer is not restarted, so continuous drawing still redraws every RefreshInterval
    // instead of postponing the redraw indefinitely.
    if (!m_timer.isActive())
        m_timer.start();
}

void TOverviewPane::Refresh()
{
    // Stopping the timer keeps an already scheduled redraw from repeating this one.
    m_timer.stop();
    const QSize pattern = patternSize();
    const int pw = width();
    const int ph = height();
    if (pattern.isEmpty() || pw < 2 || ph < 2) {
        m_picture = QImage();
        update();
        return;
    }
    // A hidden pane only drops its picture; showEvent calls Refresh again.
    if (!isVisible()) {
        // Drawn when it shows again.
        m_picture = QImage();
        return;
    }
    // The whole stitch area sampled into the pane.
    const QImage* canvas = m_box->ZoomImage()->Canvas();
    // The buffer is reused while the pane size stays the same.
    if (m_picture.size() != QSize(pw, ph))
        m_picture = QImage(pw, ph, QImage::Format_RGB32);
    const QList<QRgb> table = canvas->colorTable();
    for (int y = 0; y < ph; ++y) {
        // Nearest-neighbour sampling: pane row y reads canvas row y·H/ph. For a 400 × 300 pattern
        // in a 100 × 75 pane, pixel (10, 20) takes column 40, row 80. The qint64 keeps the product
        // from overflowing.
        const uchar* src = canvas->constScanLine(int(qint64(y) * pattern.height() / ph));
        QRgb* dst = reinterpret_cast<QRgb*>(m_picture.scanLine(y));
        for (int x = 0; x < pw; ++x) {
            const uchar i = src[qint64(x) * pattern.width() / pw];
            // Indices past the colour table are drawn black.
            dst[x] = i < table.size() ? table[i] : qRgb(0, 0, 0);
        }
    }
    update();
}

QRect TOverviewPane::FocusRect() const
{
    const QSize pattern = patternSize();
    if (pattern.isEmpty())
        return {};
    const TZoomImage* view = m_box->ZoomImage();
    // The zoom is clamped to at least 1 so the divisions below never divide by zero.
    const int z = std::max(1, view->Zoom());
    const QPoint o = view->Origin();
    // Cells shown, cut at the pattern's edges.
    const int left = std::clamp(o.x(), 0, pattern.width());
    const int top = std::clamp(o.y(), 0, pattern.height());
    // Shown cells round up, so a partly visible cell counts. For a 100-pixel view at zoom 8, 13
    // cells are shown.
    const int right = std::clamp(o.x() + (view->width() + z - 1) / z, left, pattern.width());
    const int bottom = std::clamp(o.y() + (view->height() + z - 1) / z, top, pattern.height());
    const int pw = width();
    const int ph = height();
    // Left and top round down and right and bottom round up, so the frame encloses every shown
    // cell. The minimum of 2 pixels keeps it visible on very large patterns.
    const QPoint tl(int(qint64(left) * pw / pattern.width()), int(qint64(top) * ph / pattern.height()));
    const QPoint br(int((qint64(right) * pw + pattern.width() - 1) / pattern.width()),
                    int((qint64(bottom) * ph + pattern.height() - 1) / pattern.height()));
    return QRect(tl, QSize(std::max(2, br.x() - tl.x()), std::max(2, br.y() - tl.y())));
}

void TOverviewPane::CenterOn(const QPoint& p)
{
    const QSize pattern = patternSize();
    if (pattern.isEmpty())
        return;
    TZoomImage* view = m_box->ZoomImage();
    const int z = std::max(1, view->Zoom());
    // The point is clamped into the pane, so dragging past its edge still scrolls to the pattern's
    // edge.
    const int px = std::clamp(p.x(), 0, width() - 1);
    const int py = std::clamp(p.y(), 0, height() - 1);
    const int cx = int(qint64(px) * pattern.width() / width());
    const int cy = int(qint64(py) * pattern.height() / height());
    const int shownW = view->width() / z;
    const int shownH = view->height() / z;
    // The scroll box keeps the position inside its range.
    m_box->SetScrollPosition(QPoint(std::max(0, cx - shownW / 2) * z, std::max(0, cy - shownH / 2) * z));
    update();
}

void TOverviewPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The grey fills the pane even when there is no picture.
    p.fillRect(rect(), QColor(128, 128, 128));
    if (m_picture.isNull())
        return;
    p.drawImage(0, 0, m_picture);
    // The pattern's edge, for light patterns on a light panel.
    p.setPen(QColor(128, 128, 128));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect f = FocusRect();
    if (f.isEmpty())
        return;
    // A frame that stays visible on every colour: white inside black.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(f.adjusted(0, 0, -1, -1));
    // The white inner line is drawn only when the frame has room for both lines.
    if (f.width() > 4 && f.height() > 4) {
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(f.adjusted(1, 1, -2, -2));
    }
}

void TOverviewPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // A press recentres at once and starts the drag that mouseMoveEvent follows.
    CenterOn(e->position().toPoint());
}

void TOverviewPane::mouseMoveEvent(QMouseEvent* e)
{
    // Moves are followed only for a drag that began with a left press on the pane.
    if (m_dragging && (e->buttons() & Qt::LeftButton))
        CenterOn(e->position().toPoint());
}

void TOverviewPane::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        m_dragging = false;
}

void TOverviewPane::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The picture depends on the pane size, so it is resampled at once.
    Refresh();
}

void TOverviewPane::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Refresh();
}
