#pragma once
// The undo history: up to 20 snapshots of the document on disk, each two
// files, "bmp<n>.bmp" (the canvas rows and its palette) and "hly<n>.hly"
// (EditLayer, the knitting settings, and per row the W stitch bytes of
// StitchPlane and of ShuttlePlane). The rows are cut into blocks that are
// compressed on their own (see SnapshotFile); the first snapshot holds every
// block, each later one only the blocks that changed since the one before,
// so a pencil click on a large pattern costs a few kilobytes on disk. The
// oldest is dropped by merging it into the next one.
//
// A snapshot costs the interface thread one pass over the document (compose
// the edited plane, hash every block, copy the changed blocks); compressing
// and writing are done in the background, in order (SnapshotWriter), and
// everything that reads, renames or deletes the files waits for that first.
// A write that fails is told as soon as it has ended (back on the interface
// thread, once no mouse button is held) or at the next call into the
// history, whichever comes first. A restore reads only the blocks in which
// the document differs from the snapshot and takes a block only when its
// hash is the one written.
//
// Failures never cost the user an edit, and Undo never jumps over one: a
// snapshot that cannot be taken (folder gone, disk full, file size limit)
// turns snapshots off with one message (SnapshotsEnabled() false) and ends
// the whole history, so Undo is disabled rather than taking back several
// edits at once. Undo waits until the present state is on disk before it
// changes the picture, so Redo can always bring back what Undo took. A
// snapshot that is missing or damaged when undoing is reported while the
// picture stays, and the history ends there.
//
// Several editors may run from one program folder: each keeps its snapshots in
// a folder of its own below "Undo", guarded by an advisory lock (flock) that
// it holds on an open lock file while it runs. The kernel drops that lock when
// the editor ends, however it ends, so a folder whose lock can be taken
// belongs to no running editor (process numbers say nothing: in a container
// every editor may be process 1). The folder goes when the manager goes;
// folders whose editor no longer runs are removed by the next editor that starts.
#include "SnapshotFile.h"
#include "SnapshotWriter.h"
#include "StepLog.h"
#include "sockpaint/document/EditHistory.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UndoFolderLock;

// A 128-bit hash of a block of rows.
struct SnapshotHash {
    uint64_t low = 0;
    uint64_t high = 0;
    bool operator==(const SnapshotHash&) const = default;
};
class QObject;

class PatternDocument;
class Prompts;
enum class PaintMsg;

// It also knows which state was saved (StepLog): the document asks it
// whether the present state is modified, and its edit path runs through
// BeginStep / CommitStep / RollbackStep.
class TUndoManager : public EditHistory {
public:
    static constexpr int MaxSnapshots = 20;

    explicit TUndoManager(PatternDocument& doc);
    ~TUndoManager() override;

    // This instance's snapshot folder below base + "Undo" (created, locked,
    // and stale folders of editors that no longer run removed); empty (with
    // the message "can not create TempFile") when it cannot be created, which
    // leaves snapshots off. Resets UndoTop and UndoCursor.
    QString SetUndoFolder(const QString& base);
    // The snapshot folder (after any snapshot still being written is on disk,
    // so that the folder can be looked at or changed).
    QString UndoFolder() const;
    // Removes this instance's folder and gives up its lock; snapshots off.
    void ReleaseUndoFolder();
    // Removes the folders below `undoRoot` whose lock no running editor holds.
    static void RemoveStaleFolders(const QString& undoRoot);
    // The bitmap saved and restored (the document's canvas by default).
    void SetUndoBitmap(QImage* bitmap) { if (bitmap) m_bitmap = bitmap; }
    // Messages for failed snapshots; none = silent (LastError() still tells).
    void SetPrompts(Prompts* prompts) { m_prompts = prompts; }
    // Called when a failed background write ends the history (before the
    // message), so the undo and redo commands can follow at once.
    void SetHistoryEndedHandler(std::function<void()> handler) { m_historyEnded = std::move(handler); }

    // Deletes every snapshot file; empty history.
    void ClearHistory();
    // Snapshot of the present document before a change. False when no
    // snapshot was taken (no folder, snapshots off, or a write error, which
    // turns them off and is reported once).
    bool SaveUndoState();
    // A snapshot before something that may not change the document (a
    // selection click): the step counts as a change only when the canvas is
    // written before the next step, undo or redo.
    bool SaveTentativeState();

    // The edit path (EditHistory).
    bool BeginStep(const QString& name) override;
    void CommitStep() override;
    void CommitUnchangedStep() override;
    bool RollbackStep() override;
    void ChangedOutsideHistory() override;
    void SetClean() override;
    bool Modified() const override;
    // The saved position (-1: unreachable) and the name of step i (1..UndoTop).
    int CleanPosition() const { return m_log.CleanPosition(); }
    QString StepName(int i) const { return m_log.Name(i); }
    // Steps back / forward. False when nothing changed (nothing to undo, or a
    // snapshot file missing or damaged, which is reported).
    bool Undo();
    bool Redo();

