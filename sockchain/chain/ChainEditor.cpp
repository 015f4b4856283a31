/*
 * Applies the chain editor's changes to a ChainProgram it does not own and keeps an undo and redo
 * history of whole-program snapshots. Almost every change runs through edit(), which snapshots,
 * runs the change, rolls back a refused one and ignores one that left the content alike. Otherwise
 * it pushes the snapshot, or merges it with the previous one when the merge key repeats, then
 * clears redo. m_cleanIndex is the undo depth at which the program equals the saved file, or -1
 * when no state does. historyChanged turns it into SavedFlag and calls onHistoryChanged. The
 * current action's valve list is kept compacted, with valves first and then empty rows, and its
 * typed IN/OUT texts in m_ioTexts run parallel to the operations.
 */
#include "ChainEditor.h"

#include "common/Prompts.h"

#include <QtGlobal>
#include <algorithm>

namespace {
constexpr int kRows = chain::OperationsPerAction;

QString stateText(uint8_t state)
{
    // Only bit 0 of the state decides. For example, state 1 or 3 shows "IN" and state 0 or 2 shows
    // "OUT".
    return (state & 1) ? QStringLiteral("IN") : QStringLiteral("OUT");
}
}

ChainEditor::ChainEditor(ChainProgram& program, Prompts& prompts, bool englishUi)
    : m_prog(program), m_prompts(prompts), m_msg(englishUi)
{
}

// Examples: "->OUT" gives 0, "IN->" gives 1, and a text with neither gives 3, the state stored in
// empty rows.
int ChainEditor::ioState(const QString& io)
{
    if (io.contains(QLatin1String("OUT")))
        return 0;
    if (io.contains(QLatin1String("IN")))
        return 1;
    return 3;
}

bool ChainEditor::isInText(const QString& io)
{
    return io == QLatin1String("IN") || io == QLatin1String("IN->") || io == QLatin1String("IN<-")
        || io == QLatin1String("->IN");
}

void ChainEditor::message(ChainText id)
{
    m_prompts.message(m_msg.text(ChainText::Caption), m_msg.text(id));
}

// ---------------------------------------------------------------------------
// a program as a whole

void ChainEditor::newProgram()
{
    m_prog.initialise();
    m_prog.CurrentAction = 0;
}

void ChainEditor::programOpened()
{
    // Hides the valve list and sets CurrentAction to -1, so the new program's first action is not
    // shown until chosen.
    forgetAction();
    m_prog.CurrentStep = 0;
}

void ChainEditor::beginHistory(bool saved)
{
    m_prog.SavedFlag = saved;
    clearHistory();
}

void ChainEditor::setClean()
{
    // The current undo depth is the saved state: undoing below it or redoing above it marks the
    // program modified.
    m_cleanIndex = undoCount();
    m_lastKey.clear();   // typing on after a save is a step of its own
    historyChanged();
}

void ChainEditor::markModified()
{
    // No state in the history equals the file any more, so no amount of undo clears the modified
    // mark.
    m_cleanIndex = -1;
    historyChanged();
}

void ChainEditor::historyChanged()
{
    m_prog.SavedFlag = !modified();
    if (onHistoryChanged)
        onHistoryChanged();
}

// ---------------------------------------------------------------------------
// edits and history

ChainEditor::Snapshot ChainEditor::snapshot() const
{
    return Snapshot{m_prog, m_listShown};
}

void ChainEditor::restore(const Snapshot& s)
{
    // The typed IN/OUT texts are dropped, so each row falls back to stateText until it is typed
    // into again.
    m_prog = s.program;
    m_listShown = s.listShown;
    for (int r = 0; r < kRows; ++r)
        m_ioTexts[size_t(r)].clear();
}

