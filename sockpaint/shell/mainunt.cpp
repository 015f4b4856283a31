#include "mainunt.h"

#include "ShellDocumentPrompts.h"
#include "untParaSet.h"
#include "untSetWH.h"

#include "common/AppPaths.h"
#include "common/widgets/ColorButton.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/tools/untToolClass.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/canvas/widgets/OverviewPane.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/canvas/widgets/ZoomScrollBox.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/knitting/untLayers.h"
#include "sockpaint/knitting/widgets/untjxchoose.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTranslator>
#include <QAbstractSpinBox>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// Tags of the layer buttons "添纱", "橡筋", "重色", "拉毛", "后跟", "主梭".
constexpr std::array<int, 6> kLayerTags{4, 128, 64, 32, 23, 33};
constexpr std::array<const char*, 6> kLayerNames{"cxButtonts", "cxButtonxj", "cxButtoncs",
                                                 "cxButtonlm", "cxButtonhg", "cxButtonzs"};
constexpr std::array<const char*, 6> kLayerCaptionsZh{"添纱", "橡筋", "重色", "拉毛", "后跟", "主梭"};
constexpr std::array<const char*, 6> kLayerCaptionsEn{"yarn", "Elastic", "Overlap", "Terry", "Heel", "Main Shuttle"};

int layerButtonOfLayer(int layer)
{
    switch (layer) {
    case LayerElastic: return 1;
    case LayerOverlap: return 2;
    case LayerTerry: return 3;
    case LayerHeel: return 4;
    case LayerMainShuttle: return 5;
    default: return 0;
    }
}

QWidget* makePanel(QWidget* parent, const char* name, const QString& caption, int width)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFixedSize(width, 48);
    p->setAutoFillBackground(true);
    auto* l = new QLabel(caption, p);
    l->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    l->setGeometry(5, 3, width - 10, 18);
    return p;
}
}

TMainfrm::TMainfrm(const QString& appPath, Prompts* prompts, QWidget* parent)
    : QMainWindow(parent), m_appPath(appPath.isEmpty() ? AppPaths::appPath() : appPath), m_qtPrompts(this),
      m_ask(prompts ? prompts : &m_qtPrompts)
{
    setObjectName(QStringLiteral("Mainfrm"));
    m_ctx = std::make_unique<PaintContext>(m_ask, m_appPath);
    // The editor's own dialog forms only when it talks to a person.
    if (!prompts)
        m_documentPrompts = std::make_unique<TShellDocumentPrompts>(*m_ask, this);
    m_shell = std::make_unique<PaintShell>(*m_ctx, *m_ask, static_cast<PaintDialogs&>(*this), m_appPath,
                                           m_documentPrompts.get());

    // Configuration and language first: every caption below depends on it.
    m_shell->LoadConfig();
    const bool en = m_shell->English();
    m_qtPrompts.setEnglish(en);
    if (!en) {
        // The platform's own dialogs (files, colours) in Chinese as well.
        auto* qt = new QTranslator(this);
        if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
    }
    setWindowTitle(m_shell->Caption());

    buildActions();
    buildMenus();
    buildToolBars();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("PnlMain"));
    auto* cl = new QVBoxLayout(central);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(2);
    m_box = new TZoomScrollBox(central);
    m_box->setObjectName(QStringLiteral("ScrollBox1"));
    m_view = m_box->ZoomImage();
    cl->addWidget(m_box, 1);
    cl->addWidget(buildColorBar(), 0);
    setCentralWidget(central);

    auto* left = new QDockWidget(en ? QStringLiteral("Tools") : QStringLiteral("工具箱"), this);
    left->setObjectName(QStringLiteral("dxDockPanel1"));
    left->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* leftBody = new QWidget(left);
    auto* ll = new QVBoxLayout(leftBody);
    ll->setContentsMargins(4, 4, 4, 4);
    ll->addWidget(buildToolBox());
    ll->addWidget(buildLayerPanel());
    ll->addStretch(1);
    left->setWidget(leftBody);
    addDockWidget(Qt::LeftDockWidgetArea, left);

    m_rightDock = new QDockWidget(en ? QStringLiteral("Total View") : QStringLiteral("全图"), this);
    m_rightDock->setObjectName(QStringLiteral("Panel6Dock"));
    m_rightDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_panel6 = new QWidget(m_rightDock);
    m_panel6->setObjectName(QStringLiteral("Panel6"));
    m_panel6->setFixedWidth(208);
    m_overview = new TOverviewPane(m_panel6);
    m_overview->setObjectName(QStringLiteral("viewimage"));
    m_overview->SetScrollBox(m_box);
    m_overview->setGeometry(4, 4, 200, 400);
    m_rightDock->setWidget(m_panel6);
    addDockWidget(Qt::RightDockWidgetArea, m_rightDock);

    buildStatusBar();
    buildColorDock();
    m_colorDock->hide();

    // Cursors, then the folders the editor cannot work without.
    loadCursors();
    if (!m_shell->CreateFolders())
        return;

    m_view->SetContext(m_ctx.get());
    m_box->BindZoomCombo(m_zoomCombo);
    createColorButtons();
    m_view->SetGridColorChoice(m_shell->Settings().GridColorChoice);
    m_gridOn->setChecked(m_shell->Settings().GridVisible);
    if (auto* a = m_gridColorGroup->actions().value(m_shell->Settings().GridColorChoice))
        a->setChecked(true);
    m_shell->InitDocumentState();
    applyMachineTypeToButtons();

    // Palette changes reach the buttons and the view at once.
    m_ctx->Palette().AddOnChange([this](TPaletteManager&) {
        refreshColorButtons();
        m_view->SetNeedRender(true);
        m_view->update();
    });

    // Context and view signals.
    connect(m_ctx.get(), &PaintContext::drawingColorChanged, this, [this](int index) {
        m_writeColor->setTag(index);
        paintColorButton(m_writeColor);
        m_writeColorName->setText(m_ctx->Document().IndexNames[size_t(index & 255)]);
    });
    connect(m_ctx.get(), &PaintContext::toolCommandChanged, this, [this](int command) {
        const auto& list = ToolCommands();
        for (size_t i = 0; i < list.size(); ++i)
            if (int(list[i].command) == command)
                if (auto* b = m_toolGroup->button(int(i)))
                    b->setChecked(true);
        updateSelectDependentControls();
    });
    connect(m_ctx.get(), &PaintContext::helpTextChanged, this, [this](const QString& t) { setStatus(4, t); });
    connect(m_ctx.get(), &PaintContext::undoStateChanged, this, &TMainfrm::setUndoActions);
    connect(m_ctx.get(), &PaintContext::layerButtonRequested, this,
            [this](int layer) { layerButtonClicked(kLayerTags[size_t(layerButtonOfLayer(layer))]); });
    connect(m_ctx.get(), &PaintContext::documentModified, this, &TMainfrm::UpdateCaption);
    connect(m_ctx.get(), &PaintContext::rowToolShown, this, [this](bool shown) {
        m_rowDirection->setVisible(shown);
        m_singleLayer->setVisible(shown);
    });
    connect(m_view, &TZoomImage::statusTextChanged, this, &TMainfrm::setStatus);
    connect(m_overview, &TOverviewPane::helpTextChanged, this, [this](const QString& t) { setStatus(4, t); });

    // Shell hooks.
    m_shell->OnCaptionChanged = [this] { UpdateCaption(); };
    m_shell->OnDocumentLoaded = [this] { documentLoaded(); };
    m_shell->OnLayerChanged = [this] { syncLayerWidgets(); };
    m_shell->OnMachineTypeChanged = [this] { applyMachineTypeToButtons(); };
    m_shell->OnSettingsApplied = [this] { settingsApplied(); };

    const ShellSettings shown = m_shell->Settings();
    m_showOverlap->setChecked(shown.Csshow);
    m_showHeel->setChecked(shown.Hgshow);
    m_showShuttle->setChecked(shown.Zsshow);
    showLayerButtons();
    if (auto* b = findChild<QAbstractButton*>(QStringLiteral("TBMove")))
        b->setChecked(true);
    updateSelectDependentControls();
    setUndoActions(false, false);
    showColourPanelsFor(LayerColors);
    syncLayerWidgets();
    m_ctx->SetDrawingColor(m_ctx->DrawingColor());
    UpdateCaption();
    resize(1280, 860);

    qApp->installEventFilter(this);
    m_startupOk = true;
}

