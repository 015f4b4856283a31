#pragma once
// Runs the undo history's file work in the background, in order, so that an
// edit on a large pattern costs the interface thread only a pass over the
// document and a copy of the blocks that changed.
//
// The interface thread queues jobs (compress and write a snapshot, drop the
// oldest one) and goes on editing; anything that reads, renames or deletes
// the files first waits until the queue is empty (Wait). Jobs run one after
// another on one thread, so the files change in the order the history asked
// for. Once a job fails, the ones queued after it are skipped (they build on
// it) and Wait reports the failure.
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class SnapshotWriter {
public:
    // What became of a job.
    struct Result {
        int slot = 0;
        bool ok = true;
        QString failedPath;   // the file that could not be written
        QString reason;
    };
    using Job = std::function<Result()>;

    SnapshotWriter() = default;
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // Queues a job for `slot`. `failed`, if given, is called on the writing
    // thread as soon as this job has failed (so that a failure can be told
    // at once); it is not called for jobs skipped after a failure.
    // `bytes` is the memory the job holds until it has run.
    void Enqueue(int slot, Job job, std::function<void(const Result&)> failed = {}, qint64 bytes = 0);
    // Waits while the queued jobs hold more than `limit` bytes (so that a
    // slow disk cannot make the queue grow without end).
    void WaitForRoom(qint64 limit);
    // The first failure, if a job has failed already (does not wait).
    std::optional<Result> Failure() const;
    // Blocks until every queued job has ended. The first failure since the
    // last Wait, if any, else the last job's result; nothing when no job ran.
    std::optional<Result> Wait();
    // True while a job is queued or running.
    bool Busy() const;

private:
    void run();

    struct Item {
        int slot = 0;
        Job job;
        std::function<void(const Result&)> failed;
        qint64 bytes = 0;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Item> m_queue;
    bool m_running = false;   // a job is being run
    qint64 m_bytes = 0;       // held by the queued and the running job
    bool m_stop = false;
    std::optional<Result> m_result;   // since the last Wait
    std::thread m_thread;
};
