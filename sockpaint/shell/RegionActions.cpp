/*
 * Drives the region commands of the selection tool. It puts their actions into the edit menu, a
 * tool bar and the canvas pop-up, and runs them through the headless region and tool commands. It
 * then mirrors the results back onto the actions and onto the direction box of the select-options
 * panel. Most handlers end in done(), which asks the view for a render and re-announces the undo
 * state before emitting changed(). The checkable copy, cut, colour and mirror actions share an
 * optional-exclusive group, and FollowSelectButton unchecks them all when the select button goes
 * up.
 */
#include "RegionActions.h"
#include "ShellTexts.h"

#include "SelectOptionsPanel.h"
#include "mainunt.h"

#include "common/Prompts.h"
#include "common/widgets/ObjectTranslate.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/SelectTool.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/tools/ToolView.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/canvas/widgets/FontSetUt.h"
#include "sockpaint/canvas/widgets/FrmRotate.h"
#include "sockpaint/canvas/widgets/FrmScale.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace {

// The twelve actions the selection button unchecks when it goes up.
const char* const kCheckable[] = {"acFCopy", "acBCopy", "acSCopy",  "acFCut",     "acBCut",     "acSCut",
                                  "acXCopy", "acRCopy", "acRColor", "acTBMirror", "acLRMirror", "acDiaMirror"};

} // namespace

RegionActions::RegionActions(QMainWindow& window, PaintContext& ctx, Prompts& ask, bool english,
                             SelectOptionsPanel* options, std::function<QAction*(const char*)> actions)
    : QObject(&window), m_window(window), m_ctx(ctx), m_ask(ask), m_english(english), m_options(options),
      m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("RegionActions"));
    m_modeGroup = new QActionGroup(this);
    // With optional exclusivity, at most one mode is checked, and the checked one can be unchecked
    // to leave none.
    m_modeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const char* n : kCheckable)
        m_modeGroup->addAction(Action(n));
    // The action stays in the group, the menus and the pop-up, but is not shown.
    Action("acLRMirror")->setVisible(false);

    // PMSelect: the canvas pop-up while selecting.
    m_popup = new QMenu(&m_window);
    m_popup->setObjectName(QStringLiteral("PMSelect"));
    for (const char* n : {"acCut", "acCopy", "acPaste", "N11"})
        m_popup->addAction(Action(n));
    m_popup->addSeparator();
    for (const char* n : {"acXCopy", "acRColor", "acLamao", "acRese"})
        m_popup->addAction(Action(n));
    m_popup->addSeparator();
    for (const char* n : {"acTBmirror1", "acLRMirror1", "acDiaMirror", "acTBMirror", "acLRMirror"})
        m_popup->addAction(Action(n));
    m_popup->addSeparator();
    for (const char* n : {"ac270rec", "ac90rec", "acRotate"})
        m_popup->addAction(Action(n));

    // The options panel may be absent, so each use below checks for it.
    if (m_options) {
        m_options->Direction()->setEnabled(false);
    }
    // Starts as if the select button were up: modes unchecked and options hidden.
    FollowSelectButton(false);
}

QAction* RegionActions::Action(const char* name) const
{
    return m_actions(name);
}

void RegionActions::Run(bool (*command)(PaintContext&))
{
    // The command's bool result is not checked; done() runs either way.
    command(m_ctx);
    done();
}

void RegionActions::AddToEditMenu(QMenu* edit)
{
    edit->addSeparator();
    for (const char* n : {"acCut", "acCopy", "acPaste", "acDelete", "dxbtnselectall"})
        edit->addAction(Action(n));
    edit->addSeparator();
    edit->addAction(Action("mnOutBmp"));
    edit->addAction(Action("mnFromBmp"));
    edit->addSeparator();
    QMenu* copy = edit->addMenu(ShellTextOf(ShellText::MenuRegionCopy, m_english));
    copy->setObjectName(QStringLiteral("mnRegionCopy"));
    for (const char* n : {"acFCopy", "acBCopy", "acSCopy", "acFCut", "acBCut", "acSCut", "acRCopy", "acXCopy", "btngdsf"})
        copy->addAction(Action(n));
    QMenu* turn = edit->addMenu(ShellTextOf(ShellText::MenuRegionTurn, m_english));
    turn->setObjectName(QStringLiteral("mnRegionTurn"));
    for (const char* n : {"acTBMirror", "acLRMirror", "acTBmirror1", "acLRMirror1", "acDiaMirror", "ac270rec",
                          "ac90rec", "acRotate"})
        turn->addAction(Action(n));
    QMenu* colour = edit->addMenu(ShellTextOf(ShellText::MenuRegionColor, m_english));
    colour->setObjectName(QStringLiteral("mnRegionColor"));
    for (const char* n : {"acRColor", "btnfscolor", "acLamao", "acRese"})
        colour->addAction(Action(n));
}

