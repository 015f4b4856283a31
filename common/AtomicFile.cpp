#include "common/AtomicFile.h"
#include "common/FileNames.h"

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

// The file `name` finally leads to through symbolic links (which need not
// exist yet: a dangling link is followed to the name it holds).
QByteArray resolveLinks(QByteArray name)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.constData(), to.data(), size_t(to.size()));
        if (n <= 0 || n >= to.size())
            return name;
        to.truncate(n);
        if (!to.startsWith('/'))
            to = name.left(name.lastIndexOf('/') + 1) + to;
        name = to;
    }
    return name;   // a loop: rename() then reports it
}

// ".name." cut to a few bytes (at a character boundary), so "XXXXXX" fits beside any name.
QByteArray tempPrefix(const QByteArray& fileName)
{
    QString base = QString::fromUtf8(fileName);
    while (base.toUtf8().size() > 40)
        base.chop(1);
    if (!base.isEmpty() && base.back().isHighSurrogate())
        base.chop(1);
    return QByteArray(".") + base.toUtf8() + '.';
}

// Reads the whole of `fd` from its start into `out`.
bool readWhole(int fd, qint64 size, QByteArray& out, int* err)
{
    out.resize(qsizetype(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(size - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *err = n < 0 ? errno : EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// Writes the pieces over `fd` from its start, cuts it to their length and syncs it.
bool overwriteInPlace(int fd, std::span<const Piece> pieces, int* err)
{
    qint64 total = 0;
    for (const Piece& p : pieces)
        total += p.size;
    if (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, pieces, err)) {
        if (*err == 0)
            *err = errno;
        return false;
    }
    if (::ftruncate(fd, off_t(total)) != 0 || ::fsync(fd) != 0) {
        *err = errno;
        return false;
    }
    return true;
}

// A file with several hard links is written in place, so every name keeps
// seeing it. A rename cannot do that, so the old bytes are first copied
// beside it (written and synced); if the new bytes do not fit, they are put
// back from that copy. Only when even that fails is the copy left, and named.
bool rewriteLinked(const QByteArray& name, const struct stat& old, std::span<const Piece> pieces, QString* error)
{
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return fail(error, systemReason(errno));
    int err = 0;
    QByteArray before;
    if (!readWhole(fd, old.st_size, before, &err)) {
        ::close(fd);
        return fail(error, systemReason(err));
    }
    const qsizetype slash = name.lastIndexOf('/');
    QByteArray copyName = name.left(slash + 1) + tempPrefix(name.mid(slash + 1)) + "XXXXXX";
    const int copy = ::mkstemp(copyName.data());
    const Piece oldPiece{before.constData(), before.size()};
    if (copy < 0 || !writeSyncClose(copy, std::span<const Piece>(&oldPiece, 1), Sync::Durable, &err)) {
        if (copy < 0)
            err = errno;
        else
            ::unlink(copyName.constData());
        ::close(fd);
        return fail(error, systemReason(err));
    }
    if (overwriteInPlace(fd, pieces, &err)) {
        ::unlink(copyName.constData());
        if (::close(fd) != 0)
            return fail(error, systemReason(errno));
        return true;
    }
    int restoreErr = 0;
    const bool restored = overwriteInPlace(fd, std::span<const Piece>(&oldPiece, 1), &restoreErr);
    ::close(fd);
    if (restored) {
        ::unlink(copyName.constData());
        return fail(error, systemReason(err));
    }
    return fail(error, systemReason(err) + QStringLiteral("; the previous contents are in ")
                           + FileNames::decode(copyName));
}
#endif

}

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    const Piece one{bytes.constData(), bytes.size()};
    return write(path, std::span<const Piece>(&one, 1), error, Sync::Durable);
}

namespace {
bool replace(const QString& path, std::span<const Piece> pieces, QString* error, Sync sync, bool followLinks);
}

bool rewriteScratch(const QString& path, std::span<const Piece> pieces, QString* error)
{
#if defined(Q_OS_UNIX)
    qint64 total = 0;
    for (const Piece& p : pieces)
        total += p.size;
    const QByteArray name = FileNames::encodeAbsolute(path);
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
    return replace(path, pieces, error, Sync::Fast, false);
}

bool write(const QString& path, std::span<const Piece> pieces, QString* error, Sync sync)
{
    return replace(path, pieces, error, sync, true);
}

namespace {
// followLinks: a link is kept and the file it leads to replaced (a user's
// file); otherwise the link itself is replaced (scratch files, which a link
// planted in their folder must not redirect).
bool replace(const QString& path, std::span<const Piece> pieces, QString* error, Sync sync, bool followLinks)
{
#if defined(Q_OS_UNIX)
    const QByteArray absolute = FileNames::encodeAbsolute(path);
    const QByteArray targetName = followLinks ? resolveLinks(absolute) : absolute;
    struct stat old {};
    const bool exists = (followLinks ? ::stat(targetName.constData(), &old) : ::lstat(targetName.constData(), &old)) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return fail(error, QStringLiteral("%1 is a folder").arg(path));
    if (followLinks && exists && S_ISREG(old.st_mode) && old.st_nlink > 1)
        return rewriteLinked(targetName, old, pieces, error);
    // The temporary gets a short name of its own: beside a name of 250 bytes
    // any longer one would exceed the file system's limit.
    const qsizetype slash = targetName.lastIndexOf('/');
    QByteArray tempName = targetName.left(slash + 1) + tempPrefix(targetName.mid(slash + 1)) + "XXXXXX";
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        return fail(error, systemReason(errno));

    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    const mode_t mode = exists && !S_ISLNK(old.st_mode) ? (old.st_mode & 07777) : (0666 & ~g_umask);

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
    Q_UNUSED(sync);
    Q_UNUSED(followLinks);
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

}
