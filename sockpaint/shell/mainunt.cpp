#include "mainunt.h"
#include "AutoMapDialog.h"

#include "untAbout.h"

#include "ColorBar.h"
#include "KnittedViewDock.h"
#include "LayerPanel.h"
#include "RegionActions.h"
#include "KnittingActions.h"
#include "MotifPanel.h"
#include "SelectOptionsPanel.h"
#include "ShellDocumentPrompts.h"
#include "StatusPanels.h"
#include "ToolBoxPanel.h"
#include "ToolIcons.h"
#include "untParaSet.h"
#include "untSetWH.h"

#include "common/AppPaths.h"
#include "common/FileNames.h"
#include "common/widgets/ColorButton.h"
#include "common/widgets/ObjectTranslate.h"
#include "sockpaint/canvas/tools/ColorMenu.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/tools/untToolClass.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/canvas/widgets/OverviewPane.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/canvas/widgets/ZoomScrollBox.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/untColorMan.h"
#include "sockpaint/knitting/untLayers.h"
#include "sockpaint/knitting/widgets/untColorsSetting.h"
#include "sockpaint/knitting/widgets/untLayerDialogs.h"
#include "sockpaint/knitting/widgets/untjxchoose.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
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

#include <algorithm>
#include <QAbstractSpinBox>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

