#pragma once
// The pattern editor's main window: menus and tool bars, the tool box and
// layer panel on the left (ToolBoxPanel, LayerPanel), the zoomed canvas in the
// middle, the colour bar at the bottom (ColorBar), the overview on the right
// and the five-panel status bar (StatusPanels). The window wires the panels
// to the shell's commands and follows the shell's and the document's signals.
// Its commands are one table (mainunt_Commands.cpp); the window is split by
// part: mainunt.cpp (start-up, state, events), mainunt_Menus.cpp (menus, tool
// bars, pop-ups), mainunt_Colors.cpp (colour buttons and layers),
// mainunt_Dialogs.cpp (the dialogs the commands ask through).
#include "sockpaint/app/AutoMapCommand.h"
#include "sockpaint/app/KnitCommands.h"
#include "sockpaint/app/ShellCommands.h"

#include "common/ProfileFile.h"
#include "common/widgets/CommandTable.h"
#include "common/widgets/QtPrompts.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

class PaintContext;
class ColorBar;
class RegionActions;
class KnittingActions;
class MotifPanel;
class SelectOptionsPanel;
class TColorButton;
class LayerPanel;
class StatusPanels;
class ToolBoxPanel;
class TZoomScrollBox;
class TZoomImage;
class TOverviewPane;
class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;

class TMainfrm : public QMainWindow, private PaintDialogs, private KnitDialogs {
    Q_OBJECT
public:
    // appPath: the program folder; empty = AppPaths::appPath().
    // prompts: how the window asks the user; null = message boxes and file
    // dialogs (tests pass scripted prompts).
    explicit TMainfrm(const QString& appPath = QString(), Prompts* prompts = nullptr, QWidget* parent = nullptr);
    ~TMainfrm() override;

    // False when start-up stopped (a folder could not be created).
    bool StartupOk() const { return m_startupOk; }

    PaintContext& Context() { return *m_ctx; }
    PaintShell& Shell() { return *m_shell; }
    KnitCommands& Knit() { return *m_knit; }
    TZoomImage* ZoomImage() const { return m_view; }
    TZoomScrollBox* ScrollBox() const { return m_box; }
    TColorButton* ColorButton(int j) const;
    // The knitting-data commands (control areas, rounds, pattern library).
    KnittingActions* Knitting() const { return m_knitting; }
    // The region commands (selection, copy, mirror, rotate, text).
    RegionActions* Region() const { return m_region; }

    // Every command of the menus, tool bars and the selection pop-up.
    static const std::vector<CommandEntry<TMainfrm>>& CommandTable();
    // The action made from a table entry; null for a name the table does not hold.
    QAction* CommandAction(const char* name) const;

    // Opens a pattern given on the command line.
    bool OpenFromCommandLine(const QString& path);
    void UpdateCaption();
    void refreshRecentCombo();
    // The English translation file as read at start-up (empty in Chinese).
    const ProfileFile& Translations() const { return m_translations; }

public slots:
    // "更改颜色号" of the colour pop-up: changes the number of the colour
    // under the button. The entry stays disabled until this opens its dialog.
    void ChangeColorIndexExecute(int index);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // PaintDialogs
    std::optional<NewPattern> askNewPattern(const NewPattern& preset) override;
    std::optional<ParaSetValues> askParaSet(const ParaSetValues& preset) override;
    std::optional<int> askMachineType(int current) override;
    // KnitDialogs
    std::optional<std::vector<int>> askColorsSetting(const ColorsSettingRequest& request) override;
    std::optional<std::pair<int, int>> askColorExchange(const std::vector<int>& candidates) override;
    std::optional<int> askColorIndex() override;
    std::optional<std::vector<int>> askMarkColours(const std::vector<int>& candidates, bool terry) override;
    std::optional<MainShuttleValues> askMainShuttle(const MainShuttleValues& stored) override;
    std::optional<std::array<PatternData::BlendSet, 8>> askBlendSets(const std::array<PatternData::BlendSet, 8>& stored,
                                                                     int feederCount) override;
    std::optional<std::array<uint8_t, 8>> askHeel(const std::array<uint8_t, 8>& stored) override;
    void connectKnitSignals();

