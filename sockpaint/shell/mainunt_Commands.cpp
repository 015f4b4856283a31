// The pattern editor's command table: every action of its menus, tool bars
// and the selection pop-up, and what each runs. Longer commands are methods
// of TMainfrm below the table.
#include "mainunt.h"

#include "KnittedViewDock.h"
#include "KnittingActions.h"
#include "RegionActions.h"
#include "untAbout.h"

#include "common/AppPaths.h"
#include "common/widgets/SuiteHelp.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/tools/RegionCommands.h"
#include "sockpaint/canvas/widgets/OverviewPane.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/canvas/widgets/ZoomScrollBox.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

using N = CommandNeeds;
using W = TMainfrm;

// A region mode: runs through RegionActions, which checks the action when the mode took.
template <RegionCommand c>
void regionMode(TMainfrm& w, QAction& a)
{
    // Instantiated once per RegionCommand, so each table entry gets its own function with the
    // table's plain run signature. Unlike regionStep and weave, the action itself is passed along,
    // because the checked state is settled inside RegionActions and not left to the table.
    w.Region()->Region(c, &a);
}

// Adapts a free function taking a PaintContext to the table's run signature. The function is a
// template argument, so CopyCommand, CutCommand, PasteCommand and the others each yield a distinct
// run function, and the triggering action is ignored.
template <bool (*command)(PaintContext&)>
void regionStep(TMainfrm& w, QAction&)
{
    // Run is handed the command itself, not its result, so the region object chooses when it is
    // called and with which context; the bool the command returns goes to Run.
    w.Region()->Run(command);
}

// The same adapter for the motif and pattern commands: the WeaveCommand is fixed at compile time,
// and the action is not used, so none of these entries is checkable.
template <WeaveCommand c>
void weave(TMainfrm& w, QAction&)
{
    w.Knitting()->RunWeave(c);
}

} // namespace