TMainfrm::TMainfrm(const QString& appPath, Prompts* prompts, QWidget* parent)
    : QMainWindow(parent), m_appPath(appPath.isEmpty() ? AppPaths::appPath() : appPath), m_qtPrompts(this),
      m_ask(prompts ? prompts : &m_qtPrompts)
{
    setObjectName(QStringLiteral("Mainfrm"));
    m_ctx = MakePaintContext(m_ask, m_appPath);
    // The editor's own dialog forms only when it talks to a person.
    if (!prompts)
        m_documentPrompts = std::make_unique<TShellDocumentPrompts>(*m_ask, this);
    m_shell = std::make_unique<PaintShell>(*m_ctx, *m_ask, static_cast<PaintDialogs&>(*this), m_appPath,
                                           m_documentPrompts.get());
    m_knit = std::make_unique<KnitCommands>(*m_shell, static_cast<KnitDialogs&>(*this));
    m_autoMap = std::make_unique<AutoMapCommand>(
        *m_shell, *m_knit,
        [this](const AutoMapRequest& request) {
            TAutoMapDialog dlg(request, this);
            dlg.exec();
            return AutoMapChoice{dlg.Outcome(), dlg.Options()};
        },
        !prompts);
    if (auto* shellPrompts = dynamic_cast<TShellDocumentPrompts*>(m_documentPrompts.get()))
        shellPrompts->PaletteColor = [this](int i) { return m_ctx->Palette().GetRgb(i & 255); };

    // Configuration and language first: every caption below depends on it.
    m_shell->LoadConfig();
    const bool en = m_shell->English();
    m_qtPrompts.setEnglish(en);
    // Qt's own dialogs (files, colours, fonts) in the interface language too.
    if (m_ask == &m_qtPrompts)
        QtPrompts::installQtTranslations(en);
    setWindowTitle(m_shell->Caption());

    buildActions();
    buildKnitActions();
    for (QAction* a : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (!a->objectName().isEmpty())
            a->setIcon(ToolIcon(a->objectName()));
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
    m_colorBar = new ColorBar(*m_ctx, en, central);
    // On a narrow screen the colour bar scrolls sideways instead of making
    // the window wider than the screen.
    m_colorScroll = new QScrollArea(central);
    m_colorScroll->setObjectName(QStringLiteral("ColorBarScroll"));
    m_colorScroll->setFrameShape(QFrame::NoFrame);
    m_colorScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_colorScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_colorScroll->setWidgetResizable(true);
    m_colorScroll->setWidget(m_colorBar);
    m_colorScroll->installEventFilter(this);
    m_colorBar->installEventFilter(this);
    cl->addWidget(m_colorScroll, 0);
    fitColorBar();
    setCentralWidget(central);

    auto* left = new QDockWidget(en ? QStringLiteral("Tools") : QStringLiteral("工具箱"), this);
    left->setObjectName(QStringLiteral("dxDockPanel1"));
    left->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* leftBody = new QWidget(left);
    auto* ll = new QVBoxLayout(leftBody);
    ll->setContentsMargins(4, 4, 4, 4);
    m_toolBox = new ToolBoxPanel(*m_ctx, en, leftBody);
    ll->addWidget(m_toolBox);
    m_selectOptions = new SelectOptionsPanel(*m_ctx, en, leftBody);
    ll->addWidget(m_selectOptions);
    m_layerPanel = new LayerPanel(en, leftBody);
    ll->addWidget(m_layerPanel);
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
    m_overview->setToolTip(TOverviewPane::HelpText(en));
    m_overview->setGeometry(4, 4, 200, 400);
    m_motifPanel = new MotifPanel(en, m_panel6);
    m_motifPanel->hide();
    m_motifPanel->installEventFilter(this);
    m_panel6->installEventFilter(this);
    m_rightDock->setWidget(m_panel6);
    addDockWidget(Qt::RightDockWidgetArea, m_rightDock);

    m_status = std::make_unique<StatusPanels>(statusBar());
    m_region = new RegionActions(*this, *m_ctx, *m_ask, en, m_selectOptions);
    if (auto* edit = findChild<QMenu*>(QStringLiteral("dxBarSubItem2")))
        m_region->AddToEditMenu(edit);
    addToolBarBreak();
    addToolBar(m_region->MakeToolBar());
    m_knitting = new KnittingActions(*this, *m_ctx, *m_ask, en);
    if (auto* knit = findChild<QMenu*>(QStringLiteral("dxBarSubItemKnit")))
        m_knitting->AddToMenu(knit);
    // The knitting bars get a row of their own: beside the others they pushed
    // most of the standard and region commands behind the overflow arrows.
    addToolBarBreak();
    if (auto* knit = findChild<QToolBar*>(QStringLiteral("dxBarManager1BarKnit")))
        addToolBar(knit);
    addToolBar(m_knitting->MakeToolBar());
    m_knitting->SetMotifPanel(m_motifPanel);
    AddKnittedViewDock(*this, *m_ctx, *m_view, *m_box, m_shell->Config(), *m_ask, en);
    buildColorDock();
    m_colorDock->hide();
    buildColorMenu();
    applyTranslations();

    // Cursors, then the folders the editor cannot work without.
    loadCursors();
    if (!m_shell->CreateFolders())
        return;
    m_knitting->SetLibraryFolder(AppPaths::join(m_shell->Folders().WeavePath, QStringLiteral("Pattern")));

    m_view->SetContext(m_ctx.get());
    m_box->BindZoomCombo(m_zoomCombo);
    m_view->SetGridColorChoice(m_shell->Settings().GridColorChoice);
    m_gridOn->setChecked(m_shell->Settings().GridVisible);
    if (auto* a = m_gridColorGroup->actions().value(m_shell->Settings().GridColorChoice))
        a->setChecked(true);
    m_shell->InitDocumentState();
    applyMachineTypeToButtons();

    // Palette changes reach the buttons and the view at once.
    connect(&m_ctx->Palette(), &TPaletteManager::changed, this, [this] {
        refreshColorButtons();
        m_view->SetNeedRender(true);
        m_view->update();
    });

    // Context and view signals.
    connect(m_ctx.get(), &PaintContext::drawingColorChanged, this, [this](int index) {
        m_toolBox->WriteColor()->setTag(index);
        paintColorButton(m_toolBox->WriteColor());
        m_toolBox->WriteColorName()->setText(m_ctx->Document().IndexNames[size_t(index & 255)]);
        m_colorBar->MarkDrawingColor(index);
    });
    connect(m_ctx.get(), &PaintContext::toolCommandChanged, this, [this](int command) {
        m_toolBox->ShowCommand(command);
        showToolStatus(command);
        updateSelectDependentControls();
        // A tool switch resets the protected colours.
        m_colorBar->RefreshMarks();
    });
    connect(m_ctx.get(), &PaintContext::helpTextChanged, this, [this](const QString& t) { setStatus(4, t); });
    connect(m_ctx.get(), &PaintContext::undoStateChanged, this, &TMainfrm::setUndoActions);
    connect(m_ctx.get(), &PaintContext::layerButtonRequested, this,
            [this](int layer) { layerButtonClicked(LayerPanel::LayerTags[size_t(LayerPanel::ButtonOfLayer(layer))]); });
    connect(&m_ctx->Document(), &PatternDocument::modifiedChanged, this, &TMainfrm::UpdateCaption);
    connect(m_ctx.get(), &PaintContext::rowToolShown, m_toolBox, &ToolBoxPanel::ShowRowToolOptions);

    // Panel signals.
    connect(m_region, &RegionActions::changed, this, [this] {
        m_colorBar->RefreshMarks();
        m_view->update();
    });
    connect(m_knitting, &KnittingActions::statusText, this, &TMainfrm::setStatus);
    connect(m_knitting, &KnittingActions::changed, this, [this] {
        updateSelectDependentControls();
        m_view->SetNeedRender(true);
        m_view->update();
    });
    connect(m_selectOptions, &SelectOptionsPanel::transparentChanged, this, [this] { m_colorBar->RefreshMarks(); });
    connect(m_ctx.get(), &PaintContext::chosenColorsChanged, this, &TMainfrm::rebuildFloatColors);
    connect(m_ctx.get(), &PaintContext::colorPanelHidden, this, [this] { m_colorDock->hide(); });
    connect(m_toolBox, &ToolBoxPanel::commandClicked, this, [this](ToolCommand c) {
        if (ToolDescriptorOf(c).ownCommand) {
            // The text goes through the selection tool and its dialog.
            m_region->TextCommand();
            if (!m_ctx->DocumentOpen())
                selectHandTool();
            updateSelectDependentControls();
            m_view->update();
            return;
        }
        if (!RunToolCommand(*m_ctx, c))
            selectHandTool();
        updateSelectDependentControls();
        m_view->update();
    });
    connect(m_layerPanel, &LayerPanel::layerButtonClicked, this, &TMainfrm::layerButtonClicked);
    connect(m_layerPanel, &LayerPanel::boxClicked, this, [this](int box, bool on) {
        m_shell->Layers().SetBox(box, on);
        syncLayerWidgets();
    });
    connect(m_layerPanel, &LayerPanel::allClicked, this, [this](bool on) {
        m_shell->Layers().SetAll(on);
        syncLayerWidgets();
    });
    connect(m_colorBar, &ColorBar::colorPressed, this, &TMainfrm::colorButtonPressed);
    connect(m_colorBar, &ColorBar::colorDoubleClicked, this, &TMainfrm::colorButtonDblClicked);
    connect(m_colorBar, &ColorBar::colorMenuRequested, this, &TMainfrm::colorButtonMenu);
    connect(m_view, &TZoomImage::statusTextChanged, this, &TMainfrm::setStatus);

    // Shell signals.
    connect(m_shell.get(), &PaintShell::captionChanged, this, &TMainfrm::UpdateCaption);
    connect(m_shell.get(), &PaintShell::recentChanged, this, &TMainfrm::refreshRecentCombo);
    // Undo and redo can restore another size or name: the title follows.
    connect(m_ctx.get(), &PaintContext::undoStateChanged, this, &TMainfrm::UpdateCaption);
    connect(m_shell.get(), &PaintShell::documentLoaded, this, &TMainfrm::documentLoaded);
    connect(m_shell.get(), &PaintShell::layerChanged, this, &TMainfrm::syncLayerWidgets);
    connect(m_shell.get(), &PaintShell::machineTypeChanged, this, &TMainfrm::applyMachineTypeToButtons);
    connect(m_shell.get(), &PaintShell::settingsApplied, this, &TMainfrm::settingsApplied);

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
    refreshRecentCombo();
    // As large as the design asks, but never larger than the screen: on a
    // 1024 x 768 desktop every edge stays in reach.
    QSize size(1280, 860);
    if (QScreen* sc = screen()) {
        const QRect avail = sc->availableGeometry();
        size = size.boundedTo(avail.size());
    }
    resize(size);
    fitToolBars();

    qApp->installEventFilter(this);
    m_startupOk = true;
}

TMainfrm::~TMainfrm()
{
    qApp->removeEventFilter(this);
    for (QObject* o : {static_cast<QObject*>(m_colorScroll), static_cast<QObject*>(m_colorBar),
                       static_cast<QObject*>(m_panel6)})
        if (o)
            o->removeEventFilter(this);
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
        TAboutBox about(m_shell->English(), &m_translations, this);
        about.exec();
    });
    connect(makeAction("acLinking", QStringLiteral("链条配置")), &QAction::triggered, this, [this] {
        m_shell->CommitTool();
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
    // The keys other editors use for redo answer too.
    m_acRedo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+R")), QKeySequence(QStringLiteral("Ctrl+Y")),
                            QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    connect(m_acUndo, &QAction::triggered, this, [this] {
        m_knit->EndPreview();
        UndoCommand(*m_ctx);
        applyMachineTypeToButtons();
        m_view->update();
    });
    connect(m_acRedo, &QAction::triggered, this, [this] {
        m_knit->EndPreview();
        RedoCommand(*m_ctx);
        applyMachineTypeToButtons();
        m_view->update();
    });
    connect(makeAction("TBUndo", QStringLiteral("撤消")), &QAction::triggered, m_acUndo, &QAction::trigger);
    connect(makeAction("TBRedu", QStringLiteral("重做")), &QAction::triggered, m_acRedo, &QAction::trigger);

    // Zoom: F6 in, F5 out, on the menu entries; the bar buttons share them.
    connect(makeAction("dxBarButton8", QStringLiteral("放大(&U)"), QKeySequence(Qt::Key_F6)), &QAction::triggered,
            this, [this] { zoomStep(true); });
    connect(makeAction("dxBarButton9", QStringLiteral("缩小(&D)"), QKeySequence(Qt::Key_F5)), &QAction::triggered,
            this, [this] { zoomStep(false); });
    connect(makeAction("TBZoomIn", QStringLiteral("放大")), &QAction::triggered, this, [this] { zoomStep(true); });
    connect(makeAction("TBZoomOut", QStringLiteral("缩小")), &QAction::triggered, this, [this] { zoomStep(false); });

    // The largest zoom that shows the whole width of the pattern.
    connect(makeAction("acZoomFit", QStringLiteral("适合宽度"), QKeySequence(QStringLiteral("Ctrl+0"))),
            &QAction::triggered, this, [this] {
                if (m_ctx->Document().DocumentOpen)
                    m_box->ZoomToFit();
            });

    m_fullView = makeAction("TFView", QStringLiteral("全图"));
    m_fullView->setCheckable(true);
    connect(m_fullView, &QAction::toggled, this, [this](bool down) {
        m_shell->CommitTool();
        if (!m_ctx->Document().DocumentOpen) {
            QSignalBlocker block(m_fullView);
            m_fullView->setChecked(false);
            m_ask->message(PaintText(PaintMsg::CaptionInformation, m_shell->English()),
                              PaintText(PaintMsg::OpenOrCreateFirst, m_shell->English()));
            return;
        }
        m_rightDock->setVisible(!down);
        if (!down)
            m_overview->Refresh();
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
    view->addAction(act("acZoomFit"));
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
    // "颜料盒": the heel settings, as "后跟设置" opens them.
    QAction* paintBox = makeAction("Colortool1", QStringLiteral("颜料盒"));
    connect(paintBox, &QAction::triggered, act("Colortool"), &QAction::trigger);
    view->addAction(paintBox);
    view->addSeparator();
    view->addAction(act("acSetting"));

    QMenu* tools = menuBar()->addMenu(en ? QStringLiteral("&Tools") : QStringLiteral("工具(&T)"));
    tools->setObjectName(QStringLiteral("dxBarSubItem4"));
    tools->addAction(act("dxBarButton67"));
    tools->addAction(act("acLinking"));

    QMenu* knit = menuBar()->addMenu(en ? QStringLiteral("&Knitting") : QStringLiteral("编织(&K)"));
    knit->setObjectName(QStringLiteral("dxBarSubItemKnit"));
    for (const char* n : {"TBColorcount", "btnAutoMap", "dxBarButton68", "Button1", "btncoloryz", "btncolor", "dxBarButton80"})
        knit->addAction(act(n));
    knit->addSeparator();
    for (const char* n : {"btnbresh", "Txjshow", "btnview", "btnlamao", "btnrese"})
        knit->addAction(act(n));
    knit->addSeparator();
    for (const char* n : {"dxBarButton18", "btnmulcolor", "Colortool"})
        knit->addAction(act(n));

    QMenu* help = menuBar()->addMenu(en ? QStringLiteral("&Help") : QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("dxBarSubItem5"));
    help->addAction(act("acAbout"));
}

void TMainfrm::buildToolBars()
{
    auto act = [this](const char* n) { return findChild<QAction*>(QString::fromLatin1(n)); };
    QToolBar* bar = addToolBar(QStringLiteral("标准"));
    bar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(20, 20));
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
    bar->addAction(act("acZoomFit"));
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
        refreshRecentCombo();
    });
    bar->addAction(act("tbExit"));

    QToolBar* knit = addToolBar(QStringLiteral("编织"));
    knit->setObjectName(QStringLiteral("dxBarManager1BarKnit"));
    knit->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char* n : {"TBColorcount", "dxBarButton80", "btnbresh", "Txjshow", "btnview", "btnlamao", "btnrese",
                          "dxBarButton18", "btnmulcolor", "Colortool"})
        knit->addAction(act(n));
}

