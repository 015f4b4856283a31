#pragma once
// What every socktool command shares: exit codes, messages on standard error,
// one-line JSON on standard output, and the option parser.
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdio>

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