bool ChainEditor::edit(const std::function<bool()>& change, const QString& mergeKey)
{
    Snapshot before = snapshot();
    const bool done = change();
    if (!done) {
        // A refused change leaves nothing behind, not even half of itself.
        if (!m_prog.sameContent(before.program)) {
            // SavedFlag is kept across the rollback, since before.program carries the flag from
            // before the change.
            const bool saved = m_prog.SavedFlag;
            m_prog = before.program;
            m_prog.SavedFlag = saved;
        }
        return false;
    }
    // A change that succeeded but left the content alike records nothing and keeps the previous
    // merge key.
    if (m_prog.sameContent(before.program))
        return true;
    if (m_cleanIndex > undoCount())
        m_cleanIndex = -1;   // the saved state was on the redo list, which this edit empties
    // For example, typing 1 and then 12 into the same byte of the same step repeats the key "step
    // 3 byte 5", so a single undo returns to the value before both.
    const bool merge = !mergeKey.isEmpty() && mergeKey == m_lastKey && !m_undo.empty();
    if (merge) {
        // The top state changes in place: when it was the saved one, no
        // state of the history is any more.
        if (m_cleanIndex == undoCount())
            m_cleanIndex = -1;
    } else {
        m_undo.push_back(std::move(before));
        // When the history exceeds HistoryDepth, the oldest snapshot is dropped and the clean
        // index moves down with it.
        if (int(m_undo.size()) > HistoryDepth) {
            m_undo.pop_front();
            if (m_cleanIndex >= 0)
                --m_cleanIndex;   // 0 -> -1: the saved state fell off the end
        }
    }
    m_redo.clear();
    m_lastKey = mergeKey;
    historyChanged();
    return true;
}

bool ChainEditor::undo()
{
    if (m_undo.empty())
        return false;
    // The current state goes onto redo before the restore overwrites it; the reverse order would
    // lose it.
    m_redo.push_back(snapshot());
    restore(m_undo.back());
    m_undo.pop_back();
    m_lastKey.clear();
    historyChanged();
    return true;
}

bool ChainEditor::redo()
{
    if (m_redo.empty())
        return false;
    m_undo.push_back(snapshot());
    restore(m_redo.back());
    m_redo.pop_back();
    m_lastKey.clear();
    historyChanged();
    return true;
}

void ChainEditor::clearHistory()
{
    m_undo.clear();
    m_redo.clear();
    m_lastKey.clear();
    // With an empty history, the current state is the only one, so it is clean exactly when the
    // program is marked saved.
    m_cleanIndex = m_prog.SavedFlag ? 0 : -1;
    historyChanged();
}

// ---------------------------------------------------------------------------
// steps

void ChainEditor::selectStep(int row)
{
    // `row` is 1-based and clamped to 1..StepRecords, so 0 or a negative row selects step 0.
    m_prog.CurrentStep = qBound(1, row, chain::StepRecords) - 1;
    m_lastKey.clear();   // typing after a move is a new step
}

ChainStep& ChainEditor::currentStep()
{
    // The clamp keeps an out-of-range CurrentStep from indexing outside `steps`.
    return m_prog.steps[size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1))];
}

void ChainEditor::storeStep()
{
    // The interval and progression bytes are not edited here; leaving the
    // step clears them. Only a byte that was set makes that a change: a
    // look at a step is not an edit.
    edit([&] {
        // storeStep passes no merge key, so a store that clears a set byte is always an undo step
        // of its own.
        ChainStep& s = currentStep();
        for (int b : {int(StepField::Interval1), int(StepField::Progression1), int(StepField::Interval2),
                      int(StepField::Progression2)})
            s.setByte(b, 0);
        return true;
    });
}

void ChainEditor::setStepByte(int field, int value)
{
    const QString key = QStringLiteral("step %1 byte %2").arg(m_prog.CurrentStep).arg(field);
    edit([&] {
        ChainStep& s = currentStep();
        // Setting a byte to its own value is refused, so nothing is recorded. The value is cut to
        // 8 bits, so 300 is stored as 44.
        if (s.byte(field) == uint8_t(value))
            return false;
        s.setByte(field, uint8_t(value));
        return true;
    }, key);
}

void ChainEditor::setStepWord(int field, int value)
{
    const QString key = QStringLiteral("step %1 word %2").arg(m_prog.CurrentStep).arg(field);
    edit([&] {
        ChainStep& s = currentStep();
        if (s.word(field) == uint16_t(value))
            return false;
        s.setWord(field, uint16_t(value));
        return true;
    }, key);
}

void ChainEditor::toggleSwitch(int bit)
{
    edit([&] {
        ChainStep& s = currentStep();
        // `bit` is a mask XORed into the switches, so toggling twice restores them. Each toggle is
        // a separate undo step.
        s.setSwitches(uint8_t(s.switches() ^ uint8_t(bit)));
        return true;
    });
}

void ChainEditor::setRotation(int v)
{
    edit([&] {
        // Out-of-range values are clamped, not refused. For example, 5 stores 2 and -1 stores 0.
        currentStep().setRotation(uint8_t(qBound(0, v, 2)));
        return true;
    });
}

void ChainEditor::setNeedleSelection(int v)
{
    edit([&] {
        currentStep().setNeedleSelection(uint8_t(qBound(0, v, 2)));
        return true;
    });
}