void TMainfrm::buildColorDock()
{
    m_colorDock = new QDockWidget(m_shell->English() ? QStringLiteral("Color") : QStringLiteral("颜色"), this);
    m_colorDock->setObjectName(QStringLiteral("dxDockPanelColor"));
    // Floats when it is first shown (by the selection colour choice).
    auto* body = new QWidget(m_colorDock);
    body->setObjectName(QStringLiteral("FloatColorBody"));
    body->setFixedSize(32 + 3, 26);
    for (int i = 0; i < 16; ++i) {
        auto* b = new TColorButton(body);
        b->setObjectName(QStringLiteral("FloatColor") + QString::number(i));
        b->setGeometry(2 + 32 * i, 2, 30, 20);
        b->setFocusPolicy(Qt::NoFocus);
        m_floatButtons[size_t(i)] = b;
        // A click takes the colour out of the paste's choice ("×") or back in.
        connect(b, &QPushButton::pressed, this, [this, i] { m_ctx->ToggleChosenColor(i); });
    }
    m_colorDock->setWidget(body);
    addDockWidget(Qt::BottomDockWidgetArea, m_colorDock);
}

void TMainfrm::applyTranslations()
{
    if (!m_shell->English())
        return;
    // A missing or unreadable file leaves the design captions (Chinese).
    m_translations.load(AppPaths::shippedFile(QStringLiteral("englanguage.ini")));
    ObjectTranslate::applyPaintWindow(this, m_translations);
    // Nothing the design shows comes near this; a longer caption is cut.
    ObjectTranslate::fitLongCaptions(this, 240);
}

