/*
 * Connects the knitting commands to the window: the control-area and rounds dialogs, the
 * pattern-library dialog and the motif panel. Each command asks the headless weave functions for a
 * result, either a WeavePlan or a ran flag. It then updates the panel, the status bar and the
 * pattern tool to match, mostly ending with changed(). The pattern tool's callbacks and the
 * panel's signals both lead into showSource, which keeps the panel's source radio buttons in step
 * with the tool's CoverSource and Mode. SetMotifPanel and SetLibraryFolder are needed before the
 * panel and library work fully; until then m_panel is null and the scratch file name is empty.
 */
#include "KnittingActions.h"
#include "ShellTexts.h"

#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolTable.h"
#include "sockpaint/canvas/tools/ToolView.h"
#include "sockpaint/canvas/tools/WeaveTool.h"
#include "sockpaint/canvas/tools/untToolClass.h"
#include "common/Prompts.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/knitting/KnittingData.h"
#include "sockpaint/knitting/widgets/KzqyUt.h"
#include "sockpaint/knitting/widgets/untQssz.h"
#include "sockpaint/knitting/widgets/untWeaveMan.h"
#include "sockpaint/knitting/widgets/WeaveImage.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "MotifPanel.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

KnittingActions::~KnittingActions() = default;

KnittingActions::KnittingActions(QMainWindow& window, PaintContext& ctx, Prompts& ask, bool english,
                                 std::function<QAction*(const char*)> actions)
    : QObject(&window), m_window(window), m_ctx(ctx), m_ask(ask), m_english(english), m_actions(std::move(actions))
{
    // Made once and reused; not a child of the window, whose controls the
    // translation file covers (the dialog has its own English texts).
    m_libraryOwner = std::make_unique<TWeaveManager>(english, ask);
    // A borrowed pointer to the owned dialog; the unique_ptr deletes the dialog together with this
    // object.
    m_library = m_libraryOwner.get();
    // Application-modal, so the rest of the program waits while the library is open.
    m_library->setWindowModality(Qt::ApplicationModal);

    TWeaveTool& tool = WeaveToolOf(ctx);
    // A motif cut from the image opens the library in save mode so the user can name it.
    tool.MotifCreated = [this] { OpenLibrary(true); };
    // After a grab, the swatch picture shows the grabbed pattern and the radio buttons follow the
    // tool.
    tool.PatternGrabbed = [this] {
        if (m_panel) {
            const TSwatch& s = m_ctx.Operations().GrabbedPattern();
            m_panel->SwatchImage()->SetSwatch(s.Width, s.Height, s.Pixels);
        }
        showSource();
    };
}

void KnittingActions::SetMotifPanel(MotifPanel* panel)
{
    m_panel = panel;
    // Every tool command hides the panel; the library commands show it again.
    connect(&m_ctx, &PaintContext::toolCommandChanged, panel, &QWidget::hide);
    // The swatch is given a pointer to the context's palette, not a copy of it.
    m_panel->SwatchImage()->SetPalette(&m_ctx.Palette());
    // A double click on the motif picture runs the choose-motif command through RunWeave, just
    // like the menu command.
    connect(panel, &MotifPanel::motifDoubleClicked, this, [this] { RunWeave(WeaveCommand::ChooseMotifImage); });
    connect(panel, &MotifPanel::settingsChanged, this, &KnittingActions::settingsChanged);
    connect(panel, &MotifPanel::sourceClicked, this, &KnittingActions::sourceClicked);
}

void KnittingActions::SetLibraryFolder(const QString& folder)
{
    m_library->SetLibraryFolder(folder);
    // Per editor: another editor of the same folder never reads our motif.
    m_scratchFile = m_scratchDir.isValid() ? m_scratchDir.filePath(QStringLiteral("temp.wv"))
                                           : QDir::temp().filePath(QStringLiteral("sockpaint-temp.wv"));
    // The weave operations use this same path for the motif waiting to be named.
    m_ctx.Operations().SetMotifScratchFile(m_scratchFile);
}

void KnittingActions::RunWeave(WeaveCommand c)
{
    // Without a panel, the command runs with default cover settings.
    const CoverSettings settings = m_panel ? m_panel->Settings() : CoverSettings{};
    const WeavePlan plan = RunWeaveCommand(m_ctx, c, settings);
    // A refused command changes nothing on the panel, but changed() is still emitted below.
    if (plan.ran) {
        if (plan.showPanel && m_panel)
            m_panel->show();
        if (!plan.status.isEmpty())
            emit statusText(4, plan.status);
        // Some commands need a motif first and open the library in choose mode.
        if (plan.openChooser)
            OpenLibrary(false);
        showSource();
    }
    emit changed();
}

void KnittingActions::OpenLibrary(bool saveMode)
{
    m_library->Library().EnsureFolder();
    m_library->Activate(saveMode ? TWeaveManager::SaveMode : TWeaveManager::ChooseMode, m_scratchFile);
    // Save mode takes nothing back from the dialog, and in choose mode a rejected dialog keeps the
    // current motif.
    if (exec(*m_library) != QDialog::Accepted || saveMode)
        return;
    // An accepted dialog may still have no chosen motif, in which case nothing changes; otherwise
    // the tooltip shows the chosen file's path.
    if (const std::optional<TMotif>& m = m_library->ChosenMotif()) {
        WeaveToolOf(m_ctx).SetMotif(*m);
        if (m_panel) {
            m_panel->MotifImage()->SetMotif(*m);
            m_panel->MotifImage()->setToolTip(m_library->ChosenPath());
        }
    }
}

