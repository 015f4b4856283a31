// The English translation file of the main window and its dialogs: keys with
// and without the trailing blank, partial files, and the shipped file's
// completeness (a new control cannot ship untranslated).

#include "common/AppPaths.h"
#include "common/ProfileFile.h"
#include "common/ScriptedPrompts.h"
#include "common/widgets/ObjectTranslate.h"
#include "sockpaint/shell/mainunt.h"
#include "sockpaint/canvas/widgets/FontSetUt.h"
#include "sockpaint/canvas/widgets/FrmRotate.h"
#include "sockpaint/canvas/widgets/FrmScale.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolTable.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/knitting/widgets/untColorsSetting.h"
#include "sockpaint/knitting/widgets/untLayerDialogs.h"
#include "sockpaint/knitting/widgets/untjxchoose.h"
#include "sockpaint/knitting/widgets/KzqyUt.h"
#include "sockpaint/knitting/widgets/XhszUt.h"
#include "sockpaint/knitting/widgets/untQssz.h"
#include "sockpaint/knitting/widgets/untWeaveMan.h"
#include "sockpaint/shell/ShellTexts.h"
#include "sockpaint/shell/ToolBoxPanel.h"
#include "sockpaint/shell/ToolIcons.h"
#include "sockpaint/shell/untAbout.h"
#include "sockpaint/shell/untParaSet.h"
#include "sockpaint/shell/untSetWH.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

void EnsureApplication();

