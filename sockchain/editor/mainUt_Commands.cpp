// The chain editor's command table: every action of its menu bar and tool
// bar, and where each shows.
#include "mainUt.h"
#include "EditorTexts.h"

#include "common/Prompts.h"
#include "common/widgets/SuiteHelp.h"

#include <QDir>
#include <QFileInfo>

#include <QMenuBar>
#include <QToolBar>

namespace {

using W = TfrmMain;

// Every command first takes in the number field being edited, as if Enter
// had been pressed.
template <auto command>
void afterEdit(TfrmMain& w, QAction&)
{
    // Taking in the edit first means a value typed into a number field without Enter reaches the
    // program before the command reads it; the cast discards whatever the member returns, whether
    // a Result, a bool or nothing.
    w.takeInEdit();
    (void)(w.*command)();
}

} // namespace

// The table is a function-local static, built on the first call and shared by every later call;
// entries with no keys have no shortcut, and `.needs` names the condition a command waits for.
const std::vector<CommandEntry<TfrmMain>>& TfrmMain::CommandTable()
{
    // clang-format off
    static const std::vector<CommandEntry<TfrmMain>> table = {
        {.name = "acOpen", .caption = "打开", .keys = "Ctrl+O", .run = afterEdit<&W::acOpenExecute>},
        {.name = "acSave", .caption = "保存", .keys = "Ctrl+S", .run = afterEdit<&W::acSaveExecute>},
        {.name = "acSaveAs", .caption = "另存为", .keys = "Ctrl+Shift+S", .run = afterEdit<&W::acSaveAsExecute>},
        {.name = "acUndo", .caption = "撤销", .english = "Undo", .keys = "Ctrl+Z", .needs = CommandNeeds::UndoStep,
         .run = afterEdit<&W::acUndoExecute>},
        {.name = "acRedo", .caption = "重做", .english = "Redo", .keys = "Ctrl+Y; Ctrl+Shift+Z",
         .needs = CommandNeeds::RedoStep, .run = afterEdit<&W::acRedoExecute>},
        {.name = "acExport", .caption = "动作导出", .run = afterEdit<&W::acExportExecute>},
        {.name = "acImport", .caption = "动作导入", .run = afterEdit<&W::acImportExecute>},
        {.name = "acValveNames", .caption = "气阀名称", .run = afterEdit<&W::acValveNamesExecute>},
        {.name = "acParameter", .caption = "参数设置", .run = afterEdit<&W::acParameterExecute>},
        {.name = "acDensity", .caption = "密度设置", .run = afterEdit<&W::acDensityExecute>},
        {.name = "acExit", .caption = "退出", .keys = "Ctrl+Q", .run = [](W& w, QAction&) {
             w.takeInEdit();
             // The window closes only when `acExitExecute` agrees; that call sets
             // `m_exitConfirmed`, so `closeEvent` lets the close through without asking a second
             // time.
             if (w.acExitExecute())
                 w.close();
         }},
        // The language of the next start (this window keeps its own).
        {.name = "acLangChinese", .caption = "中文", .english = "Chinese",
         .run = [](W& w, QAction&) { w.languageExecute(false); }, .checkable = true},
        {.name = "acLangEnglish", .caption = "English", .run = [](W& w, QAction&) { w.languageExecute(true); },
         .checkable = true},
        {.name = "acGuide", .caption = "使用说明", .english = "User Guide", .keys = "F1",
         .run = [](W& w, QAction&) { w.guideExecute(); }},
    };
    // clang-format on
    return table;
}

QAction* TfrmMain::CommandAction(const char* name) const
{
    // This is null until `buildMenus` has created `m_commands`; `showNextLanguage` uses the result
    // without checking, so it relies on the menus being built and the name being in
    // `CommandTable`.
    return m_commands ? m_commands->Action(name) : nullptr;
}

void TfrmMain::buildMenus()
{
    // The chain editor has a program from the start: no command waits for one.
    m_commands = std::make_unique<CommandActions<TfrmMain>>(*this, *this, CommandTable(), m_english,
                                                            [](CommandNeeds) { return true; });
    auto act = [this](const char* name) { return CommandAction(name); };

    QMenuBar* bar = menuBar();
    // These object names are the keys `ChainTranslate::applyMainWindow` looks controls up by in
    // the translation file.
    bar->setObjectName(QStringLiteral("dxBarManager1"));
    QMenu* file = bar->addMenu(QStringLiteral("文件管理"));
    file->setObjectName(QStringLiteral("smFile"));
    file->addAction(act("acOpen"));
    file->addAction(act("acSave"));
    file->addAction(act("acSaveAs"));
    QMenu* edit = bar->addMenu(EditorTextOf(EditorText::MenuEdit, m_english));
    edit->setObjectName(QStringLiteral("smEdit"));
    edit->addAction(act("acUndo"));
    edit->addAction(act("acRedo"));
    // The View and Help menus go between Edit and the two bare items, so the bar reads File, Edit,
    // View, Help, then Parameter and Exit.
    buildHelpMenus(bar);
    // Added to the bar itself, the action is a clickable item with no submenu.
    bar->addAction(act("acParameter"));
    bar->addAction(act("acExit"));

    QToolBar* tb = addToolBar(QStringLiteral("tools"));
    tb->setObjectName(QStringLiteral("tbMain"));
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Export, Import, Valve Names and Density are reachable only from this tool bar; the language
    // and guide commands appear only in the menus.
    for (const char* n : {"acOpen", "acSave", "acSaveAs", "acUndo", "acRedo", "acExport", "acImport", "acValveNames",
                          "acParameter", "acDensity", "acExit"})
        tb->addAction(act(n));
}

