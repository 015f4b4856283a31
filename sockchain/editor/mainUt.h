#pragma once
// TfrmMain: the chain editor's only window. It shows the chain program and
// hands every gesture to ChainEditor, which holds the editing rules and the
// undo history; small modal dialogs edit the details. The controls live in
// four panels (steps, step editors, machine diagram, actions). Every command
// is a public method that talks to the user through Prompts, so flows run
// without a screen; the menus and the tool bar run them through one command
// table (mainUt_Commands.cpp). The window is split by part: mainUt.cpp
// (start-up, building, the panels' wiring), mainUt_Steps.cpp,
// mainUt_Actions.cpp (valves, circulation, undo), mainUt_File.cpp.
#include "common/ProfileFile.h"
#include "common/widgets/CommandTable.h"
#include "sockchain/chain/ChainCommands.h"
#include "sockchain/chain/ChainEditor.h"
#include "sockchain/chain/ChainMessages.h"
#include "sockchain/chain/ChainProgram.h"
#include "sockchain/chain/ValveNames.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class Prompts;
class QAction;
class QMenuBar;
class TChainActionPanel;
class TChainMachinePanel;
class TChainStepEditorPanel;
class TChainStepPanel;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // `prompts`: where questions and messages go (QtPrompts when null).
    // `appDir`: the program folder (AppPaths::appPath() when empty).
    explicit TfrmMain(Prompts* prompts = nullptr, const QString& appDir = QString(), QWidget* parent = nullptr);
    ~TfrmMain() override;

    using Result = ChainCommands::Result;

    ChainProgram& program() { return m_prog; }
    ChainEditor& editor() { return *m_editor; }
    ChainCommands& commands() { return *m_cmd; }
    const ChainMessages& messages() const { return m_msg; }
    bool englishUi() const { return m_english; }
    const ValveNameList& valveNames() const { return m_names; }
    QString appDir() const { return m_appDir; }
    bool valveListLoaded() const { return m_editor->listShown(); }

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
    // Every command first takes in the number field being edited, as if
    // Enter had been pressed (the needles question included).
    void takeInEdit();
    bool confirmClose();
    // Undo / redo of the last edit of the program.
    bool acUndoExecute();
    bool acRedoExecute();

    // --- steps --------------------------------------------------------
    void showStep(int row);           // 1-based grid row
    void storeEditors();              // leaving the current step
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
    int filledValveRows() const;
    bool insertValve(int valve, const QString& io, int angle);   // before the list cursor
    bool editValve(int row, int valve, const QString& io, int angle);
    bool deleteValve();                                          // at the list cursor
    bool copyAction(int from, int to);            // 1-based action numbers
    void valveRowDoubleClick(int row);
    void showValveTip(int valve);
    void setCirculationRow(int row, int begin, int end, int times);

    // Every command of the menu bar and the tool bar (mainUt_Commands.cpp).
    static const std::vector<CommandEntry<TfrmMain>>& CommandTable();
    // The action made from a table entry; null for a name the table does not hold.
    QAction* CommandAction(const char* name) const;

    // Marks the program changed (an edit that does not go through the step editors).
    void markModified();
    // Says so when the open file was changed on disk by another window or program.
    void noticeDiskChange();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildWindow();
    void buildMenus();
    void connectStepPanel();
    void connectStepEditorPanel();
    void connectMachinePanel();
    void connectActionPanel();
    void startUp();
    QString shippedFile(const QString& name) const;
    // 语言 / Language: the choice goes into this folder's ZAraduvidi.ini (a
    // copy of the shipped one when there is none yet); the next start applies it.
    bool setNextLanguage(bool english);
    bool nextStartEnglish() const;
    void buildHelpMenus(QMenuBar* bar);
    void languageExecute(bool english);
    void showNextLanguage();
    void guideExecute();
    void afterOpen();
    // Before a program is replaced: asks to save unsaved work (Yes / No /
    // Cancel). False when the user cancels or the save did not happen.
    bool saveBeforeReplacing();
    // The step list's highlight moved (keys or mouse): that step is shown.
    void stepCursorMoved(int row);
    // Puts the highlight on `row` without it counting as a move of the user's.
    void moveStepCursor(int row);
    // The steps of an edit of the step list: store the step editors, run
    // `op` (it returns the row to show, 0 when refused), rebuild the list,
    // put the cursor on the row and show it.
    bool stepListEdit(const std::function<int()>& op);
    // Everything shown again from the program (after undo and redo).
    void showProgram();
    void rebuildStepList(int rows);
    void putStepRow(int row);
    void showValveList();
    void refreshStepEditors();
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
    void refreshHistoryActions();
    void prepareForFile();   // what Save and Export do first
    void showFailedStep();
    void afterSave(Result r);
    QColor slotColour(quint8 high) const;
    int valveCursorRow() const;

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
    std::unique_ptr<ChainEditor> m_editor;
    bool m_loading = false;
    bool m_askingNeedles = false;
    bool m_takingIn = false;
    bool m_actionTyped = false;   // edtdzcs changed since its action was last shown
    bool m_exitConfirmed = false;
    int m_labelNo = 3;

    std::unique_ptr<CommandActions<TfrmMain>> m_commands;

    // The panels; the window owns them through its central widget.
    TChainStepPanel* m_steps = nullptr;
    TChainStepEditorPanel* m_stepEdit = nullptr;
    TChainMachinePanel* m_machine = nullptr;
    TChainActionPanel* m_actions = nullptr;
};
