// The chain editor's language choice: a first start follows the system, the
// choice is written into ZAraduvidi.ini and applies at the next start.
#include "EditorTestSupport.h"

#include "common/InterfaceLanguage.h"
#include "sockchain/chain/ChainMessages.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>

using namespace chaintest;

namespace {
struct LanguageFixture : EditorFixture {
    void TearDown() override { InterfaceLanguage::setDefaultEnglish(false); }
    QStringList menuTitles() const
    {
        QStringList t;
        for (QAction* a : win->menuBar()->actions())
            t << a->text();
        return t;
    }
    QByteArray ini() const
    {
        QFile f(path(QStringLiteral("ZAraduvidi.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
}  // namespace

TEST_F(LanguageFixture, AFirstStartFollowsTheSystemUntilTheFileSays)
{
    InterfaceLanguage::setDefaultEnglish(true);
    open();
    EXPECT_TRUE(menuTitles().contains(QStringLiteral("View"))) << menuTitles().join('|').toStdString();
    EXPECT_TRUE(find<QAction>(QStringLiteral("acLangEnglish"))->isChecked());
    win.reset();

    writeIni(QStringLiteral("[Language]\nEnglish=0\n"));
    open();
    EXPECT_TRUE(menuTitles().contains(QStringLiteral("查看"))) << menuTitles().join('|').toStdString();
    EXPECT_TRUE(find<QAction>(QStringLiteral("acLangChinese"))->isChecked());
}

TEST_F(LanguageFixture, TheChoiceKeepsTheTranslationsAndWaitsForTheNextStart)
{
    writeIni(QStringLiteral("; mine\n[Language]\n[Translations]\nsmFile.Caption =File\n"));
    open();
    prompts.clear();
    find<QAction>(QStringLiteral("acLangEnglish"))->trigger();
    // The lines already there keep their bytes; the new one is written the profile way.
    EXPECT_EQ(ini(), QByteArray("; mine\n[Language]\nEnglish=1\r\n[Translations]\nsmFile.Caption =File\n"));
    EXPECT_EQ(prompts.messages(), QStringList{ChainMessages::text(ChainText::LanguageAfterRestart, true)});
    // This window keeps its language; the next one starts in English.
    EXPECT_TRUE(menuTitles().contains(QStringLiteral("查看")));
    win.reset();
    open();
    EXPECT_TRUE(menuTitles().contains(QStringLiteral("File"))) << menuTitles().join('|').toStdString();

    // Back to Chinese, the same way.
    prompts.clear();
    find<QAction>(QStringLiteral("acLangChinese"))->trigger();
    EXPECT_TRUE(ini().contains("English=0\r\n"));
    EXPECT_TRUE(find<QAction>(QStringLiteral("acLangChinese"))->isChecked());
}

TEST_F(LanguageFixture, TheShippedExampleOpensFromTheHelpMenu)
{
    open();
    auto* examples = find<QMenu>(QStringLiteral("mnExamples"));
    ASSERT_NE(examples, nullptr);
    ASSERT_EQ(examples->actions().size(), 1);
    EXPECT_EQ(examples->actions().first()->text(), QStringLiteral("plain-sock.Ca7"));
    prompts.clear();
    examples->actions().first()->trigger();
    EXPECT_TRUE(prompts.calls.empty()) << prompts.texts().join('\n').toStdString();
    EXPECT_EQ(win->program().StepCount, 15);
    EXPECT_FALSE(win->windowTitle().endsWith(QStringLiteral(" *")));
}