void ChainEditor::setTerryKnife(int v)
{
    edit([&] {
        currentStep().setTerryKnife(uint8_t(qBound(0, v, 3)));
        return true;
    });
}

void ChainEditor::setCirculation(int v)
{
    edit([&] {
        // Only the low 8 bits are kept: 257 stores 1.
        currentStep().setCirculation(uint8_t(v & 0xFF));
        return true;
    });
}

int ChainEditor::setStepPart(int row, int partCode)
{
    int shown = 0;
    edit([&] {
        // A row within StepCount gets its part code changed. Any other row, including 0, appends a
        // new step after the last one.
        if (row >= 1 && row <= m_prog.StepCount) {
            m_prog.steps[size_t(row - 1)].setPartCode(uint8_t(partCode));
            shown = row;
            return true;
        }
        // An empty row: a new step after the last one.
        const int index = m_prog.insertStep(m_prog.StepCount + 1, uint8_t(partCode));
        if (index < 0) {
            message(ChainText::TooManySteps);
            return false;
        }
        shown = index + 1;
        return true;
    });
    // The result is the row to show, or 0 when the step list is full.
    return shown;
}

int ChainEditor::insertStep(int row, int partCode)
{
    int index = -1;
    edit([&] {
        index = m_prog.insertStep(row, uint8_t(partCode));
        if (index < 0)
            message(ChainText::TooManySteps);
        return index >= 0;
    });
    // A refused insert leaves index at -1, so the result is 0.
    return index + 1;
}

bool ChainEditor::deleteStep(int row)
{
    return edit([&] { return m_prog.deleteStep(row); });
}

int ChainEditor::copySteps(int from, int to, int target)
{
    int first = -1;
    edit([&] {
        first = m_prog.copySteps(from, to, target);
        if (first < 0) {
            // The message distinguishes a valid range that does not fit (TooManySteps) from a bad
            // range (BadCopyRange).
            const bool tooMany = from >= 1 && to >= from && to <= m_prog.StepCount && !m_prog.canAddSteps(to - from + 1);
            message(tooMany ? ChainText::TooManySteps : ChainText::BadCopyRange);
        }
        return first >= 0;
    });
    return first + 1;
}

void ChainEditor::setYarnSlot(int slot, quint8 low, quint8 high)
{
    if (slot < 1 || slot > chain::YarnSlotCount)
        return;
    edit([&] {
        // Yarn and main slots are kept per step, and the current step's row is chosen with the
        // same clamp as currentStep().
        YarnSlot& y = m_prog.yarnSlots[size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1))][size_t(slot - 1)];
        y.low = low;
        y.high = high;
        return true;
    });
}

void ChainEditor::setMainSlot(int slot, quint8 low, quint8 high)
{
    if (slot < 1 || slot > chain::MainSlotCount)
        return;
    edit([&] {
        MainSlot& m = m_prog.mainSlots[size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1))][size_t(slot - 1)];
        m.low = low;
        m.high = high;
        return true;
    });
}

bool ChainEditor::changeTotalNeedles(int newTotal)
{
    // The total is clamped first, and an unchanged total returns false without any question.
    newTotal = qBound(0, newTotal, chain::MaxTotalNeedles);
    if (newTotal == m_prog.TotalNeedles)
        return false;
    // The loss warning can cancel the change, but the scaling question that follows is only Yes or
    // No.
    const int lost = m_prog.selectedNeedlesLost(newTotal);
    if (lost > 0) {
        const Prompts::Answer a = m_prompts.ask(m_msg.text(ChainText::Caption),
                                                m_msg.text(ChainText::NeedlesLostWarning).arg(lost).arg(newTotal),
                                                Prompts::Buttons::OkCancel, Prompts::Icon::Warning);
        if (a != Prompts::Answer::Ok)
            return false;
    }
    const bool scale = m_prompts.ask(m_msg.text(ChainText::Caption), m_msg.text(ChainText::NeedlesQuestion),
                                     Prompts::Buttons::YesNo)
                       == Prompts::Answer::Yes;
    int cut = 0;
    const bool changed = edit([&] {
        cut = m_prog.changeTotalNeedles(newTotal, scale);
        return true;
    });
    // The count of values cut by scaling is reported after the edit, whether or not it was
    // recorded.
    if (cut > 0)
        m_prompts.message(m_msg.text(ChainText::Caption), m_msg.text(ChainText::ScaledValuesCut).arg(cut),
                          Prompts::Icon::Warning);
    return changed;
}

// ---------------------------------------------------------------------------
// actions and the valve list

