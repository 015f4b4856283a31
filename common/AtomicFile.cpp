#include "common/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>   // only where the POSIX path below is not available

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>
#endif

namespace AtomicFile {

namespace {

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

#if defined(Q_OS_UNIX)
// The process's umask, read once while the program starts (single-threaded):
// reading it means setting it, and a second thread creating a file at that
// moment (undo snapshots are written in the background) would get mode 0666.
const mode_t g_umask = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

QString systemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Writes every piece, resuming after short writes and EINTR; errno on failure.
bool writeAll(int fd, std::span<const Piece> pieces, int* err)
{
    std::vector<iovec> iov;
    size_t next = 0;
    while (next < pieces.size()) {
        iov.clear();
        for (; next < pieces.size() && iov.size() < size_t(IOV_MAX); ++next)
            if (pieces[next].size > 0)
                iov.push_back({const_cast<char*>(pieces[next].data), size_t(pieces[next].size)});
        size_t first = 0;
        while (first < iov.size()) {
            const ssize_t done = ::writev(fd, iov.data() + first, int(iov.size() - first));
            if (done < 0) {
                if (errno == EINTR)
                    continue;
                *err = errno;
                return false;
            }
            if (done == 0) {
                *err = ENOSPC;
                return false;
            }
            size_t left = size_t(done);
            while (first < iov.size() && left >= iov[first].iov_len)
                left -= iov[first++].iov_len;
            if (first < iov.size()) {
                iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + left;
                iov[first].iov_len -= left;
            }
        }
    }
    return true;
}

// Writes the pieces to the open file, syncs it when asked and closes it,
// each step checked; errno of the first failure.
bool writeSyncClose(int fd, std::span<const Piece> pieces, Sync sync, int* err)
{
    bool ok = writeAll(fd, pieces, err);
    if (ok && sync == Sync::Durable && ::fsync(fd) != 0) {
        *err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        *err = errno;
        ok = false;
    }
    return ok;
}
#endif

}

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    const Piece one{bytes.constData(), bytes.size()};
    return write(path, std::span<const Piece>(&one, 1), error, Sync::Durable);
}

bool rewriteScratch(const QString& path, std::span<const Piece> pieces, QString* error)
{
#if defined(Q_OS_UNIX)
    qint64 total = 0;
    for (const Piece& p : pieces)
        total += p.size;
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_size == total) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            int err = 0;
            if (!writeSyncClose(fd, pieces, Sync::Fast, &err)) {
                ::unlink(name.constData());
                return fail(error, systemReason(err));
            }
            return true;
        }
    }
#endif
    return write(path, pieces, error, Sync::Fast);
}

bool write(const QString& path, std::span<const Piece> pieces, QString* error, Sync sync)
{
    const QFileInfo target(path);
    if (target.isDir())
        return fail(error, QStringLiteral("%1 is a folder").arg(path));
#if defined(Q_OS_UNIX)
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    QByteArray tempName = QFile::encodeName(
        QDir(target.absolutePath()).filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        return fail(error, systemReason(errno));

    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    struct stat old {};
    mode_t mode;
    if (::stat(targetName.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode = 0666 & ~g_umask;
    }

    int err = 0;
    bool ok = ::fchmod(fd, mode) == 0 || (err = errno, false);
    if (!ok)
        ::close(fd);
    ok = ok && writeSyncClose(fd, pieces, sync, &err);
    if (ok && ::rename(tempName.constData(), targetName.constData()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tempName.constData());
        return fail(error, systemReason(err));
    }
    return true;
#else
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(error, f.errorString());
    for (const Piece& p : pieces)
        if (p.size > 0 && f.write(p.data, p.size) != p.size) {
            const QString why = f.errorString();
            f.cancelWriting();
            return fail(error, why);
        }
    if (!f.flush() || f.error() != QFileDevice::NoError) {
        const QString why = f.errorString();
        f.cancelWriting();
        return fail(error, why);
    }
    if (!f.commit())
        return fail(error, f.errorString());
    return true;
#endif
}

}
