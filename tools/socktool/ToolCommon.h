#pragma once
// What every socktool command shares: exit codes, messages on standard error,
// one-line JSON on standard output, and the option parser.
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace socktool {

constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;
constexpr int ExitError = 2;
// socktool speaks English.
constexpr bool kEnglish = true;

// Qt's start-up notices (a missing XDG_RUNTIME_DIR on a server, say) are not
// the tool's output: keep standard error for the commands' own messages.
inline void quietStartupNotices(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtDebugMsg || type == QtInfoMsg || msg.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(msg));
}

inline void printErr(const QString& text) { std::fputs(qPrintable(text + QLatin1Char('\n')), stderr); }

inline int error(const QString& text)
{
    printErr(text);
    return ExitError;
}

inline int usage(const char* text)
{
    std::fputs(text, stderr);
    return ExitError;
}

// One line: dumps hold long rows of numbers; pipe through jq to read them.
inline void printJson(const QJsonDocument& doc)
{
    const QByteArray out = doc.toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
}
inline void printJson(const QJsonObject& json) { printJson(QJsonDocument(json)); }

// For commands whose output is the result (dumps, lists): writes `bytes`,
// flushes and closes standard output, each step checked, so a full disk or
// /dev/full is an error (exit 2), not a silent success. The descriptor is
// closed here because some file systems report a failed write only then;
// /dev/null takes its place so later output goes nowhere.
inline int writeResult(const QByteArray& bytes, const QString& what)
{
    int err = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0)
        err = errno ? errno : EIO;
    const int fd = ::fileno(stdout);
    if (fd >= 0) {
        if (::close(fd) != 0 && err == 0 && errno != EINTR)
            err = errno;
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    if (err != 0)
        return error(QStringLiteral("Cannot write %1: %2").arg(what, QString::fromLocal8Bit(std::strerror(err))));
    return ExitOk;
}
inline int writeResult(const QJsonDocument& doc, const QString& what)
{
    return writeResult(doc.toJson(QJsonDocument::Compact) + '\n', what);
}

inline bool parseInt(const QString& text, int lo, int hi, int& out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Options of the form --name VALUE or --flag, pulled out of the argument list.
struct Options {
    QStringList positional;
    QMap<QString, QString> values;
    QSet<QString> flags;
    QString bad;   // the first unknown option

    Options(const QStringList& args, const QStringList& valued, const QStringList& switches)
    {
        for (int i = 0; i < args.size(); ++i) {
            const QString& a = args.at(i);
            if (!a.startsWith(QLatin1String("--")))
                positional << a;
            else if (valued.contains(a) && i + 1 < args.size())
                values.insert(a, args.at(++i));
            else if (switches.contains(a))
                flags.insert(a);
            else if (bad.isEmpty())
                bad = a;
        }
    }
    bool has(const char* flag) const { return flags.contains(QLatin1String(flag)); }
};

}
