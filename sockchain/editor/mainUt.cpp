#include "mainUt.h"

#include "BjwzUt.h"
#include "BxcopyUt.h"
#include "BxfuzhiUt.h"
#include "ChainShapes.h"
#include "CsszUt.h"
#include "DzxzUt.h"
#include "LtxhUt.h"
#include "MdxzzlUt.h"
#include "QfdzUt.h"
#include "SzszUt.h"
#include "SzzszUt.h"
#include "XhszUt.h"
#include "XzzlUt.h"
#include "XzzlszUt.h"
#include "ZtljmdUt.h"
#include "ZxUt.h"
#include "untTranslate.h"

#include "common/AppPaths.h"
#include "common/Prompts.h"
#include "common/widgets/Cell.h"
#include "common/widgets/ColorButton.h"
#include "common/widgets/QtPrompts.h"
#include "sockchain/chain/ChainFile.h"
#include "sockchain/chain/ValveTable.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kCream(255, 251, 240);

constexpr int kValveRows = chain::OperationsPerAction;   // 27 rows in the valve list
constexpr int kYarnRows = 14;                             // slot 15 is never shown
constexpr int kMainRows = 12;

// Switch labels in window order with the bit each one stands for.
struct SwitchDef {
    const char* name;
    const char* caption;
    uint8_t bit;
};
const SwitchDef kSwitches[8] = {
    {"edtoil", "Oil", StepSwitch::Oil}, {"edtda", " D.A", StepSwitch::DA}, {"edtdp", "D.P", StepSwitch::DP},
    {"edtso", "S.O", StepSwitch::SO},   {"edtng", "E.G", StepSwitch::EG},  {"edtcg", "C.G", StepSwitch::CG},
    {"edteg", "N.G", StepSwitch::NG},   {"edt1cj", "1C.J", StepSwitch::OneCJ},
};

// Feeder reference editors in the order of FeederJacWords::Feeder.
struct FeederDef {
    const char* name;
    const char* caption;
};
const FeederDef kFeeders[9] = {{"edt1c", "1C："}, {"edt2c", "2C："}, {"edt3c", "3C："},
                               {"edt4c", "4C："}, {"edt5c", "5C："}, {"edt6c1", "6C："},
                               {"edt7c", "7C："}, {"edt1f", "1F："}, {"edt6c", "PH："}};

bool isInText(const QString& io)
{
    return io == QLatin1String("IN") || io == QLatin1String("IN->") || io == QLatin1String("IN<-")
        || io == QLatin1String("->IN");
}

int ioState(const QString& io)
{
    if (io.contains(QLatin1String("OUT")))
        return 0;
    if (io.contains(QLatin1String("IN")))
        return 1;
    return 3;
}
}

TfrmMain::TfrmMain(Prompts* prompts, const QString& appDir, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    if (prompts) {
        m_prompts = prompts;
    } else {
        auto* qt = new QtPrompts(this);
        m_ownPrompts.reset(qt);
        m_prompts = qt;
    }
    m_ownFolder = !appDir.isEmpty();
    m_appDir = appDir.isEmpty() ? AppPaths::appPath() : appDir;
    if (!m_appDir.endsWith(QLatin1Char('/')))
        m_appDir += QLatin1Char('/');
    startUp();
}

TfrmMain::~TfrmMain() = default;

// ---------------------------------------------------------------------------
// start-up

void TfrmMain::startUp()
{
    // 1. Language and translations from the program folder.
    m_profile.load(shippedFile(ChainTranslate::fileName()));
    m_english = ChainTranslate::englishUi(m_profile);
    m_msg = ChainMessages(m_english);
    if (auto* qt = dynamic_cast<QtPrompts*>(m_prompts))
        qt->setEnglish(m_english);
    m_cmd = std::make_unique<ChainCommands>(m_prog, *m_prompts, m_english, ChainFileSettings::fromProfile(m_profile));
    m_cmd->chainFolder = m_appDir + QStringLiteral("CAT7");
    m_cmd->actionFolder = m_appDir + QStringLiteral("DZF");
    QDir().mkpath(m_cmd->chainFolder);
    QDir().mkpath(m_cmd->actionFolder);

    buildWindow();
    if (m_english)
        ChainTranslate::applyMainWindow(this, m_profile);

    // 2. Title.
    refreshTitle();

    // 3. Valve names. Without them the window still works; the names stay
    // empty and the status bar says why.
    loadValveNames(shippedFile(ValveNames::defaultFileName()), true);

    // 4. Initial model and cursors.
    m_prog.initialise();
    m_prog.CurrentAction = 0;
    edtbz->setText(QStringLiteral("0"));
    edtcbx->setText(QStringLiteral("1"));
    edtzs->setValue(m_prog.TotalNeedles);

    // 5. Grids.
    rebuildStepList(50);
    bjCell->MoveCursor(1, 1);
    szCell->MoveCursor(1, 1);
    zzCell->MoveCursor(1, 1);
    Cell1->MoveCursor(1, 1);
    combfenm->setCurrentIndex(0);

    // 6. Show step 1's editors and action 1.
    showStep(1);
    showAction(0, true);
    refreshUsedMarks();
    m_prog.SavedFlag = true;
}

QString TfrmMain::shippedFile(const QString& name) const
{
    // A folder given by the caller is the only place looked at; otherwise a
    // user's own copy wins over the one shipped beside the executable.
    return m_ownFolder ? m_appDir + name : AppPaths::shippedFile(name);
}

void TfrmMain::refreshTitle()
{
    setWindowTitle(m_cmd->title());
}

// ---------------------------------------------------------------------------
// building the window

QLabel* TfrmMain::newLabel(const QString& text, const QString& name)
{
    auto* l = new QLabel(text);
    l->setObjectName(name.isEmpty() ? QStringLiteral("cxLabel%1").arg(++m_labelNo) : name);
    return l;
}

QSpinBox* TfrmMain::newSpin(const QString& name, int min, int max, int value)
{
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(min, max);
    s->setValue(value);
    s->setMinimumWidth(64);
    return s;
}

void TfrmMain::buildMenus()
{
    auto make = [this](const char* name, const QString& zh, const QString& shortcut = QString()) {
        auto* a = new QAction(zh, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty())
            a->setShortcut(QKeySequence(shortcut));
        return a;
    };
    m_acOpen = make("acOpen", QStringLiteral("打开"), QStringLiteral("Ctrl+O"));
    m_acSave = make("acSave", QStringLiteral("保存"), QStringLiteral("Ctrl+S"));
    m_acSaveAs = make("acSaveAs", QStringLiteral("另存为"), QStringLiteral("Ctrl+Shift+S"));
    m_acExport = make("acExport", QStringLiteral("动作导出"));
    m_acImport = make("acImport", QStringLiteral("动作导入"));
    m_acNames = make("acValveNames", QStringLiteral("气阀名称"));
    m_acParams = make("acParameter", QStringLiteral("参数设置"));
    m_acDensity = make("acDensity", QStringLiteral("密度设置"));
    m_acExit = make("acExit", QStringLiteral("退出"), QStringLiteral("Ctrl+Q"));

    connect(m_acOpen, &QAction::triggered, this, [this] { acOpenExecute(); });
    connect(m_acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
    connect(m_acSaveAs, &QAction::triggered, this, [this] { acSaveAsExecute(); });
    connect(m_acExport, &QAction::triggered, this, [this] { acExportExecute(); });
    connect(m_acImport, &QAction::triggered, this, [this] { acImportExecute(); });
    connect(m_acNames, &QAction::triggered, this, [this] { acValveNamesExecute(); });
    connect(m_acParams, &QAction::triggered, this, [this] { acParameterExecute(); });
    connect(m_acDensity, &QAction::triggered, this, [this] { acDensityExecute(); });
    connect(m_acExit, &QAction::triggered, this, [this] {
        if (acExitExecute())
            close();
    });

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("dxBarManager1"));
    QMenu* file = bar->addMenu(QStringLiteral("文件管理"));
    file->setObjectName(QStringLiteral("smFile"));
    file->addAction(m_acOpen);
    file->addAction(m_acSave);
    file->addAction(m_acSaveAs);
    bar->addAction(m_acParams);
    bar->addAction(m_acExit);

    QToolBar* tb = addToolBar(QStringLiteral("tools"));
    tb->setObjectName(QStringLiteral("tbMain"));
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {m_acOpen, m_acSave, m_acSaveAs, m_acExport, m_acImport, m_acNames, m_acParams, m_acDensity,
                       m_acExit})
        tb->addAction(a);
}

