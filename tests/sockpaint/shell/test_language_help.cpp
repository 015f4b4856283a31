// The language choice (a first start follows the system, a choice waits for
// the next start) and the Help menu's guide and examples.
#include "common/AppPaths.h"
#include "common/InterfaceLanguage.h"
#include "common/ScriptedPrompts.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/shell/mainunt.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

void EnsureApplication();

namespace {

// Builds a main window on a fresh temporary folder, with an optional config.ini and a chosen
// system language, and restores the global language default and path override when it goes.
struct LanguageRig {
    explicit LanguageRig(const QByteArray& config = {}, bool systemEnglish = false)
    {
        EnsureApplication();
        InterfaceLanguage::setDefaultEnglish(systemEnglish);
        AppPaths::setAppPathOverride(dir.path());
        // The default argument is a null QByteArray, so no config.ini is written and the window
        // sees a first start; a non-null but empty array would still create an empty file.
        if (!config.isNull()) {
            QFile f(dir.filePath(QStringLiteral("config.ini")));
            if (f.open(QIODevice::WriteOnly))
                f.write(config);
        }
        // The language default and path override are set before this line because the tests expect
        // the window to settle its language while it is being built.
        w = std::make_unique<TMainfrm>(dir.path(), &prompts);
    }
    ~LanguageRig()
    {
        // The window goes first, while the override still points at the temporary folder, and only
        // then are both globals reset so the next test starts from the defaults.
        w.reset();
        InterfaceLanguage::setDefaultEnglish(false);
        AppPaths::setAppPathOverride(QString());
    }
    QAction* action(const char* name) const { return w->findChild<QAction*>(QString::fromLatin1(name)); }
    QByteArray config() const
    {
        QFile f(dir.filePath(QStringLiteral("config.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString menuTitle(int i) const { return w->menuBar()->actions().at(i)->text(); }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainfrm> w;
};

}  // namespace

TEST(Language, LocaleNamesChooseTheInterface)
{
    // The three zh names, bare or with region and encoding, give Chinese; the others, the C locale
    // and the empty string included, give English.
    const struct {
        const char* locale;
        bool english;
    } cases[] = {{"zh_CN", false}, {"zh_TW.UTF-8", false}, {"zh", false},
                 {"en_US.UTF-8", true}, {"C", true}, {"de_DE", true}, {"", true}};
    for (const auto& c : cases)
        EXPECT_EQ(InterfaceLanguage::englishForLocale(QString::fromLatin1(c.locale)), c.english) << c.locale;
}

TEST(Language, AFirstStartFollowsTheSystemAndTheFileWinsOnceItSays)
{
    // No config.ini at all: the system's language.
    {
        LanguageRig english({}, true);
        EXPECT_TRUE(english.w->Shell().English());
        EXPECT_EQ(english.menuTitle(0), QStringLiteral("&File"));
        EXPECT_TRUE(english.action("acLangEnglish")->isChecked());
    }
    {
        LanguageRig chinese({}, false);
        EXPECT_FALSE(chinese.w->Shell().English());
        EXPECT_EQ(chinese.menuTitle(0), QStringLiteral("文件(&F)"));
    }
    // The key, once there, is obeyed whatever the system speaks.
    LanguageRig kept("[Langule]\nEnglangule=0\n", true);
    // The file says Englangule=0 while the system is English, and the window follows the file.
    EXPECT_FALSE(kept.w->Shell().English());
    EXPECT_TRUE(kept.action("acLangChinese")->isChecked());
}

TEST(Language, TheChoiceIsWrittenAndWaitsForTheNextStart)
{
    // The existing text has a comment line and CRLF endings; the expected result keeps it byte for
    // byte and appends a blank line and the new section, also with CRLF.
    LanguageRig r("; mine\r\n[SettingParameter]\r\nGridColor=3\r\n");
    r.action("acLangEnglish")->trigger();
    EXPECT_EQ(r.config().toStdString(), "; mine\r\n[SettingParameter]\r\nGridColor=3\r\n\r\n[Langule]\r\nEnglangule=1\r\n");
    // Said in the language chosen; this window stays as it started.
    EXPECT_EQ(r.prompts.messages(), QStringList{PaintText(PaintMsg::LanguageAfterRestart, true)});
    // The message was built with English set to true, yet the window itself stays Chinese until
    // restarted.
    EXPECT_FALSE(r.w->Shell().English());
    // The check mark moves to English at once, matching what the next start will read rather than
    // what this window shows.
    EXPECT_TRUE(r.action("acLangEnglish")->isChecked());

    // The next start speaks English.
    LanguageRig next(r.config());
    // This rig gets the file just written and a Chinese system, so English here can only come from
    // the saved key.
    EXPECT_TRUE(next.w->Shell().English());
}

TEST(Language, ASettingsFileThatCannotBeReadIsNotWrittenOver)
{
    EnsureApplication();
    QTemporaryDir dir;
    // A directory named config.ini can be neither read nor written as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("config.ini")));   // a folder of that name
    AppPaths::setAppPathOverride(dir.path());
    ScriptedPrompts prompts;
    {
        TMainfrm w(dir.path(), &prompts);
        // Drops whatever construction prompted, so the count below covers only the language
        // choice.
        prompts.clear();
        w.findChild<QAction*>(QStringLiteral("acLangEnglish"))->trigger();
        ASSERT_EQ(prompts.calls.size(), 1u);
        EXPECT_EQ(prompts.calls[0].icon, Prompts::Icon::Error);
        // The mark stays on the language the next start really gets.
        EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("acLangChinese"))->isChecked());
    }
    // After the window is gone the path is still a directory, so the failed save did not replace
    // it.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("config.ini"))).isDir());
    // Reset by hand because this test builds its window without LanguageRig.
    AppPaths::setAppPathOverride(QString());
}

TEST(HelpMenu, TheGuideOpensInItsOwnWindowAndExamplesOpenAsPatterns)
{
    for (const bool english : {false, true}) {
        LanguageRig r(english ? QByteArray("[Langule]\nEnglangule=1\n") : QByteArray("[Langule]\nEnglangule=0\n"));
        r.action("acGuide")->trigger();
        QDialog* guide = nullptr;
        // The guide is searched for among all top-level widgets by object name, and only a visible
        // one counts.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmGuide") && top->isVisible())
                guide = qobject_cast<QDialog*>(top);
        ASSERT_NE(guide, nullptr) << r.prompts.messages().join('\n').toStdString();
        const QString text = guide->findChild<QTextBrowser*>()->toPlainText();
        EXPECT_TRUE(text.contains(english ? QStringLiteral("sockpaint") : QStringLiteral("花型"))) << text.left(200).toStdString();
        guide->close();
        // Lets the close take effect before this pass's rig and window are destroyed.
        QApplication::processEvents();
    }

    LanguageRig r;
    const auto* examples = r.w->findChild<QMenu*>(QStringLiteral("mnExamples"));
    ASSERT_NE(examples, nullptr);
    // At least two examples are required, so opening one over another already open is exercised.
    ASSERT_GE(examples->actions().size(), 2);
    for (QAction* a : examples->actions()) {
        a->trigger();
        EXPECT_TRUE(r.w->Shell().Document().DocumentOpen) << a->text().toStdString();
        EXPECT_TRUE(r.w->windowTitle().contains(a->text())) << r.w->windowTitle().toStdString();
        EXPECT_FALSE(r.w->windowTitle().endsWith(QStringLiteral(" *")));
    }
    EXPECT_TRUE(r.prompts.messages().isEmpty()) << r.prompts.messages().join('\n').toStdString();

    // Unsaved work: the question has Cancel, which keeps the pattern and its mark.
    const QString before = r.w->windowTitle();
    // Marks the open example as changed so the next open has to ask.
    r.w->Shell().Document().MarkModified();
    r.prompts.clear();
    // Queues Cancel as the answer to the question the next trigger raises.
    r.prompts.push(Prompts::Answer::Cancel);
    examples->actions().first()->trigger();
    ASSERT_EQ(r.prompts.calls.size(), 1u);
    EXPECT_EQ(r.prompts.calls[0].buttons, Prompts::Buttons::YesNoCancel);
    EXPECT_TRUE(r.w->Shell().Document().DocumentModified);
    // Compares all but the last two characters of the earlier title, so the same pattern name must
    // still lead the title after the cancelled open.
    EXPECT_TRUE(r.w->windowTitle().startsWith(before.left(before.size() - 2)));
}