TMainfrm::~TMainfrm()
{
    qApp->removeEventFilter(this);
    if (m_view)
        m_view->SetContext(nullptr);
}

// ---------------------------------------------------------------- building

QAction* TMainfrm::makeAction(const char* name, const QString& text, const QKeySequence& key)
{
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

void TMainfrm::buildActions()
{
    PaintShell& s = *m_shell;
    connect(makeAction("acNew", QStringLiteral("新建(&N)..."), QKeySequence(QStringLiteral("Ctrl+N"))),
            &QAction::triggered, this, [&s] { s.acNewExecute(); });
    connect(makeAction("acOpen", QStringLiteral("打开(&O)"), QKeySequence(QStringLiteral("Ctrl+O"))),
            &QAction::triggered, this, [&s] { s.acOpenExecute(); });
    connect(makeAction("acImportBmp", QStringLiteral("导入bmp"), QKeySequence(QStringLiteral("Ctrl+B"))),
            &QAction::triggered, this, [&s] { s.acImportBmpExecute(); });
    connect(makeAction("acSave", QStringLiteral("保存(&S)"), QKeySequence(QStringLiteral("Ctrl+S"))),
            &QAction::triggered, this, [&s] { s.acSaveExecute(); });
    connect(makeAction("acSaveAs", QStringLiteral("另存为(&A)...")), &QAction::triggered, this,
            [&s] { s.acSaveAsExecute(); });
    connect(makeAction("acSaveBmp", QStringLiteral("另存为bmp")), &QAction::triggered, this,
            [&s] { s.acSaveBmpExecute(); });
    connect(makeAction("acSaveU", QStringLiteral("保存到U盘")), &QAction::triggered, this,
            [&s] { s.acSaveUExecute(); });
    connect(makeAction("acSetting", QStringLiteral("设置")), &QAction::triggered, this,
            [&s] { s.acSettingExecute(); });
    connect(makeAction("acExit", QStringLiteral("退出(&X)")), &QAction::triggered, this, &QWidget::close);
    connect(makeAction("acAbout", QStringLiteral("关于")), &QAction::triggered, this, [this] {
        m_ask->message(m_shell->English() ? QStringLiteral("About..") : QStringLiteral("关于"),
                          QStringLiteral("花型编辑器\n版本号：V3.04"));
    });
    connect(makeAction("acLinking", QStringLiteral("链条配置")), &QAction::triggered, this, [this] {
        m_shell->CancelTool();
        const QString link = AppPaths::shippedFile(QStringLiteral("LinkingFile"));
        const QFileInfo fi(link);
        if (fi.isFile() && fi.isExecutable())
            QProcess::startDetached(fi.absoluteFilePath(), {});
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(link));
    });
    connect(makeAction("dxBarButton67", QStringLiteral("机型")), &QAction::triggered, this, [this, &s] {
        s.MachineTypeExecute();
        selectHandTool();
        m_view->SetNeedRender(true);
        m_view->update();
    });

    // Bar buttons with their own captions.
    connect(makeAction("tbOpen", QStringLiteral("打开文件")), &QAction::triggered, this, [&s] { s.acOpenExecute(); });
    connect(makeAction("tbImportBmp", QStringLiteral("导入Bmp")), &QAction::triggered, this,
            [&s] { s.acImportBmpExecute(); });
    connect(makeAction("tbSetting", QStringLiteral("设置文件")), &QAction::triggered, this,
            [&s] { s.acSettingExecute(); });
    connect(makeAction("tbExit", QStringLiteral("退出(&T)")), &QAction::triggered, this, &QWidget::close);

    m_acUndo = makeAction("mnUndo", QStringLiteral("撤消"), QKeySequence(QStringLiteral("Ctrl+Z")));
    m_acRedo = makeAction("mnRedo", QStringLiteral("重做"), QKeySequence(QStringLiteral("Ctrl+R")));
    connect(m_acUndo, &QAction::triggered, this, [this] { UndoCommand(*m_ctx); m_view->update(); });
    connect(m_acRedo, &QAction::triggered, this, [this] { RedoCommand(*m_ctx); m_view->update(); });
    connect(makeAction("TBUndo", QStringLiteral("撤消")), &QAction::triggered, m_acUndo, &QAction::trigger);
    connect(makeAction("TBRedu", QStringLiteral("重做")), &QAction::triggered, m_acRedo, &QAction::trigger);

    // Zoom: F6 in, F5 out, on the menu entries; the bar buttons share them.
    connect(makeAction("dxBarButton8", QStringLiteral("放大(&U)"), QKeySequence(Qt::Key_F6)), &QAction::triggered,
            this, [this] { zoomStep(true); });
    connect(makeAction("dxBarButton9", QStringLiteral("缩小(&D)"), QKeySequence(Qt::Key_F5)), &QAction::triggered,
            this, [this] { zoomStep(false); });
    connect(makeAction("TBZoomIn", QStringLiteral("放大")), &QAction::triggered, this, [this] { zoomStep(true); });
    connect(makeAction("TBZoomOut", QStringLiteral("缩小")), &QAction::triggered, this, [this] { zoomStep(false); });

    m_fullView = makeAction("TFView", QStringLiteral("全图"));
    m_fullView->setCheckable(true);
    connect(m_fullView, &QAction::toggled, this, [this](bool down) {
        m_shell->CancelTool();
        if (!m_ctx->Document().DocumentOpen) {
            QSignalBlocker block(m_fullView);
            m_fullView->setChecked(false);
            m_ask->message(PaintText(PaintMsg::CaptionInformation, m_shell->English()),
                              PaintText(PaintMsg::OpenOrCreateFirst, m_shell->English()));
            return;
        }
        if (down) {
            m_rightDock->hide();
        } else {
            m_rightDock->show();
            m_overview->StartNavigation();
        }
    });
    auto* big = makeAction("bigCursor", QStringLiteral("大光标"));
    big->setCheckable(true);
    connect(big, &QAction::toggled, this, [this](bool on) { m_view->SetBigCursor(on); m_view->update(); });
    m_gridOn = makeAction("TBGridOn", QStringLiteral("网格"));
    m_gridOn->setCheckable(true);
    connect(m_gridOn, &QAction::toggled, this, [this](bool on) {
        m_shell->Settings().GridVisible = on;
        m_view->SetShowGrid(on);
        m_view->update();
    });

    m_showOverlap = makeAction("btncs", QStringLiteral("重色"));
    m_showHeel = makeAction("btnhg", QStringLiteral("后跟"));
    m_showShuttle = makeAction("btnzs", QStringLiteral("主梭"));
    for (QAction* a : {m_showOverlap, m_showHeel, m_showShuttle}) {
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, [this] { showLayerButtons(); });
    }
}

