#pragma once
// Runs socktool as a user would and keeps what it printed.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QColor>

#include <sys/resource.h>

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// The tool may use at most `addressLimit` bytes of address space (0: no limit).
inline ToolRun socktool(const QStringList& args, qint64 addressLimit = 0)
{
    QProcess p;
    if (addressLimit > 0)
        p.setChildProcessModifier([addressLimit] {
            const rlimit lim{rlim_t(addressLimit), rlim_t(addressLimit)};
            setrlimit(RLIMIT_AS, &lim);
        });
    p.start(QStringLiteral(SOCKTOOL_PATH), args);
    ToolRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A colour as the JSON summaries write it: [r, g, b].
inline QRgb rgbOf(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    return qRgb(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt());
}