ValveAction* ChainEditor::shownAction()
{
    const int k = m_prog.CurrentAction;
    // Returns null when the list is hidden or no action is current; every valve command checks
    // this first.
    if (!m_listShown || k < 0 || k >= chain::ActionCount)
        return nullptr;
    return &m_prog.actions[size_t(k)];
}

void ChainEditor::compactAction(int k)
{
    // What the list shows is what the action keeps: the operations with a
    // valve in order, IN or OUT, then empty rows.
    ValveAction& a = m_prog.actions[size_t(k)];
    // For example, valves 0, 5, 0, 9 become 5, 9 followed by empty rows {0, 3, 0}, and each kept
    // state is reduced to bit 0.
    std::array<ValveOperation, kRows> ops{};
    int n = 0;
    for (const ValveOperation& op : a.operations)
        if (op.valve != 0)
            ops[size_t(n++)] = ValveOperation{op.valve, uint8_t(op.state & 1), op.angle};
    for (int r = n; r < kRows; ++r)
        ops[size_t(r)] = ValveOperation{0, 3, 0};
    a.operations = ops;
    a.count = uint8_t(a.countUsed());
}

std::array<ValveOperation, chain::OperationsPerAction> ChainEditor::listView() const
{
    // The list shows the operations with a valve, in order, as IN or OUT.
    std::array<ValveOperation, kRows> rows{};
    const int k = m_prog.CurrentAction;
    // When the list is hidden or no action is current, every row is all zero.
    if (k < 0 || k >= chain::ActionCount || !m_listShown)
        return rows;
    int n = 0;
    for (const ValveOperation& op : m_prog.actions[size_t(k)].operations)
        if (op.valve != 0)
            rows[size_t(n++)] = ValveOperation{op.valve, uint8_t(op.state & 1), op.angle};
    return rows;
}

void ChainEditor::storeList()
{
    // The compaction here happens outside edit(), so it is never an undo step of its own.
    if (shownAction())
        compactAction(m_prog.CurrentAction);
}

bool ChainEditor::showAction(int k, bool force)
{
    if (k < 0 || k >= chain::ActionCount) {
        // An out-of-range action clears CurrentAction to -1 and reports a change.
        m_prog.CurrentAction = -1;
        return true;
    }
    // Choosing the action already shown does nothing unless forced.
    if (!force && k == m_prog.CurrentAction)
        return false;
    // A forced show skips storing the list. copyAction relies on this after it has already stored
    // the list and changed the shown action.
    if (!force)
        storeList();
    m_lastKey.clear();
    m_prog.CurrentAction = k;
    m_listShown = true;
    const auto rows = listView();
    for (int r = 0; r < kRows; ++r)
        m_ioTexts[size_t(r)] = rows[size_t(r)].valve ? stateText(rows[size_t(r)].state) : QString();
    return true;
}

void ChainEditor::forgetAction()
{
    m_listShown = false;
    m_prog.CurrentAction = -1;
}

int ChainEditor::filledValveRows() const
{
    int n = 0;
    for (const ValveOperation& op : listView())
        if (op.valve != 0)
            ++n;
    return n;
}

ValveOperation ChainEditor::valveRow(int row) const
{
    if (row < 1 || row > kRows)
        return ValveOperation{};
    return listView()[size_t(row - 1)];
}

QString ChainEditor::valveIoText(int row) const
{
    const ValveOperation op = valveRow(row);
    if (op.valve == 0)
        return QString();
    const QString& t = m_ioTexts[size_t(row - 1)];
    // A typed text is kept only while it agrees with the stored state. For example, "IN->" stays
    // for state 1 but shows as "OUT" once the state is 0.
    return t.isEmpty() || ioState(t) != op.state ? stateText(op.state) : t;
}

int ChainEditor::insertValve(int cursorRow, int valve, const QString& io, int angle)
{
    if (!shownAction())
        return 0;
    if (valve < 1 || valve > chain::ValveCount) {
        message(ChainText::BadValveNumber);
        return 0;
    }
    const int filled = filledValveRows();
    if (filled >= kRows) {
        message(ChainText::ActionFull);
        return 0;
    }
    // The new valve goes at the cursor row when that row is filled, or else just after the filled
    // rows. For example, with 3 rows filled, cursor 2 inserts at row 2 and cursor 7 at row 4.
    const int row = qMax(1, cursorRow) <= filled ? qMax(1, cursorRow) : filled + 1;
    edit([&] {
        // Compacting inside the change makes the compaction part of the same undo step.
        compactAction(m_prog.CurrentAction);
        ValveAction& a = *shownAction();
        // Rows shift down from the end. The last row is empty here because fewer than kRows rows
        // are filled.
        for (int r = kRows - 1; r >= row; --r) {
            a.operations[size_t(r)] = a.operations[size_t(r - 1)];
            m_ioTexts[size_t(r)] = m_ioTexts[size_t(r - 1)];
        }
        a.operations[size_t(row - 1)] = ValveOperation{uint8_t(valve), uint8_t(ioState(io)), uint16_t(angle)};
        m_ioTexts[size_t(row - 1)] = io;
        a.count = uint8_t(a.countUsed());
        return true;
    });
    return row;
}

