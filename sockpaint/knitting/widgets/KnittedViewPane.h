#pragma once
// "编织效果" / "Knitted View": the open pattern drawn as knitted fabric, flat
// or as a tube, beside the canvas. The drawing is KnittedPicture's; this pane
// adds the switches, scrolling, zoom, turning the tube by dragging, following
// the editor's rows and "保存效果图" / "Save Knitted Picture".
//
// It reads the document; it never changes it. Refresh() after any edit
// (coalesced to one update per event-loop turn) draws again only the rows
// whose stitches changed.
#include "sockpaint/knitting/KnittedView.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TKnittedArea;

class TKnittedViewPane : public QWidget {
    Q_OBJECT
public:
    TKnittedViewPane(PatternDocument& doc, bool english, QWidget* parent = nullptr);
    ~TKnittedViewPane() override;

    // Schedules an update (the document or the canvas changed).
    void Refresh();
    // The document was replaced: draw from the top again.
    void Rebuild();
    // The rows the editor shows; with "follow" on their middle row is centred.
    void SetEditorRows(int top, int bottom);

    KnittedSettings Settings() const { return m_settings; }
    void SetSettings(const KnittedSettings& s);
    bool Follow() const;

    // The whole piece with the current settings (what the save writes).
    QImage PieceImage(QString* why = nullptr) const;
    // Writes PieceImage as PNG through the atomic writer; false with `why`.
    bool SavePicture(const QString& path, QString* why);
    // "保存效果图": asks for a name (AskSaveName) and saves; errors go to ShowError.
    void SaveCommand();

    // Hooks the window sets: the file name to save to ("" = cancelled), a message.
    std::function<QString()> AskSaveName;
    std::function<void(const QString&)> ShowError;

    // Updates done, and rows drawn by the last one (for tests).
    int UpdateCount() const { return m_updates; }
    int LastRowsDrawn() const { return m_lastRows; }
    const KnittedPicture& Picture() const { return m_picture; }

    // Scroll, zoom and turn as the mouse does.
    void ScrollRows(int64_t rows);
    void ScrollNeedles(int needles);
    void Turn(double degrees);
    void ZoomBy(int steps);

signals:
    // A setting the window keeps in config.ini changed (zoom, aspect).
    void settingsChanged();

protected:
    void showEvent(QShowEvent* e) override;

private:
    friend class TKnittedArea;
    void update_();
    void readControls();
    void showSettings();

    PatternDocument& m_doc;
    bool m_english;
    KnittedSettings m_settings;
    KnittedPicture m_picture;
    TKnittedArea* m_area = nullptr;
    QCheckBox* m_rounds = nullptr;
    QCheckBox* m_tube = nullptr;
    QCheckBox* m_follow = nullptr;
    QCheckBox* m_terry = nullptr;
    QCheckBox* m_overlap = nullptr;
    QCheckBox* m_elastic = nullptr;
    QCheckBox* m_heel = nullptr;
    QCheckBox* m_shuttle = nullptr;
    QCheckBox* m_strip = nullptr;
    QSpinBox* m_zoom = nullptr;
    QComboBox* m_aspect = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_speeds = nullptr;
    bool m_pending = false;
    bool m_loading = false;
    int m_editorTop = -1, m_editorBottom = -1;
    int64_t m_firstRow = 0;
    int m_firstNeedle = 0;
    int m_updates = 0;
    int m_lastRows = 0;
};
