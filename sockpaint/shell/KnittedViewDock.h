#pragma once
// The knitted view's place in the main window: the dock beside the canvas,
// its command "编织效果" in the knitting menu and tool bar, the canvas
// notifications that keep it live, and its settings in config.ini.
class PaintContext;
class Prompts;
class ProfileFile;
class QDockWidget;
class QMainWindow;
class TKnittedViewPane;
class TZoomImage;
class TZoomScrollBox;

struct KnittedViewDock {
    QDockWidget* Dock = nullptr;
    TKnittedViewPane* Pane = nullptr;
};

// Makes the dock (hidden) and the checkable action "acKnittedView", added to
// the menu "dxBarSubItemKnit" and the tool bar "KnittingBar" when they exist.
KnittedViewDock AddKnittedViewDock(QMainWindow& window, PaintContext& ctx, TZoomImage& view, TZoomScrollBox& box,
                                   ProfileFile& config, Prompts& ask, bool english);