void TfrmMain::buildWindow()
{
    resize(1560, 900);
    buildMenus();
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(buildStepColumn());
    row->addWidget(buildEditorColumn());
    row->addWidget(buildDiagramColumn());
    row->addWidget(buildActionColumn(), 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
}

QWidget* TfrmMain::buildStepColumn()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("pnlSteps"));
    w->setFixedWidth(340);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);

    auto* g = new QGridLayout;
    edtzs = newSpin(QStringLiteral("edtzs"), 0, chain::MaxTotalNeedles, 144);
    edtbz = new QLineEdit;
    edtbz->setObjectName(QStringLiteral("edtbz"));
    edtbz->setReadOnly(true);
    edtcbx = new QLineEdit;
    edtcbx->setObjectName(QStringLiteral("edtcbx"));
    edtcbx->setReadOnly(true);
    g->addWidget(newLabel(QStringLiteral("总针数："), QStringLiteral("cxLabel2")), 0, 0);
    g->addWidget(edtzs, 0, 1);
    g->addWidget(newLabel(QStringLiteral("总步骤："), QStringLiteral("cxLabel3")), 1, 0);
    g->addWidget(edtbz, 1, 1);
    g->addWidget(newLabel(QStringLiteral("当前步序："), QStringLiteral("cxLabel1")), 2, 0);
    g->addWidget(edtcbx, 2, 1);
    v->addLayout(g);
    connect(edtzs, &QSpinBox::editingFinished, this, [this] {
        // The question takes the focus away, which finishes editing again.
        if (!m_askingNeedles && edtzs->value() != m_prog.TotalNeedles)
            changeTotalNeedles(edtzs->value());
    });

    bjCell = new TCell;
    bjCell->setObjectName(QStringLiteral("bjCell"));
    bjCell->SetColumnCount(3, 0);
    bjCell->SetRowCount(51, 0);
    bjCell->SetColumnWidth(0, 60, 0);
    bjCell->SetColumnWidth(1, 250, 0);
    bjCell->setColumnHidden(1, true); // the part code rides along, unseen
    bjCell->SetDisplay(true, true, true);
    bjCell->PutText(1, 0, 0, m_english ? QStringLiteral("Position") : QStringLiteral("编辑位置"));
    v->addWidget(bjCell, 1);
    connect(bjCell, &TCell::OnMouseLClick, this, [this](int, int r) {
        if (r >= 1)
            stepListClick(r);
    });
    connect(bjCell, &TCell::OnMouseDClick, this, [this](int, int r) {
        if (r >= 1)
            stepListDoubleClick(r);
    });

    auto* buttons = new QHBoxLayout;
    auto flat = [&](const char* name, const QString& zh) {
        auto* b = new QToolButton;
        b->setObjectName(QString::fromLatin1(name));
        b->setText(zh);
        b->setToolTip(zh);
        b->setAutoRaise(true);
        b->setMinimumWidth(56);
        buttons->addWidget(b);
        return b;
    };
    connect(flat("addbjwz", QStringLiteral("添加")), &QToolButton::clicked, this, [this] {
        TFrmBjwz dlg(this, m_english);
        if (dlg.exec() == QDialog::Accepted)
            insertStep(dlg.partCode());
    });
    connect(flat("cxButton2", QStringLiteral("删除")), &QToolButton::clicked, this, [this] { deleteStep(); });
    connect(flat("cxButton4", QStringLiteral("复制")), &QToolButton::clicked, this, [this] {
        const int r = cursorStepRow();
        TfrmBxfuzhi dlg(this, m_english, r, r, qMin(m_prog.StepCount + 1, 360));
        if (dlg.exec() == QDialog::Accepted)
            copySteps(dlg.edtbegin(), dlg.edtend(), dlg.edtbeginc());
    });
    connect(flat("cxButton8", QStringLiteral("向上")), &QToolButton::clicked, this, [this] { stepUp(); });
    connect(flat("cxButton9", QStringLiteral("向下")), &QToolButton::clicked, this, [this] { stepDown(); });
    v->addLayout(buttons);
    return w;
}

QWidget* TfrmMain::buildEditorColumn()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("pnlStep"));
    w->setFixedWidth(410);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);

    auto* g = new QGridLayout;
    edtdzcs = newSpin(QStringLiteral("edtdzcs"), 0, 255);
    edtcccs = newSpin(QStringLiteral("edtcccs"), 0, 65535);
    edtsdcs = newSpin(QStringLiteral("edtsdcs"), 0, 65535);
    edtxjcs = newSpin(QStringLiteral("edtxjcs"), 0, 255);
    edtmd1 = newSpin(QStringLiteral("edtmd1"), 0, 255);
    edtmd2 = newSpin(QStringLiteral("edtmd2"), 0, 255);
    combfenm = new QComboBox;
    combfenm->setObjectName(QStringLiteral("combfenm"));
    combfenm->addItems({m_msg.fanDoorName(0), m_msg.fanDoorName(1)});
    const char* hiddenNames[4] = {"edtjg1", "edtdj1", "edtjg2", "edtdj2"};
    for (int i = 0; i < 4; ++i) {
        m_hidden[i] = newSpin(QString::fromLatin1(hiddenNames[i]), 0, 255);
        m_hidden[i]->setParent(w);
        m_hidden[i]->hide();
    }
    g->addWidget(newLabel(QStringLiteral("动作：")), 0, 0);
    g->addWidget(edtdzcs, 0, 1);
    g->addWidget(newLabel(QStringLiteral("尺寸：")), 0, 2);
    g->addWidget(edtcccs, 0, 3);
    g->addWidget(newLabel(QStringLiteral("速度：")), 0, 4);
    g->addWidget(edtsdcs, 0, 5);
    g->addWidget(newLabel(QStringLiteral("橡筋：")), 1, 0);
    g->addWidget(edtxjcs, 1, 1);
    g->addWidget(newLabel(QStringLiteral("密度1：")), 1, 2);
    g->addWidget(edtmd1, 1, 3);
    g->addWidget(newLabel(QStringLiteral("密度2：")), 1, 4);
    g->addWidget(edtmd2, 1, 5);
    g->addWidget(newLabel(QStringLiteral("风门：")), 2, 0);
    g->addWidget(combfenm, 2, 1);
    v->addLayout(g);
    connect(edtdzcs, &QSpinBox::editingFinished, this, [this] { showAction(edtdzcs->value() - 1); });

    auto* sw = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        m_switchLabels[i] = new TClickLabel(QString::fromLatin1(kSwitches[i].name), QString::fromLatin1(kSwitches[i].caption), w);
        m_switchLabels[i]->setToolTip(QStringList{QStringLiteral("加油"), QStringLiteral("风机"), QStringLiteral("揿针"),
                                                  QStringLiteral("风门"), QStringLiteral("橡筋渐进"), QStringLiteral("菱角渐进"),
                                                  QStringLiteral("针筒渐进"), QStringLiteral("1C选针")}[i]);
        const uint8_t bit = kSwitches[i].bit;
        connect(m_switchLabels[i], &TClickLabel::clicked, this, [this, bit] { toggleSwitch(bit); });
        sw->addWidget(m_switchLabels[i], i / 4, i % 4);
    }
    v->addLayout(sw);

    auto* modes = new QGridLayout;
    auto mode = [&](const char* name, const QString& caption, int col) {
        auto* l = new TClickLabel(QString::fromLatin1(name), QString(), w);
        l->setMinimumWidth(90);
        modes->addWidget(newLabel(caption), col / 2, (col % 2) * 2);
        modes->addWidget(l, col / 2, (col % 2) * 2 + 1);
        return l;
    };
    edtzx = mode("edtzx", QStringLiteral("转向"), 0);
    edtxzzl = mode("edtxzzl", QStringLiteral("选针"), 1);
    edtmdxzzl = mode("edtmdxzzl", QStringLiteral("毛刀"), 2);
    edtltxh = mode("edtltxh", QStringLiteral("链条循环"), 3);
    modes->setColumnStretch(1, 1);
    modes->setColumnStretch(3, 1);
    v->addLayout(modes);
    connect(edtzx, &TClickLabel::doubleClicked, this, [this] {
        TFrmzx dlg(this, m_english, m_rotation);
        if (dlg.exec() == QDialog::Accepted)
            setRotation(dlg.itemIndex());
    });
    connect(edtxzzl, &TClickLabel::doubleClicked, this, [this] {
        TfrmXzzl dlg(this, m_english, m_selection);
        if (dlg.exec() == QDialog::Accepted)
            setNeedleSelection(dlg.itemIndex());
    });
    connect(edtmdxzzl, &TClickLabel::doubleClicked, this, [this] {
        Tfrmmdxzzl dlg(this, m_english, m_terry);
        if (dlg.exec() == QDialog::Accepted)
            setTerryKnife(dlg.itemIndex());
    });
    connect(edtltxh, &TClickLabel::doubleClicked, this, [this] {
        TFrmltxh dlg(this, m_english, m_circulation);
        if (dlg.exec() == QDialog::Accepted)
            setCirculation(dlg.value());
    });

    zxPanel1 = new QFrame(w);
    zxPanel1->setObjectName(QStringLiteral("zxPanel1"));
    zxPanel1->setFrameShape(QFrame::StyledPanel);
    auto* pg = new QGridLayout(zxPanel1);
    edtwzpy = newSpin(QStringLiteral("edtwzpy"), 0, 65535);
    edtzzwz = newSpin(QStringLiteral("edtzzwz"), 0, 65535);
    edtfzwz = newSpin(QStringLiteral("edtfzwz"), 0, 65535);
    edtxzfw = newSpin(QStringLiteral("edtxzfw"), 0, 255);
    pg->addWidget(newLabel(QStringLiteral("位置偏移：")), 0, 0);
    pg->addWidget(edtwzpy, 0, 1);
    pg->addWidget(newLabel(QStringLiteral("正转位置：")), 0, 2);
    pg->addWidget(edtzzwz, 0, 3);
    pg->addWidget(newLabel(QStringLiteral("反转位置：")), 1, 0);
    pg->addWidget(edtfzwz, 1, 1);
    pg->addWidget(newLabel(QStringLiteral("选针范围：")), 1, 2);
    pg->addWidget(edtxzfw, 1, 3);
    v->addWidget(zxPanel1);

    auto* grids = new QHBoxLayout;
    auto feederGrid = [&](const char* name, int dataRows, const QString& heading) {
        auto* c = new TCell(w);
        c->setObjectName(QString::fromLatin1(name));
        c->SetColumnCount(3, 0);
        c->SetRowCount(dataRows + 1, 0);
        c->SetDisplay(true, true, true);
        c->verticalHeader()->hide();
        c->SetColumnWidth(1, 80, 0);
        c->SetColumnWidth(2, 80, 0);
        c->PutText(1, 0, 0, heading);
        c->PutText(2, 0, 0, m_english ? QStringLiteral("Num") : QStringLiteral("针数"));
        c->setFixedWidth(190);
        grids->addWidget(c);
        return c;
    };
    szCell = feederGrid("szCell", kYarnRows, m_english ? QStringLiteral("Yarn") : QStringLiteral("纱嘴"));
    zzCell = feederGrid("zzCell", kMainRows, m_english ? QStringLiteral("M-M") : QStringLiteral("主嘴"));
    for (int r = 1; r <= kYarnRows; ++r)
        szCell->PutText(1, r, 0, ChainMessages::yarnSlotName(r - 1));
    for (int r = 1; r <= kMainRows; ++r)
        zzCell->PutText(1, r, 0, m_msg.mainSlotName(r - 1));
    connect(szCell, &TCell::OnMouseDClick, this, [this](int, int r) {
        if (r >= 1 && r <= kYarnRows)
            openYarnDialog(r);
    });
    connect(zzCell, &TCell::OnMouseDClick, this, [this](int, int r) {
        if (r >= 1 && r <= kMainRows)
            openMainDialog(r);
    });
    v->addLayout(grids, 1);
    return w;
}