    bool CanUndo() const { return m_canUndo; }
    bool CanRedo() const { return m_canRedo; }
    int UndoTop() const { return m_top; }
    int UndoCursor() const { return m_cursor; }
    bool SnapshotsEnabled() const { return m_enabled; }
    QString LastError() const { return m_lastError; }

    // File names of snapshot n (1..20), after any snapshot still being
    // written is on disk, so that the file can be looked at.
    QString BitmapFile(int n) const;
    QString PlanesFile(int n) const;

    // The snapshot encodings, also for tests and tools.
    static QByteArray EncodeBmp(const QImage& bitmap);
    // nullopt-like: a null image and `error` set when the data is not an 8-bit BMP.
    static QImage DecodeBmp(const QByteArray& data, QString* error);

private:
    QString bitmapPath(int n) const;
    QString planesPath(int n) const;
    bool writeSnapshot(int n);
    enum class StepKind { Changed, Tentative, Edit, Present };
    // SaveUndoState for each kind of step; Present is Undo's snapshot of the
    // state it leaves (no new step).
    bool saveState(StepKind kind, const QString& name);
    int64_t canvasKey() const { return m_bitmap ? m_bitmap->cacheKey() : 0; }
    // False when slot n cannot be restored; a damaged or missing file is
    // named in m_damaged (nothing is reported yet).
    bool loadSnapshot(int n);
    // After a failed load: a damaged snapshot is reported and ends the history.
    bool refuseDamaged();
    // Waits for the background write and takes in its result: a failed
    // snapshot is reported and the history ends.
    void settle();
    // Forgets every snapshot (and deletes its files): nothing to undo or redo.
    void endHistory();
    // On the interface thread, after a background write failed.
    void takeInFailedWrite();
    void finishWrite() const;
    // Message id (with the file or folder as %1) in the interface language.
    void fail(PaintMsg id, const QString& path, bool disable);
    void failNamingFolder(const QString& folder);

    // What this manager wrote into slot n (1-based): the geometry, a hash of
    // every block of rows of the state it holds, and which blocks its files
    // hold (slot 1 all; every later slot the blocks that changed since the
    // slot before it). A restore takes each block it needs from the newest
    // slot at or below the target that holds it, and takes it only when its
    // hash is the one written, so a file changed by anyone else is refused.
    struct SlotInfo {
        SnapshotFile::Layout canvas;
        SnapshotFile::Layout planes;
        std::vector<SnapshotHash> hashes;
        std::vector<uint8_t> held;
        bool valid = false;
    };
    // The hashes of the document's blocks as they are now (the edited plane
    // composed first when `compose`); blocks whose hash differs from
    // `against` (all when it is null) are marked changed and, when `copyTo`
    // is given, copied there.
    struct Pass;
    void passOverDocument(Pass& pass);
    // Reads and checks the blocks `need` of slot n; when all are whole, calls
    // `prepare` (which makes the document the snapshot's size) and puts them
    // into the document. False (the file named in m_damaged) when a file is
    // missing or damaged: the document is then unchanged.
    bool readBlocks(int n, const SlotInfo& info, const std::vector<uint32_t>& need, const std::function<bool()>& prepare);

    PatternDocument& m_doc;
    QImage* m_bitmap;
    Prompts* m_prompts = nullptr;
    std::function<void()> m_historyEnded;
    // Lives on the interface thread: failed writes are handed to it.
    std::unique_ptr<QObject> m_notifier;
    QString m_folder;
    std::unique_ptr<UndoFolderLock> m_lock;
    std::array<SlotInfo, MaxSnapshots + 1> m_slots{};
    bool m_enabled = false;
    bool m_canUndo = false;
    bool m_canRedo = false;
    // The machine data a dialog changes (rounds, control-area speeds) is
    // small: each snapshot keeps it in memory beside its files.
    struct HeaderState {
        std::array<int, 30> rounds{};
        std::array<int, 2> speeds{50, 50};
        bool valid = false;
    };
    std::array<HeaderState, MaxSnapshots + 1> m_headers{};
    int m_top = 0;
    int m_cursor = 0;
    QString m_lastError;
    QString m_damaged;   // the file a restore found damaged
    mutable SnapshotWriter m_writer;
    mutable std::optional<SnapshotWriter::Result> m_finished;   // not yet taken in by settle()
    StepLog m_log;
    bool m_lastShifted = false;   // the last snapshot dropped the oldest
    // What RollbackStep brings back: the history before BeginStep.
    struct OpenStep {
        bool active = false;
        bool shifted = false;
        int slot = 0;
        int cursor = 0;
        int top = 0;
        bool canUndo = false;
        bool canRedo = false;
        StepLog log;
    } m_open;
};