// Built on the first call as a function-local static and returned by reference, so every caller
// shares one vector, and its construction is thread-safe under C++11. Designated initialisers
// leave any unnamed field at its default, e.g. an entry without needs or checkable. Several names
// share one body: acOpen and tbOpen, the undo and redo pairs, the zoom pairs, and the two control
// area entries. Colortool1 triggers the Colortool action through the command set, so it runs
// whatever that action is connected to; it carries no needs of its own.
const std::vector<CommandEntry<TMainfrm>>& TMainfrm::CommandTable()
{
    // clang-format off
    static const std::vector<CommandEntry<TMainfrm>> table = {
        // File.
        {.name = "acNew", .caption = "新建(&N)...", .icon = "new", .keys = "Ctrl+N",
         .run = [](W& w, QAction&) { w.m_shell->acNewExecute(); }},
        {.name = "acOpen", .caption = "打开(&O)", .icon = "open", .keys = "Ctrl+O",
         .run = [](W& w, QAction&) { w.m_shell->acOpenExecute(); }},
        {.name = "acImportBmp", .caption = "导入bmp", .icon = "import", .keys = "Ctrl+B", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_shell->acImportBmpExecute(); }},
        {.name = "acSave", .caption = "保存(&S)", .icon = "save", .keys = "Ctrl+S", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_shell->acSaveExecute(); }},
        {.name = "acSaveAs", .caption = "另存为(&A)...", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_shell->acSaveAsExecute(); }},
        {.name = "acSaveBmp", .caption = "另存为bmp", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_shell->acSaveBmpExecute(); }},
        {.name = "acSaveU", .caption = "保存到U盘", .icon = "usb", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_shell->acSaveUExecute(); }},
        {.name = "acSetting", .caption = "设置", .icon = "settings", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_shell->acSettingExecute(); }},
        {.name = "acExit", .caption = "退出(&X)", .icon = "exit", .run = [](W& w, QAction&) { w.close(); }},
        {.name = "acAbout", .caption = "关于", .run = [](W& w, QAction&) { w.aboutExecute(); }},
        {.name = "acGuide", .caption = "使用说明", .keys = "F1", .run = [](W& w, QAction&) { w.guideExecute(); }},
        // The language of the next start (this window keeps its own).
        {.name = "acLangChinese", .caption = "中文", .run = [](W& w, QAction&) { w.languageExecute(false); },
         .checkable = true},
        {.name = "acLangEnglish", .caption = "English", .run = [](W& w, QAction&) { w.languageExecute(true); },
         .checkable = true},
        {.name = "acLinking", .caption = "链条配置", .icon = "chain", .run = [](W& w, QAction&) { w.linkingExecute(); }},
        {.name = "dxBarButton67", .caption = "机型", .icon = "machine",
         .run = [](W& w, QAction&) { w.machineTypeExecute(); }},
        // Bar buttons with their own captions.
        {.name = "tbOpen", .caption = "打开文件", .icon = "open", .run = [](W& w, QAction&) { w.m_shell->acOpenExecute(); }},
        {.name = "tbImportBmp", .caption = "导入Bmp", .icon = "import", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_shell->acImportBmpExecute(); }},
        {.name = "tbSetting", .caption = "设置文件", .icon = "settings", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_shell->acSettingExecute(); }},
        {.name = "tbExit", .caption = "退出(&T)", .icon = "exit", .run = [](W& w, QAction&) { w.close(); }},

        // Edit. The keys other editors use for redo answer too.
        {.name = "mnUndo", .caption = "撤消", .icon = "undo", .keys = "Ctrl+Z", .needs = N::UndoStep,
         .run = [](W& w, QAction&) { w.undoExecute(); }},
        {.name = "mnRedo", .caption = "重做", .icon = "redo", .keys = "Ctrl+R; Ctrl+Y; Ctrl+Shift+Z", .needs = N::RedoStep,
         .run = [](W& w, QAction&) { w.redoExecute(); }},
        {.name = "TBUndo", .caption = "撤消", .icon = "undo", .needs = N::UndoStep,
         .run = [](W& w, QAction&) { w.undoExecute(); }},
        {.name = "TBRedu", .caption = "重做", .icon = "redo", .needs = N::RedoStep,
         .run = [](W& w, QAction&) { w.redoExecute(); }},
        {.name = "acCopy", .caption = "复制(&C)", .keys = "Ctrl+C", .needs = N::Selection, .run = regionStep<CopyCommand>},
        {.name = "acCut", .caption = "剪切(&X)", .keys = "Ctrl+X", .needs = N::Selection, .run = regionStep<CutCommand>},
        {.name = "acDelete", .caption = "清除选定内容(&L)", .keys = "Del", .needs = N::Selection,
         .run = regionStep<DeleteCommand>},
        {.name = "acPaste", .caption = "粘贴(&P)", .keys = "Ctrl+V", .run = regionStep<PasteCommand>},
        {.name = "dxbtnselectall", .caption = "全选", .keys = "Ctrl+A", .run = regionStep<SelectAllCommand>},
        {.name = "N11", .caption = "全选(&A)", .run = regionStep<SelectAllCommand>},
        {.name = "mnOutBmp", .caption = "复制到(&O)...", .needs = N::Selection,
         .run = [](W& w, QAction&) { w.Region()->CopyToFile(); }},
        {.name = "mnFromBmp", .caption = "粘贴来源(&F)...", .needs = N::Document,
         .run = [](W& w, QAction&) { w.Region()->PasteFromFile(); }},
        // Region modes and operations: only while selecting.
        {.name = "acFCopy", .caption = "前景拷贝", .needs = N::Selection, .run = regionMode<RegionCommand::acFCopy>, .checkable = true},
        {.name = "acBCopy", .caption = "背景拷贝", .needs = N::Selection, .run = regionMode<RegionCommand::acBCopy>, .checkable = true},
        {.name = "acSCopy", .caption = "区域拷贝", .needs = N::Selection, .run = regionMode<RegionCommand::acSCopy>, .checkable = true},
        {.name = "acFCut", .caption = "前景移动", .needs = N::Selection, .run = regionMode<RegionCommand::acFCut>, .checkable = true},
        {.name = "acBCut", .caption = "背景移动", .needs = N::Selection, .run = regionMode<RegionCommand::acBCut>, .checkable = true},
        {.name = "acSCut", .caption = "区域移动", .needs = N::Selection, .run = regionMode<RegionCommand::acSCut>, .checkable = true},
        {.name = "acXCopy", .caption = "缩放复制", .needs = N::Selection, .run = regionMode<RegionCommand::acXCopy>, .checkable = true},
        {.name = "acRCopy", .caption = "连续复制", .needs = N::Selection, .run = regionMode<RegionCommand::acRCopy>, .checkable = true},
        {.name = "acRColor", .caption = "区域换色", .needs = N::Selection, .run = regionMode<RegionCommand::acRColor>,
         .checkable = true, .tip = "框选换色"},
        {.name = "acTBMirror", .caption = "上下镜像", .needs = N::Selection, .run = regionMode<RegionCommand::acTBMirror>,
         .checkable = true, .tip = "镜像"},
        {.name = "acLRMirror", .caption = "左右镜像", .needs = N::Selection, .run = regionMode<RegionCommand::acLRMirror>, .checkable = true},
        {.name = "acDiaMirror", .caption = "对角翻转", .needs = N::Selection, .run = regionMode<RegionCommand::acDiaMirror>, .checkable = true},
        {.name = "acTBmirror1", .caption = "上下翻转", .needs = N::Selection, .run = regionMode<RegionCommand::acTBmirror1>},
        {.name = "acLRMirror1", .caption = "左右翻转", .needs = N::Selection, .run = regionMode<RegionCommand::acLRMirror1>},
        {.name = "ac90rec", .caption = "右旋转90度", .needs = N::Selection, .run = regionMode<RegionCommand::ac90rec>},
        {.name = "ac270rec", .caption = "左旋转90度", .needs = N::Selection, .run = regionMode<RegionCommand::ac270rec>},
        {.name = "acLamao", .caption = "区域拉毛", .needs = N::Selection, .run = regionMode<RegionCommand::acLamao>},
        {.name = "acRese", .caption = "区域重色", .needs = N::Selection, .run = regionMode<RegionCommand::acRese>},
        {.name = "btnfscolor", .caption = "反色", .needs = N::Selection, .run = regionMode<RegionCommand::btnfscolor>},
        {.name = "acRotate", .caption = "自由旋转平移", .needs = N::Selection,
         .run = [](W& w, QAction&) { w.Region()->FreeRotation(); }, .tip = "旋转"},
        {.name = "btngdsf", .caption = "比例缩放", .needs = N::Selection, .run = [](W& w, QAction&) { w.Region()->FixedScale(); }},

        // View. Zoom: F6 in, F5 out, on the menu entries; the bar buttons share them.
        {.name = "dxBarButton8", .caption = "放大(&U)", .icon = "zoom-in", .keys = "F6", .run = [](W& w, QAction&) { w.zoomStep(true); }},
        {.name = "dxBarButton9", .caption = "缩小(&D)", .icon = "zoom-out", .keys = "F5", .run = [](W& w, QAction&) { w.zoomStep(false); }},
        {.name = "TBZoomIn", .caption = "放大", .icon = "zoom-in", .run = [](W& w, QAction&) { w.zoomStep(true); }},
        {.name = "TBZoomOut", .caption = "缩小", .icon = "zoom-out", .run = [](W& w, QAction&) { w.zoomStep(false); }},
        // The largest zoom that shows the whole width of the pattern.
        {.name = "acZoomFit", .caption = "适合宽度", .icon = "zoom-fit", .keys = "Ctrl+0", .needs = N::DocumentQuiet,
         .run = [](W& w, QAction&) { w.m_box->ZoomToFit(); }},
        {.name = "TFView", .caption = "全图", .icon = "overview", .needs = N::Document,
         .run = [](W& w, QAction& a) { w.fullViewToggled(a.isChecked()); }, .checkable = true, .onToggle = true},
        {.name = "bigCursor", .caption = "大光标", .icon = "big-cursor",
         .run = [](W& w, QAction& a) { w.m_view->SetBigCursor(a.isChecked()); w.m_view->update(); },
         .checkable = true, .onToggle = true},
        {.name = "TBGridOn", .caption = "网格", .icon = "grid",
         .run = [](W& w, QAction& a) { w.gridToggled(a.isChecked()); }, .checkable = true, .onToggle = true},
        {.name = "maroon1", .caption = "棕色", .run = [](W& w, QAction&) { w.gridColorChosen(0); }, .checkable = true},
        {.name = "black1", .caption = "黑色", .run = [](W& w, QAction&) { w.gridColorChosen(1); }, .checkable = true},
        {.name = "purple1", .caption = "紫色", .run = [](W& w, QAction&) { w.gridColorChosen(2); }, .checkable = true},
        {.name = "gray1", .caption = "灰色", .run = [](W& w, QAction&) { w.gridColorChosen(3); }, .checkable = true},
        {.name = "olive1", .caption = "橄榄色", .run = [](W& w, QAction&) { w.gridColorChosen(4); }, .checkable = true},
        {.name = "navy1", .caption = "海蓝色", .run = [](W& w, QAction&) { w.gridColorChosen(5); }, .checkable = true},
        {.name = "whitle1", .caption = "白色", .run = [](W& w, QAction&) { w.gridColorChosen(6); }, .checkable = true},
        {.name = "btncs", .caption = "重色", .run = [](W& w, QAction&) { w.showLayerButtons(); }, .checkable = true, .onToggle = true},
        {.name = "btnhg", .caption = "后跟", .run = [](W& w, QAction&) { w.showLayerButtons(); }, .checkable = true, .onToggle = true},
        {.name = "btnzs", .caption = "主梭", .run = [](W& w, QAction&) { w.showLayerButtons(); }, .checkable = true, .onToggle = true},
        // "颜料盒": the heel settings, as "后跟设置" opens them.
        {.name = "Colortool1", .caption = "颜料盒", .run = [](W& w, QAction&) { w.m_commands->Action("Colortool")->trigger(); }},

        // Knitting: colour configuration and layers.
        {.name = "TBColorcount", .caption = "颜色配置", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_knit->TBColorcountExecute(); w.repaintCanvas(); }},
        {.name = "btnAutoMap", .caption = "自动配色", .needs = N::Document, .run = [](W& w, QAction&) { w.m_autoMap->Execute(); }},
        {.name = "dxBarButton68", .caption = "颜色显示", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_knit->ColorDisplayExecute(); }},
        {.name = "btncoloryz", .caption = "配色保存", .run = [](W& w, QAction&) { w.m_knit->SaveFeederColoursExecute(); }},
        {.name = "btncolor", .caption = "重置配色",
         .run = [](W& w, QAction&) { w.m_knit->ResetFeederColoursExecute(); w.repaintCanvas(); }},
        {.name = "Button1", .caption = "颜色使用", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_knit->ColourUsageExecute(); w.repaintCanvas(); }},
        {.name = "dxBarButton80", .caption = "互换", .run = [](W& w, QAction&) { w.exchangeExecute(); }},
        {.name = "btnbresh", .caption = "刷新", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_knit->RefreshExecute(); w.repaintCanvas(); }},
        {.name = "Txjshow", .caption = "图层", .run = [](W& w, QAction& a) { w.layerViewExecute(a.isChecked()); }, .checkable = true},
        {.name = "btnview", .caption = "预览", .run = [](W& w, QAction& a) { w.previewExecute(a.isChecked()); }, .checkable = true},
        {.name = "btnlamao", .caption = "拉毛", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_knit->MarkByColourExecute(true); w.repaintCanvas(); }},
        {.name = "btnrese", .caption = "重色", .needs = N::Document,
         .run = [](W& w, QAction&) { w.m_knit->MarkByColourExecute(false); w.repaintCanvas(); }},
        {.name = "dxBarButton18", .caption = "主梭色", .run = [](W& w, QAction&) { w.m_knit->MainShuttleExecute(); }},
        {.name = "btnmulcolor", .caption = "混合色", .run = [](W& w, QAction&) { w.m_knit->BlendExecute(); }},
        {.name = "Colortool", .caption = "后跟设置", .needs = N::Document, .run = [](W& w, QAction&) { w.m_knit->HeelExecute(); }},
        // Knitting data: control areas, rounds, the pattern library.
        {.name = "btnkzqysz", .caption = "控制区域设置", .needs = N::DocumentQuiet,
         .run = [](W& w, QAction&) { w.Knitting()->ControlAreaCommand(); }},
        {.name = "dxBarButton73", .caption = "控制区域设置", .needs = N::DocumentQuiet,
         .run = [](W& w, QAction&) { w.Knitting()->ControlAreaCommand(); }},
        {.name = "btnqusz", .caption = "循环圈数", .needs = N::Document, .run = [](W& w, QAction&) { w.Knitting()->RoundsCommand(); }},
        {.name = "dxBarButton70", .caption = "圈数设置", .needs = N::Document,
         .run = [](W& w, QAction&) { w.Knitting()->RoundsCommand(); }},
        {.name = "ToolButton1", .caption = "新建模子", .run = weave<WeaveCommand::NewMotif>},
        {.name = "TBWeaveSet1", .caption = "选择模子", .run = weave<WeaveCommand::ChooseMotif>},
        {.name = "TBWeaveCover", .caption = "封闭区域铺模子", .run = weave<WeaveCommand::MotifCoverArea>},
        {.name = "ToolButton4", .caption = "颜色铺模子", .run = weave<WeaveCommand::MotifCoverColor>},
        {.name = "ToolButton2", .caption = "粘贴花样", .run = weave<WeaveCommand::PastePattern>},
        {.name = "dxBarButton76", .caption = "封闭区域铺花样", .run = weave<WeaveCommand::AreaCover>},
        {.name = "acKnittedView", .caption = "编织效果",
         .run = [](W& w, QAction& a) { ShowKnittedView(w, w.m_knittedDock, a.isChecked()); }, .checkable = true,
         .onToggle = true},
    };
    // clang-format on
    return table;
}

