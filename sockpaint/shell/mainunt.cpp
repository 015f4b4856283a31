/*
 * Builds and runs the pattern editor's main window. The constructor first creates the paint
 * context, the shell, the knitting commands and the auto-map command. It then loads the
 * configuration so every caption can follow the language. After that it builds the actions, menus,
 * tool bars, the central zoom view with its colour bar, both docks, and the region and knitting
 * actions. Finally it wires their signals to small handlers that keep buttons, status panels, undo
 * actions and the view in step. m_startupOk is set only at the very end, and closing, activation,
 * command-line opening and the application-wide key filter all check it.
 */
#include "mainunt.h"
#include "ShellTexts.h"
#include "AutoMapDialog.h"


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

#include "common/AppPaths.h"
#include "common/FileNames.h"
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

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <QAbstractSpinBox>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

// m_ask is the caller's prompts when given, otherwise the window's own m_qtPrompts; everything
// below talks to the user through m_ask.
TMainfrm::TMainfrm(const QString& appPath, Prompts* prompts, QWidget* parent)
    : QMainWindow(parent), m_appPath(appPath.isEmpty() ? AppPaths::appPath() : appPath), m_qtPrompts(this),
      m_ask(prompts ? prompts : &m_qtPrompts)
{
    setObjectName(QStringLiteral("Mainfrm"));
    m_ctx = MakePaintContext(m_ask, m_appPath);
    // The editor's own dialog forms only when it talks to a person.
    if (!prompts)
        m_documentPrompts = std::make_unique<TShellDocumentPrompts>(*m_ask, this);
    // The shell gets the document prompts only when they were made above; otherwise it gets a null
    // pointer.
    m_shell = std::make_unique<PaintShell>(*m_ctx, *m_ask, static_cast<PaintDialogs&>(*this), m_appPath,
                                           m_documentPrompts.get());
    m_knit = std::make_unique<KnitCommands>(*m_shell, static_cast<KnitDialogs&>(*this));
    // The auto-map dialog runs modally inside the callback, and its outcome and options come back
    // as one AutoMapChoice. The last argument is true only when no outside prompts were given.
    m_autoMap = std::make_unique<AutoMapCommand>(
        *m_shell, *m_knit,
        [this](const AutoMapRequest& request) {
            TAutoMapDialog dlg(request, this);
            dlg.exec();
            return AutoMapChoice{dlg.Outcome(), dlg.Options()};
        },
        !prompts);
    // The cast succeeds only when the editor's own dialogs were made. The palette callback masks
    // the index to 0..255, so index 300 reads entry 44.
    if (auto* shellPrompts = dynamic_cast<TShellDocumentPrompts*>(m_documentPrompts.get()))
        shellPrompts->PaletteColor = [this](int i) { return m_ctx->Palette().GetRgb(i & 255); };

    // Configuration and language first: every caption below depends on it.
    m_shell->LoadConfig();
    // Read after LoadConfig, since the language comes from the configuration.
    const bool en = m_shell->English();
    m_qtPrompts.setEnglish(en);
    // Qt's own dialogs (files, colours, fonts) in the interface language too.
    if (m_ask == &m_qtPrompts)
        QtPrompts::installQtTranslations(en);
    setWindowTitle(m_shell->Caption());

    // The actions come from the command table in the chosen language. Each is gated by
    // commandAllowed and takes its icon from the tool SVG files.
    m_commands = std::make_unique<CommandActions<TMainfrm>>(
        *this, *this, CommandTable(), en, [this](CommandNeeds needs) { return commandAllowed(needs); },
        [](const char* icon) { return ToolIconByFile(QString::fromLatin1(icon)); });
    // These lookups need m_commands, so they follow its creation.
    m_acUndo = CommandAction("mnUndo");
    m_acRedo = CommandAction("mnRedo");
    m_fullView = CommandAction("TFView");
    m_gridOn = CommandAction("TBGridOn");
    m_showOverlap = CommandAction("btncs");
    m_showHeel = CommandAction("btnhg");
    m_showShuttle = CommandAction("btnzs");
    m_layerViewAction = CommandAction("Txjshow");
    m_previewAction = CommandAction("btnview");
    // Menus and tool bars are built here, before the lookups by object name further down (the Edit
    // and knitting menus, the knitting bar).
    connectKnitSignals();
    buildMenus();
    buildToolBars();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("PnlMain"));
    auto* cl = new QVBoxLayout(central);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(2);
    m_box = new TZoomScrollBox(central);
    m_box->setObjectName(QStringLiteral("ScrollBox1"));
    // m_view is the image inside the scroll box; the overview, the knitted dock and the key
    // handling all work on it.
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
    // Both filters lead to fitColorBar: on a resize of the scroll area and on a layout request of
    // the bar.
    m_colorScroll->installEventFilter(this);
    m_colorBar->installEventFilter(this);
    cl->addWidget(m_colorScroll, 0);
    fitColorBar();
    setCentralWidget(central);

    auto* left = new QDockWidget(ShellTextOf(ShellText::DockTools, en), this);
    left->setObjectName(QStringLiteral("dxDockPanel1"));
    // The docks are movable and floatable but lack the closable feature, so they cannot be closed
    // from their title bars.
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

    m_rightDock = new QDockWidget(ShellTextOf(ShellText::DockTotalView, en), this);
    m_rightDock->setObjectName(QStringLiteral("Panel6Dock"));
    m_rightDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_panel6 = new QWidget(m_rightDock);
    m_panel6->setObjectName(QStringLiteral("Panel6"));
    // The width is fixed at 208 pixels: the 200-pixel overview at x = 4 leaves 4 pixels on each
    // side.
    m_panel6->setFixedWidth(208);
    m_overview = new TOverviewPane(m_panel6);
    m_overview->setObjectName(QStringLiteral("viewimage"));
    m_overview->SetScrollBox(m_box);
    m_overview->setToolTip(TOverviewPane::HelpText(en));
    m_overview->setGeometry(4, 4, 200, 400);
    m_motifPanel = new MotifPanel(en, m_panel6);
    m_motifPanel->hide();
    // A show or hide of the motif panel, or a resize of Panel6, makes the event filter call
    // placeOverview.
    m_motifPanel->installEventFilter(this);
    m_panel6->installEventFilter(this);
    m_rightDock->setWidget(m_panel6);
    addDockWidget(Qt::RightDockWidgetArea, m_rightDock);

    m_status = std::make_unique<StatusPanels>(statusBar());
    const auto commandAction = [this](const char* name) { return CommandAction(name); };
    // The region and knitting actions reach their actions through the same command-table lookup as
    // the window.
    m_region = new RegionActions(*this, *m_ctx, *m_ask, en, m_selectOptions, commandAction);
    // The menus are found by object name; if one is missing, its entries are not added anywhere.
    if (auto* edit = findChild<QMenu*>(QStringLiteral("dxBarSubItem2")))
        m_region->AddToEditMenu(edit);
    // The break starts a new tool bar row, so the region bar begins a row of its own.
    addToolBarBreak();
    addToolBar(m_region->MakeToolBar());
    m_knitting = new KnittingActions(*this, *m_ctx, *m_ask, en, commandAction);
    if (auto* knit = findChild<QMenu*>(QStringLiteral("dxBarSubItemKnit")))
        m_knitting->AddToMenu(knit);
    // The knitting bars get a row of their own: beside the others they pushed
    // most of the standard and region commands behind the overflow arrows.
    addToolBarBreak();
    if (auto* knit = findChild<QToolBar*>(QStringLiteral("dxBarManager1BarKnit")))
        addToolBar(knit);
    addToolBar(m_knitting->MakeToolBar());
    m_knitting->SetMotifPanel(m_motifPanel);
    // Only the dock is kept from what AddKnittedViewDock returns.
    m_knittedDock = AddKnittedViewDock(*this, *m_ctx, *m_view, *m_box, m_shell->Config(), *m_ask, en,
                                       CommandAction("acKnittedView")).Dock;
    buildColorDock();
    // The colour dock starts hidden; colorPanelHidden hides it again later.
    m_colorDock->hide();
    buildColorMenu();
    applyTranslations();

    // Cursors, then the folders the editor cannot work without.
    loadCursors();
    // Without the folders the constructor stops here. The view gets no context, no signals are
    // connected and m_startupOk stays false. So closing skips the close query and the config
    // write, and command-line opening is refused.
    if (!m_shell->CreateFolders())
        return;
    m_knitting->SetLibraryFolder(AppPaths::join(m_shell->Folders().WeavePath, QStringLiteral("Pattern")));

    m_view->SetContext(m_ctx.get());
    m_box->BindZoomCombo(m_zoomCombo);
    m_view->SetGridColorChoice(m_shell->Settings().GridColorChoice);
    m_gridOn->setChecked(m_shell->Settings().GridVisible);
    // QList::value gives a null pointer for a stored choice outside the group, and then no grid
    // colour action is checked.
    if (auto* a = m_gridColorGroup->actions().value(m_shell->Settings().GridColorChoice))
        a->setChecked(true);
    m_shell->InitDocumentState();
    applyMachineTypeToButtons();

    // Palette changes reach the buttons and the view at once.
    connect(&m_ctx->Palette(), &TPaletteManager::changed, this, [this] {
        // Palette changes repaint the colour buttons and force the view to render again.
        refreshColorButtons();
        m_view->SetNeedRender(true);
        m_view->update();
    });

    // Context and view signals.
    connect(m_ctx.get(), &PaintContext::drawingColorChanged, this, [this](int index) {
        // The swatch and its name follow the drawing colour; the index is masked to 0..255 before
        // the names are read.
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
    // Panel 4 is the help panel.
    connect(m_ctx.get(), &PaintContext::helpTextChanged, this, [this](const QString& t) { setStatus(4, t); });
    connect(m_ctx.get(), &PaintContext::undoStateChanged, this, &TMainfrm::setUndoActions);
    connect(m_ctx.get(), &PaintContext::layerButtonRequested, this,
            [this](int layer) { layerButtonClicked(LayerPanel::LayerTags[size_t(LayerPanel::ButtonOfLayer(layer))]); });
    connect(&m_ctx->Document(), &PatternDocument::modifiedChanged, this, &TMainfrm::UpdateCaption);
    connect(m_ctx.get(), &PaintContext::rowToolShown, m_toolBox, &ToolBoxPanel::ShowRowToolOptions);

    // Panel signals.
    connect(m_region, &RegionActions::changed, this, [this] {
        // Region commands can change which colours are protected or transparent, so the bar's
        // marks are refreshed before the repaint.
        m_colorBar->RefreshMarks();
        m_view->update();
    });
    connect(m_knitting, &KnittingActions::statusText, this, &TMainfrm::setStatus);
    connect(m_knitting, &KnittingActions::changed, this, [this] {
        updateSelectDependentControls();
        m_view->SetNeedRender(true);
        m_view->update();
    });
    // "透明" changes the transparent colours, whose marks are shown on the colour bar.
    connect(m_selectOptions, &SelectOptionsPanel::transparentChanged, this, [this] { m_colorBar->RefreshMarks(); });
    connect(m_ctx.get(), &PaintContext::chosenColorsChanged, this, &TMainfrm::rebuildFloatColors);
    connect(m_ctx.get(), &PaintContext::colorPanelHidden, this, [this] { m_colorDock->hide(); });
    connect(m_toolBox, &ToolBoxPanel::commandClicked, this, [this](ToolCommand c) {
        // For an entry with ownCommand, the region actions run the text command instead of
        // RunToolCommand. Without an open document the hand tool is selected again.
        if (ToolDescriptorOf(c).ownCommand) {
            // The text goes through the selection tool and its dialog.
            m_region->TextCommand();
            if (!m_ctx->DocumentOpen())
                selectHandTool();
            updateSelectDependentControls();
            m_view->update();
            return;
        }
        // A refused command returns the window to the hand tool. In either case the
        // selection-dependent controls and the view follow.
        if (!RunToolCommand(*m_ctx, c))
            selectHandTool();
        updateSelectDependentControls();
        m_view->update();
    });
    connect(m_layerPanel, &LayerPanel::layerButtonClicked, this, &TMainfrm::layerButtonClicked);
    // Box and All changes go to the shell's layer state, and then all layer widgets are synced
    // from it.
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
    // documentLoaded resets the view, colours, overview, recent list, undo buttons and tool after
    // every load.
    connect(m_shell.get(), &PaintShell::documentLoaded, this, &TMainfrm::documentLoaded);
    connect(m_shell.get(), &PaintShell::layerChanged, this, &TMainfrm::syncLayerWidgets);
    connect(m_shell.get(), &PaintShell::machineTypeChanged, this, &TMainfrm::applyMachineTypeToButtons);
    connect(m_shell.get(), &PaintShell::settingsApplied, this, &TMainfrm::settingsApplied);

    // The overlap, heel and shuttle buttons start from the stored settings.
    const ShellSettings shown = m_shell->Settings();
    m_showOverlap->setChecked(shown.Csshow);
    m_showHeel->setChecked(shown.Hgshow);
    m_showShuttle->setChecked(shown.Zsshow);
    showLayerButtons();
    if (auto* b = findChild<QAbstractButton*>(QStringLiteral("TBMove")))
        b->setChecked(true);
    updateSelectDependentControls();
    // Undo and redo start disabled.
    setUndoActions(false, false);
    showColourPanelsFor(LayerColors);
    syncLayerWidgets();
    // Sets the current drawing colour again now that drawingColorChanged is connected, so the
    // swatch, its name and the bar's mark can show it.
    m_ctx->SetDrawingColor(m_ctx->DrawingColor());
    UpdateCaption();
    refreshRecentCombo();
    // As large as the design asks, but never larger than the screen: on a
    // 1024 x 768 desktop every edge stays in reach.
    QSize size(1280, 860);
    // The window asks for 1280 x 860 and is cut to the screen's free area; for example, 1024 x 738
    // available gives 1024 x 738.
    if (QScreen* sc = screen()) {
        const QRect avail = sc->availableGeometry();
        size = size.boundedTo(avail.size());
    }
    resize(size);
    // Runs after the resize, so the bars are fitted to the final width.
    fitToolBars();

    // The application-wide filter is installed last, together with m_startupOk, so keys are
    // handled only once everything above exists.
    qApp->installEventFilter(this);
    m_startupOk = true;
}

TMainfrm::~TMainfrm()
{
    // Child widgets such as the view are deleted by the QObject base after this class's own
    // members, so the filters are removed and the view drops its context pointer first.
    qApp->removeEventFilter(this);
    for (QObject* o : {static_cast<QObject*>(m_colorScroll), static_cast<QObject*>(m_colorBar),
                       static_cast<QObject*>(m_panel6)})
        if (o)
            o->removeEventFilter(this);
    if (m_view)
        m_view->SetContext(nullptr);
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
    // The QSignalBlocker above keeps the combo's signals quiet while it is cleared and refilled.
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
        // The Selection-gated actions are switched only when acFCopy's state differs from the
        // button, so repeated calls with the same state change nothing. m_region is null until the
        // constructor makes it, and earlier calls only update the tool box.
        const bool down = select && select->isChecked();
        // The selection's commands are enabled exactly while its button is down.
        if (QAction* probe = CommandAction("acFCopy"); probe && probe->isEnabled() != down)
            m_commands->SetEnabled(CommandNeeds::Selection, down);
        m_region->FollowSelectButton(down);
    }
}

