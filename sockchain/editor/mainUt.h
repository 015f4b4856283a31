#pragma once
// TfrmMain: the chain editor's only window. It owns the chain program and
// shows one step, one valve action and the program-wide tables at a time;
// small modal dialogs edit the details. Every command is a public method
// that talks to the user through Prompts, so flows run without a screen.
#include "common/ProfileFile.h"
#include "sockchain/chain/ChainCommands.h"
#include "sockchain/chain/ChainMessages.h"
#include "sockchain/chain/ChainProgram.h"
#include "sockchain/chain/ValveNames.h"

#include <QMainWindow>
#include <array>
#include <memory>

class Prompts;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TCell;
class TClickLabel;
class TColorButton;
class TSetPreview;
class TShape;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // `prompts`: where questions and messages go (QtPrompts when null).
    // `appDir`: the program folder (AppPaths::appPath() when empty).
    explicit TfrmMain(Prompts* prompts = nullptr, const QString& appDir = QString(), QWidget* parent = nullptr);
    ~TfrmMain() override;

    using Result = ChainCommands::Result;

    ChainProgram& program() { return m_prog; }
    ChainCommands& commands() { return *m_cmd; }
    const ChainMessages& messages() const { return m_msg; }
    bool englishUi() const { return m_english; }
    const ValveNameList& valveNames() const { return m_names; }
    QString appDir() const { return m_appDir; }
    bool valveListLoaded() const { return m_listLoaded; }

    // --- file commands ------------------------------------------------
    Result acOpenExecute();
    Result openFile(const QString& path, ChainFormat format);
    // A file named on the command line: the format follows its name and size.
    Result openFileAtStart(const QString& path);
    static ChainFormat guessFormat(const QString& path);
    Result acSaveExecute();
    Result acSaveAsExecute();
    // Action export / import through TFrmdzxz, and their effects.
    void acExportExecute();
    void acImportExecute();
    Result exportAction(int index);
    Result importAction(int index);
    // "气阀名称": names from a chosen configuration file.
    bool acValveNamesExecute();
    bool loadValveNames(const QString& path, bool quiet = false);
    void acParameterExecute();
    void acDensityExecute();
    void acSelectionExecute(int set = 0);
    // "退出": asks when there are unsaved changes; true when the window may close.
    bool acExitExecute();
    bool confirmClose();

    // --- steps --------------------------------------------------------
    void showStep(int row);           // 1-based grid row
    void storeEditors();              // editors -> CurrentStep
    void stepListClick(int row);
    void stepListDoubleClick(int row);
    bool setStepPart(int row, int partCode);   // part dialog's OK on a row
    bool insertStep(int partCode);              // "添加" at the cursor row
    void deleteStep();                          // "删除" at the cursor row
    bool copySteps(int from, int to, int target);
    void stepUp();
    void stepDown();
    int cursorStepRow() const;
    void setRotation(int v);
    void setNeedleSelection(int v);
    void setTerryKnife(int v);
    void setCirculation(int v);
    void toggleSwitch(int bit);
    void setYarnSlot(int slot, quint8 low, quint8 high);   // slot 1 .. 15
    void setMainSlot(int slot, quint8 low, quint8 high);   // slot 1 .. 12
    void openYarnDialog(int slot);
    void openMainDialog(int slot);
    void changeTotalNeedles(int newTotal);

    // --- actions and the valve list ----------------------------------
    void showAction(int k, bool force = false);   // 0-based; outside 0 .. 39 clears
    void storeValveList();
    int filledValveRows() const;
    bool insertValve(int valve, const QString& io, int angle);
    bool editValve(int row, int valve, const QString& io, int angle);
    bool deleteValve();
    bool copyAction(int from, int to);            // 1-based action numbers
    void valveRowDoubleClick(int row);
    void showValveTip(int valve);
    void setCirculationRow(int row, int begin, int end, int times);

    // Marks the program changed (an edit that does not go through the step editors).
    void markModified();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildWindow();
    void buildMenus();
    QWidget* buildStepColumn();
    QWidget* buildEditorColumn();
    QWidget* buildDiagramColumn();
    QWidget* buildActionColumn();
    QLabel* newLabel(const QString& text, const QString& name = QString());
    QSpinBox* newSpin(const QString& name, int min, int max, int value = 0);
    void startUp();
    QString shippedFile(const QString& name) const;
    void afterOpen();
    void rebuildStepList(int rows);
    void putStepRow(int row);
    void refreshModeLabels();
    void refreshSwitchLabels();
    void updatePositionPanel();
    void refreshFeeders();
    void refreshFeederEditors();
    void refreshPreview(int feeder);
    void refreshPreviews();
    void refreshOverview();
    void refreshUsedMarks();
    void refreshCirculation();
    void refreshTitle();
    void putValveRow(int row, int valve, const QString& io, int angle);
    void prepareForFile();   // what Save and Export do first
    void showFailedStep();
    void afterSave(Result r);
    QColor slotColour(quint8 high) const;
    bool storeFeederEditor(int feeder);

    std::unique_ptr<Prompts> m_ownPrompts;
    Prompts* m_prompts = nullptr;
    QString m_appDir;
    bool m_ownFolder = false;
    ProfileFile m_profile;
    bool m_english = false;
    ChainMessages m_msg;
    ChainProgram m_prog;
    ValveNameList m_names;
    std::unique_ptr<ChainCommands> m_cmd;
    bool m_listLoaded = false;
    bool m_loading = false;
    bool m_askingNeedles = false;
    bool m_exitConfirmed = false;
    int m_labelNo = 3;

    // step values the labels stand for
    int m_rotation = 0;
    int m_selection = 0;
    int m_terry = 0;
    int m_circulation = 0;
    quint8 m_switches = 0;

    QAction* m_acOpen = nullptr;
    QAction* m_acSave = nullptr;
    QAction* m_acSaveAs = nullptr;
    QAction* m_acExport = nullptr;
    QAction* m_acImport = nullptr;
    QAction* m_acNames = nullptr;
    QAction* m_acParams = nullptr;
    QAction* m_acDensity = nullptr;
    QAction* m_acExit = nullptr;

    QSpinBox* edtzs = nullptr;
    QLineEdit* edtbz = nullptr;
    QLineEdit* edtcbx = nullptr;
    TCell* bjCell = nullptr;
    QSpinBox* edtdzcs = nullptr;
    QSpinBox* edtcccs = nullptr;
    QSpinBox* edtsdcs = nullptr;
    QSpinBox* edtxjcs = nullptr;
    QSpinBox* edtmd1 = nullptr;
    QSpinBox* edtmd2 = nullptr;
    QSpinBox* m_hidden[4] = {};
    QComboBox* combfenm = nullptr;
    TClickLabel* m_switchLabels[8] = {};
    TClickLabel* edtzx = nullptr;
    TClickLabel* edtxzzl = nullptr;
    TClickLabel* edtmdxzzl = nullptr;
    TClickLabel* edtltxh = nullptr;
    QFrame* zxPanel1 = nullptr;
    QSpinBox* edtwzpy = nullptr;
    QSpinBox* edtzzwz = nullptr;
    QSpinBox* edtfzwz = nullptr;
    QSpinBox* edtxzfw = nullptr;
    TCell* szCell = nullptr;
    TCell* zzCell = nullptr;
    TShape* Shap = nullptr;
    std::array<TShape*, 12> m_mainShapes{};   // MM-1 .. MM-9, MD, Ela, Ela2
    std::array<TShape*, 11> m_yarnShapes{};   // 1C .. 7C, DP(R), DP(L), PP(R), PP(L)
    std::array<QLabel*, 4> m_dirLabels{};     // sp1fx .. sp4fx
    std::array<TShape*, 80> m_valveShapes{};
    QLineEdit* edttip = nullptr;
    std::array<TColorButton*, 40> m_actionButtons{};
    QLineEdit* edtdz = nullptr;
    TCell* Cell1 = nullptr;
    QToolButton* m_valveButtons[5] = {};
    TCell* Cell2 = nullptr;
    std::array<QSpinBox*, 9> m_feederEdits{};
    std::array<TSetPreview*, 9> m_previews{};
    std::array<TColorButton*, 20> m_setButtons{};
};
