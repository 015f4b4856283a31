#pragma once
// The window side of the knitting-data commands: "控制区域设置" (control
// signals and speeds), "圈数设置" (rounds) and the pattern-library commands
// with the motif panel. Their actions are entries of the window's command
// table (mainunt_Commands.cpp); what each command does is in the headless
// units (WeaveCommands, KnittingData, MotifLibrary).
#include "sockpaint/canvas/tools/WeaveCommands.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class PaintContext;
class Prompts;
class QAction;
class QDialog;
class QMainWindow;
class QMenu;
class QToolBar;
class MotifPanel;
class TWeaveManager;

class KnittingActions : public QObject {
    Q_OBJECT
public:
    // actions: the window's action of a command-table entry, by name.
    KnittingActions(QMainWindow& window, PaintContext& ctx, Prompts& ask, bool english,
                    std::function<QAction*(const char*)> actions);
    ~KnittingActions() override;

    void AddToMenu(QMenu* menu);
    QToolBar* MakeToolBar();
    QAction* Action(const char* name) const;

    // btnkzqyszClick: the pattern tool in control-area mode after the dialog.
    void ControlAreaCommand();
    // btnquszClick: the rounds table.
    void RoundsCommand();

    // The motif panel the pattern-library commands show and read.
    void SetMotifPanel(MotifPanel* panel);
    MotifPanel* Panel() const { return m_panel; }
    // The library folder ("Pattern" in the weave folder). A motif taken from
    // the image waits for its name in this editor's own scratch folder.
    void SetLibraryFolder(const QString& folder);
    QString ScratchFile() const { return m_scratchFile; }
    // The library dialog, made once and reused.
    TWeaveManager* Library() const { return m_library; }
    // New motif, choose motif, the covers, paste pattern.
    void RunWeave(WeaveCommand c);
    // Shows the library dialog; in choose mode an accepted motif becomes the current one.
    void OpenLibrary(bool saveMode);

    // How modal dialogs run; tests answer them here (default exec()).
    std::function<int(QDialog&)> ExecDialog;

signals:
    // A command changed the picture, the data or the tool (view, undo buttons).
    void changed();
    // Text for a status-bar panel.
    void statusText(int panel, const QString& text);

private:
    int exec(QDialog& d);
    void sourceClicked(int item);
    void settingsChanged();
    void showSource();

    QMainWindow& m_window;
    PaintContext& m_ctx;
    Prompts& m_ask;
    bool m_english;
    std::function<QAction*(const char*)> m_actions;
    MotifPanel* m_panel = nullptr;
    std::unique_ptr<TWeaveManager> m_libraryOwner;
    TWeaveManager* m_library = nullptr;
    QTemporaryDir m_scratchDir;
    QString m_scratchFile;
};