void TMainfrm::rebuildFloatColors()
{
    const std::vector<int>& colors = m_ctx->ChosenColorList();
    for (int i = 0; i < int(m_floatButtons.size()); ++i) {
        TColorButton* b = m_floatButtons[size_t(i)];
        if (i >= int(colors.size())) {
            b->hide();
            continue;
        }
        const bool excluded = colors[size_t(i)] == 255;
        // An excluded colour keeps its face so the user sees which one it was.
        if (!excluded)
            b->setTag(colors[size_t(i)]);
        paintColorButton(b);
        b->setText(excluded ? QStringLiteral("×") : QString());
        b->show();
    }
    // As wide as its buttons, not as wide as sixteen (but wide enough for its title).
    const int shown = std::clamp(int(colors.size()), 1, int(m_floatButtons.size()));
    if (QWidget* body = m_colorDock->widget())
        body->setFixedSize(std::max(2 + 32 * shown + 1, fontMetrics().horizontalAdvance(m_colorDock->windowTitle()) + 64), 26);
    if (!colors.empty() && m_colorDock->isHidden()) {
        m_colorDock->setFloating(true);
        m_colorDock->show();
        m_colorDock->adjustSize();
        // Beside the canvas, at its top right corner: not over the menu bar or
        // the screen's corner, and away from where the selection usually is.
        const QPoint corner = m_view->mapToGlobal(QPoint(m_view->width(), 0));
        m_colorDock->move(corner.x() - m_colorDock->width() - 8, corner.y() + 8);
    } else if (m_colorDock->isFloating()) {
        m_colorDock->adjustSize();
    }
}