namespace {

// Every window gets a config.ini with Englangule set, so the system default never decides the
// language in these tests.
struct EnglishRig {
    // `ownFile`: a translation file placed in the program folder; empty =
    // the shipped one found beside the executable.
    explicit EnglishRig(bool english, const QString& ownFile = QString())
    {
        EnsureApplication();
        AppPaths::setAppPathOverride(dir.path());
        write(QStringLiteral("config.ini"),
              english ? QStringLiteral("[Langule]\nEnglangule=1\n") : QStringLiteral("[Langule]\nEnglangule=0\n"));
        if (!ownFile.isEmpty())
            write(QStringLiteral("englanguage.ini"), ownFile);
        // Built last, after both files exist, since the tests expect the window to read them while
        // it is constructed.
        w = std::make_unique<TMainfrm>(dir.path(), &prompts);
    }
    ~EnglishRig()
    {
        w.reset();
        // Window first, then the override, so nothing built later reads this folder.
        AppPaths::setAppPathOverride(QString());
    }
    // ASSERT_TRUE in a void helper returns only from the helper: the failure is recorded, but the
    // test goes on without the file.
    void write(const QString& name, const QString& text)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // Finds by object name; gives null when no child of that type has the name.
    template <class T> T* find(const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainfrm> w;
};

bool hasChinese(const QString& s)
{
    // Covers U+3000 to U+9FFF (CJK punctuation, kana and the unified ideographs) and the
    // full-width forms U+FF00 to U+FFEF, so a caption ending in a full-width colon counts as
    // Chinese; the pattern is compiled once.
    static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return s.contains(cjk);
}

ProfileFile shippedFile()
{
    ProfileFile p;
    // The copy shipped beside the programs (the test executables live there too).
    EnsureApplication();
    // applicationDirPath needs the application object, hence the EnsureApplication call just
    // above.
    p.load(QCoreApplication::applicationDirPath() + QStringLiteral("/englanguage.ini"));
    return p;
}

// With SOCK_SHOTS set: a picture of the window and of each of its menus.
void shootWindow(QMainWindow* w, const QString& prefix)
{
    const QString shots = qEnvironmentVariable("SOCK_SHOTS");
    // Without the variable nothing is shown or saved.
    if (shots.isEmpty())
        return;
    // A fixed 1600 by 1000 size makes every main-window picture the same size.
    w->resize(1600, 1000);
    w->show();
    QCoreApplication::processEvents();
    w->grab().save(QDir(shots).filePath(prefix + QStringLiteral(".png")));
    int n = 0;
    for (QAction* a : w->menuBar()->actions()) {
        QMenu* m = a->menu();
        if (!m)
            continue;
        // Each menu is popped up near the window's top-left corner, and events are processed
        // before grabbing so it has been laid out and painted.
        m->popup(w->mapToGlobal(QPoint(10, 30)));
        QCoreApplication::processEvents();
        // n counts top-level menus only, giving names such as prefix-menu1.png; submenus add their
        // object name, as in prefix-menu1-NAME.png.
        m->grab().save(QDir(shots).filePath(prefix + QStringLiteral("-menu%1.png").arg(++n)));
        for (QAction* sub : m->actions())
            if (sub->menu()) {
                sub->menu()->popup(w->mapToGlobal(QPoint(200, 30)));
                QCoreApplication::processEvents();
                sub->menu()->grab().save(QDir(shots).filePath(prefix + QStringLiteral("-menu%1-%2.png").arg(n).arg(sub->menu()->objectName())));
                // Each submenu is hidden before the next is popped up, so only one is open at a
                // time.
                sub->menu()->hide();
            }
        m->hide();
    }
    // Hidden again so later checks see the window as the rig left it.
    w->hide();
}

} // namespace

TEST(Translation, KeysFollowTheControlKindAndPartialFilesTranslatePartially)
{
    // Bar buttons and menus need the trailing blank; hints use ".Hint";
    // labels and check boxes ".Caption". Everything else keeps its text.
    EnglishRig r(true, QStringLiteral("[Translations]\n"
                                      "acNew.Caption=Without the blank\n"
                                      "acOpen.Caption =Open\n"
                                      "dxBarSubItem1.Caption =File!\n"
                                      "TBDot.Hint=Pencil!\n"
                                      "cbReopen.Hint=Reopen!\n"
                                      "Label5.Caption=Width!\n"
                                      "Label5.Caption =not for labels\n"));
    // acNew's key lacks the blank a bar button needs, so the entry is ignored and the Chinese text
    // stays.
    EXPECT_EQ(r.find<QAction>("acNew")->text(), QStringLiteral("新建(&N)..."));
    // With the blank, the file's caption replaces the text outright, accelerator and dots
    // included.
    EXPECT_EQ(r.find<QAction>("acOpen")->text(), QStringLiteral("Open"));
    // Menus follow the same rule as bar buttons: the key with the blank sets the title.
    EXPECT_EQ(r.find<QMenu>("dxBarSubItem1")->title(), QStringLiteral("File!"));
    EXPECT_EQ(r.find<QToolButton>("TBDot")->toolTip(), QStringLiteral("Pencil!"));
    // A combo box hint sets both the tool tip and the placeholder.
    EXPECT_EQ(r.find<QComboBox>("cbReopen")->toolTip(), QStringLiteral("Reopen!"));
    EXPECT_EQ(r.find<QComboBox>("cbReopen")->placeholderText(), QStringLiteral("Reopen!"));
    // Labels take the key without the blank; the later entry with the blank is not used for them.
    EXPECT_EQ(r.find<QLabel>("Label5")->text(), QStringLiteral("Width!"));
    // Not in the file: left as made.
    EXPECT_EQ(r.find<QAction>("acSave")->text(), QStringLiteral("保存(&S)"));
}

TEST(Translation, ChineseInterfaceReadsNoFile)
{
    EnglishRig r(false, QStringLiteral("[Translations]\nacOpen.Caption =Open\n"));
    EXPECT_EQ(r.find<QAction>("acOpen")->text(), QStringLiteral("打开(&O)"));
    // With Chinese chosen, the englanguage.ini in the folder is not loaded at all, and the
    // window's translation table holds no sections.
    EXPECT_TRUE(r.w->Translations().sections().isEmpty());
}

TEST(Translation, ShippedFileCoversEveryControlOfTheMainWindow)
{
    const ProfileFile shipped = shippedFile();
    ASSERT_TRUE(shipped.sectionExists(QStringLiteral("Translations")));
    QStringList missing;
    {
        EnglishRig zh(false);
        shootWindow(zh.w.get(), QStringLiteral("sockpaint-main-zh"));
        // Keys come from the Chinese window, so each entry pairs a control with the Chinese text
        // it shows; only texts containing Chinese characters must have an entry in the file.
        for (const auto& k : ObjectTranslate::paintWindowKeys(zh.w.get()))
            if (hasChinese(k.current) && !shipped.valueExists(QStringLiteral("Translations"), k.key))
                missing << k.key + QLatin1Char('=') + k.current;
    }
    // With the file applied, no control of the English window is left Chinese.
    QStringList leftChinese;
    {
        // A key that exists in the file can still leave Chinese on screen, which only the English
        // window reveals.
        EnglishRig en(true);
        shootWindow(en.w.get(), QStringLiteral("sockpaint-main-en"));
        for (const auto& k : ObjectTranslate::paintWindowKeys(en.w.get()))
            if (hasChinese(k.current))
                leftChinese << k.key + QLatin1Char('=') + k.current;
    }
    // SOCK_DUMP_KEYS prints the missing entries as key=text lines, the same form the Translations
    // section uses, each still carrying the Chinese text.
    if (qEnvironmentVariableIsSet("SOCK_DUMP_KEYS"))
        for (const QString& m : missing)
            std::printf("%s\n", qPrintable(m));
    EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(QLatin1Char('\n')));
    EXPECT_TRUE(leftChinese.isEmpty()) << qPrintable(leftChinese.join(QLatin1Char('\n')));
}

