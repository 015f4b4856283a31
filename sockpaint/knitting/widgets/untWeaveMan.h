#pragma once
// "模子管理": the motif library. Choose mode picks a motif for the motif
// panel; save mode names the motif just created from the image (the scratch
// file) and keeps it in the library folder. Left: the list of names and a
// scroll box of 16 thumbnails (rows of four); right: the motif to save and
// its name (save mode only).
#include "sockpaint/knitting/MotifLibrary.h"

#include <QDialog>

#include <array>
#include <optional>

class Prompts;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTabBar;
class TWeaveImage;

class TWeaveManager : public QDialog {
    Q_OBJECT
public:
    enum Mode { ChooseMode, SaveMode };
    static constexpr int Thumbnails = 16;

    TWeaveManager(bool english, Prompts& ask, QWidget* parent = nullptr);

    void SetLibraryFolder(const QString& folder) { m_library.SetFolder(folder); }
    const MotifLibrary& Library() const { return m_library; }
    // Sets the mode and fills the dialog: the scratch motif in the preview,
    // the library's entries in the list and the thumbnails.
    void Activate(Mode mode, const QString& scratchFile);
    Mode CurrentMode() const { return m_mode; }

    // The user's gestures, also for tests.
    void SelectEntry(int index);        // a click on a list entry
    void ClickThumbnail(int slot);      // a click on thumbnail 0 .. 15
    void SetName(const QString& name);
    // OK: save or choose, then the dialog closes (accept). In choose mode a
    // damaged file is reported and nothing is chosen.
    void Ok();
    // "删除模子": asks, then deletes the selected entry.
    void DeleteSelected();

    int SelectedIndex() const { return m_selected; }
    int ScrollRow() const { return m_scroll; }
    QStringList Entries() const { return m_entries; }
    TWeaveImage* Thumbnail(int slot) const { return m_thumbs[size_t(slot)]; }
    // Choose mode, after OK: the motif and its file.
    const std::optional<TMotif>& ChosenMotif() const { return m_chosen; }
    QString ChosenPath() const { return m_chosenPath; }
    // Save mode, after OK: the file written (empty when nothing was).
    QString SavedPath() const { return m_savedPath; }

private:
    void rebuild();
    void scrollTo(int row);
    void showThumbnails();
    void message(const QString& text);

    bool m_english;
    Prompts& m_ask;
    MotifLibrary m_library;
    Mode m_mode = ChooseMode;
    QStringList m_entries;
    int m_selected = -1;
    int m_scroll = 0;
    std::optional<TMotif> m_chosen;
    QString m_chosenPath;
    QString m_savedPath;

    QTabBar* m_tabs = nullptr;
    QListWidget* m_list = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    std::array<TWeaveImage*, Thumbnails> m_thumbs{};
    TWeaveImage* m_preview = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_delete = nullptr;
};
