#pragma once
// The window side of the knitting-data commands: "控制区域设置" (control
// signals and speeds), "圈数设置" (rounds) and the pattern-library commands
// with the motif panel. Their actions keep their component names; what each
// command does is in the headless units (WeaveCommands, KnittingData,
// MotifLibrary).
#include "sockpaint/canvas/tools/WeaveCommands.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>

class PaintContext;
class Prompts;
class QAction;
class QDialog;
class QMainWindow;
class QMenu;
class QToolBar;

class KnittingActions : public QObject {
    Q_OBJECT
public:
    KnittingActions(QMainWindow& window, PaintContext& ctx, Prompts& ask, bool english);

    void AddToMenu(QMenu* menu);
    QToolBar* MakeToolBar();
    QAction* Action(const char* name) const;

    // btnkzqyszClick: the pattern tool in control-area mode after the dialog.
    void ControlAreaCommand();
    // btnquszClick: the rounds table.
    void RoundsCommand();

    // How modal dialogs run; tests answer them here (default exec()).
    std::function<int(QDialog&)> ExecDialog;

signals:
    // A command changed the picture, the data or the tool (view, undo buttons).
    void changed();
    // Text for a status-bar panel.
    void statusText(int panel, const QString& text);

private:
    QAction* make(const char* name, const char* caption);
    int exec(QDialog& d);

    QMainWindow& m_window;
    PaintContext& m_ctx;
    Prompts& m_ask;
    bool m_english;
    std::map<QString, QAction*> m_actions;
};
