#pragma once
// What the document's edit path needs from an undo history: a step taken
// before a change, kept or taken back after it, and whether the present state
// is the one last saved. The history itself lives above the document (the
// undo manager implements this); a document without one keeps a plain flag.
#include <QString>

class EditHistory {
public:
    virtual ~EditHistory() = default;
    // A snapshot of the present document before a change called `name`.
    // False when none could be taken (snapshots off or failing); the change
    // then happens outside the history.
    virtual bool BeginStep(const QString& name) = 0;
    // The change after BeginStep was made: the new state differs from the one before.
    virtual void CommitStep() = 0;
    // The change after BeginStep left the document as it was: the step stays
    // (undo passes over it) but is no change.
    virtual void CommitUnchangedStep() = 0;
    // The change after BeginStep was refused: document and history as they
    // were before BeginStep. False when that was not possible (the snapshot
    // never reached the disk).
    virtual bool RollbackStep() = 0;
    // The document changed in a way no step holds: the saved state can no
    // longer be reached by undo or redo.
    virtual void ChangedOutsideHistory() = 0;
    // The present state is the saved one.
    virtual void SetClean() = 0;
    // The present state differs from the saved one (or the saved one is gone).
    virtual bool Modified() const = 0;
};
