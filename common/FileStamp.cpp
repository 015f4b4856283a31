#include "common/FileStamp.h"
#include "common/FileNames.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

struct Meta {
    qint64 size = -1;
    qint64 modifiedNs = 0;
};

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

QByteArray hashOf(const QString& path)
{
    QFile f;
    if (!FileNames::openForReading(f, path, nullptr))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&f))
        return QByteArray();
    return hash.result();
}

}

FileStamp FileStamp::of(const QString& path)
{
    FileStamp s;
    Meta m;
    if (path.isEmpty() || !metaOf(path, m))
        return s;
    s.m_hash = hashOf(path);
    if (s.m_hash.isEmpty())
        return s;
    s.m_path = path;
    s.m_size = m.size;
    s.m_modifiedNs = m.modifiedNs;
    return s;
}

bool FileStamp::changedOnDisk() const
{
    if (isEmpty())
        return false;
    Meta now;
    if (!metaOf(m_path, now))
        return false;
    if (now.size != m_size)
        return true;
    if (now.modifiedNs == m_modifiedNs)
        return false;
    const QByteArray hash = hashOf(m_path);
    return !hash.isEmpty() && hash != m_hash;
}
