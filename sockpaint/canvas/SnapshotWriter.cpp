#include "SnapshotWriter.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

SnapshotWriter::~SnapshotWriter()
{
    Wait();
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SnapshotWriter::Enqueue(int slot, Job job, std::function<void(const Result&)> failed, qint64 bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_bytes += bytes;
        m_queue.push_back(Item{slot, std::move(job), std::move(failed), bytes});
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void SnapshotWriter::WaitForRoom(qint64 limit)
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [&] { return m_bytes <= limit || (!m_running && m_queue.empty()); });
}

std::optional<SnapshotWriter::Result> SnapshotWriter::Failure() const
{
    std::lock_guard lock(m_mutex);
    if (m_result && !m_result->ok)
        return m_result;
    return std::nullopt;
}

bool SnapshotWriter::Busy() const
{
    std::lock_guard lock(m_mutex);
    return m_running || !m_queue.empty();
}

std::optional<SnapshotWriter::Result> SnapshotWriter::Wait()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running && m_queue.empty(); });
    std::optional<Result> r;
    r.swap(m_result);
    return r;
}

void SnapshotWriter::run()
{
#if defined(__linux__)
    // The writer yields to the interface thread: an edit shown late is felt,
    // a snapshot written late is not (the history waits for it when it must).
    ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), 10);
#endif
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return;   // stopping
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        // A job after a failure would build on a snapshot that is not there.
        const bool skip = m_result && !m_result->ok;
        m_running = true;
        lock.unlock();
        std::optional<Result> r;
        if (!skip) {
            r = item.job();
            if (!r->ok && item.failed)
                item.failed(*r);
        }
        const qint64 bytes = item.bytes;
        item = Item{};   // its data goes before the queue is seen idle
        lock.lock();
        m_running = false;
        m_bytes -= bytes;
        if (r && !(m_result && !m_result->ok))
            m_result = r;
        m_idle.notify_all();
    }
}