void TMainfrm::documentLoaded()
{
    PatternDocument& doc = m_ctx->Document();
    // The order is: box and grid first, then colours, overview, recent list and undo buttons, then
    // the hand tool, and a full render last.
    m_box->DocumentBuilt();
    m_view->SetShowGrid(m_shell->Settings().GridVisible);
    m_ctx->MainColor = QColor::fromRgb(m_ctx->Palette().GetRgb(m_shell->Settings().MainColorIndex));
    // The drawing colour starts on the document's 1F index.
    m_ctx->SetDrawingColor(doc.Index1F);
    refreshColorButtons();
    placeOverview();
    m_rightDock->show();
    {
        // The action is unchecked with its signals blocked, so the full-view handler does not run
        // for this reset.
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
    // The shell cancels the running tool before the context is left with no tool and the hand
    // button is pressed.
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
    // A tool without help text shows its button caption instead, found by the table's object name.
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
        // Without a document, the tool, canvas mode and button are set directly.
        m_ctx->CanvasMode = cmHand;
        if (auto* hand = findChild<QAbstractButton*>(QStringLiteral("TBMove")))
            hand->setChecked(true);
    }
    // The row tool's options are hidden on every switch to the hand tool.
    m_toolBox->ShowRowToolOptions(false);
    updateSelectDependentControls();
}