void TMainfrm::loadCursors()
{
    // The cursor files ship beside the program, whatever the working folder.
    QString folder = AppPaths::shippedFile(QStringLiteral("Cursors"));
    if (!QFileInfo(folder).isDir())
        folder = AppPaths::shippedFile(QStringLiteral("cursors"));
    QStringList missing;
    for (const CanvasCursorFile& f : CanvasCursorFiles())
        if (!QFileInfo::exists(QDir(folder).filePath(CursorFileName(f.id))))
            missing << QString::fromLatin1(f.name);
    if (!missing.isEmpty())
        m_ask->message(PaintText(PaintMsg::CaptionError, false), PaintText(PaintMsg::ResourceLoadError, false),
                       Prompts::Icon::Error);
    m_view->LoadCursors(folder);
}

// ---------------------------------------------------------------- colours

void TMainfrm::paintColorButton(TColorButton* b)
{
    m_colorBar->PaintButton(b);
}

void TMainfrm::refreshColorButtons()
{
    m_colorBar->RefreshButtons();
    for (TColorButton* b : m_floatButtons)
        if (b)
            paintColorButton(b);
    paintColorButton(m_toolBox->WriteColor());
}

void TMainfrm::applyMachineTypeToButtons()
{
    m_colorBar->ApplyMachineType();
    m_shell->Settings().MachineType = m_ctx->Document().MachineType;
    refreshColorButtons();
    m_colorBar->MarkDrawingColor(m_ctx->DrawingColor());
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
            m_ctx->Document().SetFeederColor(index, c->rgb());
        m_ctx->SetDrawingColor(index);
    } else if (index >= 24 && index <= 31) {
        m_knit->BlendExecute();
        m_ctx->SetDrawingColor(index);
    }
    m_view->SetNeedRender(true);
    m_view->update();
}

void TMainfrm::buildColorMenu()
{
    m_pmColor = new QMenu(this);
    m_pmColor->setObjectName(QStringLiteral("PMColor"));
    struct Entry {
        const char* name;
        const char* caption;
        int item;   // ColorMenuItem, -1 for "更改颜色号"
        bool checkable;
    };
    static const Entry entries[] = {
        {"SetProtectColor", "保护色", int(ColorMenuItem::SetProtectColor), true},
        {"SetTransColor", "透明色", int(ColorMenuItem::SetTransColor), true},
        {"ProtectColors", "保护除此之外的所有颜色", int(ColorMenuItem::ProtectColors), false},
        {"TransColors", "透明除此之外的所有颜色", int(ColorMenuItem::TransColors), false},
        {"ClearProtectColors", "清除所有保护色", int(ColorMenuItem::ClearProtectColors), false},
        {"ClearTransColors", "清除所有透明色", int(ColorMenuItem::ClearTransColors), false},
        {"ChangeColorIndex", "更改颜色号", -1, false},
    };
    for (const Entry& e : entries) {
        QAction* a = m_pmColor->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        a->setCheckable(e.checkable);
        if (e.item < 0) {
            connect(a, &QAction::triggered, this, [this] { ChangeColorIndexExecute(m_pmColorIndex); });
            continue;
        }
        const auto item = ColorMenuItem(e.item);
        connect(a, &QAction::triggered, this, [this, a, item] {
            // The toggles read the mark the entry showed when the menu opened
            // (triggering has flipped it already).
            const bool shownChecked = a->isCheckable() ? !a->isChecked() : false;
            RunColorMenuItem(m_ctx->Colors(), item, m_pmColorIndex, shownChecked);
            m_colorBar->RefreshMarks();
        });
    }
}

void TMainfrm::colorButtonMenu(TColorButton* b, const QPoint& globalPos)
{
    m_pmColorIndex = b->Tag() & 255;
    m_pmColorButton = b;
    const TColorManager& colors = m_ctx->Colors();
    auto item = [this](const char* n) { return m_pmColor->findChild<QAction*>(QString::fromLatin1(n)); };
    // The toggles show whether this colour is in its set now.
    item("SetProtectColor")->setChecked(colors.IsProtected(uint8_t(m_pmColorIndex)));
    item("SetTransColor")->setChecked(colors.IsTransparent(uint8_t(m_pmColorIndex)));
    item("ClearProtectColors")->setEnabled(colors.ProtectedCount() != 0);
    item("ClearTransColors")->setEnabled(colors.TransparentCount() != 0);
    m_pmColor->popup(globalPos);
}

