#include "RegionActions.h"

#include "SelectOptionsPanel.h"
#include "mainunt.h"

#include "common/Prompts.h"
#include "common/widgets/ObjectTranslate.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/SelectTool.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/tools/ToolView.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/canvas/widgets/FontSetUt.h"
#include "sockpaint/canvas/widgets/FrmRotate.h"
#include "sockpaint/canvas/widgets/FrmScale.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace {

// The twelve actions the selection button unchecks when it goes up.
const char* const kCheckable[] = {"acFCopy", "acBCopy", "acSCopy",  "acFCut",     "acBCut",     "acSCut",
                                  "acXCopy", "acRCopy", "acRColor", "acTBMirror", "acLRMirror", "acDiaMirror"};

// Enabled exactly while the selection button is down.
const char* const kSelectOnly[] = {"acFCopy",  "acBCopy",    "acSCopy",     "acFCut",      "acBCut",  "acSCut",
                                   "acXCopy",  "acRCopy",    "acRColor",    "acTBMirror",  "acLRMirror",
                                   "acTBmirror1", "acLRMirror1", "acDiaMirror", "acCut",    "acCopy",
                                   "acDelete", "acRotate",   "ac90rec",     "ac270rec",    "acLamao", "acRese",
                                   "mnOutBmp", "btngdsf",    "btnfscolor"};

} // namespace

RegionActions::RegionActions(QMainWindow& window, PaintContext& ctx, Prompts& ask, bool english,
                             SelectOptionsPanel* options)
    : QObject(&window), m_window(window), m_ctx(ctx), m_ask(ask), m_english(english), m_options(options)
{
    setObjectName(QStringLiteral("RegionActions"));
    m_modeGroup = new QActionGroup(this);
    m_modeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    struct Mode {
        const char* name;
        const char* caption;
        RegionCommand c;
    };
    static const Mode modes[] = {
        {"acFCopy", "前景拷贝", RegionCommand::acFCopy},     {"acBCopy", "背景拷贝", RegionCommand::acBCopy},
        {"acSCopy", "区域拷贝", RegionCommand::acSCopy},     {"acFCut", "前景移动", RegionCommand::acFCut},
        {"acBCut", "背景移动", RegionCommand::acBCut},       {"acSCut", "区域移动", RegionCommand::acSCut},
        {"acXCopy", "缩放复制", RegionCommand::acXCopy},     {"acRCopy", "连续复制", RegionCommand::acRCopy},
        {"acRColor", "区域换色", RegionCommand::acRColor},   {"acTBMirror", "上下镜像", RegionCommand::acTBMirror},
        {"acLRMirror", "左右镜像", RegionCommand::acLRMirror}, {"acDiaMirror", "对角翻转", RegionCommand::acDiaMirror},
        {"acTBmirror1", "上下翻转", RegionCommand::acTBmirror1}, {"acLRMirror1", "左右翻转", RegionCommand::acLRMirror1},
        {"ac90rec", "右旋转90度", RegionCommand::ac90rec},   {"ac270rec", "左旋转90度", RegionCommand::ac270rec},
        {"acLamao", "区域拉毛", RegionCommand::acLamao},     {"acRese", "区域重色", RegionCommand::acRese},
        {"btnfscolor", "反色", RegionCommand::btnfscolor},
    };
    for (const Mode& m : modes) {
        QAction* a = make(m.name, m.caption);
        const RegionCommand c = m.c;
        connect(a, &QAction::triggered, this, [this, a, c] { region(c, a); });
    }
    for (const char* n : kCheckable) {
        Action(n)->setCheckable(true);
        m_modeGroup->addAction(Action(n));
    }
    Action("acTBMirror")->setToolTip(QStringLiteral("镜像"));
    Action("acLRMirror")->setVisible(false);
    Action("acRColor")->setToolTip(QStringLiteral("框选换色"));

    QAction* rotate = make("acRotate", "自由旋转平移");
    rotate->setToolTip(QStringLiteral("旋转"));
    connect(rotate, &QAction::triggered, this, &RegionActions::freeRotation);
    QAction* scale = make("btngdsf", "比例缩放");
    connect(scale, &QAction::triggered, this, &RegionActions::fixedScale);

    connect(make("acCopy", "复制(&C)", "Ctrl+C"), &QAction::triggered, this, [this] {
        CopyCommand(m_ctx);
        done();
    });
    connect(make("acCut", "剪切(&X)", "Ctrl+X"), &QAction::triggered, this, [this] {
        CutCommand(m_ctx);
        done();
    });
    connect(make("acDelete", "清除选定内容(&L)", "Del"), &QAction::triggered, this, [this] {
        DeleteCommand(m_ctx);
        done();
    });
    connect(make("acPaste", "粘贴(&P)", "Ctrl+V"), &QAction::triggered, this, [this] {
        PasteCommand(m_ctx);
        done();
    });
    auto selectAll = [this] {
        SelectAllCommand(m_ctx);
        done();
    };
    connect(make("dxbtnselectall", "全选", "Ctrl+A"), &QAction::triggered, this, selectAll);
    connect(make("N11", "全选(&A)"), &QAction::triggered, this, selectAll);
    connect(make("mnOutBmp", "复制到(&O)..."), &QAction::triggered, this, &RegionActions::copyToFile);
    connect(make("mnFromBmp", "粘贴来源(&F)..."), &QAction::triggered, this, &RegionActions::pasteFromFile);

    // PMSelect: the canvas pop-up while selecting.
    m_popup = new QMenu(&m_window);
    m_popup->setObjectName(QStringLiteral("PMSelect"));
    for (const char* n : {"acCut", "acCopy", "acPaste", "N11"})
        m_popup->addAction(Action(n));
    m_popup->addSeparator();
    for (const char* n : {"acXCopy", "acRColor", "acLamao", "acRese"})
        m_popup->addAction(Action(n));
    m_popup->addSeparator();
    for (const char* n : {"acTBmirror1", "acLRMirror1", "acDiaMirror", "acTBMirror", "acLRMirror"})
        m_popup->addAction(Action(n));
    m_popup->addSeparator();
    for (const char* n : {"ac270rec", "ac90rec", "acRotate"})
        m_popup->addAction(Action(n));

    if (m_options) {
        m_options->Direction()->setEnabled(false);
    }
    FollowSelectButton(false);
}