void TMainfrm::setUndoActions(bool canUndo, bool canRedo)
{
    // The menu entries and the bar buttons are separate actions.
    m_commands->SetEnabled(CommandNeeds::UndoStep, canUndo);
    m_commands->SetEnabled(CommandNeeds::RedoStep, canRedo);
}

TColorButton* TMainfrm::ColorButton(int j) const
{
    return m_colorBar->Button(j);
}

bool TMainfrm::OpenFromCommandLine(const QString& path)
{
    // Returns false after a failed start-up; otherwise the path is made absolute before the shell
    // opens it.
    if (!m_startupOk)
        return false;
    return m_shell->OpenFile(FileNames::absolute(path));
}

void TMainfrm::connectKnitSignals()
{
    KnitCommands& k = *m_knit;
    // Shared by the auto-map and named-colour handlers: a full re-render of the view.
    auto repaint = [this] {
        m_view->SetNeedRender(true);
        m_view->update();
    };
    connect(m_autoMap.get(), &AutoMapCommand::changed, this, repaint);
    connect(&k, &KnitCommands::layersChanged, this, [this] { syncLayerWidgets(); });
    connect(&k, &KnitCommands::namedColoursChanged, this, [this, repaint] {
        applyMachineTypeToButtons();
        repaint();
    });
    connect(&k, &KnitCommands::layerViewChanged, this, [this](bool on) {
        // Signals are blocked while the check mark follows, so setting it does not trigger the
        // action's own handlers.
        QSignalBlocker block(m_layerViewAction);
        m_layerViewAction->setChecked(on);
    });
    connect(&k, &KnitCommands::previewChanged, this, [this](bool on) {
        QSignalBlocker block(m_previewAction);
        m_previewAction->setChecked(on);
    });
    // Not blocked, unlike the two handlers above: toggled is emitted as usual.
    connect(&k, &KnitCommands::overlapButtonWanted, this, [this] { m_showOverlap->setChecked(true); });
    connect(&k, &KnitCommands::statusText, this, [this](const QString& t) { setStatus(4, t); });
}

