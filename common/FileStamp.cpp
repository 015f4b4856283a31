/*
 * A stamp records a regular file's path, size, modification time in nanoseconds and a 128-bit XXH3
 * hash of its bytes. changedOnDisk() later compares the cheap metadata first and reads the file
 * again only when the size matches but the time differs. When the path is empty, is not a regular
 * file or cannot be hashed, the stamp keeps no path, size or time, and changedOnDisk() never
 * reports a change for it.
 */
#include "common/FileStamp.h"
#include "common/FileNames.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

#include <xxhash.h>

#include <memory>

namespace {

struct Meta {
    qint64 size = -1;
    qint64 modifiedNs = 0;
};

// stat follows links and accepts only regular files. On other systems, Qt's millisecond time is
// scaled to nanoseconds.
bool metaOf(const QString& path, Meta& out)
{
#if defined(Q_OS_UNIX)
    struct stat st {};
    if (::stat(FileNames::encode(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out.size = qint64(st.st_size);
    out.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
#else
    QFileInfo info(path);
    if (!info.isFile())
        return false;
    out.size = info.size();
    out.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    return true;
#endif
}

// A fast 128-bit hash: it only tells whether the bytes are still the same,
// and an open of a 50 MB pattern waits for it.
QByteArray digest(XXH3_state_t* state)
{
    // The low 64 bits fill bytes 0...7 and the high 64 bits fill bytes 8...15, each lowest byte
    // first. An empty array from the hashOf functions stands for failure.
    const XXH128_hash_t h = XXH3_128bits_digest(state);
    QByteArray out(16, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i) {
        out[i] = char(h.low64 >> (8 * i));
        out[8 + i] = char(h.high64 >> (8 * i));
    }
    return out;
}

struct StateDeleter {
    void operator()(XXH3_state_t* s) const { XXH3_freeState(s); }
};
using State = std::unique_ptr<XXH3_state_t, StateDeleter>;

QByteArray hashOf(const QByteArray& bytes)
{
    const State state(XXH3_createState());
    if (!state || XXH3_128bits_reset(state.get()) == XXH_ERROR
        || XXH3_128bits_update(state.get(), bytes.constData(), size_t(bytes.size())) == XXH_ERROR)
        return QByteArray();
    return digest(state.get());
}

QByteArray hashOf(const QString& path)
{
    QFile f;
    if (!FileNames::openForReading(f, path, nullptr))
        return QByteArray();
    const State state(XXH3_createState());
    if (!state || XXH3_128bits_reset(state.get()) == XXH_ERROR)
        return QByteArray();
    // The file is hashed in 1 MiB chunks so a large pattern is never held whole in memory; a read
    // error gives no hash.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(chunk.data(), chunk.size());
        if (n < 0)
            return QByteArray();
        if (n == 0)
            break;
        if (XXH3_128bits_update(state.get(), chunk.constData(), size_t(n)) == XXH_ERROR)
            return QByteArray();
    }
    return digest(state.get());
}

}

template <class Hash>
FileStamp FileStamp::make(const QString& path, Hash hash)
{
    FileStamp s;
    Meta m;
    // Metadata is read first, so a path that is missing or not a regular file is never hashed.
    if (path.isEmpty() || !metaOf(path, m))
        return s;
    s.m_hash = hash();
    if (s.m_hash.isEmpty())
        return s;
    s.m_path = path;
    s.m_size = m.size;
    s.m_modifiedNs = m.modifiedNs;
    return s;
}

FileStamp FileStamp::of(const QString& path)
{
    return make(path, [&] { return hashOf(path); });
}

FileStamp FileStamp::of(const QString& path, const QByteArray& bytesRead)
{
    // The bytes the caller already read are hashed instead of reading the file again, while size
    // and time still come from the disk.
    return make(path, [&] { return hashOf(bytesRead); });
}

bool FileStamp::changedOnDisk() const
{
    if (isEmpty())
        return false;
    Meta now;
    // A file that is gone or no longer regular reports no change.
    if (!metaOf(m_path, now))
        return false;
    if (now.size != m_size)
        return true;
    // Equal size and time count as unchanged without hashing. A different time alone, as after a
    // touch, leads to a rehash, and an equal hash then reports no change.
    if (now.modifiedNs == m_modifiedNs)
        return false;
    const QByteArray hash = hashOf(m_path);
    return !hash.isEmpty() && hash != m_hash;
}