// Decides from an entry's needs whether its command may go ahead. Only the two document kinds are
// tested here; Selection, UndoStep, RedoStep and every other value fall to the default and return
// true.
bool TMainfrm::commandAllowed(CommandNeeds needs)
{
    switch (needs) {
    case CommandNeeds::Document:
        // Document and DocumentQuiet differ only in which PaintContext call answers,
        // RequireDocument or DocumentReady; its result is returned unchanged.
        return m_ctx->RequireDocument();
    case CommandNeeds::DocumentQuiet:
        return m_ctx->DocumentReady();
    default:
        return true;
    }
}

QAction* TMainfrm::CommandAction(const char* name) const
{
    // Gives null while the command set does not exist, and also when Action finds no entry of that
    // name. showNextLanguage uses the result without a test, so it needs the set built and both
    // language names present.
    return m_commands ? m_commands->Action(name) : nullptr;
}

// ---------------------------------------------------------------- command bodies

void TMainfrm::repaintCanvas()
{
    // The knitting commands change colours or marks, so the view is flagged to render again before
    // update schedules the paint; commands that only call update leave the flag as it is.
    m_view->SetNeedRender(true);
    m_view->update();
}

void TMainfrm::aboutExecute()
{
    // Shown modally on the stack and destroyed when the call returns; it gets the language flag
    // and the translation table loaded by applyTranslations.
    TAboutBox about(m_shell->English(), &m_translations, this);
    about.exec();
}