// Everything a tool shows comes from its table entry: an icon that ships, a
// cursor that ships (or a platform shape), a Chinese caption with its English
// hint in the shipped file, help in both languages or in none; and the tool
// box holds exactly the table's buttons, in its order.
TEST(Translation, EveryToolOfTheTableHasIconCursorAndBothLanguages)
{
    const ProfileFile shipped = shippedFile();
    const QDir beside(QCoreApplication::applicationDirPath());
    QStringList inTable;
    for (const ToolDescriptor& d : ToolDescriptors()) {
        // Only entries that get a tool-box button are checked; their order is kept in inTable for
        // the comparison at the end.
        if (!HasToolButton(d))
            continue;
        const QString name = QString::fromLatin1(d.objectName);
        inTable << name;
        // Names the tool in every failure below.
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(d.icon, nullptr);
        // The icon file must exist under icons/tools beside the executable, under the name
        // ToolIconFile gives, and the entry's own icon must also load.
        EXPECT_TRUE(beside.exists(QStringLiteral("icons/tools/") + ToolIconFile(name)));
        EXPECT_FALSE(ToolIconByFile(QString::fromLatin1(d.icon)).isNull());
        // A positive cursor id must have its file under cursors; an id of zero or below must be no
        // lower than crRows.
        if (d.cursor > 0)
            EXPECT_TRUE(beside.exists(QStringLiteral("cursors/") + CursorFileName(d.cursor)));
        else
            EXPECT_GE(d.cursor, int(crRows));
        EXPECT_TRUE(hasChinese(QString::fromUtf8(d.caption)));
        // The hint key is the object name plus .Hint, without a trailing blank, and its value must
        // be non-empty and free of Chinese.
        const QString hint = shipped.readString(QStringLiteral("Translations"), name + QStringLiteral(".Hint"));
        EXPECT_FALSE(hint.isEmpty());
        EXPECT_FALSE(hasChinese(hint));
        // Help comes in both languages or in neither; when present, the Chinese text must contain
        // Chinese and the English text none.
        EXPECT_EQ(d.helpZh == nullptr, d.helpEn == nullptr);
        if (d.helpZh) {
            EXPECT_TRUE(hasChinese(ToolHelpText(d.command, false)));
            EXPECT_FALSE(hasChinese(ToolHelpText(d.command, true)));
        }
    }
    // Every cursor the view loads ships.
    for (const CanvasCursorFile& f : CanvasCursorFiles())
        EXPECT_TRUE(beside.exists(QStringLiteral("cursors/") + CursorFileName(f.id))) << f.name;

    EnglishRig zh(false);
    auto* box = zh.w->findChild<ToolBoxPanel*>();
    ASSERT_NE(box, nullptr);
    QStringList shown;
    for (QAbstractButton* b : box->Group()->buttons())
        shown << b->objectName();
    // Compares object names in order against the table, so a button that is missing, extra or out
    // of place fails.
    EXPECT_EQ(shown, inTable);
}

