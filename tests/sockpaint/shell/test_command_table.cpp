// The pattern editor's command table: every action the user can reach from a
// menu, a tool bar or the selection pop-up is one of its entries, speaks both
// languages, keeps its shortcuts, and a command that needs a document says
// so (or stays quiet, or is disabled) while none is open.
#include "common/AppPaths.h"
#include "common/ScriptedPrompts.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/shell/RegionActions.h"
#include "sockpaint/shell/mainunt.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <map>
#include <set>

void EnsureApplication();

namespace {

struct WindowRig {
    explicit WindowRig(bool english)
    {
        EnsureApplication();
        AppPaths::setAppPathOverride(dir.path());
        QFile f(dir.filePath(QStringLiteral("config.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(english ? "[Langule]\nEnglangule=1\n" : "[Langule]\nEnglangule=0\n");
        f.close();
        w = std::make_unique<TMainfrm>(dir.path(), &prompts);
    }
    ~WindowRig()
    {
        w.reset();
        AppPaths::setAppPathOverride(QString());
    }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainfrm> w;
};

bool hasChinese(const QString& s)
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return s.contains(cjk);
}

void collect(QMenu* menu, std::set<QAction*>& out)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu()) {
            // The example files under Help are documents to open, not commands.
            if (a->menu()->objectName() != QLatin1String("mnExamples"))
                collect(a->menu(), out);
        }
        else
            out.insert(a);
    }
}

// Every command action a user can reach: menus (with their sub-menus), tool
// bars (not the combo boxes on them) and the selection pop-up.
std::set<QAction*> reachable(TMainfrm& w)
{
    std::set<QAction*> out;
    for (QAction* top : w.menuBar()->actions())
        if (top->menu())
            collect(top->menu(), out);
    for (QToolBar* bar : w.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a))
                out.insert(a);
    collect(w.Region()->SelectPopup(), out);
    return out;
}

} // namespace

TEST(CommandTable, EveryReachableActionIsAnEntryAndEveryEntryIsReachable)
{
    WindowRig rig(false);
    std::set<QString> names;
    for (const auto& e : TMainfrm::CommandTable()) {
        EXPECT_TRUE(names.insert(QString::fromLatin1(e.name)).second) << e.name << " twice";
        EXPECT_NE(e.run, nullptr) << e.name;
    }
    const std::set<QAction*> shown = reachable(*rig.w);
    std::set<QString> shownNames;
    for (QAction* a : shown) {
        shownNames.insert(a->objectName());
        EXPECT_TRUE(names.count(a->objectName())) << qPrintable(a->objectName()) << " " << qPrintable(a->text());
        EXPECT_EQ(rig.w->CommandAction(a->objectName().toLatin1().constData()), a) << qPrintable(a->objectName());
    }
    for (const QString& n : names)
        EXPECT_TRUE(shownNames.count(n)) << qPrintable(n) << " is in no menu, bar or pop-up";
}

TEST(CommandTable, EveryCommandSpeaksBothLanguagesAndKeepsItsShortcuts)
{
    // The keys the editor has always had; every other command has none.
    const std::map<QString, QString> keys = {
        {"acNew", "Ctrl+N"},         {"acOpen", "Ctrl+O"},       {"acImportBmp", "Ctrl+B"},
        {"acSave", "Ctrl+S"},        {"mnUndo", "Ctrl+Z"},       {"mnRedo", "Ctrl+R; Ctrl+Y; Ctrl+Shift+Z"},
        {"dxBarButton8", "F6"},      {"dxBarButton9", "F5"},     {"acZoomFit", "Ctrl+0"},
        {"acCopy", "Ctrl+C"},        {"acCut", "Ctrl+X"},        {"acDelete", "Del"},
        {"acPaste", "Ctrl+V"},       {"dxbtnselectall", "Ctrl+A"}, {"acGuide", "F1"},
    };
    WindowRig zh(false);
    WindowRig en(true);
    for (const auto& e : TMainfrm::CommandTable()) {
        SCOPED_TRACE(e.name);
        QAction* z = zh.w->CommandAction(e.name);
        QAction* g = en.w->CommandAction(e.name);
        ASSERT_NE(z, nullptr);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(z->text(), QString::fromUtf8(e.caption));
        // A language is named in its own words, whatever the interface speaks.
        if (QLatin1String(e.name) != QLatin1String("acLangEnglish")) {
            EXPECT_TRUE(hasChinese(z->text()));
        }
        EXPECT_FALSE(g->text().isEmpty());
        EXPECT_FALSE(hasChinese(g->text())) << qPrintable(g->text());
        const auto k = keys.find(QString::fromLatin1(e.name));
        const QList<QKeySequence> want = k == keys.end() ? QList<QKeySequence>() : QKeySequence::listFromString(k->second);
        EXPECT_EQ(z->shortcuts(), want);
        EXPECT_EQ(g->shortcuts(), want);
    }
}

TEST(CommandTable, WithoutADocumentTheCommandsThatNeedOneSaySoOnceOrWait)
{
    WindowRig rig(false);
    ASSERT_FALSE(rig.w->Context().DocumentOpen());
    int asking = 0;
    for (const auto& e : TMainfrm::CommandTable()) {
        SCOPED_TRACE(e.name);
        QAction* a = rig.w->CommandAction(e.name);
        ASSERT_NE(a, nullptr);
        switch (e.needs) {
        case CommandNeeds::Document:
            rig.prompts.clear();
            a->trigger();
            ASSERT_EQ(rig.prompts.calls.size(), 1u);
            EXPECT_EQ(rig.prompts.calls[0].caption, QStringLiteral("提示"));
            EXPECT_EQ(rig.prompts.calls[0].text, QStringLiteral("请先打开文件或新建花型！"));
            // A refused toggle does not stay down.
            EXPECT_FALSE(a->isChecked());
            ++asking;
            break;
        case CommandNeeds::DocumentQuiet:
            rig.prompts.clear();
            a->trigger();
            EXPECT_TRUE(rig.prompts.calls.empty());
            break;
        case CommandNeeds::Selection:
        case CommandNeeds::UndoStep:
        case CommandNeeds::RedoStep:
            EXPECT_FALSE(a->isEnabled());
            break;
        case CommandNeeds::Nothing:
            EXPECT_TRUE(a->isEnabled());
            break;
        }
    }
    EXPECT_GT(asking, 10);
    // The full view and the settings are among them: nothing changed.
    EXPECT_FALSE(rig.w->Context().DocumentOpen());
    EXPECT_FALSE(rig.w->CommandAction("TFView")->isChecked());

    // The same rule holds for an open document without a picture to edit.
    PatternDocument& doc = rig.w->Shell().Document();
    doc.DocumentOpen = true;
    rig.prompts.clear();
    rig.w->CommandAction("acSetting")->trigger();
    ASSERT_EQ(rig.prompts.calls.size(), 1u);
    EXPECT_EQ(rig.prompts.calls[0].text, QStringLiteral("请先打开文件或新建花型！"));
}
