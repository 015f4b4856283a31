#pragma once
// Writes undo snapshots in the background, so that an edit on a large pattern
// costs the interface thread only a copy of the document into memory.
//
// The interface thread fills the one reusable buffer (Begin), starts the
// write (Start) and goes on editing; the next snapshot, and anything that
// reads, renames or deletes the files, first waits for the write to end
// (Wait). There is at most one write under way, so the snapshots reach the
// disk in order and the buffer (the size of one snapshot) is the only memory
// the background write costs. The buffer is kept between snapshots: fresh
// memory costs more to touch than to copy into.
#include <QString>

#include <functional>
#include <future>
#include <optional>
#include <vector>

class SnapshotWriter {
public:
    // What became of a background write.
    struct Result {
        int slot = 0;
        bool ok = true;
        QString failedPath;   // the file that could not be written
        QString reason;
    };

    SnapshotWriter() = default;
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // Waits for the write under way, then gives the buffer for the next
    // snapshot: `bitmapBytes` for the bitmap file followed by `planesBytes`
    // for the planes file. The result of the finished write, if there was one,
    // goes to `finished`.
    char* Begin(qint64 bitmapBytes, qint64 planesBytes, std::optional<Result>* finished);
    // Makes the buffer ready for snapshots of this size ahead of the first
    // one (no write may be under way), so that the first edit does not pay
    // for fresh memory.
    void Prepare(qint64 bytes);
    // Writes the filled buffer to the two files: rewritten in place when a
    // file of the same size is there, else replaced atomically; no sync to
    // disk (snapshots are scratch files, see AtomicFile::rewriteScratch).
    // `done`, if given, is called on the writing thread with the result as
    // soon as the write has ended (so that a failure can be told at once).
    void Start(int slot, const QString& bitmapPath, const QString& planesPath,
               std::function<void(const Result&)> done = {});
    // Blocks until the write under way has ended; its result, once.
    std::optional<Result> Wait();
    // The slot being written, 0 when none.
    int PendingSlot() const { return m_pending.valid() ? m_slot : 0; }
    // Frees the buffer (after waiting); the result of a write that ended.
    std::optional<Result> Release();

private:
    std::vector<char> m_buffer;
    qint64 m_bitmapBytes = 0;
    qint64 m_planesBytes = 0;
    int m_slot = 0;
    std::future<Result> m_pending;
};
