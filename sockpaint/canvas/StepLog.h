#pragma once
// The bookkeeping behind "modified": which states of the undo history differ
// from the one before them, and at which position the saved state stands
// (the clean position; -1 when undo and redo can no longer reach it).
//
// Positions are the undo manager's cursor values: the state shown at cursor
// c is state c, and step i leads from state i - 1 to state i. The present
// state is modified when the saved position is gone or any step between the
// two positions changed the document. A step taken before a change that may
// not come (a selection click) is tentative: it counts as a change only when
// the canvas was written while it was the newest step.
#include <QString>

#include <array>
#include <cstdint>

class StepLog {
public:
    static constexpr int Slots = 22;   // positions 0 .. 20, one spare

    // A history that starts at the present state (cleared, or ended after a
    // failure): the present state stays modified or unmodified as it was.
    void Reset(bool modified);
    // A new step at `position` (its change not made yet). A saved state on the
    // redo list, which a new step drops, becomes unreachable. canvasKey is the
    // canvas's cache key now, for a tentative step.
    void NewStep(int position, const QString& name, bool changed, bool tentative, int64_t canvasKey);
    // The oldest state left the history: every position moves down one.
    void DropOldest();
    // The newest step (at `position`) changed the document.
    void MarkChanged(int position);
    // A tentative step is decided by the canvas now; called before anything
    // moves through the history or reloads the canvas.
    void CloseTentative(int64_t canvasKey);
    void SetClean(int position) { m_clean = position; }
    void Unreachable() { m_clean = -1; }
    bool Modified(int position, int64_t canvasKey) const;
    int CleanPosition() const { return m_clean; }
    QString Name(int position) const;

private:
    bool changedStep(int i, int64_t canvasKey) const;

    std::array<bool, Slots> m_changed{};
    std::array<QString, Slots> m_names;
    int m_clean = 0;
    int m_tentative = -1;
    int64_t m_tentativeKey = 0;
};