void TMainfrm::buildMenus()
{
    auto act = [this](const char* n) { return findChild<QAction*>(QString::fromLatin1(n)); };
    const bool en = m_shell->English();
    QMenu* file = menuBar()->addMenu(en ? QStringLiteral("&File") : QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("dxBarSubItem1"));
    file->addAction(act("acNew"));
    file->addAction(act("acOpen"));
    file->addAction(act("acImportBmp"));
    file->addSeparator();
    file->addAction(act("acSave"));
    file->addAction(act("acSaveAs"));
    file->addAction(act("acSaveBmp"));
    file->addAction(act("acSaveU"));
    file->addSeparator();
    file->addAction(act("acExit"));

    QMenu* edit = menuBar()->addMenu(en ? QStringLiteral("&Edit") : QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("dxBarSubItem2"));
    edit->addAction(m_acUndo);
    edit->addAction(m_acRedo);

    QMenu* view = menuBar()->addMenu(en ? QStringLiteral("&View") : QStringLiteral("查看(&V)"));
    view->setObjectName(QStringLiteral("dxBarSubItem3"));
    view->addAction(act("dxBarButton8"));
    view->addAction(act("dxBarButton9"));
    view->addAction(m_fullView);
    view->addAction(act("bigCursor"));
    view->addAction(m_gridOn);
    QMenu* grid = view->addMenu(QStringLiteral("网格颜色"));
    grid->setObjectName(QStringLiteral("mnGridColor"));
    m_gridColorGroup = new QActionGroup(this);
    const char* names[] = {"maroon1", "black1", "purple1", "gray1", "olive1", "navy1", "whitle1"};
    const char* captions[] = {"棕色", "黑色", "紫色", "灰色", "橄榄色", "海蓝色", "白色"};
    for (int i = 0; i < 7; ++i) {
        QAction* a = makeAction(names[i], QString::fromUtf8(captions[i]));
        a->setCheckable(true);
        m_gridColorGroup->addAction(a);
        grid->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            m_view->SetGridColorChoice(i);
            m_shell->Settings().GridColorChoice = i;
            m_view->update();
        });
    }
    view->addSeparator();
    view->addAction(m_showOverlap);
    view->addAction(m_showHeel);
    view->addAction(m_showShuttle);
    view->addSeparator();
    view->addAction(act("acSetting"));

    QMenu* tools = menuBar()->addMenu(en ? QStringLiteral("&Tools") : QStringLiteral("工具(&T)"));
    tools->setObjectName(QStringLiteral("dxBarSubItem4"));
    tools->addAction(act("dxBarButton67"));
    tools->addAction(act("acLinking"));

    QMenu* help = menuBar()->addMenu(en ? QStringLiteral("&Help") : QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("dxBarSubItem5"));
    help->addAction(act("acAbout"));
}

