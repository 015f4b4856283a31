#pragma once
// A push button painted in one solid colour, used for palette buttons and
// colour swatches (sockpaint) and for action buttons (sockchain).
//
// BackColor fills the face, ForeColor draws the caption (centred on one line),
// HoverColor replaces BackColor while the pointer is over the button when
// hover highlighting is on (sockchain turns it on, sockpaint leaves it off).
// A pressed button shows a one-pixel shadow frame and its content shifted one
// pixel right and down; a default or focused button gets a one-pixel outline,
// a focused one also a dotted focus frame 4 pixels inside its edge.
// A left double click emits OnDblClick.
#include <QColor>
#include <QPushButton>

class TColorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QColor HoverColor READ HoverColor WRITE setHoverColor)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    explicit TColorButton(QWidget* parent = nullptr);
    TColorButton(const QString& caption, QWidget* parent = nullptr);

    QColor BackColor() const { return m_back; }
    QColor ForeColor() const { return m_fore; }
    QColor HoverColor() const { return m_hover; }
    void setBackColor(const QColor& c);
    void setForeColor(const QColor& c);
    void setHoverColor(const QColor& c);

    // Whether HoverColor is shown while the pointer is over the button.
    bool hoverHighlight() const { return m_hoverHighlight; }
    void setHoverHighlight(bool on);
    bool isHovered() const { return m_hovered; }

    // Free integer for the owner (sockpaint keeps the palette index here).
    int Tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

    // Optional one-pixel caption shadow (invalid colour = none).
    QColor textShadow() const { return m_shadow; }
    void setTextShadow(const QColor& c);

    // A marked button (the current drawing colour) wears a thick frame,
    // black and white, that shows on every face colour.
    bool isMarked() const { return m_marked; }
    void setMarked(bool on);

    // The colour the face is filled with right now.
    QColor faceColor() const;

    QSize sizeHint() const override;

signals:
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QColor m_back = QColor(240, 240, 240);
    QColor m_fore = Qt::black;
    QColor m_hover = QColor(255, 255, 200);
    QColor m_shadow;
    bool m_hoverHighlight = false;
    bool m_hovered = false;
    bool m_marked = false;
    int m_tag = 0;
};