    // Whether a command of the table may run now; a refused one has said why.
    bool commandAllowed(CommandNeeds needs);
    // Command bodies of the table (mainunt_Commands.cpp).
    void repaintCanvas();
    void aboutExecute();
    void guideExecute();
    void languageExecute(bool english);
    void showNextLanguage();
    void linkingExecute();
    void machineTypeExecute();
    void undoExecute();
    void redoExecute();
    void fullViewToggled(bool down);
    void gridToggled(bool on);
    void gridColorChosen(int choice);
    void exchangeExecute();
    void layerViewExecute(bool down);
    void previewExecute(bool down);

    void buildMenus();
    void buildToolBars();
    void buildColorDock();
    void loadCursors();
    void applyMachineTypeToButtons();
    void refreshColorButtons();
    void paintColorButton(TColorButton* b);
    void showColourPanelsFor(int layer);
    void syncLayerWidgets();
    void layerButtonClicked(int tag);
    void colorButtonPressed(TColorButton* b);
    void colorButtonDblClicked(TColorButton* b);
    void buildColorMenu();
    // The floating colour panel shows the colours the selection collected.
    void rebuildFloatColors();
    void colorButtonMenu(TColorButton* b, const QPoint& globalPos);
    void documentLoaded();
    void settingsApplied();
    void setStatus(int panel, const QString& text);
    void updateSelectDependentControls();
    void showLayerButtons();
    void escapePressed();
    void showToolStatus(int command);
    // Makes the hand tool current and shows it so.
    void selectHandTool();
    void setUndoActions(bool canUndo, bool canRedo);
    void zoomStep(bool in);
    void applyTranslations();
    // The main tool bar shows captions only when they fit.
    void fitToolBars();
    // The colour bar's scroll area is as high as the bar (and its scroll bar
    // while the bar does not fit).
    void fitColorBar();
    void placeOverview();

    QString m_appPath;
    ProfileFile m_translations;
    QtPrompts m_qtPrompts;
    Prompts* m_ask;
    std::unique_ptr<PaintContext> m_ctx;
    std::unique_ptr<DocumentPrompts> m_documentPrompts;
    std::unique_ptr<PaintShell> m_shell;
    std::unique_ptr<KnitCommands> m_knit;
    std::unique_ptr<AutoMapCommand> m_autoMap;
    std::unique_ptr<CommandActions<TMainfrm>> m_commands;
    QAction* m_layerViewAction = nullptr;
    QAction* m_previewAction = nullptr;
    TColorButton* m_pmColorButton = nullptr;
    bool m_startupOk = false;

    TZoomScrollBox* m_box = nullptr;
    TZoomImage* m_view = nullptr;
    TOverviewPane* m_overview = nullptr;
    QWidget* m_panel6 = nullptr;
    QDockWidget* m_rightDock = nullptr;
    QDockWidget* m_colorDock = nullptr;
    QDockWidget* m_knittedDock = nullptr;
    QComboBox* m_zoomCombo = nullptr;
    QComboBox* m_recentCombo = nullptr;
    ToolBoxPanel* m_toolBox = nullptr;
    SelectOptionsPanel* m_selectOptions = nullptr;
    RegionActions* m_region = nullptr;
    KnittingActions* m_knitting = nullptr;
    MotifPanel* m_motifPanel = nullptr;
    LayerPanel* m_layerPanel = nullptr;
    ColorBar* m_colorBar = nullptr;
    class QScrollArea* m_colorScroll = nullptr;
    std::unique_ptr<StatusPanels> m_status;
    std::array<TColorButton*, 16> m_floatButtons{};
    QActionGroup* m_gridColorGroup = nullptr;
    QMenu* m_pmColor = nullptr;
    int m_pmColorIndex = 0;
    QAction* m_acUndo = nullptr;
    QAction* m_acRedo = nullptr;
    QAction* m_showOverlap = nullptr;
    QAction* m_showHeel = nullptr;
    QAction* m_showShuttle = nullptr;
    QAction* m_fullView = nullptr;
    QAction* m_gridOn = nullptr;
    const QKeyEvent* m_lastKey = nullptr;
    quint64 m_lastKeyTime = 0;
    QPointer<QWidget> m_lastKeyTarget;
    bool m_fittingToolBar = false;
};