QWidget* TfrmMain::buildDiagramColumn()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("pnlDiagram"));
    w->setFixedWidth(350);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);

    auto* d = new QFrame(w);
    d->setObjectName(QStringLiteral("pnlMachine"));
    d->setFrameShape(QFrame::StyledPanel);
    d->setFixedSize(340, 330);
    // The cylinder with the main feeders around it.
    Shap = new TShape(QStringLiteral("Shap"), TShape::Kind::Ellipse, d);
    Shap->setGeometry(110, 95, 120, 120);
    Shap->setBrush(QColor(220, 220, 220));
    connect(Shap, &TShape::pressed, this, [this](int b) {
        if (b == Qt::LeftButton)
            toggleSwitch(StepSwitch::SO);
    });
    const QPoint mainAt[9] = {{150, 60}, {205, 75}, {240, 115}, {250, 165}, {235, 215},
                              {195, 245}, {145, 255}, {95, 240}, {65, 200}};
    for (int i = 0; i < 9; ++i) {
        auto* s = new TShape(QStringLiteral("Shape%1").arg(i + 1), TShape::Kind::Rectangle, d);
        s->setGeometry(QRect(mainAt[i], QSize(32, 18)));
        s->setCaption(QString::number(i + 1));
        m_mainShapes[size_t(i)] = s;
    }
    const struct { const char* name; const char* caption; QRect r; } extraMain[3] = {
        {"sph4", "MD", QRect(20, 120, 40, 18)}, {"Shape10", "Ela", QRect(20, 150, 40, 18)},
        {"sph3", "Ela2", QRect(20, 180, 40, 18)}};
    for (int i = 0; i < 3; ++i) {
        auto* s = new TShape(QString::fromLatin1(extraMain[i].name), TShape::Kind::Rectangle, d);
        s->setGeometry(extraMain[i].r);
        s->setCaption(QString::fromLatin1(extraMain[i].caption));
        m_mainShapes[size_t(9 + i)] = s;
    }
    auto* lblMd = newLabel(QStringLiteral("蝴蝶门："));
    lblMd->setParent(d);
    lblMd->setGeometry(4, 102, 60, 16);
    for (int i = 0; i < 12; ++i) {
        const int slot = i + 1;
        // MM-7's shape has always answered the right button; it takes the left one too.
        connect(m_mainShapes[size_t(i)], &TShape::pressed, this, [this, slot](int b) {
            if (b == Qt::LeftButton || (slot == 7 && b == Qt::RightButton))
                openMainDialog(slot);
        });
    }
    // Yarn feeders across the top.
    for (int i = 0; i < 7; ++i) {
        auto* s = new TShape(QStringLiteral("s%1c").arg(i + 1), TShape::Kind::Ellipse, d);
        s->setGeometry(40 + 38 * i, 10, 26, 26);
        s->setCaption(QString::number(i + 1));
        m_yarnShapes[size_t(i)] = s;
    }
    // The pickers along the bottom with their direction labels.
    const struct { const char* name; const char* caption; const char* dir; } pickers[4] = {
        {"sph1", "DP(R)", "sp1fx"}, {"sph2", "DP(L)", "sp2fx"}, {"spph3", "PP(R)", "sp3fx"}, {"spph4", "PP(L)", "sp4fx"}};
    for (int i = 0; i < 4; ++i) {
        auto* s = new TShape(QString::fromLatin1(pickers[i].name), TShape::Kind::Rectangle, d);
        s->setGeometry(10 + 82 * i, 282, 56, 18);
        s->setCaption(QString::fromLatin1(pickers[i].caption));
        m_yarnShapes[size_t(7 + i)] = s;
        auto* dir = new QLabel(m_msg.text(ChainText::DirectionReverse), d);
        dir->setObjectName(QString::fromLatin1(pickers[i].dir));
        dir->setGeometry(10 + 82 * i, 304, 70, 16);
        m_dirLabels[size_t(i)] = dir;
    }
    for (int i = 0; i < 11; ++i) {
        const int slot = i + 1;
        connect(m_yarnShapes[size_t(i)], &TShape::pressed, this, [this, slot](int b) {
            if (b == Qt::LeftButton) {
                openYarnDialog(slot);
            } else if (b == Qt::RightButton && (slot == 8 || slot == 10 || slot == 11)) {
                const bool wasOn = m_switches & StepSwitch::SO;
                toggleSwitch(StepSwitch::SO);
                if (slot == 8)
                    m_yarnShapes[7]->setBrush(wasOn ? kGreen : kRed);
            }
        });
    }
    v->addWidget(d);

    auto* refs = new QGroupBox(QStringLiteral("选针"), w);
    refs->setObjectName(QStringLiteral("gbJac"));
    auto* rg = new QGridLayout(refs);
    rg->setVerticalSpacing(2);
    for (int i = 0; i < 9; ++i) {
        m_feederEdits[size_t(i)] = newSpin(QString::fromLatin1(kFeeders[i].name), 0, 20, 20);
        m_feederEdits[size_t(i)]->setMinimumWidth(50);
        m_previews[size_t(i)] = new TSetPreview(QStringLiteral("img%1").arg(QString::fromLatin1(kFeeders[i].name)), refs);
        rg->addWidget(newLabel(QString::fromUtf8(kFeeders[i].caption)), i, 0);
        rg->addWidget(m_feederEdits[size_t(i)], i, 1);
        rg->addWidget(m_previews[size_t(i)], i, 2);
        connect(m_feederEdits[size_t(i)], &QSpinBox::valueChanged, this, [this, i] {
            if (m_loading)
                return;
            refreshPreview(i);
            if (storeFeederEditor(i)) {
                markModified();
                refreshUsedMarks();
            }
        });
    }
    v->addWidget(refs);

    auto* sets = new QGridLayout;
    sets->setSpacing(2);
    for (int i = 0; i < 20; ++i) {
        auto* b = new TColorButton(QString::number(i + 1), w);
        b->setObjectName(QStringLiteral("xzButton%1").arg(i + 1));
        b->setFixedSize(24, 22);
        b->setHoverHighlight(true);
        connect(b, &TColorButton::clicked, this, [this, i] { acSelectionExecute(i); });
        m_setButtons[size_t(i)] = b;
        sets->addWidget(b, i / 10, i % 10);
    }
    v->addLayout(sets);
    auto* jac = new TColorButton(QStringLiteral("选针资料"), w);
    jac->setObjectName(QStringLiteral("ColorButton7"));
    jac->setHoverHighlight(true);
    jac->setMinimumHeight(26);
    connect(jac, &TColorButton::clicked, this, [this] { acSelectionExecute(0); });
    v->addWidget(jac);
    v->addStretch(1);
    return w;
}