void TMainfrm::buildToolBars()
{
    auto act = [this](const char* n) { return findChild<QAction*>(QString::fromLatin1(n)); };
    QToolBar* bar = addToolBar(QStringLiteral("标准"));
    bar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(act("acNew"));
    bar->addAction(act("tbOpen"));
    bar->addAction(act("tbImportBmp"));
    bar->addAction(act("acSave"));
    bar->addAction(act("acSaveU"));
    bar->addAction(act("tbSetting"));
    bar->addSeparator();
    bar->addAction(act("TBUndo"));
    bar->addAction(act("TBRedu"));
    bar->addSeparator();
    bar->addAction(act("TBZoomIn"));
    bar->addAction(act("TBZoomOut"));
    m_zoomCombo = new QComboBox(bar);
    m_zoomCombo->setObjectName(QStringLiteral("CBZoomRate"));
    m_zoomCombo->setToolTip(QStringLiteral("放大倍数"));
    m_zoomCombo->setMinimumContentsLength(5);
    bar->addWidget(m_zoomCombo);
    bar->addAction(m_fullView);
    bar->addAction(act("bigCursor"));
    bar->addSeparator();
    bar->addAction(act("dxBarButton67"));
    bar->addAction(act("acLinking"));
    m_recentCombo = new QComboBox(bar);
    m_recentCombo->setObjectName(QStringLiteral("cbReopen"));
    m_recentCombo->setToolTip(QStringLiteral("重新打开"));
    m_recentCombo->setMinimumContentsLength(16);
    m_recentCombo->setPlaceholderText(QStringLiteral("重新打开"));
    bar->addWidget(m_recentCombo);
    connect(m_recentCombo, &QComboBox::activated, this, [this](int i) {
        m_shell->ReopenRecent(m_recentCombo->itemText(i));
        UpdateCaption();
    });
    bar->addAction(act("tbExit"));
}

QWidget* TMainfrm::buildToolBox()
{
    const bool en = m_shell->English();
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("PanelTools"));
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    m_toolGroup = new QButtonGroup(this);
    m_toolGroup->setExclusive(true);
    const auto& list = ToolCommands();
    for (size_t i = 0; i < list.size(); ++i) {
        const ToolCommandInfo& info = list[i];
        auto* b = new QToolButton(box);
        b->setObjectName(QString::fromLatin1(info.objectName));
        b->setText(QString::fromUtf8(info.caption));
        b->setToolTip(QString::fromUtf8(info.caption));
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setMinimumSize(64, 26);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_toolGroup->addButton(b, int(i));
        grid->addWidget(b, int(i) / 2, int(i) % 2);
        const ToolCommand c = info.command;
        connect(b, &QToolButton::clicked, this, [this, c] {
            if (!RunToolCommand(*m_ctx, c))
                selectHandTool();
            updateSelectDependentControls();
            m_view->update();
        });
    }
    lay->addLayout(grid);

    auto* opts = new QGridLayout;
    auto* lw = new QLabel(en ? QStringLiteral("Line Width") : QStringLiteral("线宽"), box);
    lw->setObjectName(QStringLiteral("Label5"));
    m_lineWidth = new QComboBox(box);
    m_lineWidth->setObjectName(QStringLiteral("Dxwidth"));
    for (int i = 1; i <= 10; ++i)
        m_lineWidth->addItem(QString::number(i));
    connect(m_lineWidth, &QComboBox::currentIndexChanged, this, [this](int i) { m_ctx->SetLineWidth(i + 1); });
    m_fill = new QCheckBox(en ? QStringLiteral("Fill") : QStringLiteral("实心"), box);
    m_fill->setObjectName(QStringLiteral("ckbfill"));
    connect(m_fill, &QCheckBox::toggled, this, [this](bool on) { m_ctx->SetFilled(on); });
    opts->addWidget(lw, 0, 0);
    opts->addWidget(m_lineWidth, 0, 1);
    opts->addWidget(m_fill, 1, 0, 1, 2);
    m_rowDirection = new QComboBox(box);
    m_rowDirection->setObjectName(QStringLiteral("Radiofx"));
    m_rowDirection->addItems(en ? QStringList{QStringLiteral("Row"), QStringLiteral("Column")}
                                : QStringList{QStringLiteral("行"), QStringLiteral("列")});
    connect(m_rowDirection, &QComboBox::currentIndexChanged, this, [this](int i) { m_ctx->RowDirection = i; });
    m_singleLayer = new QCheckBox(en ? QStringLiteral("Single layer") : QStringLiteral("单层"), box);
    m_singleLayer->setObjectName(QStringLiteral("ckbsingle"));
    connect(m_singleLayer, &QCheckBox::toggled, this, [this](bool on) { m_ctx->SingleLayer = on; });
    m_rowDirection->hide();
    m_singleLayer->hide();
    opts->addWidget(m_rowDirection, 2, 0);
    opts->addWidget(m_singleLayer, 2, 1);

    m_writeColor = new TColorButton(box);
    m_writeColor->setObjectName(QStringLiteral("BtnWriteColor"));
    m_writeColor->setFixedSize(40, 24);
    m_writeColor->setFocusPolicy(Qt::NoFocus);
    m_writeColorName = new QLabel(box);
    m_writeColorName->setObjectName(QStringLiteral("btnname"));
    opts->addWidget(m_writeColor, 3, 0);
    opts->addWidget(m_writeColorName, 3, 1);
    lay->addLayout(opts);
    return box;
}

