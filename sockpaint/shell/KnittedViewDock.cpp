/*
 * Builds the knitted-view dock and ties it into the main window. AddKnittedViewDock creates the
 * hidden dock with its TKnittedViewPane, loads the pane's stitch settings from config and writes
 * them back on change, and adds the command's action to the knitting menu and tool bar. It also
 * wires the canvas, scroll box and document signals that keep the pane current. ShowKnittedView is
 * what the command runs: it shows or hides the dock and widens it once it has been laid out. The
 * dock and pane are owned through Qt parents, so the returned struct only points at them.
 */
#include "KnittedViewDock.h"
#include "ShellTexts.h"
#include "sockpaint/document/PaintMessages.h"

#include "common/Prompts.h"
#include "common/ProfileFile.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/canvas/widgets/ZoomScrollBox.h"
#include "sockpaint/document/PaletteMan.h"
#include "sockpaint/knitting/widgets/KnittedViewPane.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {
// Config section shared with the other view settings; both keys used here, KnitAspect and
// KnitZoom, are stored under it.
const QString kSection = QStringLiteral("SettingParameter");
}

void ShowKnittedView(QMainWindow& window, QDockWidget* dock, bool on)
{
    dock->setVisible(on);
    // A useful width the first time (once the dock is laid out); later the user's own.
    if (on)
        QTimer::singleShot(0, dock, [&window, dock] {
            // Runs after the event loop has laid out the dock, and a floating dock or one already
            // 300 px or wider keeps its size. Example: a 1200 px window gives max(300, 450) = 450
            // px; a 640 px window gives max(300, 240) = 300 px.
            if (!dock->isFloating() && dock->width() < 300)
                window.resizeDocks({dock}, {std::max(300, window.width() * 3 / 8)}, Qt::Horizontal);
        });
}

KnittedViewDock AddKnittedViewDock(QMainWindow& window, PaintContext& ctx, TZoomImage& view, TZoomScrollBox& box,
                                   ProfileFile& config, Prompts& ask, bool english, QAction* action)
{
    KnittedViewDock d;
    PatternDocument& doc = ctx.Document();
    // The window owns the dock and the dock owns the pane, so neither is deleted by whoever holds
    // the returned struct.
    d.Dock = new QDockWidget(ShellTextOf(ShellText::DockKnittedView, english), &window);
    d.Dock->setObjectName(QStringLiteral("KnittedViewDock"));
    d.Pane = new TKnittedViewPane(doc, english, d.Dock);
    d.Dock->setWidget(d.Pane);
    // Beside the canvas: right of it, next to (not under) the overview.
    window.addDockWidget(Qt::RightDockWidgetArea, d.Dock);
    // If no overview dock exists, the dock stays where addDockWidget put it in the right area.
    if (auto* overview = window.findChild<QDockWidget*>(QStringLiteral("Panel6Dock")))
        window.splitDockWidget(overview, d.Dock, Qt::Horizontal);
    // Starts hidden; ShowKnittedView opens it.
    d.Dock->hide();

    // The stitch proportions and zoom live with the other view settings.
    KnittedSettings s;
    // Each read falls back to the pane's default settings, so a missing key keeps the default.
    s.SetAspect(config.readString(kSection, QStringLiteral("KnitAspect"), s.AspectText()));
    s.StitchWidth = config.readInteger(kSection, QStringLiteral("KnitZoom"), s.StitchWidth);
    d.Pane->SetSettings(s);
    TKnittedViewPane* pane = d.Pane;
    // Each change in the pane writes both values back at once, so config holds the last settings
    // used.
    QObject::connect(pane, &TKnittedViewPane::settingsChanged, pane, [pane, &config] {
        config.writeString(kSection, QStringLiteral("KnitAspect"), pane->Settings().AspectText());
        config.writeInteger(kSection, QStringLiteral("KnitZoom"), pane->Settings().StitchWidth);
    });

    // Keeps the checkable action in step when the user closes the dock with its own close button.
    QObject::connect(d.Dock, &QDockWidget::visibilityChanged, action, [action, dock = d.Dock](bool) {
        // Tabbed behind another dock it is not "visible" but still open.
        action->setChecked(!dock->isHidden());
    });
    // The action is added only to a menu or tool bar that exists. KnittingActions::MakeToolBar
    // gives its bar the name KnittingBar, so that bar must be made before this runs.
    if (auto* menu = window.findChild<QMenu*>(QStringLiteral("dxBarSubItemKnit"))) {
        menu->addSeparator();
        menu->addAction(action);
    }
    if (auto* bar = window.findChild<QToolBar*>(QStringLiteral("KnittingBar"))) {
        bar->addSeparator();
        bar->addAction(action);
    }

    // Live: every canvas change, scroll and rebuild schedules one update.
    QObject::connect(&view, &TZoomImage::canvasChanged, pane, [pane, &view] {
        // Computes the visible editor rows, with zoom kept at 1 or more so the division is never
        // by zero. Example: top 100, height 600 and zoom 4 give rows 100 to 250.
        const int zoom = std::max(1, view.Zoom());
        const int top = view.Origin().y();
        pane->SetEditorRows(top, top + view.height() / zoom);
        pane->Refresh();
    });
    // Scrolling only moves the row range and, unlike a canvas change, triggers no Refresh.
    QObject::connect(&box, &TZoomScrollBox::scrolled, pane, [pane, &view] {
        const int zoom = std::max(1, view.Zoom());
        const int top = view.Origin().y();
        pane->SetEditorRows(top, top + view.height() / zoom);
    });
    // A rebuilt document needs a full Rebuild, while a change of the modified flag or of the
    // palette needs only a Refresh.
    QObject::connect(&doc, &PatternDocument::rebuilt, pane, [pane] { pane->Rebuild(); });
    QObject::connect(&doc, &PatternDocument::modifiedChanged, pane, [pane] { pane->Refresh(); });
    QObject::connect(&doc.Palette, &TPaletteManager::changed, pane, [pane] { pane->Refresh(); });

    // Proposes a name beside the current file, e.g. /work/sock.spt gives /work/sock-knitted.png;
    // an unsaved document proposes nothing. An empty result means the user cancelled.
    pane->AskSaveName = [&ask, &doc, english] {
        const QFileInfo f(doc.CurrentFileName);
        const QString start = doc.CurrentFileName.isEmpty() ? QString()
                                                            : f.absolutePath() + QLatin1Char('/') + f.completeBaseName()
                                                                  + QStringLiteral("-knitted.png");
        QString name = ask.saveFileName(ShellTextOf(ShellText::DialogSaveKnitted, english),
                                        QStringLiteral("PNG (*.png)"), start);
        // A name typed without an extension gets .png, and a name with any other extension is kept
        // as it is.
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".png");
        return name;
    };
    pane->ShowError = [&ask, english](const QString& text) {
        ask.message(PaintText(PaintMsg::CaptionInformation, english), text, Prompts::Icon::Information);
    };
    return d;
}
