#include "SnapshotWriter.h"

#include "common/AtomicFile.h"

#include <QFile>

#include <algorithm>

SnapshotWriter::~SnapshotWriter() { Wait(); }

std::optional<SnapshotWriter::Result> SnapshotWriter::Wait()
{
    if (!m_pending.valid())
        return std::nullopt;
    return m_pending.get();
}

void SnapshotWriter::Prepare(qint64 bytes)
{
    Wait();
    const size_t need = size_t(std::max<qint64>(bytes, 0));
    if (m_buffer.size() < need || m_buffer.size() / 2 > need) {
        std::vector<char>().swap(m_buffer);
        m_buffer.resize(need);
    }
}

char* SnapshotWriter::Begin(qint64 bitmapBytes, qint64 planesBytes, std::optional<Result>* finished)
{
    std::optional<Result> r = Wait();
    if (finished)
        *finished = r;
    const size_t need = size_t(bitmapBytes + planesBytes);
    // Grow when needed; give memory back when the pattern became much smaller.
    if (m_buffer.size() < need || m_buffer.size() / 2 > need) {
        std::vector<char>().swap(m_buffer);
        m_buffer.resize(need);
    }
    m_bitmapBytes = bitmapBytes;
    m_planesBytes = planesBytes;
    return m_buffer.data();
}

void SnapshotWriter::Start(int slot, const QString& bitmapPath, const QString& planesPath,
                           std::function<void(const Result&)> done)
{
    m_slot = slot;
    const char* data = m_buffer.data();
    const qint64 bmp = m_bitmapBytes, planes = m_planesBytes;
    m_pending = std::async(std::launch::async, [=, done = std::move(done)]() {
        Result r;
        r.slot = slot;
        const AtomicFile::Piece bitmapPiece{data, bmp};
        const AtomicFile::Piece planesPiece{data + bmp, planes};
        // The slot's files are usually an older snapshot of the same size
        // (the history recycles them): rewritten in place.
        if (!AtomicFile::rewriteScratch(bitmapPath, std::span<const AtomicFile::Piece>(&bitmapPiece, 1), &r.reason)) {
            r.ok = false;
            r.failedPath = bitmapPath;
        } else if (!AtomicFile::rewriteScratch(planesPath, std::span<const AtomicFile::Piece>(&planesPiece, 1),
                                               &r.reason)) {
            // Never half a snapshot.
            QFile::remove(bitmapPath);
            r.ok = false;
            r.failedPath = planesPath;
        }
        if (done)
            done(r);
        return r;
    });
}

std::optional<SnapshotWriter::Result> SnapshotWriter::Release()
{
    std::optional<Result> r = Wait();
    std::vector<char>().swap(m_buffer);
    return r;
}
