#pragma once
// The knitted view's place in the main window: the dock beside the canvas,
// its command "编织效果" in the knitting menu and tool bar, the canvas
// notifications that keep it live, and its settings in config.ini.
class PaintContext;
class Prompts;
class ProfileFile;
class QAction;
class QDockWidget;
class QMainWindow;
class TKnittedViewPane;
class TZoomImage;
class TZoomScrollBox;

struct KnittedViewDock {
    QDockWidget* Dock = nullptr;
    TKnittedViewPane* Pane = nullptr;
};

// Makes the dock (hidden) and places its checkable action "acKnittedView"
// (an entry of the window's command table, which runs ShowKnittedView) in the
// menu "dxBarSubItemKnit" and the tool bar "KnittingBar" when they exist; the
// action follows the dock when the user closes it.
KnittedViewDock AddKnittedViewDock(QMainWindow& window, PaintContext& ctx, TZoomImage& view, TZoomScrollBox& box,
                                   ProfileFile& config, Prompts& ask, bool english, QAction* action);
// "编织效果": shows or hides the dock.
void ShowKnittedView(QMainWindow& window, QDockWidget* dock, bool on);