// The window's texts chosen in code: every one in both languages, and lists
// with as many items in each.
TEST(Translation, ShellTextsInBothLanguages)
{
    // Walks every id below Count; SCOPED_TRACE(i) names the failing id.
    for (int i = 0; i < int(ShellText::Count); ++i) {
        const auto id = ShellText(i);
        SCOPED_TRACE(i);
        const QString en = ShellTextOf(id, true);
        const QString zh = ShellTextOf(id, false);
        EXPECT_FALSE(en.isEmpty());
        EXPECT_FALSE(hasChinese(en)) << qPrintable(en);
        EXPECT_TRUE(hasChinese(zh)) << qPrintable(zh);
        // For each id, the item lists of both languages must match in length, so an item index
        // means the same entry in either language.
        EXPECT_EQ(ShellTextItems(id, true).size(), ShellTextItems(id, false).size());
    }
    // One list is fixed exactly: four directions in this order.
    EXPECT_EQ(ShellTextItems(ShellText::MirrorDirectionItems, true),
              (QStringList{QStringLiteral("Top"), QStringLiteral("Bottom"), QStringLiteral("Left"), QStringLiteral("Right")}));
}

// A translation file may carry captions far longer than the design's (a
// word-for-word translation, a note left in by mistake): the main window
// still fits the screen, and the whole caption is there as a tool tip.
TEST(Translation, LongCaptionsKeepTheWindowWithinTheScreen)
{
    // Each repeat is 35 characters, so six make a 210-character tail.
    const QString tail = QStringLiteral(" with a caption that goes on and on").repeated(6);
    QString file = QStringLiteral("[Translations]\n");
    {
        EnglishRig zh(false);
        // Keys come from the Chinese window; each value is the key trimmed plus the tail
        // (Label5.Caption gets Label5.Caption followed by the tail), while the key itself keeps
        // any trailing blank so it still matches.
        for (const auto& k : ObjectTranslate::paintWindowKeys(zh.w.get()))
            file += k.key + QLatin1Char('=') + k.key.trimmed() + tail + QLatin1Char('\n');
    }
    {
        // The shipped translation fits as it is: no control is narrowed.
        EnglishRig shipped(true);
        for (QWidget* c : shipped.w->findChildren<QWidget*>())
            EXPECT_NE(c->maximumWidth(), 240) << qPrintable(c->objectName());
    }
    EnglishRig en(true, file);
    en.w->show();
    QCoreApplication::processEvents();
    // Available geometry leaves out areas the desktop reserves, so the window must fit the usable
    // part of the screen.
    const QRect avail = en.w->screen()->availableGeometry();
    // Both the minimum size hint and the actual size are checked, so a layout that cannot shrink
    // fails even if the window itself was held to the screen.
    EXPECT_LE(en.w->minimumSizeHint().width(), avail.width());
    EXPECT_LE(en.w->minimumSizeHint().height(), avail.height());
    EXPECT_LE(en.w->width(), avail.width());
    EXPECT_LE(en.w->height(), avail.height());
    // The captions themselves are applied in full.
    auto* label = en.find<QLabel>("Label5");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().endsWith(tail));
    // A label narrower than its text must carry the whole caption as its tool tip; a label wide
    // enough may do without.
    EXPECT_TRUE(label->toolTip().endsWith(tail) || label->width() >= label->sizeHint().width());
}

