#pragma once
// The editing rules of the chain editor without any window: what inserting,
// changing, deleting and copying steps, valve operations and actions does to
// the ChainProgram. The program is the only record; a window draws it and
// hands gestures in here. Every change runs through edit(), which keeps the
// undo history and the changed mark in one place. Refusals are told to the
// user through Prompts.
#include "ChainMessages.h"
#include "ChainProgram.h"

#include <QString>
#include <array>
#include <deque>
#include <functional>

class Prompts;

class ChainEditor {
public:
    // Undo steps kept; older ones are dropped.
    static constexpr int HistoryDepth = 100;

    ChainEditor(ChainProgram& program, Prompts& prompts, bool englishUi);

    ChainProgram& program() { return m_prog; }
    const ChainProgram& program() const { return m_prog; }
    const ChainMessages& messages() const { return m_msg; }

    // --- a program as a whole -------------------------------------------
    // Start-up: an initialised program with action 1 current.
    void newProgram();
    // A program that was just read: step 1 current, no action list shown.
    void programOpened();
    // A new history begins; `saved`: the program is the one on disk (else
    // no state of the new history is).
    void beginHistory(bool saved);

    // --- the one way in -------------------------------------------------
    // Runs `change` on the program. When it returns true and the document
    // differs afterwards, the state before it becomes one undo step and the
    // redo list empties. Changes with the same non-empty `mergeKey` that
    // follow each other form one step (typing a number digit by digit).
    // Returns what `change` did.
    bool edit(const std::function<bool()>& change, const QString& mergeKey = QString());

    // --- the changed mark ----------------------------------------------
    // The program is modified when the history stands anywhere but at the
    // state last opened or saved (its clean index), as in an undo stack:
    // undoing back to the saved state is unmodified again. SavedFlag
    // follows it.
    bool modified() const { return m_cleanIndex != undoCount(); }
    // The program as it stands was just written to disk.
    void setClean();
    // The program differs from the file in a way no undo step takes back.
    void markModified();

    // --- history --------------------------------------------------------
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }
    // Brings back the program before the last edit (after it for redo),
    // with the step and action that were current then. False when there
    // is nothing to take back.
    bool undo();
    bool redo();
    // A new history from the program as it stands; it is the saved state
    // when SavedFlag is set.
    void clearHistory();
    // Called whenever the undo or redo list or the changed mark changes.
    std::function<void()> onHistoryChanged;

    // --- steps (rows are 1-based like the step list) --------------------
    int currentRow() const { return m_prog.CurrentStep + 1; }
    // Makes the record behind `row` current (1 ... 201).
    void selectStep(int row);
    // Leaving a step: its hidden interval and progression bytes are cleared
    // (an edit only when one of them was set).
    void storeStep();
    ChainStep& currentStep();
    // The current step's fields as its editors change them.
    void setStepByte(int field, int value);
    void setStepWord(int field, int value);
    void toggleSwitch(int bit);
    void setRotation(int v);          // 0 ... 2
    void setNeedleSelection(int v);   // 0 ... 2
    void setTerryKnife(int v);        // 0 ... 3
    void setCirculation(int v);       // the chain circulation byte
    // The part dialog's OK on a row: a step's row gets the part; an empty
    // row appends a step. Returns the row that holds it, 0 when refused.
    int setStepPart(int row, int partCode);
    // "添加" at `row`: the new step's row, 0 when the program is full.
    int insertStep(int row, int partCode);
    // "删除" at `row`: false for a row without a step.
    bool deleteStep(int row);
    // "复制": the row of the first copy, 0 when refused (and said why).
    int copySteps(int from, int to, int target);
    // Feeder slots of the current step (slot 1 ... 15 / 1 ... 12).
    void setYarnSlot(int slot, quint8 low, quint8 high);
    void setMainSlot(int slot, quint8 low, quint8 high);
    // Asks whether slot counts follow, and warns first when selected
    // needles would be lost (Cancel keeps the old count); says so when
    // scaled values had to be cut to their largest. True when the count
    // changed.
    bool changeTotalNeedles(int newTotal);

    // --- actions and the valve list (rows are 1-based) ------------------
    int currentAction() const { return m_prog.CurrentAction; }
    bool listShown() const { return m_listShown; }
    // Makes action `k` (0-based) current and its valve list the shown one;
    // outside 0 ... 39 nothing is current. False when `k` already is (and
    // `force` is not set): nothing to redraw. Leaving a list stores it.
    bool showAction(int k, bool force = false);
    // After a new program: no action list is shown yet.
    void forgetAction();
    // The shown action takes the form its list shows (before it is left,
    // saved, exported or copied); no edit of its own.
    void storeList();
    // The rows of the shown list: the operations with a valve in order,
    // their state as shown (IN 1, OUT 0), then empty rows.
    std::array<ValveOperation, chain::OperationsPerAction> listView() const;
    int filledValveRows() const;
    ValveOperation valveRow(int row) const;   // listView() row; valve 0 for an empty row
    // The I/O text of a row as it was chosen ("IN->" ...), "IN" / "OUT"
    // for rows read from the program, empty for an empty row.
    QString valveIoText(int row) const;
    // Insert before `cursorRow` (after the last filled row when the cursor
    // is on an empty one). The row of the new operation, 0 when refused.
    int insertValve(int cursorRow, int valve, const QString& io, int angle);
    // Changes row `row` (an empty row: the first empty one). The row
    // written, 0 when refused.
    int editValve(int row, int valve, const QString& io, int angle);
    bool deleteValve(int row);
    // Operations of action `from` to action `to` (1-based).
    bool copyAction(int from, int to);
    // The needle-selection set named for one feeder of the current action.
    bool setFeeder(int feeder, int set);
    void setCirculationRow(int row, int begin, int end, int times);   // 1 ... 20
    bool setSelectionSets(const std::array<NeedleSelectionSet, chain::SelectionSetCount>& sets);
    bool setDensityTables(const DensityTables& tables);

    // I/O state of a valve text: 0 OUT, 1 IN, 3 neither.
    static int ioState(const QString& io);
    static bool isInText(const QString& io);

private:
    struct Snapshot {
        ChainProgram program;
        bool listShown = false;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& s);
    void compactAction(int k);
    ValveAction* shownAction();
    void message(ChainText id);
    void historyChanged();

    ChainProgram& m_prog;
    Prompts& m_prompts;
    ChainMessages m_msg;
    bool m_listShown = false;
    std::array<QString, chain::OperationsPerAction> m_ioTexts{};
    std::deque<Snapshot> m_undo;
    std::deque<Snapshot> m_redo;
    QString m_lastKey;
    // undoCount() at the saved state; -1 when no state of the history is.
    int m_cleanIndex = 0;
};