QAction* RegionActions::make(const char* name, const char* caption, const char* key)
{
    auto* a = new QAction(QString::fromUtf8(caption), &m_window);
    a->setObjectName(QString::fromLatin1(name));
    if (key) {
        a->setShortcut(QKeySequence(QString::fromLatin1(key)));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    m_window.addAction(a);
    m_actions[a->objectName()] = a;
    return a;
}

QAction* RegionActions::Action(const char* name) const
{
    const auto it = m_actions.find(QString::fromLatin1(name));
    return it == m_actions.end() ? nullptr : it->second;
}

void RegionActions::AddToEditMenu(QMenu* edit)
{
    edit->addSeparator();
    for (const char* n : {"acCut", "acCopy", "acPaste", "acDelete", "dxbtnselectall"})
        edit->addAction(Action(n));
    edit->addSeparator();
    edit->addAction(Action("mnOutBmp"));
    edit->addAction(Action("mnFromBmp"));
    edit->addSeparator();
    QMenu* copy = edit->addMenu(m_english ? QStringLiteral("Copy and move") : QStringLiteral("拷贝移动"));
    copy->setObjectName(QStringLiteral("mnRegionCopy"));
    for (const char* n : {"acFCopy", "acBCopy", "acSCopy", "acFCut", "acBCut", "acSCut", "acRCopy", "acXCopy", "btngdsf"})
        copy->addAction(Action(n));
    QMenu* turn = edit->addMenu(m_english ? QStringLiteral("Mirror and rotate") : QStringLiteral("镜像旋转"));
    turn->setObjectName(QStringLiteral("mnRegionTurn"));
    for (const char* n : {"acTBMirror", "acLRMirror", "acTBmirror1", "acLRMirror1", "acDiaMirror", "ac270rec",
                          "ac90rec", "acRotate"})
        turn->addAction(Action(n));
    QMenu* colour = edit->addMenu(m_english ? QStringLiteral("Region colours") : QStringLiteral("区域颜色"));
    colour->setObjectName(QStringLiteral("mnRegionColor"));
    for (const char* n : {"acRColor", "btnfscolor", "acLamao", "acRese"})
        colour->addAction(Action(n));
}

QToolBar* RegionActions::MakeToolBar()
{
    auto* bar = new QToolBar(m_english ? QStringLiteral("Region") : QStringLiteral("区域"), &m_window);
    bar->setObjectName(QStringLiteral("dxBarManager1Bar3"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char* n : {"acFCopy", "acBCopy", "acSCopy", "acFCut", "acBCut", "acSCut", "acRCopy", "acXCopy",
                          "btngdsf", "acRColor", "btnfscolor", "acTBMirror", "acTBmirror1", "acLRMirror1",
                          "acDiaMirror", "ac270rec", "ac90rec", "acRotate"})
        bar->addAction(Action(n));
    return bar;
}

bool RegionActions::PopupAt(const QPoint& globalPos)
{
    if (!CurrentSelectTool(m_ctx) || !m_ctx.DocumentOpen())
        return false;
    m_popup->popup(globalPos);
    return true;
}

void RegionActions::FollowSelectButton(bool down)
{
    if (Action("acFCopy")->isEnabled() != down) {
        for (const char* n : kSelectOnly)
            Action(n)->setEnabled(down);
    }
    if (!down) {
        for (const char* n : kCheckable)
            Action(n)->setChecked(false);
    }
    if (m_options) {
        m_options->setVisible(down);
        if (!down)
            m_options->Direction()->setEnabled(false);
    }
}

void RegionActions::done()
{
    if (ToolView* v = m_ctx.View())
        v->SetNeedRender(true);
    emit m_ctx.undoStateChanged(m_ctx.Undo().CanUndo(), m_ctx.Undo().CanRedo());
    emit changed();
}

void RegionActions::region(RegionCommand c, QAction* a)
{
    const RegionCommandResult r = RunRegionCommand(m_ctx, c);
    if (a->isCheckable())
        a->setChecked(r.ran && r.checkAction);
    if (m_options && r.directionBox >= 0)
        m_options->Direction()->setEnabled(r.directionBox == 1);
    done();
}

void RegionActions::freeRotation()
{
    const RegionCommandResult r = RunRegionCommand(m_ctx, RegionCommand::acRotate);
    if (m_options && r.directionBox >= 0)
        m_options->Direction()->setEnabled(false);
    TSelectTool* tool = CurrentSelectTool(m_ctx);
    if (!r.ran || !tool)
        return;
    TFrmRotate dlg(m_english, [this, tool](int dx, int dy, int angle) {
        tool->RotateSelection(dx, dy, angle);
        if (ToolView* v = m_ctx.View())
            v->SetNeedRender(true);
    }, &m_window);
    // Its captions come from the translation file's "Rotate" section when shown.
    if (auto* main = qobject_cast<TMainfrm*>(&m_window); main && m_english)
        ObjectTranslate::applyPaintForm(&dlg, main->Translations(), QStringLiteral("Rotate"), false);
    dlg.exec();
    done();
}

void RegionActions::fixedScale()
{
    if (!m_ctx.RequireDocument())
        return;
    emit m_ctx.helpTextChanged(m_english ? QStringLiteral("Selection fix Scaled.")
                                         : QStringLiteral("固定缩放：先选择矩形区域，点此按钮图标，选择或输入相应的缩放倍数。"));
    TFrmScale dlg(m_english, &m_window);
    if (dlg.exec() != QDialog::Accepted)
        return;
    FixedScaleCommand(m_ctx, dlg.Percent());
    done();
}

void RegionActions::pasteFromFile()
{
    if (!m_ctx.RequireDocument())
        return;
    const QString path = m_ask.openFileName(
        m_english ? QStringLiteral("Paste from") : QStringLiteral("粘贴来源"),
        QStringLiteral("All (*.bmp *.jpg *.jpeg);;Bitmaps (*.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"),
        QString());
    if (path.isEmpty())
        return;
    PasteFromFileCommand(m_ctx, path);
    done();
}

void RegionActions::copyToFile()
{
    TSelectTool* tool = CurrentSelectTool(m_ctx);
    if (!tool || !tool->HasSelection())
        return;
    QString path = m_ask.saveFileName(m_english ? QStringLiteral("Copy to") : QStringLiteral("复制到"),
                                      QStringLiteral("Bitmaps (*.bmp)"), QString());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".bmp");
    CopyToFileCommand(m_ctx, path);
}

void RegionActions::TextCommand()
{
    if (!m_ctx.RequireDocument())
        return;
    if (!RunToolCommand(m_ctx, ToolCommand::TBSelect) || !CurrentSelectTool(m_ctx))
        return;
    emit m_ctx.helpTextChanged(ToolHelpText(ToolCommand::TBText, m_english));
    if (!m_fontSet)
        m_fontSet = new TFontSet(m_english, m_ask, &m_window);
    m_fontSet->SetPatternSize(m_ctx.Document().PatternWidth, m_ctx.Document().PatternHeight);
    if (m_fontSet->exec() == QDialog::Accepted) {
        // A preview without ink places nothing.
        PlaceTextCommand(m_ctx, m_fontSet->TextBitmap());
    }
    done();
}
