#pragma once
// The small overview ("viewimage") at the right: the whole pattern shrunk
// into the pane, kept up to date while the user draws (redrawn at most every
// RefreshInterval milliseconds, so drawing stays smooth), with a frame around
// the part the canvas view shows. A left click (or a drag) shows that part of
// the pattern in the view; nothing else changes and nothing is grabbed.
#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>

class TZoomScrollBox;

class TOverviewPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshInterval = 150;

    explicit TOverviewPane(QWidget* parent = nullptr);

    // The view shown and followed: its changes schedule a redraw.
    void SetScrollBox(TZoomScrollBox* box);
    // Draws the pattern again at once (a new pattern, a new pane size).
    void Refresh();
    // The pattern changed: redrawn within RefreshInterval, however many
    // changes come in between.
    void ScheduleRefresh();
    bool RefreshPending() const { return m_timer.isActive(); }
    // The shrunk pattern as last drawn.
    const QImage& Picture() const { return m_picture; }
    // The part the view shows, in pane pixels (empty without a pattern).
    QRect FocusRect() const;
    // Shows the pattern around the pane point p in the view.
    void CenterOn(const QPoint& p);
    // What the pane does (its tool tip; the status bar keeps the tool's help).
    static QString HelpText(bool english);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Stitch columns and rows of the pattern shown (0 without one).
    QSize patternSize() const;
    TZoomScrollBox* m_box = nullptr;
    QImage m_picture;
    QTimer m_timer;
    bool m_dragging = false;
};