QWidget* TfrmMain::buildActionColumn()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("pnlActions"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);

    // The 80-valve overview.
    auto* ov = new QGroupBox(QStringLiteral("气阀"), w);
    ov->setObjectName(QStringLiteral("gbValves"));
    auto* og = new QGridLayout(ov);
    og->setSpacing(3);
    for (int r = 0; r < 8; ++r) {
        og->addWidget(newLabel(QStringLiteral("%1 ~%2").arg(r * 10 + 1).arg(r * 10 + 10)), r, 0);
        for (int c = 0; c < 10; ++c) {
            const int valve = r * 10 + c + 1;
            auto* s = new TShape(QStringLiteral("shpValve%1").arg(valve), TShape::Kind::Rectangle, ov);
            s->setFixedSize(16, 18);
            s->setToolTip(QString::number(valve));
            connect(s, &TShape::pressed, this, [this, valve](int) { showValveTip(valve); });
            m_valveShapes[size_t(valve - 1)] = s;
            og->addWidget(s, r, c + 1);
        }
    }
    auto legend = [&](const char* name, const QString& text, const QColor& c) {
        auto* e = new QLineEdit(text, ov);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFixedWidth(50);
        e->setAlignment(Qt::AlignCenter);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, c);
        pal.setColor(QPalette::Text, c == kBlue ? Qt::white : Qt::black);
        e->setPalette(pal);
        return e;
    };
    og->addWidget(legend("edtin", QStringLiteral("进"), kGreen), 0, 12);
    og->addWidget(legend("edtout", QStringLiteral("出"), kRed), 1, 12);
    og->addWidget(legend("edtinout", QStringLiteral("进-出"), kBlue), 2, 12);
    og->setColumnMinimumWidth(11, 12);
    auto* tipRow = new QHBoxLayout;
    tipRow->addWidget(newLabel(QStringLiteral("气阀号：")));
    edttip = new QLineEdit(ov);
    edttip->setObjectName(QStringLiteral("edttip"));
    edttip->setReadOnly(true);
    tipRow->addWidget(edttip, 1);
    og->addLayout(tipRow, 8, 0, 1, 13);
    v->addWidget(ov);

    // The 40 action buttons.
    auto* acts = new QGroupBox(QStringLiteral("动作"), w);
    acts->setObjectName(QStringLiteral("gbActions"));
    auto* ag = new QGridLayout(acts);
    ag->setSpacing(2);
    for (int i = 0; i < 40; ++i) {
        auto* b = new TColorButton(QString::number(i + 1), acts);
        b->setObjectName(QStringLiteral("dzButton%1").arg(i + 1));
        b->setFixedSize(26, 22);
        b->setHoverHighlight(true);
        connect(b, &TColorButton::clicked, this, [this, i] { showAction(i); });
        m_actionButtons[size_t(i)] = b;
        ag->addWidget(b, i / 10, i % 10);
    }
    auto* dzRow = new QHBoxLayout;
    dzRow->addWidget(newLabel(QStringLiteral("当前动作号：")));
    edtdz = new QLineEdit(acts);
    edtdz->setObjectName(QStringLiteral("edtdz"));
    edtdz->setReadOnly(true);
    edtdz->setFixedWidth(60);
    dzRow->addWidget(edtdz);
    dzRow->addStretch(1);
    ag->addLayout(dzRow, 4, 0, 1, 10);
    v->addWidget(acts);

    // The valve list of the current action with its buttons.
    auto* lr = new QHBoxLayout;
    Cell1 = new TCell(w);
    Cell1->setObjectName(QStringLiteral("Cell1"));
    Cell1->SetColumnCount(4, 0);
    Cell1->SetRowCount(kValveRows + 1, 0);
    Cell1->SetDisplay(true, true, true);
    const QStringList heads = m_english ? QStringList{QStringLiteral("No."), QStringLiteral("Air"), QStringLiteral("I/O"), QStringLiteral("Ang")}
                                        : QStringList{QStringLiteral("序号"), QStringLiteral("气阀"), QStringLiteral("进出"), QStringLiteral("角度")};
    for (int c = 0; c < 4; ++c) {
        Cell1->SetColumnWidth(c, c == 0 ? 50 : 90, 0);
        if (c > 0)
            Cell1->PutText(c, 0, 0, heads[c]);
    }
    Cell1->setCornerButtonEnabled(false);
    Cell1->setToolTip(heads[0]);
    lr->addWidget(Cell1, 1);
    connect(Cell1, &TCell::OnMouseLClick, this, [this](int, int r) {
        if (r >= 1)
            showValveTip(int(Cell1->NumberAt(1, r)));
    });
    connect(Cell1, &TCell::OnMouseDClick, this, [this](int, int r) {
        if (r >= 1)
            valveRowDoubleClick(r);
    });
    auto* bv = new QVBoxLayout;
    const struct { const char* name; const char* text; const char* hint; } vb[5] = {
        {"addqf", "插", "插入气阀"}, {"deleteqf", "删", "删除气阀"}, {"copyqf", "复", "复制气阀"},
        {"btnundo", "↑", "上一个气阀"}, {"btnRedu", "↓", "下一个气阀"}};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(w);
        b->setObjectName(QString::fromLatin1(vb[i].name));
        b->setText(QString::fromUtf8(vb[i].text));
        b->setToolTip(QString::fromUtf8(vb[i].hint));
        b->setAutoRaise(true);
        b->setFixedSize(30, 28);
        m_valveButtons[i] = b;
        bv->addWidget(b);
    }
    bv->addStretch(1);
    lr->addLayout(bv);
    v->addLayout(lr, 1);
    connect(m_valveButtons[0], &QToolButton::clicked, this, [this] {
        if (m_prog.CurrentAction < 0)
            return;
        const int r = qMax(1, Cell1->CursorRow());
        uint16_t angle = 0;
        ValveTable::parseAngle(Cell1->TextAt(3, r), angle);
        const int valve = int(Cell1->NumberAt(1, r));
        TfrmQfdz dlg(this, m_english, valve > 0 ? valve : 1, 0, Cell1->TextAt(2, r), angle);
        if (dlg.exec() == QDialog::Accepted)
            insertValve(dlg.valve(), dlg.ioText(), dlg.angle());
    });
    connect(m_valveButtons[1], &QToolButton::clicked, this, [this] { deleteValve(); });
    connect(m_valveButtons[2], &QToolButton::clicked, this, [this] {
        Tfrmbxcopy dlg(this, m_english, 1, 2);
        if (dlg.exec() == QDialog::Accepted)
            copyAction(dlg.edtbegin(), dlg.edtcopy());
    });
    connect(m_valveButtons[3], &QToolButton::clicked, this, [this] {
        Cell1->MoveCursor(qMax(1, Cell1->CursorColumn()), qMax(1, Cell1->CursorRow() - 1));
    });
    connect(m_valveButtons[4], &QToolButton::clicked, this, [this] {
        Cell1->MoveCursor(qMax(1, Cell1->CursorColumn()), qMin(kValveRows, Cell1->CursorRow() + 1));
    });

    // The circulation table.
    v->addWidget(newLabel(QStringLiteral("循环设置:")));
    Cell2 = new TCell(w);
    Cell2->setObjectName(QStringLiteral("Cell2"));
    Cell2->SetColumnCount(4, 0);
    Cell2->SetRowCount(chain::CirculationRows + 1, 0);
    Cell2->SetDisplay(true, true, true);
    const QStringList ch = m_english ? QStringList{QStringLiteral("Begin"), QStringLiteral("End"), QStringLiteral("Times")}
                                     : QStringList{QStringLiteral("开始"), QStringLiteral("结束"), QStringLiteral("次数")};
    Cell2->SetColumnWidth(0, 50, 0);
    for (int c = 1; c <= 3; ++c) {
        Cell2->SetColumnWidth(c, 90, 0);
        Cell2->PutText(c, 0, 0, ch[c - 1]);
    }
    Cell2->setMinimumHeight(150);
    v->addWidget(Cell2);
    connect(Cell2, &TCell::OnMouseDClick, this, [this](int, int r) {
        if (r < 1 || r > chain::CirculationRows)
            return;
        const CirculationEntry& e = m_prog.circulation[size_t(r - 1)];
        TfrmXhsz dlg(this, m_english, qMax<int>(1, e.begin), qMax<int>(1, e.end), e.times);
        if (dlg.exec() == QDialog::Accepted)
            setCirculationRow(r, dlg.edtbegin(), dlg.edtend(), dlg.edttimes());
    });
    return w;
}

