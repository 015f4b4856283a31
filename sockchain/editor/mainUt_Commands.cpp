// The chain editor's command table: every action of its menu bar and tool
// bar, and where each shows.
#include "mainUt.h"
#include "EditorTexts.h"

#include <QMenuBar>
#include <QToolBar>

namespace {

using W = TfrmMain;

// Every command first takes in the number field being edited, as if Enter
// had been pressed.
template <auto command>
void afterEdit(TfrmMain& w, QAction&)
{
    w.takeInEdit();
    (void)(w.*command)();
}

} // namespace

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
             if (w.acExitExecute())
                 w.close();
         }},
    };
    // clang-format on
    return table;
}

QAction* TfrmMain::CommandAction(const char* name) const
{
    return m_commands ? m_commands->Action(name) : nullptr;
}

void TfrmMain::buildMenus()
{
    // The chain editor has a program from the start: no command waits for one.
    m_commands = std::make_unique<CommandActions<TfrmMain>>(*this, *this, CommandTable(), m_english,
                                                            [](CommandNeeds) { return true; });
    auto act = [this](const char* name) { return CommandAction(name); };

    QMenuBar* bar = menuBar();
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
    bar->addAction(act("acParameter"));
    bar->addAction(act("acExit"));

    QToolBar* tb = addToolBar(QStringLiteral("tools"));
    tb->setObjectName(QStringLiteral("tbMain"));
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char* n : {"acOpen", "acSave", "acSaveAs", "acUndo", "acRedo", "acExport", "acImport", "acValveNames",
                          "acParameter", "acDensity", "acExit"})
        tb->addAction(act(n));
}
