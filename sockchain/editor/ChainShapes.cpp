/*
 * Paints the small display controls, each of which keeps its own state and repaints when that
 * state changes. TShape draws a filled outline with its caption and reports every mouse press.
 * TClickLabel shows its fill through its palette and reports left-button clicks and double-clicks.
 * TSetPreview draws one tick per set bit in its needle array.
 */
#include "ChainShapes.h"

#include <QMouseEvent>
#include <QPainter>

TShape::TShape(const QString& name, Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
}

void TShape::setBrush(const QColor& c)
{
    // An unchanged colour skips the repaint.
    if (c == m_brush)
        return;
    m_brush = c;
    update();
}

void TShape::setCaption(const QString& text)
{
    m_caption = text;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Antialiasing is used only for ellipses, so rectangle edges stay sharp.
    p.setRenderHint(QPainter::Antialiasing, m_kind == Kind::Ellipse);
    p.setPen(Qt::black);
    p.setBrush(m_brush);
    // The rectangle is shrunk by one pixel so the outline's right and bottom edges stay inside the
    // widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (m_kind == Kind::Ellipse)
        p.drawEllipse(r);
    else
        p.drawRect(r);
    if (!m_caption.isEmpty()) {
        // Dark fills with a lightness below 100 get a white caption; for example, a black fill has
        // lightness 0.
        p.setPen(m_brush.lightness() < 100 ? Qt::white : Qt::black);
        p.drawText(r, Qt::AlignCenter, m_caption);
    }
}

void TShape::mousePressEvent(QMouseEvent* e)
{
    emit pressed(int(e->button()));
}

TClickLabel::TClickLabel(const QString& name, const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setMinimumHeight(22);
    // Applies the default white fill, and its black text, at construction.
    setFill(m_fill);
}

void TClickLabel::setFill(const QColor& c)
{
    m_fill = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::WindowText, c.lightness() < 100 ? Qt::white : Qt::black);
    setPalette(pal);
}

void TClickLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

void TClickLabel::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

TSetPreview::TSetPreview(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setFixedSize(258, 15);
}

void TSetPreview::setNeedles(const QByteArray& bits, int totalNeedles)
{
    m_bits = bits;
    m_total = totalNeedles;
    update();
}

void TSetPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (m_bits.isEmpty())
        return;
    p.setPen(Qt::black);
    p.drawLine(2, 10, m_total + 2, 10);
    // Ticks stop at the needle count or at the bits supplied, whichever is smaller; for example,
    // 200 needles with 20 bytes draw only 160 ticks.
    const int n = qMin(m_total, int(m_bits.size()) * 8);
    for (int i = 0; i < n; ++i)
        if (quint8(m_bits[i / 8]) & (0x80 >> (i % 8)))
            p.drawLine(i + 2, 4, i + 2, 10);
}
