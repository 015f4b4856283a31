#pragma once
// The window side of the region commands: the actions with their
// component names and shortcuts, their places in the Edit menu, the region
// tool bar and the canvas pop-up PMSelect, the common step that enables
// them with the selection button, and the dialogs (TFrmScale, TFrmRotate,
// TFontSet, the picture file dialogs). What each command does is in
// RegionCommands (sockpaint/canvas/tools).
#include "sockpaint/canvas/tools/RegionCommands.h"

#include <QObject>
#include <QPointer>

#include <map>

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
    RegionActions(QMainWindow& window, PaintContext& ctx, Prompts& ask, bool english, SelectOptionsPanel* options);

    // Cut, copy, paste, delete, select all, the picture files and the region operations.
    void AddToEditMenu(QMenu* edit);
    QToolBar* MakeToolBar();
    QMenu* SelectPopup() const { return m_popup; }
    // A right click on the canvas: PMSelect while the selection tool is current.
    bool PopupAt(const QPoint& globalPos);
    // The common step of every tool command: the region commands follow the
    // selection button (enabled and shown only while it is down).
    void FollowSelectButton(bool selectDown);
    // "文本编辑": the selection tool, the text dialog, the text placed.
    void TextCommand();
    QAction* Action(const char* name) const;

signals:
    // A command changed the picture or the tool state (undo buttons, view).
    void changed();

private:
    QAction* make(const char* name, const char* caption, const char* key = nullptr);
    void region(RegionCommand c, QAction* a);
    void freeRotation();
    void fixedScale();
    void pasteFromFile();
    void copyToFile();
    void done();

    QMainWindow& m_window;
    PaintContext& m_ctx;
    Prompts& m_ask;
    bool m_english;
    SelectOptionsPanel* m_options;
    QMenu* m_popup = nullptr;
    QActionGroup* m_modeGroup = nullptr;
    QPointer<TFontSet> m_fontSet;
    std::map<QString, QAction*> m_actions;
};