void TMainfrm::guideExecute()
{
    // One flag serves both the lookup and the warning, so the path in the message is the guide of
    // the language that was asked for.
    const bool en = m_shell->English();
    // showGuide reports whether it found and showed the guide. On false, the warning fills its
    // placeholder with guidePath for the same language, converted to native separators.
    if (!SuiteHelp::showGuide(this, en))
        m_ask->message(PaintText(PaintMsg::CaptionInformation, en),
                       PaintText(PaintMsg::GuideMissing, en).arg(QDir::toNativeSeparators(SuiteHelp::guidePath(en))),
                       Prompts::Icon::Warning);
}

void TMainfrm::languageExecute(bool english)
{
    m_shell->SetInterfaceLanguage(english);
    showNextLanguage();   // a choice that could not be kept is not shown as made
}

// Both entries are set explicitly, so exactly one is checked whatever state Qt's own toggling of a
// checkable action left behind. buildMenus calls this once, so the menu starts out right.
void TMainfrm::showNextLanguage()
{
    // Read back from the shell and not taken from the argument of languageExecute.
    const bool english = m_shell->NextStartEnglish();
    CommandAction("acLangChinese")->setChecked(!english);
    CommandAction("acLangEnglish")->setChecked(english);
}

void TMainfrm::linkingExecute()
{
    // The active tool is committed before another program or document takes the focus.
    m_shell->CommitTool();
    // LinkingFile is looked up beside the program. An executable file is started detached, so the
    // editor does not wait for it and it outlives the editor. Anything else, a folder, a plain
    // document or a missing path, goes to the desktop to open by its type.
    const QString link = AppPaths::shippedFile(QStringLiteral("LinkingFile"));
    const QFileInfo fi(link);
    if (fi.isFile() && fi.isExecutable())
        QProcess::startDetached(fi.absoluteFilePath(), {});
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(link));
}