void KnittingActions::showSource()
{
    if (!m_panel)
        return;
    const TWeaveTool& tool = WeaveToolOf(m_ctx);
    // Maps the tool onto the radio ids: motif is 0, pattern in grab mode is 1, and any other
    // pattern mode is 2.
    if (tool.CoverSource == TWeaveTool::csMotif)
        m_panel->ShowSource(0);
    else
        m_panel->ShowSource(tool.Mode == TWeaveTool::wmCreate ? 1 : 2);
}

void KnittingActions::sourceClicked(int item)
{
    // Only while the pattern tool lays something; otherwise the group just shows.
    if (!m_ctx.DocumentOpen() || m_ctx.Tools().CurrentToolId() != ToolWeave
        || WeaveToolOf(m_ctx).Mode == TWeaveTool::wmControlArea) {
        // Re-checks the button that matches the tool, which undoes the user's click.
        showSource();
        return;
    }
    TWeaveTool& tool = WeaveToolOf(m_ctx);
    // Cancels the tool's current operation before its source or mode changes.
    tool.Cancel();
    if (item == 0) {
        tool.CoverSource = TWeaveTool::csMotif;
    } else {
        tool.CoverSource = TWeaveTool::csPattern;
        // Item 2 with nothing grabbed yet falls back to grabbing. The tool goes to wmCreate, and
        // showSource then checks item 1 rather than 2.
        const bool grab = item == 1 || m_ctx.Operations().GrabbedPattern().IsEmpty();
        tool.Mode = grab ? TWeaveTool::wmCreate : TWeaveTool::wmClickCover;
    }
    showSource();
    emit changed();
}

void KnittingActions::settingsChanged()
{
    if (!m_panel)
        return;
    const CoverSettings s = m_panel->Settings();
    // The margins go to the operations and the frame flag to the tool; both take effect at once,
    // without any command.
    m_ctx.Operations().SetCoverMargins(s.leftMargin, s.rightMargin);
    WeaveToolOf(m_ctx).Framed = s.framed;
}

QAction* KnittingActions::Action(const char* name) const
{
    return m_actions(name);
}

void KnittingActions::AddToMenu(QMenu* menu)
{
    menu->addSeparator();
    // The menu also carries dxBarButton76 beside the five shared library commands, which the tool
    // bar leaves out.
    menu->addAction(Action("dxBarButton73"));
    menu->addAction(Action("dxBarButton70"));
    menu->addSeparator();
    for (const char* n : {"ToolButton1", "TBWeaveSet1", "TBWeaveCover", "ToolButton4", "ToolButton2", "dxBarButton76"})
        menu->addAction(Action(n));
}

QToolBar* KnittingActions::MakeToolBar()
{
    auto* bar = new QToolBar(ShellTextOf(ShellText::BarPatternLibrary, m_english), &m_window);
    // AddKnittedViewDock finds this bar by this object name to add its action.
    bar->setObjectName(QStringLiteral("KnittingBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(Action("btnkzqysz"));
    bar->addAction(Action("btnqusz"));
    bar->addSeparator();
    for (const char* n : {"ToolButton1", "TBWeaveSet1", "TBWeaveCover", "ToolButton4", "ToolButton2"})
        bar->addAction(Action(n));
    return bar;
}

int KnittingActions::exec(QDialog& d)
{
    // Tests set ExecDialog to answer dialogs; otherwise the dialog runs modally with exec().
    return ExecDialog ? ExecDialog(d) : d.exec();
}

void KnittingActions::ControlAreaCommand()
{
    // Without an open document, the command returns without a prompt.
    if (!m_ctx.DocumentOpen())
        return;
    if (!RunWeaveCommand(m_ctx, WeaveCommand::ControlArea).ran)
        return;
    TWeaveTool& tool = WeaveToolOf(m_ctx);
    Tfrmkzqy dlg(m_english, &m_window);
    dlg.SetChoice(tool.ControlSelection, m_ctx.Document().ControlAreaSizes);
    // The choice is applied only on OK, but the tool's mode below changes either way.
    if (exec(dlg) == QDialog::Accepted)
        ApplyControlAreaChoice(m_ctx, dlg.Choice());
    // OK or Cancel: the next drag writes the chosen signals into rows.
    tool.Mode = TWeaveTool::wmControlArea;
    // Its own cursor: every drag on the canvas now writes rows of signals.
    if (ToolView* view = m_ctx.View())
        view->SetCanvasCursor(crRows);
    // Status-bar panel 4 receives the control-area hint.
    emit statusText(4, WeaveStatusText(m_ctx, WeaveCommand::ControlArea));
    emit changed();
}

void KnittingActions::RoundsCommand()
{
    if (!m_ctx.RequireDocument())
        return;
    // Commits the current tool first, so its pending work is in the document before the rounds
    // table is read.
    if (TAbstractTool* t = m_ctx.Tools().CurrentTool())
        t->Commit();
    TfrmQssz dlg(m_english, &m_window);
    dlg.ShowTable(m_ctx.Document().RoundsTable);
    dlg.SetPatternHeight(m_ctx.Document().PatternHeight);
    // The dialog's warnings reach the user as warning boxes through Prompts.
    dlg.Warn = [this](const QString& text) {
        m_ask.message(PaintText(PaintMsg::CaptionInformation, m_english), text, Prompts::Icon::Warning);
    };
    // changed() is emitted only when the dialog was accepted and ApplyRoundsTable reports that it
    // applied the table.
    if (exec(dlg) == QDialog::Accepted && ApplyRoundsTable(m_ctx, dlg.Table()))
        emit changed();
}