QWidget* TMainfrm::buildLayerPanel()
{
    const bool en = m_shell->English();
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelLayers"));
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 6, 0, 0);
    auto* title = new QLabel(en ? QStringLiteral("Layer") : QStringLiteral("图层"), panel);
    title->setObjectName(QStringLiteral("LabelLayers"));
    lay->addWidget(title);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (size_t i = 0; i < m_layerButtons.size(); ++i) {
        auto* b = new TColorButton(en ? QString::fromLatin1(kLayerCaptionsEn[i]) : QString::fromUtf8(kLayerCaptionsZh[i]),
                                   panel);
        b->setObjectName(QString::fromLatin1(kLayerNames[i]));
        b->setTag(kLayerTags[i]);
        b->setBackColor(Qt::white);
        b->setMinimumSize(44, 24);
        b->setFocusPolicy(Qt::NoFocus);
        m_layerButtons[i] = b;
        grid->addWidget(b, int(i) / 3, int(i) % 3);
        const int tag = kLayerTags[i];
        connect(b, &QPushButton::clicked, this, [this, tag] { layerButtonClicked(tag); });
    }
    lay->addLayout(grid);

    auto* boxes = new QGridLayout;
    const char* names[] = {"ckbts", "ckbxj", "ckbcs", "ckblm"};
    const char* zh[] = {"添纱", "橡筋", "重色", "拉毛"};
    const char* enc[] = {"yarn", "Elastic", "Overlap", "Terry"};
    for (int i = 0; i < 4; ++i) {
        auto* c = new QCheckBox(en ? QString::fromLatin1(enc[i]) : QString::fromUtf8(zh[i]), panel);
        c->setObjectName(QString::fromLatin1(names[i]));
        m_layerBoxes[size_t(i)] = c;
        boxes->addWidget(c, i / 2, i % 2);
        connect(c, &QCheckBox::clicked, this, [this, i](bool on) {
            m_shell->Layers().SetBox(i, on);
            syncLayerWidgets();
        });
    }
    m_allBox = new QCheckBox(en ? QStringLiteral("All") : QStringLiteral("全部"), panel);
    m_allBox->setObjectName(QStringLiteral("ckball"));
    boxes->addWidget(m_allBox, 2, 0);
    connect(m_allBox, &QCheckBox::clicked, this, [this](bool on) {
        m_shell->Layers().SetAll(on);
        syncLayerWidgets();
    });
    lay->addLayout(boxes);
    return panel;
}

QWidget* TMainfrm::buildColorBar()
{
    const bool en = m_shell->English();
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PanelColors"));
    bar->setFixedHeight(52);
    auto* lay = new QHBoxLayout(bar);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(4);
    m_layerColorPanel = makePanel(bar, "PanelLayerColor", QStringLiteral("1F"), 66);
    m_layerLabel = m_layerColorPanel->findChild<QLabel*>();
    m_groundColor = new TColorButton(m_layerColorPanel);
    m_groundColor->setObjectName(QStringLiteral("groundcolor"));
    m_groundColor->setGeometry(40, 25, 20, 20);
    m_groundColor->setFocusPolicy(Qt::NoFocus);
    connect(m_groundColor, &QPushButton::pressed, this,
            [this] { m_ctx->SetDrawingColor(m_ctx->Document().Index1F); });
    lay->addWidget(m_layerColorPanel);
    m_tuckPanel = makePanel(bar, "PanelTuck", en ? QStringLiteral("Tuck 1F R1") : QStringLiteral("集圈 1F R1"), 90);
    lay->addWidget(m_tuckPanel);
    for (int f = 0; f < 6; ++f) {
        const QByteArray name = "Panel" + QByteArray::number(f + 1) + "C";
        m_feederPanels[size_t(f)] = makePanel(bar, name.constData(), QString::number(f + 1) + QStringLiteral("C"), 76);
        lay->addWidget(m_feederPanels[size_t(f)]);
    }
    m_blendPanel = makePanel(bar, "PanelBlend", en ? QStringLiteral("Blend Color") : QStringLiteral("混合色"), 190);
    lay->addWidget(m_blendPanel);
    m_shuttlePanel = makePanel(bar, "PanelShuttle", en ? QStringLiteral("Main Shuttle") : QStringLiteral("主梭配置色"), 210);
    lay->addWidget(m_shuttlePanel);
    lay->addStretch(1);
    return bar;
}

void TMainfrm::buildStatusBar()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar"));
    const int widths[] = {100, 100, 100, 60};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(sb);
        l->setObjectName(QStringLiteral("StatusPanel") + QString::number(i));
        l->setFrameShape(QFrame::StyledPanel);
        if (i < 4)
            l->setFixedWidth(widths[i]);
        m_statusPanels[size_t(i)] = l;
        sb->addWidget(l, i == 4 ? 1 : 0);
    }
    m_statusPanels[3]->setText(QStringLiteral("Help"));
}

void TMainfrm::buildColorDock()
{
    m_colorDock = new QDockWidget(m_shell->English() ? QStringLiteral("Color") : QStringLiteral("颜色"), this);
    m_colorDock->setObjectName(QStringLiteral("dxDockPanelColor"));
    // Floats when it is first shown (by the selection colour choice).
    auto* body = new QWidget(m_colorDock);
    body->setMinimumSize(16 * 32 + 3, 26);
    for (int i = 0; i < 16; ++i) {
        auto* b = new TColorButton(body);
        b->setObjectName(QStringLiteral("FloatColor") + QString::number(i));
        b->setGeometry(2 + 32 * i, 2, 30, 20);
        b->setFocusPolicy(Qt::NoFocus);
        m_floatButtons[size_t(i)] = b;
        connect(b, &QPushButton::pressed, this, [this, b] { colorButtonPressed(b); });
    }
    m_colorDock->setWidget(body);
    addDockWidget(Qt::BottomDockWidgetArea, m_colorDock);
}