void TMainfrm::machineTypeExecute()
{
    // After the shell changes the machine type, the hand tool is chosen and the canvas is
    // re-rendered; the last two calls are the body of repaintCanvas.
    m_shell->MachineTypeExecute();
    selectHandTool();
    m_view->SetNeedRender(true);
    m_view->update();
}

void TMainfrm::undoExecute()
{
    // The preview is ended before the step is undone. Afterwards the machine type buttons are set
    // again, because the restored state may hold another machine type. Only update follows, with
    // no render flag.
    m_knit->EndPreview();
    UndoCommand(*m_ctx);
    applyMachineTypeToButtons();
    m_view->update();
}

void TMainfrm::redoExecute()
{
    // Mirrors undoExecute step for step; only the context call differs.
    m_knit->EndPreview();
    RedoCommand(*m_ctx);
    applyMachineTypeToButtons();
    m_view->update();
}

void TMainfrm::fullViewToggled(bool down)
{
    // down means full view is on: the right dock hides and the canvas gets the room. The overview
    // is refreshed only as the dock shows again.
    m_shell->CommitTool();
    m_rightDock->setVisible(!down);
    if (!down)
        m_overview->Refresh();
}

void TMainfrm::gridToggled(bool on)
{
    // The settings value and the view flag are set together, so they cannot disagree after a
    // toggle.
    m_shell->Settings().GridVisible = on;
    m_view->SetShowGrid(on);
    m_view->update();
}