// ---------------------------------------------------------------------------
// steps

int TfrmMain::cursorStepRow() const { return qMax(1, bjCell->CursorRow()); }

void TfrmMain::rebuildStepList(int rows)
{
    rows = qBound(1, rows, chain::StepRecords);
    bjCell->SetRowCount(rows + 1, 0);
    bjCell->ClearCells(1, 1, 2, rows, 0);
    for (int r = 1; r <= m_prog.StepCount && r <= rows; ++r)
        putStepRow(r);
    edtbz->setText(QString::number(m_prog.StepCount));
}

void TfrmMain::putStepRow(int row)
{
    const int code = m_prog.steps[size_t(row - 1)].partCode();
    QString name = m_msg.sockPartName(code);
    if (name.isEmpty() && code >= 20 && code < chain::PartCodeCount)
        name = TFrmBjwz::partNames(m_english).value(code);
    bjCell->PutText(1, row, 0, name);
    bjCell->PutNumber(2, row, 0, code);
}

// Enough grid rows for every step and ten more, at most one per record.
static int stepListRows(int stepCount, int current)
{
    return qMax(current, qMin(chain::StepRecords, stepCount + 10));
}

void TfrmMain::showStep(int row)
{
    row = qBound(1, row, chain::StepRecords);
    m_loading = true;
    m_prog.CurrentStep = row - 1;
    edtcbx->setText(QString::number(row));
    const ChainStep& s = m_prog.steps[size_t(row - 1)];
    edtdzcs->setValue(s.action());
    edtcccs->setValue(s.size());
    edtsdcs->setValue(s.speed());
    edtxjcs->setValue(s.elastic());
    edtmd1->setValue(s.density1());
    edtmd2->setValue(s.density2());
    m_hidden[0]->setValue(s.byte(StepField::Interval1));
    m_hidden[1]->setValue(s.byte(StepField::Progression1));
    m_hidden[2]->setValue(s.byte(StepField::Interval2));
    m_hidden[3]->setValue(s.byte(StepField::Progression2));
    combfenm->setCurrentIndex(qBound(0, int(s.fanDoor()), 1));
    m_switches = s.switches();
    m_rotation = s.rotation();
    m_selection = s.needleSelection();
    m_terry = s.terryKnife();
    m_circulation = s.circulation();
    edtwzpy->setValue(s.positionOffset());
    edtzzwz->setValue(s.forwardPosition());
    edtfzwz->setValue(s.reversePosition());
    edtxzfw->setValue(s.selectionRange());
    m_loading = false;
    refreshSwitchLabels();
    refreshModeLabels();
    updatePositionPanel();
    refreshFeeders();
    showAction(int(s.action()) - 1);
    refreshUsedMarks();
}

void TfrmMain::storeEditors()
{
    const int i = qBound(0, m_prog.CurrentStep, chain::StepRecords - 1);
    ChainStep& s = m_prog.steps[size_t(i)];
    s.setAction(uint8_t(edtdzcs->value()));
    s.setSize(uint16_t(edtcccs->value()));
    s.setSpeed(uint16_t(edtsdcs->value()));
    s.setElastic(uint8_t(edtxjcs->value()));
    s.setRotation(uint8_t(m_rotation));
    s.setDensity1(uint8_t(edtmd1->value()));
    s.setDensity2(uint8_t(edtmd2->value()));
    s.setByte(StepField::Interval1, 0);
    s.setByte(StepField::Progression1, 0);
    s.setByte(StepField::Interval2, 0);
    s.setByte(StepField::Progression2, 0);
    s.setSwitches(m_switches);
    s.setFanDoor(uint8_t(qMax(0, combfenm->currentIndex())));
    s.setForwardPosition(uint16_t(edtzzwz->value()));
    s.setReversePosition(uint16_t(edtfzwz->value()));
    s.setPositionOffset(uint16_t(edtwzpy->value()));
    s.setNeedleSelection(uint8_t(m_selection));
    s.setSelectionRange(uint8_t(edtxzfw->value()));
    s.setTerryKnife(uint8_t(m_terry));
    s.setCirculation(uint8_t(m_circulation));
    updatePositionPanel();
    m_prog.SavedFlag = false;
}

void TfrmMain::markModified() { m_prog.SavedFlag = false; }

void TfrmMain::refreshSwitchLabels()
{
    for (int i = 0; i < 8; ++i)
        m_switchLabels[i]->setFill((m_switches & kSwitches[i].bit) ? kGreen : kCream);
}

void TfrmMain::toggleSwitch(int bit)
{
    m_switches ^= uint8_t(bit);
    refreshSwitchLabels();
}

void TfrmMain::refreshModeLabels()
{
    const QColor rot[3] = {kCream, kGreen, kYellow};
    edtzx->setText(m_msg.rotationName(m_rotation));
    edtzx->setFill(rot[qBound(0, m_rotation, 2)]);
    const QColor sel[4] = {kCream, kGreen, kYellow, kBlue};
    edtxzzl->setText(m_msg.selectionName(m_selection));
    edtxzzl->setFill(sel[qBound(0, m_selection, 3)]);
    edtmdxzzl->setText(m_msg.selectionName(m_terry));
    edtmdxzzl->setFill(sel[qBound(0, m_terry, 3)]);
    const int mode = m_circulation & 3;
    if (mode == 2) {
        edtltxh->setText(m_msg.circulationName(2) + QLatin1Char('-') + QString::number(m_circulation >> 2));
        edtltxh->setFill(kYellow);
    } else {
        edtltxh->setText(m_msg.circulationName(mode == 1 ? 1 : 0));
        edtltxh->setFill(mode == 1 ? kGreen : kCream);
    }
}

void TfrmMain::updatePositionPanel()
{
    const int i = m_prog.CurrentStep;
    bool visible = m_rotation == 1 || m_rotation == 2;
    if (i + 1 < m_prog.StepCount && m_prog.steps[size_t(i + 1)].rotation() != 0)
        visible = true;
    if (i >= 1 && i - 1 < m_prog.StepCount && m_prog.steps[size_t(i - 1)].rotation() != 0)
        visible = true;
    zxPanel1->setVisible(visible);
}

void TfrmMain::setRotation(int v)
{
    m_rotation = qBound(0, v, 2);
    refreshModeLabels();
    if (m_rotation != 0)
        zxPanel1->setVisible(true);
    markModified();
}

void TfrmMain::setNeedleSelection(int v)
{
    m_selection = qBound(0, v, 2);
    refreshModeLabels();
    markModified();
}

void TfrmMain::setTerryKnife(int v)
{
    m_terry = qBound(0, v, 3);
    refreshModeLabels();
    markModified();
}

void TfrmMain::setCirculation(int v)
{
    m_circulation = v & 0xFF;
    refreshModeLabels();
    markModified();
}

QColor TfrmMain::slotColour(quint8 high) const
{
    return high >= 128 ? kRed : high >= 64 ? kGreen : Qt::white;
}