QToolBar* RegionActions::MakeToolBar()
{
    auto* bar = new QToolBar(ShellTextOf(ShellText::BarRegion, m_english), &m_window);
    bar->setObjectName(QStringLiteral("dxBarManager1Bar3"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char* n : {"acFCopy", "acBCopy", "acSCopy", "acFCut", "acBCut", "acSCut", "acRCopy", "acXCopy",
                          "btngdsf", "acRColor", "btnfscolor", "acTBMirror", "acTBmirror1", "acLRMirror1",
                          "acDiaMirror", "ac270rec", "ac90rec", "acRotate"})
        bar->addAction(Action(n));
    return bar;
}

bool RegionActions::PopupAt(const QPoint& globalPos)
{
    // Returns false when no select tool is current or no document is open, so the caller can
    // handle the click itself.
    if (!CurrentSelectTool(m_ctx) || !m_ctx.DocumentOpen())
        return false;
    m_popup->popup(globalPos);
    return true;
}

void RegionActions::FollowSelectButton(bool down)
{
    if (!down) {
        // Going up clears each checkable mode, while going down leaves them as they are.
        for (const char* n : kCheckable)
            Action(n)->setChecked(false);
    }
    if (m_options) {
        m_options->setVisible(down);
        if (!down)
            m_options->Direction()->setEnabled(false);
    }
}

void RegionActions::done()
{
    if (ToolView* v = m_ctx.View())
        v->SetNeedRender(true);
    // Re-announces undo and redo availability after each command so the buttons follow.
    emit m_ctx.undoStateChanged(m_ctx.Undo().CanUndo(), m_ctx.Undo().CanRedo());
    emit changed();
}

void RegionActions::Region(RegionCommand c, QAction* a)
{
    const RegionCommandResult r = RunRegionCommand(m_ctx, c);
    // A refused command leaves its checkable action unchecked, even though the click had checked
    // it.
    if (a->isCheckable())
        a->setChecked(r.ran && r.checkAction);
    // For directionBox, a negative value leaves the box alone, 1 enables it, and any other value
    // disables it.
    if (m_options && r.directionBox >= 0)
        m_options->Direction()->setEnabled(r.directionBox == 1);
    done();
}

void RegionActions::FreeRotation()
{
    const RegionCommandResult r = RunRegionCommand(m_ctx, RegionCommand::acRotate);
    // The direction box is disabled for free rotation, whatever the command reports.
    if (m_options && r.directionBox >= 0)
        m_options->Direction()->setEnabled(false);
    TSelectTool* tool = CurrentSelectTool(m_ctx);
    if (!r.ran || !tool)
        return;
    // Each change in the dialog rotates the selection at once and asks for a render, so the canvas
    // follows while the dialog is open.
    TFrmRotate dlg(m_english, [this, tool](int dx, int dy, int angle) {
        tool->RotateSelection(dx, dy, angle);
        if (ToolView* v = m_ctx.View())
            v->SetNeedRender(true);
    }, &m_window);
    // Its captions come from the translation file's "Rotate" section when shown.
    if (auto* main = qobject_cast<TMainfrm*>(&m_window); main && m_english)
        ObjectTranslate::applyPaintForm(&dlg, main->Translations(), QStringLiteral("Rotate"), false);
    // OK finishes the rotation and anything else cancels it; done() runs in both cases.
    if (dlg.exec() == QDialog::Accepted)
        tool->FinishRotation();
    else
        tool->CancelRotation();
    done();
}

void RegionActions::FixedScale()
{
    if (!m_ctx.RequireDocument())
        return;
    // The help text goes out before the dialog opens and is not withdrawn if the dialog is
    // cancelled.
    emit m_ctx.helpTextChanged(ShellTextOf(ShellText::FixedScaleHelp, m_english));
    TFrmScale dlg(m_english, &m_window);
    if (dlg.exec() != QDialog::Accepted)
        return;
    FixedScaleCommand(m_ctx, dlg.Percent());
    done();
}

void RegionActions::PasteFromFile()
{
    if (!m_ctx.RequireDocument())
        return;
    const QString path = m_ask.openFileName(
        ShellTextOf(ShellText::DialogPasteFrom, m_english),
        QStringLiteral("All (*.bmp *.jpg *.jpeg);;Bitmaps (*.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"),
        QString());
    // An empty path means the dialog was cancelled, so nothing is pasted.
    if (path.isEmpty())
        return;
    PasteFromFileCommand(m_ctx, path);
    done();
}

void RegionActions::CopyToFile()
{
    TSelectTool* tool = CurrentSelectTool(m_ctx);
    // Writes a file only when the current select tool holds a selection.
    if (!tool || !tool->HasSelection())
        return;
    QString path = m_ask.saveFileName(ShellTextOf(ShellText::DialogCopyTo, m_english),
                                      QStringLiteral("Bitmaps (*.bmp)"), QString());
    if (path.isEmpty())
        return;
    // A name without an extension gets .bmp. Unlike the other handlers, this one does not call
    // done().
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".bmp");
    CopyToFileCommand(m_ctx, path);
}

void RegionActions::TextCommand()
{
    if (!m_ctx.RequireDocument())
        return;
    // Switches to the select tool first, and stops if the switch fails or no select tool is
    // current afterwards.
    if (!RunToolCommand(m_ctx, ToolCommand::TBSelect) || !CurrentSelectTool(m_ctx))
        return;
    emit m_ctx.helpTextChanged(ToolHelpText(ToolCommand::TBText, m_english));
    // The font dialog is made on first use, parented to the window, and the same dialog is reused
    // later.
    if (!m_fontSet)
        m_fontSet = new TFontSet(m_english, m_ask, &m_window);
    // The current pattern size is passed on each call, since it can change between uses.
    m_fontSet->SetPatternSize(m_ctx.Document().PatternWidth, m_ctx.Document().PatternHeight);
    if (m_fontSet->exec() == QDialog::Accepted) {
        // A preview without ink places nothing.
        PlaceTextCommand(m_ctx, m_fontSet->TextBitmap());
    }
    // done() runs whether or not the dialog was accepted.
    done();
}