TEST(Translation, AboutBoxInBothLanguages)
{
    EnsureApplication();
    // The Chinese box gets no translation file and shows its own texts.
    TAboutBox zh(false, nullptr);
    EXPECT_EQ(zh.windowTitle(), QStringLiteral("关于"));
    EXPECT_EQ(zh.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("版本号："));
    EXPECT_EQ(zh.findChild<QLabel*>(QStringLiteral("VersionNumber"))->text(), QStringLiteral("V3.04"));
    EXPECT_EQ(zh.findChild<QPushButton*>(QStringLiteral("OKButton"))->text(), QStringLiteral("确定"));

    // English: caption "About..", then the file's "Aboutform" section, whose
    // keys carry the trailing blank.
    ProfileFile partial;
    // Version.Caption carries the blank and is applied; OKButton.Caption lacks it and is ignored,
    // so the button keeps its Chinese text.
    partial.loadFromText(QStringLiteral("[Aboutform]\nVersion.Caption =Version:\nOKButton.Caption=ignored\n"));
    TAboutBox en(true, &partial);
    EXPECT_EQ(en.windowTitle(), QStringLiteral("About.."));
    EXPECT_EQ(en.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("Version:"));
    EXPECT_EQ(en.findChild<QPushButton*>(QStringLiteral("OKButton"))->text(), QStringLiteral("确定"));

    const ProfileFile shipped = shippedFile();
    TAboutBox full(true, &shipped);
    // With the whole shipped file applied, none of the box's keyed texts may still contain
    // Chinese; true selects keys with the trailing blank, as this section uses.
    for (const auto& k : ObjectTranslate::paintFormKeys(&full, true))
        EXPECT_FALSE(hasChinese(k.current)) << qPrintable(k.key);
}

TEST(Translation, AboutBoxShowsTheWholeEnglishName)
{
    EnsureApplication();
    const ProfileFile shipped = shippedFile();
    TAboutBox en(true, &shipped);
    auto* name = en.findChild<QLabel*>(QStringLiteral("ProductName"));
    // ASSERT so the width checks below run only on the expected name.
    ASSERT_EQ(name->text(), QStringLiteral("Rariv Technology Graphics Editor"));
    en.show();
    QCoreApplication::processEvents();
    // The label must be at least as wide as its text needs and must end inside the dialog, so the
    // name is not cut.
    EXPECT_GE(name->width(), name->sizeHint().width());
    EXPECT_LE(name->geometry().right(), en.width());
}

TEST(Translation, RegionTipsAndHelpTextsInBothLanguages)
{
    const struct {
        bool english;
        const char* terry;
        const char* createMotif;
    } cases[] = {
        {false, "区域拉毛:先选中矩形区域，点左键选择需要拉毛的颜色，在矩形框外点击左键完成操作。",
         "创建模子，选中需要包含当前色的图像，创建新的模子。"},
        {true, "Selection Terry.", "Create Pattern."},
    };
    for (const auto& c : cases) {
        EnglishRig r(c.english);
        // All seven actions must exist before any of their texts is read.
        for (const char* name : {"acTBMirror", "acRColor", "acRotate", "Colortool1", "acLamao", "acRese", "ToolButton1"})
            ASSERT_NE(r.find<QAction>(name), nullptr) << name;
        if (c.english) {
            EXPECT_EQ(r.find<QAction>("acTBMirror")->toolTip(), QStringLiteral("Top-Bottom Mirror"));
            EXPECT_EQ(r.find<QAction>("acRColor")->toolTip(), QStringLiteral("Region Color Change"));
            EXPECT_EQ(r.find<QAction>("acRotate")->toolTip(), QStringLiteral("Free Rotation"));
            EXPECT_EQ(r.find<QAction>("Colortool1")->text(), QStringLiteral("Paint Box"));
        } else {
            EXPECT_EQ(r.find<QAction>("acTBMirror")->toolTip(), QStringLiteral("镜像"));
            EXPECT_EQ(r.find<QAction>("Colortool1")->text(), QStringLiteral("颜料盒"));
        }
        // A 20 by 10 blank pattern, with the canvas bound and the colour layer selected, gives the
        // region and pattern tools something to act on.
        PatternDocument& d = r.w->Shell().Document();
        d.PatternWidth = 20;
        d.PatternHeight = 10;
        d.CreateBlankDocument();
        r.w->Shell().Context().BindCanvas();
        r.w->Shell().SelectColourLayer();
        auto* help = r.find<QLabel>("StatusPanel4");
        auto* cell = r.find<QLabel>("StatusPanel0");
        r.find<QToolButton>("TBSelect")->click();
        // Both region actions must show the same terry text in the help panel.
        for (const char* region : {"acLamao", "acRese"}) {
            r.find<QAction>(region)->trigger();
            EXPECT_EQ(help->text(), QString::fromUtf8(c.terry)) << region;
        }
        // The pattern tool's texts go to the help panel, not the cell panel,
        // and a cut text can be read whole as the panel's tip.
        r.find<QAction>("ToolButton1")->trigger();
        EXPECT_EQ(help->text(), QString::fromUtf8(c.createMotif));
        EXPECT_EQ(help->toolTip(), help->text());
        // The cell panel must not show the pattern tool's text.
        EXPECT_NE(cell->text(), QString::fromUtf8(c.createMotif));
    }
}