void TfrmMain::refreshFeeders()
{
    const size_t i = size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1));
    for (int r = 1; r <= kYarnRows; ++r) {
        const YarnSlot& y = m_prog.yarnSlots[i][size_t(r - 1)];
        szCell->PutNumber(2, r, 0, y.count());
        const QColor c = slotColour(y.high);
        szCell->PutBackColor(1, r, 0, c == Qt::white ? TCell::White : szCell->PaletteIndexOf(c.rgb(), 1));
        if (r <= 11)
            m_yarnShapes[size_t(r - 1)]->setBrush(c);
        if (r >= 8 && r <= 11)
            m_dirLabels[size_t(r - 8)]->setText(m_msg.text((y.high & SlotBytes::Direction) ? ChainText::DirectionForward
                                                                                            : ChainText::DirectionReverse));
    }
    for (int r = 1; r <= kMainRows; ++r) {
        const MainSlot& m = m_prog.mainSlots[i][size_t(r - 1)];
        zzCell->PutNumber(2, r, 0, m.count());
        const QColor c = slotColour(m.high);
        zzCell->PutBackColor(1, r, 0, c == Qt::white ? TCell::White : zzCell->PaletteIndexOf(c.rgb(), 1));
        m_mainShapes[size_t(r - 1)]->setBrush(c);
    }
}

void TfrmMain::setYarnSlot(int slot, quint8 low, quint8 high)
{
    if (slot < 1 || slot > chain::YarnSlotCount)
        return;
    YarnSlot& y = m_prog.yarnSlots[size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1))][size_t(slot - 1)];
    y.low = low;
    y.high = high;
    refreshFeeders();
    markModified();
}

void TfrmMain::setMainSlot(int slot, quint8 low, quint8 high)
{
    if (slot < 1 || slot > chain::MainSlotCount)
        return;
    MainSlot& m = m_prog.mainSlots[size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1))][size_t(slot - 1)];
    m.low = low;
    m.high = high;
    refreshFeeders();
    markModified();
}

void TfrmMain::openYarnDialog(int slot)
{
    if (slot < 1 || slot > kYarnRows)
        return;
    szCell->MoveCursor(1, slot);
    const YarnSlot& y = m_prog.yarnSlots[size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1))][size_t(slot - 1)];
    TFrmSzsz dlg(this, m_english, ChainMessages::yarnSlotName(slot - 1), y.low, y.high);
    if (dlg.exec() == QDialog::Accepted)
        setYarnSlot(slot, dlg.low(), dlg.high());
}

void TfrmMain::openMainDialog(int slot)
{
    if (slot < 1 || slot > chain::MainSlotCount)
        return;
    zzCell->MoveCursor(1, slot);
    const MainSlot& m = m_prog.mainSlots[size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1))][size_t(slot - 1)];
    TFrmSzzsz dlg(this, m_english, m_msg.mainSlotName(slot - 1), m.low, m.high);
    if (dlg.exec() == QDialog::Accepted)
        setMainSlot(slot, dlg.low(), dlg.high());
}

void TfrmMain::stepListClick(int row)
{
    if (row != 1 || m_prog.StepCount >= 1)
        storeEditors();
    showStep(row);
}

void TfrmMain::stepListDoubleClick(int row)
{
    const int code = row <= m_prog.StepCount ? m_prog.steps[size_t(row - 1)].partCode() : 0;
    TFrmBjwz dlg(this, m_english, code);
    if (dlg.exec() == QDialog::Accepted)
        setStepPart(row, dlg.partCode());
}

bool TfrmMain::setStepPart(int row, int partCode)
{
    if (row >= 1 && row <= m_prog.StepCount) {
        storeEditors();
        m_prog.steps[size_t(row - 1)].setPartCode(uint8_t(partCode));
        putStepRow(row);
        markModified();
        return true;
    }
    // An empty row: a new step after the last one.
    storeEditors();
    const int index = m_prog.insertStep(m_prog.StepCount + 1, uint8_t(partCode));
    if (index < 0) {
        m_prompts->message(m_msg.text(ChainText::Caption), m_msg.text(ChainText::TooManySteps));
        return false;
    }
    rebuildStepList(stepListRows(m_prog.StepCount, bjCell->RowCount() - 1));
    bjCell->MoveCursor(1, index + 1);
    showStep(index + 1);
    edtdzcs->setValue(0);
    edtdz->setText(QStringLiteral("0"));
    markModified();
    return true;
}

bool TfrmMain::insertStep(int partCode)
{
    storeEditors();
    const int index = m_prog.insertStep(cursorStepRow(), uint8_t(partCode));
    if (index < 0) {
        m_prompts->message(m_msg.text(ChainText::Caption), m_msg.text(ChainText::TooManySteps));
        return false;
    }
    rebuildStepList(stepListRows(m_prog.StepCount, bjCell->RowCount() - 1));
    bjCell->MoveCursor(1, index + 1);
    showStep(index + 1);
    markModified();
    return true;
}

void TfrmMain::deleteStep()
{
    const int row = cursorStepRow();
    storeEditors();
    if (m_prog.deleteStep(row)) {
        rebuildStepList(bjCell->RowCount() - 1);
    } else if (bjCell->RowCount() - 1 > m_prog.StepCount + 1) {
        bjCell->DeleteGridRows(row, 1, 0); // an empty row: only the grid row goes
    }
    edtbz->setText(QString::number(m_prog.StepCount));
    const int stay = qBound(1, row, bjCell->RowCount() - 1);
    bjCell->MoveCursor(1, stay);
    showStep(stay);
    markModified();
}

bool TfrmMain::copySteps(int from, int to, int target)
{
    storeEditors();
    const int first = m_prog.copySteps(from, to, target);
    if (first < 0) {
        const bool tooMany = from >= 1 && to >= from && to <= m_prog.StepCount && !m_prog.canAddSteps(to - from + 1);
        m_prompts->message(m_msg.text(ChainText::Caption),
                           m_msg.text(tooMany ? ChainText::TooManySteps : ChainText::BadCopyRange));
        return false;
    }
    rebuildStepList(stepListRows(m_prog.StepCount, bjCell->RowCount() - 1));
    bjCell->MoveCursor(1, first + 1);
    showStep(first + 1);
    markModified();
    return true;
}

void TfrmMain::stepUp()
{
    const int row = cursorStepRow();
    if (row <= 1)
        return;
    storeEditors();
    bjCell->MoveCursor(1, row - 1);
    showStep(row - 1);
}

void TfrmMain::stepDown()
{
    const int row = cursorStepRow();
    // The last grid row is as far as it goes.
    if (row >= bjCell->RowCount() - 1)
        return;
    storeEditors();
    bjCell->MoveCursor(1, row + 1);
    showStep(row + 1);
}

void TfrmMain::changeTotalNeedles(int newTotal)
{
    newTotal = qBound(0, newTotal, chain::MaxTotalNeedles);
    if (newTotal == m_prog.TotalNeedles)
        return;
    storeEditors();
    m_askingNeedles = true;
    const bool scale = m_prompts->ask(m_msg.text(ChainText::Caption), m_msg.text(ChainText::NeedlesQuestion),
                                      Prompts::Buttons::YesNo)
                       == Prompts::Answer::Yes;
    m_askingNeedles = false;
    m_prog.changeTotalNeedles(newTotal, scale);
    edtzs->setValue(m_prog.TotalNeedles);
    showStep(m_prog.CurrentStep + 1);
    refreshPreviews();
    markModified();
}

// ---------------------------------------------------------------------------
// actions and the valve list

void TfrmMain::putValveRow(int row, int valve, const QString& io, int angle)
{
    if (valve <= 0) {
        for (int c = 1; c <= 3; ++c)
            Cell1->PutText(c, row, 0, QString());
        Cell1->PutBackColor(2, row, 0, TCell::White);
        return;
    }
    Cell1->PutNumber(1, row, 0, valve);
    Cell1->PutText(2, row, 0, io);
    Cell1->PutText(3, row, 0, ValveTable::angleText(uint16_t(angle)));
    Cell1->PutBackColor(2, row, 0, Cell1->PaletteIndexOf((isInText(io) ? kGreen : kRed).rgb(), 1));
}

int TfrmMain::filledValveRows() const
{
    int n = 0;
    for (int r = 1; r <= kValveRows; ++r)
        if (int(Cell1->NumberAt(1, r)) > 0)
            ++n;
    return n;
}

bool TfrmMain::storeFeederEditor(int feeder)
{
    const int k = m_prog.CurrentAction;
    if (k < 0 || k >= chain::ActionCount || !m_listLoaded)
        return false;
    m_prog.actions[size_t(k)].feederJacWords.setFeeder(FeederJacWords::Feeder(feeder),
                                                      uint8_t(m_feederEdits[size_t(feeder)]->value()));
    return true;
}