void TMainfrm::loadCursors()
{
    // The cursor files ship beside the program, whatever the working folder.
    QString folder = AppPaths::shippedFile(QStringLiteral("Cursors"));
    if (!QFileInfo(folder).isDir())
        folder = AppPaths::shippedFile(QStringLiteral("cursors"));
    QStringList missing;
    for (int id = 1; id <= 11; ++id) {
        const QString base = QFileInfo(CursorFileName(id)).completeBaseName();
        if (!QFileInfo::exists(QDir(folder).filePath(base + QStringLiteral(".png"))))
            missing << base;
    }
    if (!missing.isEmpty())
        m_ask->message(QStringLiteral("错误"), QStringLiteral("加载资源出错！"), Prompts::Icon::Error);
    m_view->LoadCursors(folder);
}

void TMainfrm::createColorButtons()
{
    for (int j = 0; j < 50; ++j) {
        QWidget* parent = this;
        int left = 0;
        int tag = j;
        if (j <= 2) {
            parent = m_layerColorPanel;
            left = 40;
            tag = std::array<int, 3>{128, 64, 32}[size_t(j)];
        } else if (j <= 5) {
            parent = m_tuckPanel;
            left = 5 + 30 * (j - 3);
        } else if (j <= 23) {
            parent = m_feederPanels[size_t((j - 6) / 3)];
            left = std::array<int, 3>{5, 28, 51}[size_t((j - 6) % 3)];
            tag = j - 6;
        } else if (j == 24) {
            parent = m_layerColorPanel;
            left = 40;
            tag = 23;
        } else if (j <= 32) {
            parent = m_blendPanel;
            left = 5 + 23 * (j - 25);
            tag = j - 1;
        } else if (j <= 39) {
            parent = m_shuttlePanel;
            left = 5 + 30 * (j - 33);
            tag = j;
        } else if (j <= 47) {
            tag = j;
        } else {
            tag = j == 48 ? 100 : 255;
        }
        auto* b = new TColorButton(parent);
        b->setObjectName(QStringLiteral("ColorButton") + QString::number(j));
        b->setTag(tag);
        b->setGeometry(left, 25, 20, 20);
        b->setFocusPolicy(Qt::NoFocus);
        if (j >= 40 || (j >= 25 && j <= 32) || j <= 2 || j == 24)
            b->hide();
        m_colorButtons[size_t(j)] = b;
        connect(b, &QPushButton::pressed, this, [this, b] { colorButtonPressed(b); });
        connect(b, &TColorButton::OnDblClick, this, [this, b] { colorButtonDblClicked(b); });
    }
}

// ---------------------------------------------------------------- colours

void TMainfrm::paintColorButton(TColorButton* b)
{
    const QColor c = QColor::fromRgb(m_ctx->Palette().GetRgb(b->Tag() & 255));
    b->setBackColor(c);
    const double lum = 0.3 * c.red() + 0.59 * c.green() + 0.11 * c.blue();
    b->setTextShadow(std::nearbyint(lum) <= 128 ? QColor(Qt::white) : QColor(Qt::black));
    b->setForeColor(std::nearbyint(lum) <= 128 ? QColor(Qt::black) : QColor(Qt::white));
    b->setToolTip(m_ctx->Document().IndexNames[size_t(b->Tag() & 255)]);
}

void TMainfrm::refreshColorButtons()
{
    for (TColorButton* b : m_colorButtons)
        if (b)
            paintColorButton(b);
    for (TColorButton* b : m_floatButtons)
        if (b)
            paintColorButton(b);
    if (m_writeColor)
        paintColorButton(m_writeColor);
    if (m_groundColor) {
        m_groundColor->setTag(m_ctx->Document().Index1F);
        paintColorButton(m_groundColor);
    }
}

void TMainfrm::applyMachineTypeToButtons()
{
    const PatternDocument& doc = m_ctx->Document();
    m_colorButtons[3]->setTag(doc.IndexTuck);
    m_colorButtons[4]->setTag(doc.Index1F);
    m_colorButtons[5]->setTag(doc.IndexR1);
    const bool six = doc.MachineType == 6;
    for (int j = 21; j <= 23; ++j)
        m_colorButtons[size_t(j)]->setVisible(!six);
    m_feederPanels[5]->setVisible(!six && m_feederPanels[0]->isVisible());
    m_shell->Settings().MachineType = doc.MachineType;
    refreshColorButtons();
    // Blend and main-shuttle buttons show when their colour is defined.
    for (int k = 0; k < 8; ++k) {
        bool used = false;
        for (uint8_t byte : doc.BlendColorCodes[size_t(k)])
            used = used || byte != 0;
        m_colorButtons[size_t(25 + k)]->setVisible(used);
    }
}

void TMainfrm::colorButtonPressed(TColorButton* b)
{
    const int tag = b->Tag();
    if (m_ctx->Document().DocumentOpen) {
        m_shell->Layers().ChooseLayer(tag, true);
        showColourPanelsFor(m_ctx->Document().EditLayer);
        syncLayerWidgets();
        m_view->update();
    } else {
        m_ctx->SetDrawingColor(tag);
    }
}

void TMainfrm::colorButtonDblClicked(TColorButton* b)
{
    const int index = b->Tag();
    if (index >= 0 && index <= 22) {
        const QColor initial = QColor::fromRgb(m_ctx->Palette().GetRgb(index));
        const auto c = m_ask->chooseColor(initial);
        if (!c)
            return;
        m_ctx->Palette().SetRgb(index, c->rgb());
        if (index <= 20)
            m_ctx->Document().FeederColors[size_t(index)] = c->rgb();
        m_ctx->SetDrawingColor(index);
    } else if (index >= 24 && index <= 31) {
        m_ctx->SetDrawingColor(index);
    }
    m_view->SetNeedRender(true);
    m_view->update();
}

