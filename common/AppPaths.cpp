#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QString g_override;

QString withSlash(QString d)
{
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

bool writableDir(const QString& dir)
{
    QDir().mkpath(dir);
    QTemporaryFile probe(dir + QStringLiteral("/.writable-XXXXXX"));
    return probe.open();
}
}

QString AppPaths::executableDir()
{
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

void AppPaths::setAppPathOverride(const QString& dir) { g_override = dir.isEmpty() ? QString() : withSlash(dir); }

QString AppPaths::appPath()
{
    if (!g_override.isEmpty())
        return g_override;
    static QString cached;
    if (cached.isEmpty()) {
        const QString exe = executableDir();
        if (writableDir(exe))
            cached = exe;
        else
            cached = withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }
    return cached;
}

QString AppPaths::shippedFile(const QString& name)
{
    const QString own = join(appPath(), name);
    if (QFileInfo::exists(own))
        return own;
    return join(executableDir(), name);
}

QString AppPaths::join(const QString& dir, const QString& name)
{
    if (dir.isEmpty())
        return name;
    QString n = name;
    while (n.startsWith(QLatin1Char('/')) || n.startsWith(QLatin1Char('\\')))
        n.remove(0, 1);
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return withSlash(dir) + n;
}