bool TfrmMain::nextStartEnglish() const
{
    // `m_english` is the default when the key is absent, so a profile with no entry predicts the
    // same language this window uses.
    return m_profile.readBool(QStringLiteral("Language"), QStringLiteral("English"), m_english);
}

bool TfrmMain::setNextLanguage(bool english)
{
    // Written into the program folder's own copy: the shipped file may be read-only.
    // A file that could not be read is never written over.
    const QString own = m_appDir + ChainMessages::translationFileName();
    // The write works on a copy, so a failed write or save leaves `m_profile` as it was; the copy
    // is kept only after both succeed.
    ProfileFile profile = m_profile;
    // The profile is saved in place when it already is the program folder's file; otherwise
    // `saveAs` writes the folder's copy, which the kept profile then points to.
    if (!profile.writeString(QStringLiteral("Language"), QStringLiteral("English"),
                             english ? QStringLiteral("1") : QStringLiteral("0"))
        || !(profile.path() == own ? profile.save() : profile.saveAs(own))) {
        m_prompts->message(m_msg.text(ChainText::Caption), profile.errorString(), Prompts::Icon::Error);
        return false;
    }
    m_profile = profile;
    m_prompts->message(m_msg.text(ChainText::Caption),
                       ChainMessages::text(ChainText::LanguageAfterRestart, english), Prompts::Icon::Information);
    return true;
}

void TfrmMain::languageExecute(bool english)
{
    // A checkable action toggles itself when clicked, so clicking the checked entry would uncheck
    // it; `showNextLanguage` sets both marks again from the stored profile.
    setNextLanguage(english);
    showNextLanguage();   // a choice that could not be kept is not shown as made
}

void TfrmMain::showNextLanguage()
{
    // Exactly one of the two entries ends up checked.
    const bool english = nextStartEnglish();
    CommandAction("acLangChinese")->setChecked(!english);
    CommandAction("acLangEnglish")->setChecked(english);
}

void TfrmMain::guideExecute()
{
    // When the guide cannot be shown, the warning names the path `guidePath` gives, with native
    // separators.
    if (!SuiteHelp::showGuide(this, m_english))
        m_prompts->message(m_msg.text(ChainText::Caption),
                           m_msg.text(ChainText::GuideMissing).arg(QDir::toNativeSeparators(SuiteHelp::guidePath(m_english))),
                           Prompts::Icon::Warning);
}

// "查看" → "语言" and "帮助" → "使用说明" / "示例".
void TfrmMain::buildHelpMenus(QMenuBar* bar)
{
    auto act = [this](const char* name) { return CommandAction(name); };
    QMenu* view = bar->addMenu(EditorTextOf(EditorText::MenuView, m_english));
    view->setObjectName(QStringLiteral("smView"));
    SuiteHelp::addLanguageMenu(view, EditorTextOf(EditorText::MenuLanguage, m_english), act("acLangChinese"),
                               act("acLangEnglish"));
    // The marks are set when the menu is built, so the View menu opens already showing the next
    // start's language.
    showNextLanguage();

    QMenu* help = bar->addMenu(EditorTextOf(EditorText::MenuHelp, m_english));
    help->setObjectName(QStringLiteral("smHelp"));
    help->addAction(act("acGuide"));
    QMenu* examples = help->addMenu(EditorTextOf(EditorText::MenuExamples, m_english));
    examples->setObjectName(QStringLiteral("mnExamples"));
    // Each example file becomes an item named by its file name; the path is captured by value, so
    // each item opens its own file through `openFileAtStart`, which asks about unsaved changes
    // first.
    const QStringList files = SuiteHelp::examples({QStringLiteral(".ca7"), QStringLiteral(".cat")});
    for (const QString& path : files)
        connect(examples->addAction(QFileInfo(path).fileName()), &QAction::triggered, this,
                [this, path] { openFileAtStart(path); });
    // A disabled dash keeps the submenu from opening empty when no examples are found.
    if (files.isEmpty())
        examples->addAction(QStringLiteral("—"))->setEnabled(false);
}