int ChainEditor::editValve(int row, int valve, const QString& io, int angle)
{
    if (!shownAction() || row < 1 || row > kRows)
        return 0;
    if (valve < 1 || valve > chain::ValveCount) {
        message(ChainText::BadValveNumber);
        return 0;
    }
    if (valveRow(row).valve == 0)
        row = filledValveRows() + 1;   // an empty row: the first empty one
    edit([&] {
        compactAction(m_prog.CurrentAction);
        ValveAction& a = *shownAction();
        a.operations[size_t(row - 1)] = ValveOperation{uint8_t(valve), uint8_t(ioState(io)), uint16_t(angle)};
        m_ioTexts[size_t(row - 1)] = io;
        a.count = uint8_t(a.countUsed());
        return true;
    });
    return row;
}

bool ChainEditor::deleteValve(int row)
{
    if (!shownAction())
        return false;
    row = qMax(1, row);
    if (valveRow(row).valve == 0) {
        message(ChainText::NoValveChosen);
        return false;
    }
    return edit([&] {
        compactAction(m_prog.CurrentAction);
        ValveAction& a = *shownAction();
        // Rows below the deleted one move up, and the last row becomes an empty {0, 3, 0}.
        for (int r = row - 1; r < kRows - 1; ++r) {
            a.operations[size_t(r)] = a.operations[size_t(r + 1)];
            m_ioTexts[size_t(r)] = m_ioTexts[size_t(r + 1)];
        }
        a.operations[size_t(kRows - 1)] = ValveOperation{0, 3, 0};
        m_ioTexts[size_t(kRows - 1)].clear();
        a.count = uint8_t(a.countUsed());
        return true;
    });
}

bool ChainEditor::copyAction(int from, int to)
{
    if (from < 1 || from > chain::ActionCount || to < 1 || to > chain::ActionCount) {
        message(ChainText::BadActionNumber);
        return false;
    }
    storeList();
    const bool done = edit([&] {
        // Only the operations are copied; the target's feeder words stay as they were.
        m_prog.actions[size_t(to - 1)].operations = m_prog.actions[size_t(from - 1)].operations;
        return true;
    });
    // When the target is the shown action, it is shown again with force so the list and texts
    // reflect the copy.
    if (to - 1 == m_prog.CurrentAction)
        showAction(to - 1, true);
    return done;
}

bool ChainEditor::setFeeder(int feeder, int set)
{
    const int k = m_prog.CurrentAction;
    if (!shownAction() || feeder < 0 || feeder >= FeederJacWords::FeederCount)
        return false;
    // The per-feeder key merges repeated settings of the same feeder of the same action into one
    // undo step.
    return edit([&] {
        FeederJacWords& w = m_prog.actions[size_t(k)].feederJacWords;
        w.setFeeder(FeederJacWords::Feeder(feeder), uint8_t(set));
        return true;
    }, QStringLiteral("action %1 feeder %2").arg(k).arg(feeder));
}

void ChainEditor::setCirculationRow(int row, int begin, int end, int times)
{
    if (row < 1 || row > chain::CirculationRows)
        return;
    edit([&] {
        CirculationEntry& e = m_prog.circulation[size_t(row - 1)];
        e.begin = uint16_t(begin);
        e.end = uint16_t(end);
        e.times = uint16_t(times);
        return true;
    });
}

bool ChainEditor::setSelectionSets(const std::array<NeedleSelectionSet, chain::SelectionSetCount>& sets)
{
    return edit([&] {
        // Equal sets are refused, so selecting the same sets again records nothing.
        if (m_prog.selectionSets == sets)
            return false;
        m_prog.selectionSets = sets;
        return true;
    });
}

bool ChainEditor::setDensityTables(const DensityTables& tables)
{
    // The change always reports success; edit() still drops it when the tables leave the program's
    // content alike.
    return edit([&] {
        m_prog.densityTables = tables;
        return true;
    });
}
