#pragma once
// The small navigator ("viewimage") at the right: the whole pattern shrunk
// into the pane with a focus rectangle for the part the canvas view shows.
// Left press starts navigating, moving the mouse moves the view, a right
// press returns to the editor.
#include <QImage>
#include <QRect>
#include <QWidget>

class TZoomScrollBox;

class TOverviewPane : public QWidget {
    Q_OBJECT
public:
    explicit TOverviewPane(QWidget* parent = nullptr);

    void SetScrollBox(TZoomScrollBox* box) { m_box = box; }
    // Shrinks the current canvas into the pane and starts navigating.
    void StartNavigation();
    void EndNavigation();
    bool Navigating() const { return m_navigating; }
    QRect FocusRect() const { return m_focus; }
    // The overview help text for the status bar.
    static QString HelpText(bool english);

signals:
    void helpTextChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void navigateTo(const QPoint& pane);
    TZoomScrollBox* m_box = nullptr;
    QImage m_picture;
    QRect m_focus;
    int m_hw = 0;
    int m_hh = 0;
    bool m_navigating = false;
};
