// The pattern editor's menus, tool bars and docks: where each command of
// the table shows, and how the bars fit the window.
#include "mainunt.h"
#include "ShellTexts.h"

#include "MotifPanel.h"
#include "ColorBar.h"
#include "common/AppPaths.h"
#include "common/widgets/ColorButton.h"
#include "common/widgets/ObjectTranslate.h"
#include "common/widgets/SuiteHelp.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolTable.h"
#include "sockpaint/canvas/widgets/OverviewPane.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

void TMainfrm::buildMenus()
{
    auto act = [this](const char* n) { return CommandAction(n); };
    const bool en = m_shell->English();
    QMenu* file = menuBar()->addMenu(ShellTextOf(ShellText::MenuFile, en));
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

    QMenu* edit = menuBar()->addMenu(ShellTextOf(ShellText::MenuEdit, en));
    edit->setObjectName(QStringLiteral("dxBarSubItem2"));
    edit->addAction(m_acUndo);
    edit->addAction(m_acRedo);

    QMenu* view = menuBar()->addMenu(ShellTextOf(ShellText::MenuView, en));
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
    // In the order of GridColorChoice.
    for (const char* n : {"maroon1", "black1", "purple1", "gray1", "olive1", "navy1", "whitle1"}) {
        m_gridColorGroup->addAction(act(n));
        grid->addAction(act(n));
    }
    view->addSeparator();
    view->addAction(m_showOverlap);
    view->addAction(m_showHeel);
    view->addAction(m_showShuttle);
    view->addAction(act("Colortool1"));
    view->addSeparator();
    view->addAction(act("acSetting"));
    view->addSeparator();
    SuiteHelp::addLanguageMenu(view, QStringLiteral("语言"), act("acLangChinese"), act("acLangEnglish"));
    showNextLanguage();

    QMenu* tools = menuBar()->addMenu(ShellTextOf(ShellText::MenuTools, en));
    tools->setObjectName(QStringLiteral("dxBarSubItem4"));
    tools->addAction(act("dxBarButton67"));
    tools->addAction(act("acLinking"));

    QMenu* knit = menuBar()->addMenu(ShellTextOf(ShellText::MenuKnitting, en));
    knit->setObjectName(QStringLiteral("dxBarSubItemKnit"));
    for (const char* n : {"TBColorcount", "btnAutoMap", "dxBarButton68", "Button1", "btncoloryz", "btncolor", "dxBarButton80"})
        knit->addAction(act(n));
    knit->addSeparator();
    for (const char* n : {"btnbresh", "Txjshow", "btnview", "btnlamao", "btnrese"})
        knit->addAction(act(n));
    knit->addSeparator();
    for (const char* n : {"dxBarButton18", "btnmulcolor", "Colortool"})
        knit->addAction(act(n));

    QMenu* help = menuBar()->addMenu(ShellTextOf(ShellText::MenuHelp, en));
    help->setObjectName(QStringLiteral("dxBarSubItem5"));
    help->addAction(act("acGuide"));
    QMenu* examples = help->addMenu(QStringLiteral("示例"));
    examples->setObjectName(QStringLiteral("mnExamples"));
    const QStringList exampleFiles = SuiteHelp::examples({QStringLiteral(".hly"), QStringLiteral(".cdf")});
    for (const QString& path : exampleFiles)
        connect(examples->addAction(QFileInfo(path).fileName()), &QAction::triggered, this,
                [this, path] { m_shell->OpenExample(path); });
    if (exampleFiles.isEmpty())
        examples->addAction(QStringLiteral("—"))->setEnabled(false);
    help->addSeparator();
    help->addAction(act("acAbout"));
}

void TMainfrm::buildToolBars()
{
    auto act = [this](const char* n) { return CommandAction(n); };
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
    m_colorDock = new QDockWidget(ShellTextOf(ShellText::DockColor, m_shell->English()), this);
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