// ---------------------------------------------------------------- layers

void TMainfrm::showColourPanelsFor(int layer)
{
    const bool colours = layer == LayerColors;
    const bool six = m_ctx->Document().MachineType == 6;
    for (size_t f = 0; f < m_feederPanels.size(); ++f)
        m_feederPanels[f]->setVisible(colours && !(six && f == 5));
    m_tuckPanel->setVisible(colours);
    m_blendPanel->setVisible(colours);
    m_shuttlePanel->setVisible(layer == LayerMainShuttle);
    m_layerColorPanel->setVisible(layer != LayerMainShuttle);
    m_groundColor->setVisible(colours);
    m_colorButtons[0]->setVisible(layer == LayerElastic);
    m_colorButtons[1]->setVisible(layer == LayerOverlap);
    m_colorButtons[2]->setVisible(layer == LayerTerry);
    m_colorButtons[24]->setVisible(layer == LayerHeel);
    const bool en = m_shell->English();
    QString label = QStringLiteral("1F");
    if (layer == LayerElastic)
        label = en ? QStringLiteral("Elastic") : QStringLiteral("橡筋");
    else if (layer == LayerOverlap)
        label = en ? QStringLiteral("Overlap") : QStringLiteral("重色");
    else if (layer == LayerTerry)
        label = en ? QStringLiteral("Terry") : QStringLiteral("拉毛");
    else if (layer == LayerHeel)
        label = en ? QStringLiteral("Heel") : QStringLiteral("后跟");
    m_layerLabel->setText(label);
}

void TMainfrm::layerButtonClicked(int tag)
{
    if (!m_ctx->Document().DocumentOpen)
        return;
    m_shell->Layers().ChooseLayer(tag);
    showColourPanelsFor(m_ctx->Document().EditLayer);
    syncLayerWidgets();
    m_view->SetNeedRender(true);
    m_view->update();
}

void TMainfrm::syncLayerWidgets()
{
    const LayerBoxes& boxes = m_shell->Layers().Boxes();
    for (size_t i = 0; i < m_layerBoxes.size(); ++i) {
        QSignalBlocker block(m_layerBoxes[i]);
        m_layerBoxes[i]->setChecked(boxes.checked[i]);
        m_layerBoxes[i]->setEnabled(boxes.enabled[i] && !(i == BoxOverlap && !m_showOverlap->isChecked()));
    }
    {
        QSignalBlocker block(m_allBox);
        m_allBox->setChecked(boxes.all);
    }
    const int pressed = layerButtonOfLayer(m_ctx->Document().EditLayer);
    for (size_t i = 0; i < m_layerButtons.size(); ++i)
        m_layerButtons[i]->setBackColor(int(i) == pressed && m_ctx->Document().DocumentOpen ? QColor(192, 192, 192)
                                                                                             : QColor(Qt::white));
    showColourPanelsFor(m_ctx->Document().EditLayer);
    m_view->SetNeedRender(true);
    m_view->update();
}

void TMainfrm::showLayerButtons()
{
    m_layerButtons[2]->setVisible(m_showOverlap->isChecked());
    m_layerButtons[4]->setVisible(m_showHeel->isChecked());
    m_layerButtons[5]->setVisible(m_showShuttle->isChecked());
    m_shell->Settings().Csshow = m_showOverlap->isChecked();
    m_shell->Settings().Hgshow = m_showHeel->isChecked();
    m_shell->Settings().Zsshow = m_showShuttle->isChecked();
    syncLayerWidgets();
}

// ---------------------------------------------------------------- state

void TMainfrm::UpdateCaption()
{
    setWindowTitle(m_shell->Caption());
    const QStringList& items = m_shell->Recent().items();
    QStringList shown;
    for (int i = 0; i < m_recentCombo->count(); ++i)
        shown << m_recentCombo->itemText(i);
    if (shown != items) {
        QSignalBlocker block(m_recentCombo);
        m_recentCombo->clear();
        m_recentCombo->addItems(items);
        m_recentCombo->setCurrentIndex(m_shell->Recent().selected());
    }
}

void TMainfrm::setStatus(int panel, const QString& text)
{
    if (panel >= 0 && panel < 5)
        m_statusPanels[size_t(panel)]->setText(text);
}

void TMainfrm::updateSelectDependentControls()
{
    auto* select = findChild<QAbstractButton*>(QStringLiteral("TBSelect"));
    const bool selecting = select && select->isChecked();
    m_lineWidth->setVisible(!selecting);
    m_fill->setVisible(!selecting);
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label5")))
        l->setVisible(!selecting);
}

void TMainfrm::documentLoaded()
{
    PatternDocument& doc = m_ctx->Document();
    m_box->DocumentBuilt();
    m_view->SetShowGrid(m_shell->Settings().GridVisible);
    m_ctx->MainColor = QColor::fromRgb(m_ctx->Palette().GetRgb(m_shell->Settings().MainColorIndex));
    m_ctx->SetDrawingColor(doc.Index1F);
    refreshColorButtons();
    // The overview keeps the pattern's proportions, at most 200 pixels wide.
    const int ph = std::max(50, m_panel6->height() - 8);
    if (doc.PatternHeight > 0) {
        const int v = int((qint64(ph) * doc.PatternWidth) / doc.PatternHeight);
        if (v <= 200)
            m_overview->setGeometry(4, 4, std::max(8, v - 8), ph - 8);
        else
            m_overview->setGeometry(4, 4, 192, std::max(8, int(qint64(192) * doc.PatternHeight / doc.PatternWidth)));
    }
    m_rightDock->show();
    {
        QSignalBlocker block(m_fullView);
        m_fullView->setChecked(false);
    }
    // Draw the shrunk pattern without navigating: a hidden pane neither grabs
    // nor moves the pointer.
    {
        QSignalBlocker block(m_overview);
        const bool visible = m_overview->isVisibleTo(m_panel6);
        m_overview->hide();
        m_overview->StartNavigation();
        m_overview->EndNavigation();
        m_overview->setVisible(visible);
    }
    m_recentCombo->clear();
    m_recentCombo->addItems(m_shell->Recent().items());
    m_recentCombo->setCurrentIndex(m_shell->Recent().selected());
    setUndoActions(m_ctx->Undo().CanUndo(), m_ctx->Undo().CanRedo());
    // The hand button is shown pressed, so the hand tool must be the one
    // that gets the next press (the previous tool would draw or add rows).
    selectHandTool();
    m_view->SetNeedRender(true);
    m_view->update();
}

