#pragma once
// Small display controls of the chain editor's window: coloured shapes of
// the machine diagram and the valve overview, labels that act on clicks,
// and the preview strip of a needle-selection set.
#include <QLabel>
#include <QWidget>



// A filled rectangle or ellipse with a black outline and an optional caption.
class TShape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Ellipse };
    TShape(const QString& name, Kind kind, QWidget* parent);
    QColor brush() const { return m_brush; }
    void setBrush(const QColor& c);
    void setCaption(const QString& text);
    QString caption() const { return m_caption; }

signals:
    // Any mouse press; `button` is the Qt::MouseButton pressed.
    void pressed(int button);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Kind m_kind;
    QColor m_brush = Qt::white;
    QString m_caption;
};

// A label with a filled background that reports clicks and double clicks.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    TClickLabel(const QString& name, const QString& text, QWidget* parent);
    QColor fill() const { return m_fill; }
    void setFill(const QColor& c);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QColor m_fill = Qt::white;
};

// The 258 x 15 preview of one needle-selection set: a baseline up to the
// needle count and a tick per selected needle.
class TSetPreview : public QWidget {
    Q_OBJECT
public:
    TSetPreview(const QString& name, QWidget* parent);
    // `bits` empty draws nothing (no set named).
    void setNeedles(const QByteArray& bits, int totalNeedles);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QByteArray m_bits;
    int m_total = 0;
};
