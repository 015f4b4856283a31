#pragma once
// The window side of the region commands: their places in the Edit menu,
// the region tool bar and the canvas pop-up PMSelect, the common step that
// follows the selection button, and the dialogs (TFrmScale, TFrmRotate,
// TFontSet, the picture file dialogs). The actions themselves, with their
// names and shortcuts, are entries of the window's command table
// (mainunt_Commands.cpp); what each command does is in RegionCommands
// (sockpaint/canvas/tools).
#include "sockpaint/canvas/tools/RegionCommands.h"

#include <QObject>
#include <QPointer>

#include <functional>

class PaintContext;
class Prompts;
class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QToolBar;
class SelectOptionsPanel;
class TFontSet;

class RegionActions : public QObject {
    Q_OBJECT
public:
    // actions: the window's action of a command-table entry, by name.
    RegionActions(QMainWindow& window, PaintContext& ctx, Prompts& ask, bool english, SelectOptionsPanel* options,
                  std::function<QAction*(const char*)> actions);

    // Cut, copy, paste, delete, select all, the picture files and the region operations.
    void AddToEditMenu(QMenu* edit);
    QToolBar* MakeToolBar();
    QMenu* SelectPopup() const { return m_popup; }
    // A right click on the canvas: PMSelect while the selection tool is current.
    bool PopupAt(const QPoint& globalPos);
    // The common step of every tool command: the region modes follow the
    // selection button (unchecked and their options hidden while it is up;
    // the window enables them by the command table).
    void FollowSelectButton(bool selectDown);
    // "文本编辑": the selection tool, the text dialog, the text placed.
    void TextCommand();
    QAction* Action(const char* name) const;

    // The commands behind the table's region entries.
    void Region(RegionCommand c, QAction* a);
    // Copy, cut, delete, paste, select all: the command, then the view follows.
    void Run(bool (*command)(PaintContext&));
    void FreeRotation();
    void FixedScale();
    void PasteFromFile();
    void CopyToFile();

signals:
    // A command changed the picture or the tool state (undo buttons, view).
    void changed();

private:
    void done();

    QMainWindow& m_window;
    PaintContext& m_ctx;
    Prompts& m_ask;
    bool m_english;
    SelectOptionsPanel* m_options;
    QMenu* m_popup = nullptr;
    QActionGroup* m_modeGroup = nullptr;
    QPointer<TFontSet> m_fontSet;
    std::function<QAction*(const char*)> m_actions;
};
