// The translation file and valve names shipped in data/.
#include "EditorTestSupport.h"

#include "sockchain/chain/ChainCommands.h"
#include "sockchain/editor/ChainShapes.h"
#include "sockchain/editor/EditorTexts.h"
#include "sockchain/editor/CsszUt.h"
#include "sockchain/editor/BjwzUt.h"
#include "sockchain/editor/BxcopyUt.h"
#include "sockchain/editor/BxfuzhiUt.h"
#include "sockchain/editor/CopyUt.h"
#include "sockchain/editor/DzxzUt.h"
#include "sockchain/editor/JbcopyUt.h"
#include "sockchain/editor/LtxhUt.h"
#include "sockchain/editor/MdxzzlUt.h"
#include "sockchain/editor/QfcsxgUt.h"
#include "sockchain/editor/QfdzUt.h"
#include "sockchain/editor/SzszUt.h"
#include "sockchain/editor/SzzszUt.h"
#include "sockchain/editor/XhszUt.h"
#include "sockchain/editor/XzzlUt.h"
#include "sockchain/editor/XzzlszUt.h"
#include "sockchain/editor/ZtljmdUt.h"
#include "sockchain/editor/ZxUt.h"


#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QToolBar>

#include <map>
#include <set>

using namespace chaintest;

namespace {
// Builds the path of a file in the data folder. A set SOCK_TEST_DATA wins; otherwise the path goes
// three levels up from this source file's folder and into data. Nothing checks that the file
// exists, so a missing one shows up only as an empty result from readAll.
QString shipped(const QString& name)
{
    // ctest names the folder; run by hand, it is found from this source file.
    QString dir = qEnvironmentVariable("SOCK_TEST_DATA");
    // An unset variable and one set to an empty string both fall back to the source-relative
    // folder.
    if (dir.isEmpty())
        dir = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/../../../data");
    return dir + QLatin1Char('/') + name;
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file and an
// empty file look alike; the tests assert a non-empty result to catch a data folder that was not
// found.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Chinese characters left in a text mean a translation is missing.
bool hasChinese(const QString& s)
{
    // Static, so the pattern is compiled once for all calls. \p{Han} matches any Han-script
    // character, so one Chinese character inside otherwise English text is enough to count.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return s.contains(han);
}

// Collects "objectName=text" for each descendant whose visible texts hold Han characters; an empty
// list means everything checked is translated. Objects with no name, and Qt's own "qt_" children,
// are skipped, so unnamed widgets are never checked. The root itself is not among findChildren's
// results, so its own title is not looked at here.
QStringList untranslated(QWidget* root)
{
    QStringList out;
    // findChildren searches recursively by default, so widgets nested in group boxes and menus are
    // reached too.
    for (QObject* o : root->findChildren<QObject*>()) {
        const QString n = o->objectName();
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_")))
            continue;
        // The else-if chain takes text from the first type that matches and no other. A button
        // contributes both its text and its tooltip.
        QString text;
        if (auto* m = qobject_cast<QMenu*>(o))
            text = m->title();
        else if (auto* a = qobject_cast<QAction*>(o))
            text = a->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            text = b->text() + b->toolTip();
        else if (auto* l = qobject_cast<QLabel*>(o))
            text = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            text = g->title();
        else if (auto* e = qobject_cast<QLineEdit*>(o))
            text = e->text();
        else if (auto* sh = qobject_cast<TShape*>(o))
            text = sh->caption();
        // Checked apart from the chain: the row-0 text of every column of a TCell, which holds the
        // grid's headings, is added.
        if (auto* c = qobject_cast<TCell*>(o))
            for (int col = 0; col < c->ColumnCount(); ++col)
                text += c->TextAt(col, 0);
        // Hints count as well: a tooltip left Chinese is as visible as a caption.
        if (auto* w = qobject_cast<QWidget*>(o))
            text += w->toolTip();
        // The texts are joined before the check, so a single Chinese fragment in a caption,
        // tooltip or heading reports the whole object with everything joined.
        if (hasChinese(text))
            out << n + QLatin1Char('=') + text;
    }
    // The order follows findChildren; since the tests compare against an empty list, the order
    // only shows in failure output.
    return out;
}
}

namespace {
// With SOCK_SHOTS set: a picture of the window and of each of its menus.
void shootWindow(QMainWindow* w, const QString& prefix)
{
    // Without SOCK_SHOTS the function returns at once and shows nothing.
    const QString shots = qEnvironmentVariable("SOCK_SHOTS");
    if (shots.isEmpty())
        return;
    // The window is shown, and pending events are run, before the grab, so the picture has the
    // laid-out size.
    w->show();
    QCoreApplication::processEvents();
    w->grab().save(QDir(shots).filePath(prefix + QStringLiteral(".png")));
    // n counts only entries that carry a menu, so the files are numbered menu1, menu2 and so on in
    // menu-bar order, skipping plain actions.
    int n = 0;
    for (QAction* a : w->menuBar()->actions()) {
        if (QMenu* m = a->menu()) {
            // The menu pops up at a fixed offset from the window's top-left corner. processEvents
            // lets it lay out before it is grabbed.
            m->popup(w->mapToGlobal(QPoint(10, 30)));
            QCoreApplication::processEvents();
            m->grab().save(QDir(shots).filePath(prefix + QStringLiteral("-menu%1.png").arg(++n)));
            // Each menu is hidden before the next one pops up, so only one menu is open in each
            // picture.
            m->hide();
        }
    }
    // Hidden again so the window does not stay visible for the rest of the test.
    w->hide();
}
}

// The shipped ini, left as it is, starts the editor in Chinese with valve names 气阀1 to 气阀80. With
// English=1 added, no named object and no Cssz dialog may show Chinese.
TEST_F(EditorFixture, ShippedTranslationFileIsOffAndComplete)
{
    // When the data folder was not found, readAll returns an empty array and the test stops here.
    const QByteArray ini = readAll(shipped(QStringLiteral("ZAraduvidi.ini")));
    ASSERT_FALSE(ini.isEmpty());
    // Both files are written before open(), so the window starts from the shipped contents.
    writeFile(QStringLiteral("ZAraduvidi.ini"), ini);
    writeFile(QStringLiteral("temp7.CFG"), readAll(shipped(QStringLiteral("temp7.CFG"))));
    open();
    EXPECT_FALSE(win->englishUi());
    // Indices 0 and 79 are checked, so the list must hold at least 80 names.
    EXPECT_EQ(win->valveNames()[0], QStringLiteral("气阀1"));
    EXPECT_EQ(win->valveNames()[79], QStringLiteral("气阀80"));
    shootWindow(win.get(), QStringLiteral("sockchain-main-zh"));

    // replace only matches "[Language]" followed by a bare "\n". A copy with CRLF line ends or
    // another spelling of the heading would pass through unchanged, and the englishUi assertion
    // below would fail.
    QByteArray english = ini;
    // Shipped without the key (a first start follows the system); the switch turned on.
    english.replace("[Language]\n", "[Language]\nEnglish=1\n");
    writeFile(QStringLiteral("ZAraduvidi.ini"), english);
    open();
    ASSERT_TRUE(win->englishUi());
    shootWindow(win.get(), QStringLiteral("sockchain-main-en"));
    // Compared with an empty list, so a failure prints every name=text pair that is left.
    EXPECT_EQ(untranslated(win.get()), QStringList());
    EXPECT_EQ(win->valveNames()[79], QStringLiteral("Valve 80"));

    // The profile is read from the same English text, so the dialog gets the same translations as
    // the window.
    ProfileFile profile;
    profile.loadFromText(QString::fromUtf8(english));
    // The second argument, true, asks for the English dialog, as in the per-dialog test below.
    TfrmCssz dlg(win.get(), true, prompts, win->program(), win->valveNames(), &profile);
    EXPECT_EQ(untranslated(&dlg), QStringList());
}

// Captions far longer than the design's in the translation file: the
// window needs no more room than with the shipped captions.
TEST_F(EditorFixture, LongTranslatedCaptionsKeepTheWindowWithinTheScreen)
{
    // English=1 is inserted before both opens, so the reference size and the padded one are both
    // taken in English.
    QByteArray ini = readAll(shipped(QStringLiteral("ZAraduvidi.ini")));
    ASSERT_FALSE(ini.isEmpty());
    ini.replace("[Language]\n", "[Language]\nEnglish=1\n");
    {
        writeFile(QStringLiteral("ZAraduvidi.ini"), ini);
        writeFile(QStringLiteral("temp7.CFG"), readAll(shipped(QStringLiteral("temp7.CFG"))));
        open();
        win->show();
        QCoreApplication::processEvents();
    }
    // The design's own minimum, which the shipped captions fit into.
    const QSize design = win->minimumSizeHint();
    for (QWidget* c : win->findChildren<QWidget*>())   // none narrowed
        EXPECT_NE(c->maximumWidth(), 240) << qPrintable(c->objectName());
    // Splitting on '\n' keeps the line order, so join gives back the file with only the edited
    // lines changed. On edited lines trimmed() also drops a trailing '\r'.
    QList<QByteArray> lines = ini.split('\n');
    bool inTranslations = false;
    for (QByteArray& line : lines) {
        const QByteArray t = line.trimmed();
        // Every section heading resets the flag, so only lines between [Translations] and the next
        // heading are edited. The heading is matched without regard to case.
        if (t.startsWith('['))
            inTranslations = t.compare("[Translations]", Qt::CaseInsensitive) == 0;
        else if (inTranslations && t.contains('=') && !t.startsWith(';'))
            line = t + QByteArray(" with a caption that goes on and on").repeated(6);
    }
    // temp7.CFG is written again before the second open(), just as before the first.
    writeFile(QStringLiteral("ZAraduvidi.ini"), lines.join('\n'));
    writeFile(QStringLiteral("temp7.CFG"), readAll(shipped(QStringLiteral("temp7.CFG"))));
    open();
    ASSERT_TRUE(win->englishUi());
    win->show();
    QCoreApplication::processEvents();
    // Width and height are compared separately, so a layout that grows in only one of them still
    // fails.
    EXPECT_LE(win->minimumSizeHint().width(), design.width());
    EXPECT_LE(win->minimumSizeHint().height(), design.height());
}

// With the valve names file written and no English switch, the grid heading, labels, a shape
// caption and a tooltip keep their Chinese texts.
TEST_F(EditorFixture, ChineseInterfaceKeepsItsHeadingsAndLabels)
{
    writeValveNames();
    open();
    ASSERT_FALSE(win->englishUi());
    EXPECT_EQ(find<TCell>(QStringLiteral("Cell1"))->TextAt(0, 0), QStringLiteral("序号"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblEla2"))->text(), QStringLiteral("橡筋2："));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblEla"))->text(), QStringLiteral("橡筋"));
    EXPECT_EQ(find<TShape>(QStringLiteral("sph1"))->caption(), QStringLiteral("DP(R)："));
    EXPECT_EQ(find<QLabel>(QStringLiteral("edtoil"))->toolTip(), QStringLiteral("加油"));
    // false selects Chinese, and no translations profile is passed; the dialog's grid must still
    // carry the Chinese heading.
    TfrmCssz dlg(win.get(), false, prompts, win->program(), win->valveNames(), nullptr);
    EXPECT_EQ(dlg.findChild<TCell*>(QStringLiteral("csCell1"))->TextAt(0, 0), QStringLiteral("序号"));
}