namespace {
// Chinese texts left on a dialog's named controls (captions, titles, hints).
QStringList chineseTexts(QWidget* root)
{
    // For each child widget, gathers its tool tip plus the text its kind shows (button text, label
    // text, group title or every combo item) and reports each widget whose gathered text has
    // Chinese as name=text; the window title is checked on its own.
    QStringList out;
    if (hasChinese(root->windowTitle()))
        out << QStringLiteral("caption=") + root->windowTitle();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QString text = w->toolTip();
        // The casts are tried in order and only the first match adds text; a widget of none of
        // these kinds is judged by its tool tip alone.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            text += b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text += l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            text += g->title();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                text += c->itemText(i);
        if (hasChinese(text))
            out << w->objectName() + QLatin1Char('=') + text;
    }
    return out;
}

using DialogMaker = std::function<std::unique_ptr<QWidget>(bool english)>;

// Every dialog of the editor that a menu or tool-bar entry opens.
std::vector<std::pair<QString, DialogMaker>> editorDialogs(Prompts& prompts, const ProfileFile& translations)
{
    // The knitting dialogs read names and colours from a small document.
    std::shared_ptr<PaintContext> ctx(MakePaintContext(&prompts).release());
    // ctx is turned from a unique_ptr into a shared_ptr so the lambdas capturing it stay copyable,
    // as std::function requires; all makers share this one context and document.
    PatternDocument& doc = ctx->Document();
    doc.PrepareNewPattern(8, 2, 7);
    doc.CreateBlankDocument();
    // Two canvas pixels get the values 3 and 128, giving UsedColourList something to find.
    doc.Canvas.scanLine(0)[0] = 3;
    doc.Canvas.scanLine(0)[1] = 128;
    // Each maker that uses the document sets its interface language first, because one document
    // serves both languages and the previous call's setting would otherwise carry over.
    auto docIn = [ctx](bool en) -> PatternDocument& {
        ctx->Document().SetEnglishInterface(en);
        return ctx->Document();
    };
    // prompts and translations are captured by reference, so the returned makers must not outlive
    // the caller's objects.
    return {
        {QStringLiteral("frmColorsSetting"),
         [docIn, &prompts, &translations](bool en) {
             PatternDocument& d = docIn(en);
             ColorConfig::Request req;
             req.Sources = ColorConfig::UsedColourList(d.Canvas, d.PatternWidth, false);
             req.Items = ColorConfig::Items(d, false);
             auto dlg = std::make_unique<TfrmColorsSetting>(d, req, prompts);
             // Only this maker and the Rotate one apply the file, each with its own section name
             // and blank rule; the other dialogs get only the language, and AboutBox gets the file
             // through its constructor.
             if (en)
                 ObjectTranslate::applyPaintForm(dlg.get(), translations, QStringLiteral("ColorsSetting"), true);
             return dlg;
         }},
        {QStringLiteral("ChangeColorIndexFrm"), [](bool en) { return std::make_unique<TChangeColorIndexFrm>(en); }},
        {QStringLiteral("frmcolorhh"),
         [docIn](bool en) { return std::make_unique<Tfrmcolorhh>(docIn(en), std::vector<int>{3, 18}); }},
        {QStringLiteral("Frmlamao"),
         [docIn](bool en) { return std::make_unique<TFrmlamao>(docIn(en), std::vector<int>{3, 18, 128}); }},
        {QStringLiteral("Frmzspzcolor"),
         [](bool en) { return std::make_unique<TFrmzspzcolor>(en, std::array<MainShuttleEntry, 7>{}, std::array<uint8_t, 2>{}); }},
        {QStringLiteral("frmhhsset"),
         [](bool en) { return std::make_unique<Tfrmhhsset>(en, std::array<PatternData::BlendSet, 8>{}, 18); }},
        {QStringLiteral("frmHeelset"),
         [](bool en) { return std::make_unique<TfrmHeelset>(en, std::array<uint8_t, 8>{}); }},
        {QStringLiteral("Frmxjcolor"),
         [](bool en) { return std::make_unique<TFrmxjcolor>(en, 18, 18, qRgb(255, 255, 255), qRgb(0, 0, 0)); }},
        {QStringLiteral("Frmxjcolor-yarn"),
         [](bool en) {
             auto d = std::make_unique<TFrmxjcolor>(en, 18, 18, qRgb(255, 255, 255), qRgb(0, 0, 0));
             // The same dialog with the Plating target, checked as a dialog of its own.
             d->SetTarget(TFrmxjcolor::Plating);
             return d;
         }},
        {QStringLiteral("frmSetWH"), [](bool en) { return std::make_unique<TfrmSetWH>(en); }},
        {QStringLiteral("ParaSet"), [&prompts](bool en) { return std::make_unique<TParaSet>(en, prompts); }},
        {QStringLiteral("frmjxchoose"), [](bool en) { return std::make_unique<Tfrmjxchoose>(en); }},
        {QStringLiteral("FrmScale"), [](bool en) { return std::make_unique<TFrmScale>(en); }},
        {QStringLiteral("FrmRotate"),
         [&translations](bool en) {
             auto d = std::make_unique<TFrmRotate>(en, [](int, int, int) {});
             if (en)
                 ObjectTranslate::applyPaintForm(d.get(), translations, QStringLiteral("Rotate"), false);
             return d;
         }},
        {QStringLiteral("FontSet"), [&prompts](bool en) { return std::make_unique<TFontSet>(en, prompts); }},
        {QStringLiteral("frmkzqy"), [](bool en) { return std::make_unique<Tfrmkzqy>(en); }},
        {QStringLiteral("frmQssz"), [](bool en) { return std::make_unique<TfrmQssz>(en); }},
        {QStringLiteral("frmXhsz"), [](bool en) { return std::make_unique<TfrmXhsz>(en); }},
        {QStringLiteral("WeaveManager"),
         [&prompts](bool en) {
             auto d = std::make_unique<TWeaveManager>(en, prompts);
             // Activated in SaveMode with an empty name; that is the state whose texts are
             // checked.
             d->Activate(TWeaveManager::SaveMode, QString());
             return d;
         }},
        {QStringLiteral("AboutBox"),
         [&translations](bool en) { return std::make_unique<TAboutBox>(en, &translations); }},
    };
}
} // namespace