// ---------------------------------------------------------------- events

void TMainfrm::closeEvent(QCloseEvent* e)
{
    // A window whose start-up stopped early closes at once, with no query and no config written.
    if (!m_startupOk) {
        e->accept();
        return;
    }
    // When CloseQuery answers false, the window stays open.
    if (!m_shell->CloseQuery()) {
        e->ignore();
        return;
    }
    // The grid state is copied into the settings before they are written.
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

void TMainfrm::wheelEvent(QWheelEvent* e)
{
    // A turn over the window's other parts scrolls the pattern too.
    m_box->Wheel(e->angleDelta(), e->modifiers(), QPoint(-1, -1));
    // Accepted, so the wheel event goes no further up.
    e->accept();
}

bool TMainfrm::eventFilter(QObject* obj, QEvent* e)
{
    // Overview placement and colour-bar fitting run for these events without consuming them;
    // handling continues below.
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
    // Only key presses to widgets go further, and only after a complete start-up.
    if (e->type() != QEvent::KeyPress || !m_startupOk || !obj->isWidgetType())
        return QMainWindow::eventFilter(obj, e);
    // Keys belong to the editor only inside its own window, while no dialog
    // is open and no text or number field is being typed into.
    auto* target = static_cast<QWidget*>(obj);
    // Keys in other windows, or while a modal dialog is open, are left alone.
    if (target->window() != this || QApplication::activeModalWidget())
        return QMainWindow::eventFilter(obj, e);
    // Line edits, spin boxes and combo boxes keep every key, including Escape, plus and minus.
    if (qobject_cast<QLineEdit*>(target) || qobject_cast<QAbstractSpinBox*>(target)
        || qobject_cast<QComboBox*>(target))
        return QMainWindow::eventFilter(obj, e);
    // For example, an unused key in a button inside a dock is delivered again to the dock. It is
    // the same event with the same timestamp, and the dock is an ancestor of the button, so the
    // second pass is skipped.
    auto* k = static_cast<QKeyEvent*>(e);
    // An unused key travels on to the parents: look at it only once.
    if (k == m_lastKey && k->timestamp() == m_lastKeyTime && m_lastKeyTarget && target != m_lastKeyTarget
        && target->isAncestorOf(m_lastKeyTarget))
        return QMainWindow::eventFilter(obj, e);
    m_lastKey = k;
    m_lastKeyTime = k->timestamp();
    m_lastKeyTarget = target;

    // Escape, plus, equals and minus are the window's own keys and are consumed once a key gets
    // this far.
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
    // Other keys go to the view's handler only while a pattern is open and only when the key was
    // sent to another widget. A key the view does not take travels on as usual.
    if (m_ctx->Document().DocumentOpen && target != m_view && m_view->DispatchKey(k->key(), k->modifiers()))
        return true;
    return QMainWindow::eventFilter(obj, e);
}