void TfrmMain::storeValveList()
{
    const int k = m_prog.CurrentAction;
    if (!m_listLoaded || k < 0 || k >= chain::ActionCount)
        return;
    ValveAction& a = m_prog.actions[size_t(k)];
    for (int r = 1; r <= kValveRows; ++r) {
        ValveOperation& op = a.operations[size_t(r - 1)];
        const int valve = int(Cell1->NumberAt(1, r));
        uint16_t angle = 0;
        if (!ValveTable::parseAngle(Cell1->TextAt(3, r), angle))
            angle = 0;
        op.valve = uint8_t(qBound(0, valve, 255));
        op.angle = angle;
        op.state = uint8_t(ioState(Cell1->TextAt(2, r)));
    }
    a.count = uint8_t(a.countUsed());
    for (int f = 0; f < FeederJacWords::FeederCount; ++f)
        storeFeederEditor(f);
}

void TfrmMain::showAction(int k, bool force)
{
    edtdz->setText(QString::number(k + 1));
    if (k < 0 || k >= chain::ActionCount) {
        // No such action: the list empties and nothing is current.
        for (int r = 1; r <= kValveRows; ++r)
            putValveRow(r, 0, QString(), 0);
        m_prog.CurrentAction = -1;
        refreshOverview();
        for (QToolButton* b : m_valveButtons)
            b->setEnabled(false);
        return;
    }
    if (!force && k == m_prog.CurrentAction)
        return;
    if (!force)
        storeValveList();
    const ValveAction& a = m_prog.actions[size_t(k)];
    int row = 1;
    for (int r = 1; r <= kValveRows; ++r)
        putValveRow(r, 0, QString(), 0);
    for (const ValveOperation& op : a.operations) {
        if (op.valve == 0)
            continue;
        putValveRow(row++, op.valve, (op.state & 1) ? QStringLiteral("IN") : QStringLiteral("OUT"), op.angle);
    }
    m_prog.CurrentAction = k;
    m_listLoaded = true;
    refreshFeederEditors();
    refreshOverview();
    for (QToolButton* b : m_valveButtons)
        b->setEnabled(true);
}

void TfrmMain::refreshFeederEditors()
{
    const int k = m_prog.CurrentAction;
    if (k < 0)
        return;
    m_loading = true;
    for (int f = 0; f < FeederJacWords::FeederCount; ++f)
        m_feederEdits[size_t(f)]->setValue(m_prog.actions[size_t(k)].feederJacWords.feeder(FeederJacWords::Feeder(f)));
    m_loading = false;
    refreshPreviews();
}

void TfrmMain::refreshPreview(int feeder)
{
    const int set = m_feederEdits[size_t(feeder)]->value();
    if (set < 1 || set > chain::SelectionSetCount) {
        m_previews[size_t(feeder)]->setNeedles(QByteArray(), m_prog.TotalNeedles);
        return;
    }
    const auto& bytes = m_prog.selectionSets[size_t(set - 1)].bytes;
    m_previews[size_t(feeder)]->setNeedles(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())),
                                           m_prog.TotalNeedles);
}

void TfrmMain::refreshPreviews()
{
    for (int f = 0; f < 9; ++f)
        refreshPreview(f);
}

void TfrmMain::refreshOverview()
{
    bool in[80] = {};
    bool out[80] = {};
    for (int r = 1; r <= kValveRows; ++r) {
        const int v = int(Cell1->NumberAt(1, r));
        if (v < 1 || v > 80)
            continue;
        (isInText(Cell1->TextAt(2, r)) || ioState(Cell1->TextAt(2, r)) == 1 ? in : out)[v - 1] = true;
    }
    for (int i = 0; i < 80; ++i)
        m_valveShapes[size_t(i)]->setBrush(in[i] && out[i] ? kBlue : out[i] ? kRed : in[i] ? kGreen : Qt::white);
}

void TfrmMain::refreshUsedMarks()
{
    const auto actions = m_prog.usedActions();
    for (int i = 0; i < 40; ++i)
        m_actionButtons[size_t(i)]->setBackColor(actions[size_t(i)] ? kGreen : kCream);
    const auto sets = m_prog.usedSelectionSets();
    for (int i = 0; i < 20; ++i)
        m_setButtons[size_t(i)]->setBackColor(sets[size_t(i)] ? kGreen : kCream);
    refreshCirculation();
}

void TfrmMain::refreshCirculation()
{
    for (int r = 1; r <= chain::CirculationRows; ++r) {
        const CirculationEntry& e = m_prog.circulation[size_t(r - 1)];
        const bool empty = e.begin == 0 && e.end == 0 && e.times == 0;
        Cell2->PutText(1, r, 0, empty ? QString() : QString::number(e.begin));
        Cell2->PutText(2, r, 0, empty ? QString() : QString::number(e.end));
        Cell2->PutText(3, r, 0, empty ? QString() : QString::number(e.times));
    }
}

void TfrmMain::setCirculationRow(int row, int begin, int end, int times)
{
    if (row < 1 || row > chain::CirculationRows)
        return;
    CirculationEntry& e = m_prog.circulation[size_t(row - 1)];
    e.begin = uint16_t(begin);
    e.end = uint16_t(end);
    e.times = uint16_t(times);
    refreshCirculation();
    markModified();
}

void TfrmMain::showValveTip(int valve)
{
    if (valve < 1 || valve > 80)
        return;
    const QString prefix = m_english ? QStringLiteral("Air NO.") : QStringLiteral("气阀号");
    edttip->setText(prefix + QString::number(valve) + QStringLiteral("--") + m_names[size_t(valve - 1)]);
}

bool TfrmMain::insertValve(int valve, const QString& io, int angle)
{
    if (m_prog.CurrentAction < 0)
        return false;
    if (valve < 1 || valve > 80) {
        m_prompts->message(m_msg.text(ChainText::Caption),
                           m_english ? QStringLiteral("Air NO. is 0 or illegal, please input again.")
                                     : QStringLiteral("气阀号为0或非法，请重新输入"));
        return false;
    }
    const int filled = filledValveRows();
    if (filled >= kValveRows) {
        m_prompts->message(m_msg.text(ChainText::Caption),
                           m_english ? QStringLiteral("The action already holds 27 valves.")
                                     : QStringLiteral("该动作已有27个气阀，不能再插入。"));
        return false;
    }
    const int cursor = qMax(1, Cell1->CursorRow());
    int row = filled + 1;
    if (cursor <= filled) {
        Cell1->InsertGridRows(cursor, 1, 0);
        Cell1->DeleteGridRows(kValveRows + 1, 1, 0); // keep 27 rows; the last one was empty
        row = cursor;
    }
    putValveRow(row, valve, io, angle);
    Cell1->MoveCursor(1, row);
    storeValveList();
    refreshOverview();
    refreshUsedMarks();
    markModified();
    return true;
}

bool TfrmMain::editValve(int row, int valve, const QString& io, int angle)
{
    if (m_prog.CurrentAction < 0 || row < 1 || row > kValveRows)
        return false;
    if (valve < 1 || valve > 80) {
        m_prompts->message(m_msg.text(ChainText::Caption),
                           m_english ? QStringLiteral("Air NO. is 0 or illegal, please input again.")
                                     : QStringLiteral("气阀号为0或非法，请重新输入"));
        return false;
    }
    if (int(Cell1->NumberAt(1, row)) <= 0)
        row = filledValveRows() + 1; // an empty row: the first empty one
    putValveRow(row, valve, io, angle);
    storeValveList();
    refreshOverview();
    markModified();
    return true;
}

void TfrmMain::valveRowDoubleClick(int row)
{
    if (m_prog.CurrentAction < 0 || row < 1 || row > kValveRows)
        return;
    uint16_t angle = 0;
    ValveTable::parseAngle(Cell1->TextAt(3, row), angle);
    const int valve = int(Cell1->NumberAt(1, row));
    const QString io = Cell1->TextAt(2, row);
    TfrmQfdz dlg(this, m_english, valve > 0 ? valve : 1, ioState(io), io, angle);
    if (dlg.exec() == QDialog::Accepted)
        editValve(row, dlg.valve(), dlg.ioText(), dlg.angle());
}

bool TfrmMain::deleteValve()
{
    if (m_prog.CurrentAction < 0)
        return false;
    const int row = qMax(1, Cell1->CursorRow());
    if (int(Cell1->NumberAt(1, row)) <= 0) {
        m_prompts->message(m_msg.text(ChainText::Caption),
                           m_english ? QStringLiteral("Please choose to the air valve first")
                                     : QStringLiteral("请先选择要删除的气阀"));
        return false;
    }
    Cell1->DeleteGridRows(row, 1, 0);
    Cell1->InsertGridRows(kValveRows, 1, 0);
    Cell1->MoveCursor(1, qMax(1, row));
    storeValveList();
    refreshOverview();
    markModified();
    return true;
}