// Each dialog speaks the interface language. With SOCK_SHOTS set to a folder,
// a picture of every dialog in both languages is left there to look at
// (scripts/screenshots.sh does that).
TEST(Translation, EveryDialogSpeaksTheInterfaceLanguage)
{
    EnsureApplication();
    ScriptedPrompts prompts;
    const ProfileFile shipped = shippedFile();
    const QString shots = qEnvironmentVariable("SOCK_SHOTS");
    // The makers use prompts and shipped by reference, and both live until the loop ends.
    for (const auto& [name, make] : editorDialogs(prompts, shipped)) {
        for (bool en : {false, true}) {
            std::unique_ptr<QWidget> dlg = make(en);
            // In English no named control may keep Chinese; in Chinese the title or at least one
            // control must have it, which shows that the language flag reached the dialog.
            if (en)
                EXPECT_EQ(chineseTexts(dlg.get()), QStringList()) << qPrintable(name);
            else
                EXPECT_TRUE(hasChinese(dlg->windowTitle()) || !chineseTexts(dlg.get()).isEmpty()) << qPrintable(name);
            if (!shots.isEmpty()) {
                // adjustSize first, so the picture shows the dialog at its preferred size.
                dlg->adjustSize();
                dlg->grab().save(QDir(shots).filePath(QStringLiteral("sockpaint-%1-%2.png")
                                                          .arg(name, en ? QStringLiteral("en") : QStringLiteral("zh"))));
            }
        }
    }
}