void TMainfrm::ChangeColorIndexExecute(int index)
{
    (void)index;
    TColorButton* b = m_pmColorButton;
    const auto v = m_knit->ChangeColorIndexExecute();
    if (!v || !b)
        return;
    // The button now stands for the new index; the picture is not touched.
    b->setTag(*v);
    paintColorButton(b);
    m_colorBar->RefreshMarks();
}

// ---------------------------------------------------------------- layers

void TMainfrm::showColourPanelsFor(int layer)
{
    m_colorBar->ShowPanelsFor(layer);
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
    for (int i = 0; i < LayerPanel::BoxCount; ++i) {
        QCheckBox* box = m_layerPanel->Box(i);
        QSignalBlocker block(box);
        box->setChecked(boxes.checked[size_t(i)]);
        box->setEnabled(boxes.enabled[size_t(i)] && !(i == BoxOverlap && !m_showOverlap->isChecked()));
    }
    {
        QSignalBlocker block(m_layerPanel->AllBox());
        m_layerPanel->AllBox()->setChecked(boxes.all);
    }
    const int pressed = LayerPanel::ButtonOfLayer(m_ctx->Document().EditLayer);
    for (int i = 0; i < LayerPanel::ButtonCount; ++i)
        m_layerPanel->Button(i)->setBackColor(i == pressed && m_ctx->Document().DocumentOpen ? QColor(192, 192, 192)
                                                                                             : QColor(Qt::white));
    showColourPanelsFor(m_ctx->Document().EditLayer);
    m_view->SetNeedRender(true);
    m_view->update();
}

void TMainfrm::showLayerButtons()
{
    m_layerPanel->Button(2)->setVisible(m_showOverlap->isChecked());
    m_layerPanel->Button(4)->setVisible(m_showHeel->isChecked());
    m_layerPanel->Button(5)->setVisible(m_showShuttle->isChecked());
    m_shell->Settings().Csshow = m_showOverlap->isChecked();
    m_shell->Settings().Hgshow = m_showHeel->isChecked();
    m_shell->Settings().Zsshow = m_showShuttle->isChecked();
    syncLayerWidgets();
}

// ---------------------------------------------------------------- state

void TMainfrm::UpdateCaption()
{
    setWindowTitle(m_shell->WindowTitle());
}

void TMainfrm::refreshRecentCombo()
{
    // Always the list as it is, with the open file's entry current (none for
    // a new pattern), so the box never names another file than the open one.
    QSignalBlocker block(m_recentCombo);
    m_recentCombo->clear();
    m_recentCombo->addItems(m_shell->Recent().items());
    m_recentCombo->setCurrentIndex(m_shell->Recent().selected());
}

void TMainfrm::setStatus(int panel, const QString& text)
{
    m_status->SetText(panel, text);
}

void TMainfrm::updateSelectDependentControls()
{
    m_toolBox->UpdateSelectDependentControls();
    if (m_region) {
        auto* select = findChild<QAbstractButton*>(QStringLiteral("TBSelect"));
        m_region->FollowSelectButton(select && select->isChecked());
    }
}

void TMainfrm::documentLoaded()
{
    PatternDocument& doc = m_ctx->Document();
    m_box->DocumentBuilt();
    m_view->SetShowGrid(m_shell->Settings().GridVisible);
    m_ctx->MainColor = QColor::fromRgb(m_ctx->Palette().GetRgb(m_shell->Settings().MainColorIndex));
    m_ctx->SetDrawingColor(doc.Index1F);
    refreshColorButtons();
    placeOverview();
    m_rightDock->show();
    {
        QSignalBlocker block(m_fullView);
        m_fullView->setChecked(false);
    }
    m_overview->Refresh();
    refreshRecentCombo();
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
    m_view->SetCanvasCursor(crArrow);
    // Nothing is being drawn any more: no size, no instructions left over.
    setStatus(1, QString());
    setStatus(4, QString());
    m_view->update();
}

void TMainfrm::showToolStatus(int command)
{
    // The help panel describes the tool now current (its name when it has
    // no instructions); the size panel belongs to the next shape.
    setStatus(1, QString());
    // The pattern tool's commands (-1) are not in the tool table: they set their own texts.
    if (command < 0)
        return;
    const ToolCommand c = ToolCommand(command);
    QString help = ToolHelpText(c, m_shell->English());
    if (help.isEmpty())
        if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(ToolDescriptorOf(c).objectName)))
            help = b->text();
    setStatus(4, help);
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
    m_toolBox->ShowRowToolOptions(false);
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

TColorButton* TMainfrm::ColorButton(int j) const
{
    return m_colorBar->Button(j);
}