bool TfrmMain::copyAction(int from, int to)
{
    if (from < 1 || from > chain::ActionCount || to < 1 || to > chain::ActionCount) {
        m_prompts->message(m_msg.text(ChainText::Caption), m_msg.text(ChainText::BadActionNumber));
        return false;
    }
    storeValveList();
    m_prog.actions[size_t(to - 1)].operations = m_prog.actions[size_t(from - 1)].operations;
    if (to - 1 == m_prog.CurrentAction)
        showAction(to - 1, true);
    refreshUsedMarks();
    markModified();
    return true;
}

// ---------------------------------------------------------------------------
// file commands

void TfrmMain::prepareForFile()
{
    storeEditors();
    storeValveList();
    showAction(m_prog.CurrentAction, true);
    refreshUsedMarks();
}

void TfrmMain::showFailedStep()
{
    const int row = m_prog.CurrentStep + 1;
    bjCell->MoveCursor(1, row);
    showStep(row);
}

TfrmMain::Result TfrmMain::acOpenExecute()
{
    storeEditors();
    storeValveList();
    const Result r = m_cmd->open();
    if (r == Result::Done)
        afterOpen();
    return r;
}

TfrmMain::Result TfrmMain::openFile(const QString& path, ChainFormat format)
{
    storeEditors();
    storeValveList();
    const Result r = m_cmd->openFile(path, format);
    if (r == Result::Done)
        afterOpen();
    return r;
}

ChainFormat TfrmMain::guessFormat(const QString& path)
{
    if (path.toUpper().endsWith(QLatin1String(".CA7")))
        return ChainFormat::Ca7;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ChainFormat::Cat7F;
    const QByteArray head = f.read(64);
    const qint64 size = f.size();
    if (head.size() < 12)
        return ChainFormat::Cat7F;
    if (ChainFile::isEnciphered(head))
        return ChainFormat::CatOld;
    const int steps = quint8(head[8]) | (quint8(head[9]) << 8);
    if (size == ChainLayout::StepsAt + qint64(ChainLayout::StepRecord7Bytes) * steps)
        return ChainFormat::Cat7F;
    if (size == ChainLayout::StepsAt + qint64(ChainLayout::StepRecordOldBytes) * steps)
        return ChainFormat::Cat6F;
    if (size == ChainLayout::OldStepsAt + qint64(ChainLayout::StepRecordOldBytes) * steps)
        return ChainFormat::CatOld;
    return ChainFormat::Cat7F;
}

TfrmMain::Result TfrmMain::openFileAtStart(const QString& path)
{
    return openFile(QFileInfo(path).absoluteFilePath(), guessFormat(path));
}

void TfrmMain::afterOpen()
{
    m_listLoaded = false;
    m_prog.CurrentAction = -1;
    m_prog.CurrentStep = 0;
    edtzs->setValue(m_prog.TotalNeedles);
    rebuildStepList(qMax(50, qMin(chain::StepRecords, m_prog.StepCount + 10)));
    bjCell->MoveCursor(1, 1);
    showStep(1);
    refreshPreviews();
    refreshTitle();
    m_prog.SavedFlag = true;
}

TfrmMain::Result TfrmMain::acSaveExecute()
{
    prepareForFile();
    const Result r = m_cmd->save();
    afterSave(r);
    return r;
}

TfrmMain::Result TfrmMain::acSaveAsExecute()
{
    prepareForFile();
    const Result r = m_cmd->saveAs();
    afterSave(r);
    return r;
}

void TfrmMain::afterSave(Result r)
{
    if (!m_prog.validate().ok()) {
        showFailedStep();
        return;
    }
    // Every step passed: the row after the last step is selected, ready for the next one.
    bjCell->MoveCursor(1, qMin(m_prog.StepCount + 1, bjCell->RowCount() - 1));
    if (r == Result::Done)
        refreshTitle();
}

void TfrmMain::acExportExecute()
{
    TFrmdzxz dlg(this, m_english, TFrmdzxz::Mode::Export, qMax(1, m_prog.CurrentAction + 1));
    if (dlg.exec() == QDialog::Accepted)
        exportAction(dlg.action() - 1);
}

void TfrmMain::acImportExecute()
{
    TFrmdzxz dlg(this, m_english, TFrmdzxz::Mode::Import, qMax(1, m_prog.CurrentAction + 1));
    if (dlg.exec() == QDialog::Accepted)
        importAction(dlg.action() - 1);
}

TfrmMain::Result TfrmMain::exportAction(int index)
{
    prepareForFile();
    return m_cmd->exportAction(index);
}

TfrmMain::Result TfrmMain::importAction(int index)
{
    storeValveList();
    const Result r = m_cmd->importAction(index);
    if (r == Result::Done) {
        if (index == m_prog.CurrentAction)
            showAction(index, true);
        refreshUsedMarks();
        markModified();
    }
    return r;
}

bool TfrmMain::loadValveNames(const QString& path, bool quiet)
{
    QString error;
    if (!ValveNames::read(path, m_english, m_names, &error, m_english)) {
        if (quiet)
            statusBar()->showMessage(error);
        else
            m_prompts->message(m_msg.text(ChainText::Caption), error, Prompts::Icon::Warning);
        return false;
    }
    return true;
}

bool TfrmMain::acValveNamesExecute()
{
    const QString path = m_prompts->openFileName(QString(), m_msg.text(ChainText::CfgFileFilter), m_appDir);
    if (path.isEmpty())
        return false;
    return loadValveNames(path);
}

void TfrmMain::acParameterExecute()
{
    TfrmCssz dlg(this, m_english, *m_prompts, m_prog, m_names, &m_profile);
    if (dlg.exec() == QDialog::Accepted)
        markModified();
}

void TfrmMain::acDensityExecute()
{
    const DensityTables& d = m_prog.densityTables;
    TFrmztljmd dlg(this, m_english, d.needleDensity, d.edgeDensity, d.elasticSpeed);
    if (dlg.exec() == QDialog::Accepted) {
        m_prog.densityTables.needleDensity = dlg.table(0);
        m_prog.densityTables.edgeDensity = dlg.table(1);
        m_prog.densityTables.elasticSpeed = dlg.table(2);
        markModified();
    }
}

void TfrmMain::acSelectionExecute(int set)
{
    Tfrmxzzlsz::Sets sets{};
    for (int i = 0; i < chain::SelectionSetCount; ++i)
        std::copy(m_prog.selectionSets[size_t(i)].bytes.begin(), m_prog.selectionSets[size_t(i)].bytes.end(),
                  sets[size_t(i)].begin());
    Tfrmxzzlsz dlg(this, m_english, *m_prompts, sets, m_prog.TotalNeedles);
    dlg.selectSet(set);
    if (dlg.exec() == QDialog::Accepted) {
        const auto out = dlg.result();
        bool changed = false;
        for (int i = 0; i < chain::SelectionSetCount; ++i) {
            auto& bytes = m_prog.selectionSets[size_t(i)].bytes;
            if (!std::equal(bytes.begin(), bytes.end(), out[size_t(i)].begin())) {
                std::copy(out[size_t(i)].begin(), out[size_t(i)].end(), bytes.begin());
                changed = true;
            }
        }
        if (changed)
            markModified();
    }
    refreshPreviews();
}

bool TfrmMain::confirmClose()
{
    if (m_prog.SavedFlag) {
        // Values typed or switched in the step editors reach the step only
        // when it is left; leaving the program now must not drop them.
        const size_t i = size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1));
        ChainStep before = m_prog.steps[i];
        for (int b : {int(StepField::Interval1), int(StepField::Progression1), int(StepField::Interval2),
                      int(StepField::Progression2)})
            before.setByte(b, 0);   // the store clears them; not an edit
        storeEditors();
        m_prog.SavedFlag = m_prog.steps[i].bytes == before.bytes;
    }
    if (m_prog.SavedFlag)
        return true;
    const Prompts::Answer a = m_prompts->ask(
        m_msg.text(ChainText::Caption),
        m_english ? QStringLiteral("Chain setting file has been modified, need to save before quit?")
                  : QStringLiteral("链条配置文件已被修改，退出前需要保存吗？"),
        Prompts::Buttons::YesNo);
    if (a != Prompts::Answer::Yes)
        return true;
    // A save that did not happen (cancelled or refused) keeps the window open.
    return acSaveExecute() == Result::Done;
}

bool TfrmMain::acExitExecute()
{
    if (!confirmClose())
        return false;
    m_exitConfirmed = true; // asked once; the close that follows asks nothing more
    return true;
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // Closing from the title bar asks too: unsaved work is never dropped silently.
    if (m_exitConfirmed || confirmClose()) {
        e->accept();
    } else {
        e->ignore();
    }
}