TEST(Translation, RotateSectionHasNoTrailingBlankAndCoversTheDialog)
{
    EnsureApplication();
    ProfileFile p;
    p.loadFromText(QStringLiteral("[Rotate]\nLabel1.Caption=Angle!\nbtnOk.Caption =not this one\n"));
    TFrmRotate partial(true, [](int, int, int) {});
    // The false means the Rotate keys have no trailing blank: Label1.Caption applies, while
    // btnOk.Caption with the blank is ignored and the button keeps OK.
    ObjectTranslate::applyPaintForm(&partial, p, QStringLiteral("Rotate"), false);
    EXPECT_EQ(partial.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Angle!"));
    EXPECT_EQ(partial.findChild<QPushButton*>(QStringLiteral("btnOk"))->text(), QStringLiteral("OK"));

    // The shipped file names every text of the Chinese dialog.
    const ProfileFile shipped = shippedFile();
    TFrmRotate zh(false, [](int, int, int) {});
    // Keys are listed from the Chinese dialog without the blank, and each must be in the shipped
    // Rotate section.
    for (const auto& k : ObjectTranslate::paintFormKeys(&zh, false))
        EXPECT_TRUE(shipped.valueExists(QStringLiteral("Rotate"), k.key)) << qPrintable(k.key);
}

TEST(Translation, ColorsSettingSectionKeepsTheTrailingBlankAndCoversTheDialog)
{
    EnsureApplication();
    ScriptedPrompts prompts;
    auto ctx = MakePaintContext(&prompts);
    PatternDocument& doc = ctx->Document();
    doc.PrepareNewPattern(4, 1, 7);
    doc.CreateBlankDocument();
    ColorConfig::Request req;
    req.Sources = {18};
    req.Items = ColorConfig::Items(doc, false);

    ProfileFile p;
    p.loadFromText(QStringLiteral("[ColorsSetting]\nLabel1.Caption =Image!\nLabel2.Caption=not this one\n"));
    TfrmColorsSetting partial(doc, req, prompts);
    // The true keeps the blank: Label1.Caption with it applies, while Label2.Caption without it is
    // ignored and the label keeps its Chinese text.
    ObjectTranslate::applyPaintForm(&partial, p, QStringLiteral("ColorsSetting"), true);
    EXPECT_EQ(partial.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Image!"));
    EXPECT_EQ(partial.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("对应梭子色"));

    const ProfileFile shipped = shippedFile();
    TfrmColorsSetting zh(doc, req, prompts);
    // Listed with the blank, every key of the Chinese dialog must be in the shipped ColorsSetting
    // section.
    for (const auto& k : ObjectTranslate::paintFormKeys(&zh, true))
        EXPECT_TRUE(shipped.valueExists(QStringLiteral("ColorsSetting"), k.key)) << qPrintable(k.key);
}