bool TMainfrm::OpenFromCommandLine(const QString& path)
{
    if (!m_startupOk)
        return false;
    return m_shell->OpenFile(FileNames::absolute(path));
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

// ---------------------------------------------------------------- knitting

void TMainfrm::buildKnitActions()
{
    KnitCommands& k = *m_knit;
    auto repaint = [this] {
        m_view->SetNeedRender(true);
        m_view->update();
    };
    connect(makeAction("TBColorcount", QStringLiteral("颜色配置")), &QAction::triggered, this, [&k, repaint] {
        k.TBColorcountExecute();
        repaint();
    });
    connect(makeAction("btnAutoMap", QStringLiteral("自动配色")),
            &QAction::triggered, this, [this] { m_autoMap->Execute(); });
    connect(m_autoMap.get(), &AutoMapCommand::changed, this, repaint);
    connect(makeAction("dxBarButton68", QStringLiteral("颜色显示")), &QAction::triggered, this,
            [&k] { k.ColorDisplayExecute(); });
    connect(makeAction("btncoloryz", QStringLiteral("配色保存")), &QAction::triggered, this,
            [&k] { k.SaveFeederColoursExecute(); });
    connect(makeAction("btncolor", QStringLiteral("重置配色")), &QAction::triggered, this, [&k, repaint] {
        k.ResetFeederColoursExecute();
        repaint();
    });
    connect(makeAction("Button1", QStringLiteral("颜色使用")), &QAction::triggered, this, [&k, repaint] {
        k.ColourUsageExecute();
        repaint();
    });
    connect(makeAction("dxBarButton80", QStringLiteral("互换")), &QAction::triggered, this, [this, &k, repaint] {
        // The hand tool first: choosing it shows its own help, which would
        // replace the exchange's status text.
        selectHandTool();
        k.ExchangeExecute();
        repaint();
    });
    connect(makeAction("btnbresh", QStringLiteral("刷新")), &QAction::triggered, this, [&k, repaint] {
        k.RefreshExecute();
        repaint();
    });
    m_layerViewAction = makeAction("Txjshow", QStringLiteral("图层"));
    m_layerViewAction->setCheckable(true);
    connect(m_layerViewAction, &QAction::triggered, this, [this, &k, repaint](bool down) {
        if (k.LayerViewExecute(down)) {
            if (m_zoomCombo->count() > 9)
                m_zoomCombo->setCurrentIndex(9);   // "10x1": the marks need room
        }
        repaint();
    });
    m_previewAction = makeAction("btnview", QStringLiteral("预览"));
    m_previewAction->setCheckable(true);
    connect(m_previewAction, &QAction::triggered, this, [this, &k, repaint](bool down) {
        if (down)
            selectHandTool();
        k.PreviewExecute(down);
        repaint();
    });
    connect(makeAction("btnlamao", QStringLiteral("拉毛")), &QAction::triggered, this, [&k, repaint] {
        k.MarkByColourExecute(true);
        repaint();
    });
    connect(makeAction("btnrese", QStringLiteral("重色")), &QAction::triggered, this, [&k, repaint] {
        k.MarkByColourExecute(false);
        repaint();
    });
    connect(makeAction("dxBarButton18", QStringLiteral("主梭色")), &QAction::triggered, this,
            [&k] { k.MainShuttleExecute(); });
    connect(makeAction("btnmulcolor", QStringLiteral("混合色")), &QAction::triggered, this,
            [&k] { k.BlendExecute(); });
    connect(makeAction("Colortool", QStringLiteral("后跟设置")), &QAction::triggered, this,
            [&k] { k.HeelExecute(); });

    connect(&k, &KnitCommands::layersChanged, this, [this] { syncLayerWidgets(); });
    connect(&k, &KnitCommands::namedColoursChanged, this, [this, repaint] {
        applyMachineTypeToButtons();
        repaint();
    });
    connect(&k, &KnitCommands::layerViewChanged, this, [this](bool on) {
        QSignalBlocker block(m_layerViewAction);
        m_layerViewAction->setChecked(on);
    });
    connect(&k, &KnitCommands::previewChanged, this, [this](bool on) {
        QSignalBlocker block(m_previewAction);
        m_previewAction->setChecked(on);
    });
    connect(&k, &KnitCommands::overlapButtonWanted, this, [this] { m_showOverlap->setChecked(true); });
    connect(&k, &KnitCommands::statusText, this, [this](const QString& t) { setStatus(4, t); });
}

std::optional<std::vector<int>> TMainfrm::askColorsSetting(const ColorsSettingRequest& request)
{
    TfrmColorsSetting dlg(m_ctx->Document(), request, *m_ask, this);
    if (m_shell->English())
        ObjectTranslate::applyPaintForm(&dlg, m_translations, QStringLiteral("ColorsSetting"), true);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Targets();
}

std::optional<std::pair<int, int>> TMainfrm::askColorExchange(const std::vector<int>& candidates)
{
    Tfrmcolorhh dlg(m_ctx->Document(), candidates, this);
    if (dlg.exec() != QDialog::Accepted || dlg.First() < 0 || dlg.Second() < 0)
        return std::nullopt;
    return std::make_pair(dlg.First(), dlg.Second());
}

std::optional<int> TMainfrm::askColorIndex()
{
    TChangeColorIndexFrm dlg(m_shell->English(), this);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Value();
}

std::optional<std::vector<int>> TMainfrm::askMarkColours(const std::vector<int>& candidates, bool terry)
{
    TFrmlamao dlg(m_ctx->Document(), candidates, this);
    dlg.setWindowTitle(QStringLiteral("Option"));
    (void)terry;
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Ticked();
}

std::optional<KnitDialogs::MainShuttleValues> TMainfrm::askMainShuttle(const MainShuttleValues& stored)
{
    TFrmzspzcolor dlg(m_shell->English(), stored.Config, stored.Params, this);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return MainShuttleValues{dlg.Config(), dlg.Params()};
}

std::optional<std::array<PatternData::BlendSet, 8>> TMainfrm::askBlendSets(
    const std::array<PatternData::BlendSet, 8>& stored, int feederCount)
{
    Tfrmhhsset dlg(m_shell->English(), stored, feederCount, this);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Sets();
}

std::optional<std::array<uint8_t, 8>> TMainfrm::askHeel(const std::array<uint8_t, 8>& stored)
{
    TfrmHeelset dlg(m_shell->English(), stored, this);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Params();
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

void TMainfrm::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Active again: a file another window or program saved meanwhile is said
    // at once. Queued, so the message box is not opened inside the activation.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_startupOk)
        QMetaObject::invokeMethod(this, [this] { m_shell->NoticeDiskChange(); }, Qt::QueuedConnection);
}

void TMainfrm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    fitToolBars();
}

