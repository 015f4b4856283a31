/*
 * Paints the whole button by hand from stored colours and flags: the face, a one-pixel raised or
 * sunken edge, an outline, the marking frame, a dotted focus frame and the caption. Each setter
 * stores its value and asks for a repaint. Enter and leave events keep m_hovered, which faceColor
 * reads to swap in the hover colour while highlighting is on. A left double click is turned into
 * OnDblClick instead of going to the base class.
 */
#include "ColorButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent)
{
    // Makes Qt repaint the widget when the pointer enters or leaves it.
    setAttribute(Qt::WA_Hover, true);
}

TColorButton::TColorButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setAttribute(Qt::WA_Hover, true);
}

void TColorButton::setBackColor(const QColor& c)
{
    // An unchanged colour schedules no repaint.
    if (m_back == c)
        return;
    m_back = c;
    update();
}

void TColorButton::setForeColor(const QColor& c)
{
    if (m_fore == c)
        return;
    m_fore = c;
    update();
}

void TColorButton::setHoverColor(const QColor& c)
{
    // The hover colour shows only while hovered with highlighting on; otherwise the next enter
    // event paints it.
    m_hover = c;
    if (m_hovered && m_hoverHighlight)
        update();
}

void TColorButton::setHoverHighlight(bool on)
{
    m_hoverHighlight = on;
    update();
}

void TColorButton::setTextShadow(const QColor& c)
{
    m_shadow = c;
    update();
}

QColor TColorButton::faceColor() const
{
    return (m_hoverHighlight && m_hovered) ? m_hover : m_back;
}

QSize TColorButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // A 40-pixel caption gives a width of 52, and an empty one gives 20. The height is the font
    // height plus 6, but at least 20.
    const int w = text().isEmpty() ? 20 : fm.horizontalAdvance(text()) + 12;
    return QSize(qMax(20, w), qMax(20, fm.height() + 6));
}

void TColorButton::setMarked(bool on)
{
    if (m_marked == on)
        return;
    m_marked = on;
    update();
}

void TColorButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    // A checked button is drawn pressed, so toggle buttons stay sunken.
    const bool pressed = isDown() || isChecked();
    const bool focused = hasFocus();
    const bool framed = focused || isDefault();

    p.fillRect(r, faceColor());

    // Raised or sunken edge, one pixel wide.
    if (pressed) {
        p.setPen(QColor(64, 64, 64));
        // The rectangle is shrunk by one because a one-pixel pen draws one pixel past the right
        // and bottom of the rectangle.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        p.setPen(QColor(255, 255, 255));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(64, 64, 64));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    // A pressed button already has a dark frame, so the black outline is left off.
    if (framed && !pressed) {
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }

    if (m_marked) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r.adjusted(2, 2, -3, -3));
    }

    // While pressed, the focus frame and the caption move one pixel right and down.
    const int shift = pressed ? 1 : 0;
    // The frame sits 4 pixels inside each edge, so tiny buttons get none.
    if (focused && r.width() > 9 && r.height() > 9) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(r.adjusted(4 + shift, 4 + shift, -5 + shift, -5 + shift));
    }

    const QString caption = text();
    if (!caption.isEmpty()) {
        p.setFont(font());
        const QRect tr = r.translated(shift, shift);
        const int flags = Qt::AlignCenter | Qt::TextSingleLine;
        // The shadow is drawn first, offset one pixel, so the caption covers it.
        if (m_shadow.isValid()) {
            p.setPen(m_shadow);
            p.drawText(tr.translated(1, 1), flags, caption);
        }
        // A disabled caption is grey whatever ForeColor is.
        p.setPen(isEnabled() ? m_fore : QColor(128, 128, 128));
        p.drawText(tr, flags, caption);
    }
}

void TColorButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        emit OnDblClick();
        e->accept();
        return;
    }
    // Other buttons' double clicks keep the default handling.
    QPushButton::mouseDoubleClickEvent(e);
}

void TColorButton::enterEvent(QEnterEvent* e)
{
    m_hovered = true;
    if (m_hoverHighlight)
        update();
    // The flag is set before the base handler runs, so anything it triggers sees the new state.
    QPushButton::enterEvent(e);
}

void TColorButton::leaveEvent(QEvent* e)
{
    m_hovered = false;
    if (m_hoverHighlight)
        update();
    QPushButton::leaveEvent(e);
}
