#pragma once
// Runs socktool as a user would and keeps what it printed.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QColor>

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

inline ToolRun socktool(const QStringList& args)
{
    QProcess p;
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
