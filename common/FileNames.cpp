/*
 * Converts between names held as QString and the bytes the system uses. decode() turns each byte
 * that is not part of well-formed UTF-8 into one code point U+DC80...U+DCFF, and encode() turns it
 * back, so a decoded name encodes to the same bytes. On Unix the readers open a raw descriptor
 * from the encoded bytes, check what was opened, and only then hand the descriptor to QFile.
 */
#include "common/FileNames.h"

#include <QFile>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileNames {

namespace {
constexpr char16_t kRawFirst = 0xDC80;
constexpr char16_t kRawLast = 0xDCFF;

// Most names hold no such code point, which lets encode() and decode() take the plain UTF-8 path.
bool carriesRawBytes(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= kRawFirst && c.unicode() <= kRawLast)
            return true;
    return false;
}

// Length of the well-formed UTF-8 sequence at `p` (at most `left` bytes), 0 if there is none.
int sequenceLength(const unsigned char* p, qsizetype left)
{
    // Lead bytes C0, C1 and F5 and above are never valid, and neither is a lone continuation byte
    // 80...BF; all of these give 0. Example: E0 80 80 fails because after E0 the second byte must
    // be at least A0.
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    int n = 0;
    unsigned char lo = 0x80, hi = 0xBF;   // bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0)
            lo = 0xA0;        // no overlong forms
        else if (b == 0xED)
            hi = 0x9F;        // no encoded surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;        // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (left < n || p[1] < lo || p[1] > hi)
        return 0;
    for (int i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return n;
}
}

QByteArray encode(const QString& path)
{
    if (!carriesRawBytes(path))
        return path.toUtf8();
    QByteArray out;
    // One UTF-16 unit yields at most three UTF-8 bytes, and a surrogate pair (two units) yields
    // four.
    out.reserve(path.size() * 3);
    qsizetype start = 0;
    // i runs one past the end so the last run of text is flushed. Each raw code point ends a run;
    // for example, U+DCFF becomes the single byte FF.
    for (qsizetype i = 0; i <= path.size(); ++i) {
        const bool raw = i < path.size() && path[i].unicode() >= kRawFirst && path[i].unicode() <= kRawLast;
        if (i == path.size() || raw) {
            out += QStringView(path).mid(start, i - start).toUtf8();
            if (raw)
                out += char(path[i].unicode() - 0xDC00);
            start = i + 1;
        }
    }
    return out;
}

QByteArray encodeAbsolute(const QString& path)
{
    QByteArray name = encode(path);
#if defined(Q_OS_UNIX)
    if (!name.startsWith('/')) {
        QByteArray cwd(4096, '\0');
        // getcwd fails with ERANGE when the buffer is too short, so the buffer is doubled and the
        // call retried. Any other failure returns the name still relative.
        while (!::getcwd(cwd.data(), size_t(cwd.size()))) {
            if (errno != ERANGE)
                return name;
            cwd.resize(cwd.size() * 2);
        }
        cwd.truncate(qsizetype(std::strlen(cwd.constData())));
        name = cwd + (cwd.endsWith('/') ? "" : "/") + name;
    }
#endif
    return name;
}

QString absolute(const QString& path)
{
    return decode(encodeAbsolute(path));
}

QString decode(const QByteArray& name)
{
    const QString plain = QString::fromUtf8(name);
    // A name that comes back unchanged from a UTF-8 round trip and holds no raw-range code point
    // needs no byte-by-byte pass.
    if (!carriesRawBytes(plain) && plain.toUtf8() == name)
        return plain;
    QString out;
    out.reserve(name.size());
    const auto* p = reinterpret_cast<const unsigned char*>(name.constData());
    const qsizetype size = name.size();
    qsizetype i = 0;
    while (i < size) {
        const int n = sequenceLength(p + i, size - i);
        // Example: a name whose first byte is FF gives U+DCFF for that byte, and the rest is
        // decoded as text.
        if (n == 0) {
            out += QChar(char16_t(0xDC00 + p[i]));
            ++i;
        } else {
            out += QString::fromUtf8(reinterpret_cast<const char*>(p + i), n);
            i += n;
        }
    }
    return out;
}

QStringList arguments(int argc, char** argv)
{
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out << decode(QByteArray(argv[i]));
    return out;
}

bool exists(const QString& path)
{
#if defined(Q_OS_UNIX)
    struct stat st {};
    // stat follows links, so a dangling link counts as absent. An empty path is refused before any
    // call.
    return !path.isEmpty() && ::stat(encode(path).constData(), &st) == 0;
#else
    return QFile::exists(path);
#endif
}

qint64 size(const QString& path)
{
#if defined(Q_OS_UNIX)
    struct stat st {};
    return !path.isEmpty() && ::stat(encode(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
#else
    return QFile::exists(path) ? QFile(path).size() : -1;
#endif
}

bool openForReading(QFile& file, const QString& path, QString* why, Pipes pipes)
{
    auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    file.setFileName(path);
#if defined(Q_OS_UNIX)
    if (path.isEmpty())
        return fail(QString::fromLocal8Bit(std::strerror(ENOENT)));
    // O_NONBLOCK: opening a pipe without a writer would wait forever.
    int fd = -1;
    do
        fd = ::open(encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(QString::fromLocal8Bit(std::strerror(err)));
    }
    // The first, non-blocking open of a pipe returns at once even when there is no writer. For
    // Pipes::Read it is replaced by a blocking open.
    if (S_ISFIFO(st.st_mode) && pipes == Pipes::Read) {
        ::close(fd);
        do
            fd = ::open(encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
    } else if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? QStringLiteral("a folder, not a file")
                                        : QStringLiteral("not a regular file (a pipe, a device or a socket)"));
    }
    // O_NONBLOCK is cleared so that later reads through QFile wait for data instead of returning
    // at once.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // With AutoCloseHandle, QFile closes the descriptor once it owns it; the descriptor is closed
    // here only when this open fails.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
#else
    Q_UNUSED(pipes);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    return true;
#endif
}

ReadOutcome readBounded(QFile& file, const QString& path, qint64 maxBytes, QByteArray& bytes, QString* why)
{
    bytes.clear();
    if (!openForReading(file, path, why))
        return ReadOutcome::NotOpened;
    // Not mapped: a file cut short while mapped would end the program.
    bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        if (why)
            *why = file.errorString();
        return ReadOutcome::ReadFailed;
    }
    return bytes.size() > maxBytes ? ReadOutcome::TooLarge : ReadOutcome::Read;
}

}