void TMainfrm::gridColorChosen(int i)
{
    // i is the position in the grid colour list, 0 for maroon1 to 6 for whitle1 in table order.
    // buildMenus puts the seven actions in one QActionGroup in that order, so only one of them
    // shows checked.
    m_view->SetGridColorChoice(i);
    m_shell->Settings().GridColorChoice = i;
    m_view->update();
}

void TMainfrm::exchangeExecute()
{
    // The hand tool first: choosing it shows its own help, which would
    // replace the exchange's status text.
    selectHandTool();
    m_knit->ExchangeExecute();
    repaintCanvas();
}

void TMainfrm::layerViewExecute(bool down)
{
    // LayerViewExecute's result decides whether the zoom changes. Index 9 is chosen only when the
    // combo has at least ten entries, so with nine or fewer the zoom stays as it is. The canvas is
    // re-rendered in either case.
    if (m_knit->LayerViewExecute(down)) {
        if (m_zoomCombo->count() > 9)
            m_zoomCombo->setCurrentIndex(9);   // "10x1": the marks need room
    }
    repaintCanvas();
}

void TMainfrm::previewExecute(bool down)
{
    // Only turning the preview on picks the hand tool; turning it off keeps the current tool.
    if (down)
        selectHandTool();
    m_knit->PreviewExecute(down);
    repaintCanvas();
}
