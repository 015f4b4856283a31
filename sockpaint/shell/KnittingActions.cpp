#include "KnittingActions.h"

#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolView.h"
#include "sockpaint/canvas/tools/WeaveTool.h"
#include "sockpaint/canvas/tools/untToolClass.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/knitting/KnittingData.h"
#include "sockpaint/knitting/widgets/KzqyUt.h"
#include "sockpaint/knitting/widgets/untQssz.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

KnittingActions::KnittingActions(QMainWindow& window, PaintContext& ctx, Prompts& ask, bool english)
    : QObject(&window), m_window(window), m_ctx(ctx), m_ask(ask), m_english(english)
{
    connect(make("btnkzqysz", "控制区域设置"), &QAction::triggered, this,
            &KnittingActions::ControlAreaCommand);
    connect(make("dxBarButton73", "控制区域设置"), &QAction::triggered, this,
            &KnittingActions::ControlAreaCommand);
    connect(make("btnqusz", "循环圈数"), &QAction::triggered, this, &KnittingActions::RoundsCommand);
    connect(make("dxBarButton70", "圈数设置"), &QAction::triggered, this,
            &KnittingActions::RoundsCommand);
}

// The English caption comes from the translation file; the design text is Chinese.
QAction* KnittingActions::make(const char* name, const char* caption)
{
    auto* a = new QAction(QString::fromUtf8(caption), &m_window);
    a->setObjectName(QString::fromLatin1(name));
    m_actions[a->objectName()] = a;
    return a;
}

QAction* KnittingActions::Action(const char* name) const
{
    const auto it = m_actions.find(QString::fromLatin1(name));
    return it == m_actions.end() ? nullptr : it->second;
}

void KnittingActions::AddToMenu(QMenu* menu)
{
    menu->addSeparator();
    menu->addAction(Action("dxBarButton73"));
    menu->addAction(Action("dxBarButton70"));
}

QToolBar* KnittingActions::MakeToolBar()
{
    auto* bar = new QToolBar(m_english ? QStringLiteral("Knitting") : QStringLiteral("编织"), &m_window);
    bar->setObjectName(QStringLiteral("KnittingBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(Action("btnkzqysz"));
    bar->addAction(Action("btnqusz"));
    return bar;
}

int KnittingActions::exec(QDialog& d)
{
    return ExecDialog ? ExecDialog(d) : d.exec();
}

void KnittingActions::ControlAreaCommand()
{
    if (!m_ctx.DocumentOpen())
        return;
    if (!RunWeaveCommand(m_ctx, WeaveCommand::ControlArea).ran)
        return;
    TWeaveTool& tool = WeaveToolOf(m_ctx);
    Tfrmkzqy dlg(m_english, &m_window);
    dlg.SetChoice(tool.ControlSelection, m_ctx.Document().ControlAreaSizes);
    if (exec(dlg) == QDialog::Accepted)
        ApplyControlAreaChoice(m_ctx, dlg.Choice());
    // OK or Cancel: the next drag writes the chosen signals into rows.
    tool.Mode = TWeaveTool::wmControlArea;
    emit statusText(0, WeaveStatusText(m_ctx, WeaveCommand::ControlArea));
    emit changed();
}

void KnittingActions::RoundsCommand()
{
    if (!m_ctx.RequireDocument())
        return;
    if (TAbstractTool* t = m_ctx.Tools().CurrentTool())
        t->Commit();
    TfrmQssz dlg(m_english, &m_window);
    dlg.ShowTable(m_ctx.Document().RoundsTable);
    if (exec(dlg) == QDialog::Accepted && ApplyRoundsTable(m_ctx, dlg.Table()))
        emit changed();
}