void TMainfrm::settingsApplied()
{
    m_gridOn->setChecked(m_shell->Settings().GridVisible);
    m_ctx->MainColor = QColor::fromRgb(m_ctx->Palette().GetRgb(m_shell->Settings().MainColorIndex));
    m_box->UpdateScrollRanges();
    // A resize took an undo snapshot.
    setUndoActions(m_ctx->Undo().CanUndo(), m_ctx->Undo().CanRedo());
    m_view->SetNeedRender(true);
    m_view->update();
}

void TMainfrm::zoomStep(bool in)
{
    if (in)
        m_box->ZoomIn();
    else
        m_box->ZoomOut();
}

void TMainfrm::escapePressed()
{
    m_shell->CancelTool();
    m_ctx->Tools().SetCurrentTool(ToolNone);
    selectHandTool();
    m_view->SetCanvasCursor(0);
    m_view->update();
}

void TMainfrm::selectHandTool()
{
    if (m_ctx->Document().DocumentOpen) {
        RunToolCommand(*m_ctx, ToolCommand::TBMove);   // as a click on the hand button
    } else {
        // Without a pattern the command would only say so.
        m_ctx->Tools().SetCurrentTool(ToolNone);
        m_ctx->CanvasMode = cmHand;
        if (auto* hand = findChild<QAbstractButton*>(QStringLiteral("TBMove")))
            hand->setChecked(true);
    }
    m_rowDirection->hide();
    m_singleLayer->hide();
    updateSelectDependentControls();
}

void TMainfrm::setUndoActions(bool canUndo, bool canRedo)
{
    // The menu entries and the bar buttons are separate actions.
    m_acUndo->setEnabled(canUndo);
    m_acRedo->setEnabled(canRedo);
    findChild<QAction*>(QStringLiteral("TBUndo"))->setEnabled(canUndo);
    findChild<QAction*>(QStringLiteral("TBRedu"))->setEnabled(canRedo);
}

bool TMainfrm::OpenFromCommandLine(const QString& path)
{
    if (!m_startupOk)
        return false;
    return m_shell->OpenFile(QFileInfo(path).absoluteFilePath());
}

// ---------------------------------------------------------------- dialogs

std::optional<PaintDialogs::NewPattern> TMainfrm::askNewPattern(const NewPattern& preset)
{
    TfrmSetWH dlg(m_shell->English(), this);
    dlg.setValues(preset.width, preset.height, preset.machineType);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return NewPattern{dlg.patternWidth(), dlg.patternHeight(), dlg.machineType()};
}

std::optional<ParaSetValues> TMainfrm::askParaSet(const ParaSetValues& preset)
{
    TParaSet dlg(m_shell->English(), *m_ask, this);
    dlg.setValues(preset);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.values();
}

std::optional<int> TMainfrm::askMachineType(int current)
{
    Tfrmjxchoose dlg(m_shell->English(), this);
    dlg.setMachineType(current);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.machineType();
}

// ---------------------------------------------------------------- events

void TMainfrm::closeEvent(QCloseEvent* e)
{
    if (!m_startupOk) {
        e->accept();
        return;
    }
    if (!m_shell->CloseQuery()) {
        e->ignore();
        return;
    }
    m_shell->Settings().GridVisible = m_gridOn->isChecked();
    m_shell->WriteBackConfig();
    e->accept();
}

void TMainfrm::wheelEvent(QWheelEvent* e)
{
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0)
        m_box->WheelScroll(-steps);
    e->accept();
}

bool TMainfrm::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || !m_startupOk || !obj->isWidgetType())
        return QMainWindow::eventFilter(obj, e);
    // Keys belong to the editor only inside its own window, while no dialog
    // is open and no text or number field is being typed into.
    auto* target = static_cast<QWidget*>(obj);
    if (target->window() != this || QApplication::activeModalWidget())
        return QMainWindow::eventFilter(obj, e);
    if (qobject_cast<QLineEdit*>(target) || qobject_cast<QAbstractSpinBox*>(target)
        || qobject_cast<QComboBox*>(target))
        return QMainWindow::eventFilter(obj, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // An unused key travels on to the parents: look at it only once.
    if (k == m_lastKey && k->timestamp() == m_lastKeyTime && m_lastKeyTarget && target != m_lastKeyTarget
        && target->isAncestorOf(m_lastKeyTarget))
        return QMainWindow::eventFilter(obj, e);
    m_lastKey = k;
    m_lastKeyTime = k->timestamp();
    m_lastKeyTarget = target;

    switch (k->key()) {
    case Qt::Key_Escape:
        escapePressed();
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomStep(true);
        return true;
    case Qt::Key_Minus:
        zoomStep(false);
        return true;
    default:
        break;
    }
    if (m_ctx->Document().DocumentOpen && target != m_view && m_view->DispatchKey(k->key(), k->modifiers()))
        return true;
    return QMainWindow::eventFilter(obj, e);
}
