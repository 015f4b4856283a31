#pragma once
// The scroll box around the canvas view: the two rulers, the canvas panel
// PnlZoomPic holding the TZoomImage, two scroll bars and the small extra
// buttons at their ends (zoom out, zoom in, back to the top-left corner).
// Scroll positions are screen pixels of the zoomed picture.
#include <QPoint>
#include <QPointF>
#include <QWidget>

class QComboBox;
class QScrollBar;
class QToolButton;
class TRuler;
class TZoomImage;

class TZoomScrollBox : public QWidget {
    Q_OBJECT
public:
    explicit TZoomScrollBox(QWidget* parent = nullptr);

    TZoomImage* ZoomImage() const { return m_view; }
    TRuler* HorRuler() const { return m_horRuler; }
    TRuler* VerRuler() const { return m_verRuler; }
    QScrollBar* HorzScrollBar() const { return m_hbar; }
    QScrollBar* VertScrollBar() const { return m_vbar; }
    QWidget* CanvasPanel() const { return m_panel; }

    // The zoom list "1x1" … "30x1": fills the combo and follows it both ways.
    void BindZoomCombo(QComboBox* combo);
    QComboBox* ZoomCombo() const { return m_combo; }
    int ZoomIndex() const;
    // Zoom in/out by one list entry (F6/F5); the cell under the mouse stays put.
    void ZoomIn();
    void ZoomOut();
    // A new list entry: the zoom algorithm keeping MouseCell in place.
    void SetZoomIndex(int index);

    // Scroll ranges from the bitmap and panel size; then the position again.
    void UpdateScrollRanges();
    QPoint ScrollPosition() const;
    // Every scroll path ends here: clamped, scroll bars, ScrollTo, rulers.
    void SetScrollPosition(const QPoint& p);
    void ScrollBy(int dx, int dy);
    QPoint ScrollMaximum() const;
    // Lines one wheel notch scrolls: the platform's setting (3 by default).
    static int WheelRows();
    // Screen pixels of one notch at a zoom: WheelRows lines of 20 pixels,
    // but at least WheelRows rows (3 rows close up, 12 at zoom 5).
    static int WheelNotchPixels(int zoom);
    // steps wheel notches down (up = negative steps).
    void WheelScroll(int steps);
    // A wheel turn over the view at viewPos (-1,-1: not over it): scrolls
    // WheelNotchPixels per notch; Shift or a sideways wheel scrolls
    // sideways; Ctrl zooms one entry per notch keeping the cell under the
    // pointer in place.
    void Wheel(const QPoint& angleDelta, Qt::KeyboardModifiers mods, const QPoint& viewPos);
    // The largest zoom entry that shows the whole width; the top row stays.
    void ZoomToFit();
    // A new document: zoom entry "5x1", position (0, 0).
    void DocumentBuilt();

signals:
    void zoomChanged(int zoom);
    void scrolled(const QPoint& position);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void syncRulers();
    void onScrollBar();

    TZoomImage* m_view;
    TRuler* m_horRuler;
    TRuler* m_verRuler;
    QWidget* m_panel;
    QScrollBar* m_hbar;
    QScrollBar* m_vbar;
    QToolButton* m_btnZoomOut;
    QToolButton* m_btnZoomIn;
    QToolButton* m_btnHome;
    QComboBox* m_combo = nullptr;
    int m_zoomIndex = 0;
    bool m_syncing = false;
    QPointF m_wheelRest;   // scroll pixels of part notches not yet applied
    int m_wheelZoom = 0;   // angle of zoom turns not yet a whole notch
};