// The third constructor argument picks the language of the file filter text; only the word before
// the pattern changes.
TEST(ChainTexts, ActionFileFilterFollowsTheLanguage)
{
    ChainProgram p;
    ScriptedPrompts prompts;
    EXPECT_EQ(ChainCommands(p, prompts, false).actionFilter(), QStringLiteral("DZF文件(*.Dzf)"));
    EXPECT_EQ(ChainCommands(p, prompts, true).actionFilter(), QStringLiteral("DZF file(*.Dzf)"));
}

// Every step dialog in both languages: English shows no Chinese (valve names
// aside, which come from the names file). With SOCK_SHOTS set to a folder a
// picture of each is left there (scripts/screenshots.sh).
TEST_F(EditorFixture, EveryDialogSpeaksTheInterfaceLanguage)
{
    writeValveNames();
    open();
    QWidget* w = win.get();
    // Value-initialised, so the dialogs that take sets or tables are built from empty data.
    const Tfrmxzzlsz::Sets sets{};
    const TFrmztljmd::Table table{};
    const QString shots = qEnvironmentVariable("SOCK_SHOTS");
    // Only the Cssz dialog receives this profile, read from the shipped ini.
    ProfileFile translations;
    translations.loadFromText(QString::fromUtf8(readAll(shipped(QStringLiteral("ZAraduvidi.ini")))));
    using Maker = std::function<std::unique_ptr<QWidget>(bool)>;
    // The name is used in the failure output and in the picture file names; the other arguments
    // are small fixed values.
    const std::vector<std::pair<QString, Maker>> dialogs = {
        {QStringLiteral("Bjwz"), [&](bool en) { return std::make_unique<TFrmBjwz>(w, en, 1); }},
        {QStringLiteral("bxcopy"), [&](bool en) { return std::make_unique<Tfrmbxcopy>(w, en, 1, 1); }},
        {QStringLiteral("Bxfuzhi"), [&](bool en) { return std::make_unique<TfrmBxfuzhi>(w, en, 1, 1, 1); }},
        {QStringLiteral("Copy"), [&](bool en) { return std::make_unique<TfrmCopy>(w, en, 1, 1); }},
        {QStringLiteral("dzxz-export"), [&](bool en) { return std::make_unique<TFrmdzxz>(w, en, TFrmdzxz::Mode::Export, 1); }},
        {QStringLiteral("dzxz-import"), [&](bool en) { return std::make_unique<TFrmdzxz>(w, en, TFrmdzxz::Mode::Import, 1); }},
        {QStringLiteral("Jbcopy"), [&](bool en) { return std::make_unique<TfrmJbcopy>(w, en, 1, 1, 1, 1); }},
        {QStringLiteral("ltxh"), [&](bool en) { return std::make_unique<TFrmltxh>(w, en, 0); }},
        {QStringLiteral("mdxzzl"), [&](bool en) { return std::make_unique<Tfrmmdxzzl>(w, en, 0); }},
        {QStringLiteral("Qfcsxg"), [&](bool en) { return std::make_unique<TfrmQfcsxg>(w, en, QStringLiteral("Valve1"), QStringLiteral("I"), 10); }},
        {QStringLiteral("Qfdz"), [&](bool en) { return std::make_unique<TfrmQfdz>(w, en, 1, 1, QStringLiteral("I"), 10); }},
        {QStringLiteral("Szsz"), [&](bool en) { return std::make_unique<TFrmSzsz>(w, en, QStringLiteral("1C"), 0, 0); }},
        {QStringLiteral("Szzsz"), [&](bool en) { return std::make_unique<TFrmSzzsz>(w, en, QStringLiteral("MM-1"), 0, 0); }},
        {QStringLiteral("Xhsz"), [&](bool en) { return std::make_unique<TfrmChainXhsz>(w, en, 1, 1, 1); }},
        {QStringLiteral("Xzzl"), [&](bool en) { return std::make_unique<TfrmXzzl>(w, en, 0); }},
        {QStringLiteral("xzzlsz"), [&](bool en) { return std::make_unique<Tfrmxzzlsz>(w, en, prompts, sets, 144); }},
        {QStringLiteral("ztljmd"), [&](bool en) { return std::make_unique<TFrmztljmd>(w, en, table, table, table); }},
        {QStringLiteral("zx"), [&](bool en) { return std::make_unique<TFrmzx>(w, en, 0); }},
        {QStringLiteral("Cssz"), [&](bool en) { return std::make_unique<TfrmCssz>(w, en, prompts, win->program(), win->valveNames(), &translations); }},
    };
    // Every dialog is built twice, Chinese first, and destroyed when the unique_ptr goes out of
    // scope at the end of each pass.
    for (const auto& [name, make] : dialogs) {
        for (bool en : {false, true}) {
            std::unique_ptr<QWidget> dlg = make(en);
            // Only English is checked for leftovers; the Chinese pass exists for the pictures.
            if (en) {
                QStringList left = untranslated(dlg.get());
                // The window title is checked apart from the rest, because untranslated only looks
                // at children and never at the dialog itself.
                if (hasChinese(dlg->windowTitle()))
                    left << QStringLiteral("caption=") + dlg->windowTitle();
                EXPECT_EQ(left, QStringList()) << qPrintable(name);
            }
            if (!shots.isEmpty()) {
                // adjustSize gives the dialog, which has never been shown, its natural size before
                // the grab.
                dlg->adjustSize();
                // The files are named like sockchain-Bjwz-en.png.
                dlg->grab().save(QDir(shots).filePath(
                    QStringLiteral("sockchain-%1-%2.png").arg(name, en ? QStringLiteral("en") : QStringLiteral("zh"))));
            }
        }
    }
}