void TMainfrm::fitToolBars()
{
    // Captions beside the icons as far as the bar fits the window; from the
    // right end on, entries drop their captions (kept as tool tips and in
    // the menus) until it does, so nothing hides behind the overflow arrow.
    // Without icon files every caption stays.
    auto* bar = findChild<QToolBar*>(QStringLiteral("dxBarManager1Bar1"));
    if (!bar || m_fittingToolBar)
        return;
    m_fittingToolBar = true;
    QList<QToolButton*> buttons;
    bool icons = true;
    for (QAction* a : bar->actions()) {
        auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        if (!b || a->isSeparator())
            continue;
        buttons << b;
        icons = icons && !a->icon().isNull();
    }
    for (QToolButton* b : buttons)
        b->setToolButtonStyle(icons ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
    const int room = width() - 4;
    if (icons) {
        bar->layout()->invalidate();
        for (int i = int(buttons.size()) - 1; i >= 0 && bar->sizeHint().width() > room; --i) {
            buttons[i]->setToolButtonStyle(Qt::ToolButtonIconOnly);
            bar->layout()->invalidate();
        }
    }
    m_fittingToolBar = false;
}

void TMainfrm::wheelEvent(QWheelEvent* e)
{
    // A turn over the window's other parts scrolls the pattern too.
    m_box->Wheel(e->angleDelta(), e->modifiers(), QPoint(-1, -1));
    e->accept();
}

void TMainfrm::placeOverview()
{
    // The overview keeps the pattern's proportions, at most 200 pixels wide;
    // it follows the panel's height as the window is resized.
    const PatternDocument& doc = m_ctx->Document();
    // The motif panel, when shown, takes the bottom of the panel.
    constexpr int motifHeight = 330;
    const bool motif = m_motifPanel && m_motifPanel->isVisibleTo(m_panel6);
    if (m_motifPanel)
        m_motifPanel->setGeometry(4, std::max(0, m_panel6->height() - motifHeight - 4), 200, motifHeight);
    const int ph = std::max(50, m_panel6->height() - 8 - (motif ? motifHeight + 4 : 0));
    if (doc.PatternHeight <= 0 || doc.PatternWidth <= 0)
        return;
    const int v = int((qint64(ph) * doc.PatternWidth) / doc.PatternHeight);
    if (v <= 200)
        m_overview->setGeometry(4, 4, std::max(8, v - 8), ph - 8);
    else
        m_overview->setGeometry(4, 4, 192, std::max(8, int(qint64(192) * doc.PatternHeight / doc.PatternWidth)));
}

void TMainfrm::fitColorBar()
{
    if (!m_colorScroll)
        return;
    // Room for the scroll bar only while the buttons do not fit.
    const bool scrolls = m_colorBar->minimumSizeHint().width() > m_colorScroll->width();
    const int bar = m_colorScroll->horizontalScrollBar()->sizeHint().height();
    m_colorScroll->setFixedHeight(m_colorBar->height() + (scrolls ? bar : 0));
}

bool TMainfrm::eventFilter(QObject* obj, QEvent* e)
{
    if ((obj == m_panel6 && e->type() == QEvent::Resize)
        || (obj == m_motifPanel && (e->type() == QEvent::Show || e->type() == QEvent::Hide)))
        placeOverview();
    if ((obj == m_colorScroll && e->type() == QEvent::Resize)
        || (obj == m_colorBar && e->type() == QEvent::LayoutRequest))
        fitColorBar();
    // A right click on the canvas while selecting opens PMSelect.
    if (e->type() == QEvent::ContextMenu && obj == m_view && m_region && m_startupOk
        && m_region->PopupAt(static_cast<QContextMenuEvent*>(e)->globalPos()))
        return true;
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