// The menu bar and the tool bar show exactly the command table's actions, with
// their shortcuts, in both languages; undo and redo wait for an edit.
TEST_F(EditorFixture, CommandTableCoversTheBarsInBothLanguages)
{
    // The expected shortcuts. A command not listed here must have none at all. acRedo's text
    // becomes two sequences, Ctrl+Y and Ctrl+Shift+Z, in that order, through listFromString.
    const std::map<QString, QString> keys = {
        {"acOpen", "Ctrl+O"}, {"acSave", "Ctrl+S"}, {"acSaveAs", "Ctrl+Shift+S"},
        {"acUndo", "Ctrl+Z"}, {"acRedo", "Ctrl+Y; Ctrl+Shift+Z"}, {"acExit", "Ctrl+Q"}, {"acGuide", "F1"},
    };
    const QByteArray ini = readAll(shipped(QStringLiteral("ZAraduvidi.ini")));
    ASSERT_FALSE(ini.isEmpty());
    // Each language gets its own ini and a fresh open().
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        QByteArray text = ini;
        if (english)
            text.replace("[Language]\n", "[Language]\nEnglish=1\n");
        writeFile(QStringLiteral("ZAraduvidi.ini"), text);
        open();
        std::set<QString> names;
        // names collects every entry of the command table; it is compared with the actions found
        // on the bars below.
        for (const auto& e : TfrmMain::CommandTable()) {
            names.insert(QString::fromLatin1(e.name));
            QAction* a = win->CommandAction(e.name);
            ASSERT_NE(a, nullptr) << e.name;
            // A language is named in its own words, whatever the interface speaks.
            const bool chinese = english ? false : QLatin1String(e.name) != QLatin1String("acLangEnglish");
            // The range is the main block of CJK ideographs, U+4E00 to U+9FFF.
            EXPECT_EQ(a->text().contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))), chinese)
                << e.name << " " << qPrintable(a->text());
            const auto k = keys.find(QString::fromLatin1(e.name));
            // A command missing from keys must have an empty list of shortcuts.
            EXPECT_EQ(a->shortcuts(), k == keys.end() ? QList<QKeySequence>() : QKeySequence::listFromString(k->second))
                << e.name;
        }
        std::set<QString> shown;
        for (QAction* a : win->menuBar()->actions()) {
            // A top-level entry without a menu counts as itself.
            const QList<QAction*> items = a->menu() ? a->menu()->actions() : QList<QAction*>{a};
            for (QAction* i : items) {
                // Sub-menus count by their entries; the example files are documents, not commands.
                if (i->menu()) {
                    // Actions of sub-menus are counted, except those under mnExamples. The action
                    // that opens a sub-menu is never added itself.
                    if (i->menu()->objectName() != QLatin1String("mnExamples"))
                        for (QAction* sub : i->menu()->actions())
                            shown.insert(sub->objectName());
                    continue;
                }
                shown.insert(i->objectName());
            }
        }
        // Tool bar actions go into the same set, so an action shown on both a menu and a tool bar
        // counts once.
        for (QToolBar* bar : win->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                shown.insert(a->objectName());
        // The sets must be equal: every command is shown somewhere, and nothing shown is missing
        // from the table.
        EXPECT_EQ(shown, names);
        // Undo and redo are checked right after open(), before any edit.
        EXPECT_FALSE(win->CommandAction("acUndo")->isEnabled());
        EXPECT_FALSE(win->CommandAction("acRedo")->isEnabled());
    }
}

// The editor's texts chosen in code: every one in both languages, and the
// grid headings with as many columns in each.
TEST(EditorTexts, EveryTextInBothLanguages)
{
    // The range runs from U+3000, which takes in CJK punctuation, through the ideographs, and also
    // covers the fullwidth forms U+FF00 to U+FFEF. So a fullwidth colon or bracket in an English
    // text fails too.
    const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    // Every value from 0 up to Count is taken as an EditorText, so the enumerators must run
    // without gaps.
    for (int i = 0; i < int(EditorText::Count); ++i) {
        const auto id = EditorText(i);
        SCOPED_TRACE(i);
        const QString en = EditorTextOf(id, true);
        const QString zh = EditorTextOf(id, false);
        EXPECT_FALSE(en.isEmpty());
        EXPECT_FALSE(en.contains(cjk)) << qPrintable(en);
        // The Chinese text must hold at least one such character, so an English copy left in the
        // Chinese slot fails.
        EXPECT_TRUE(zh.contains(cjk)) << qPrintable(zh);
        // Both languages must split into the same number of items, for example the same number of
        // grid columns.
        EXPECT_EQ(EditorTextItems(id, true).size(), EditorTextItems(id, false).size());
    }
}
