#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QString g_override;
QString g_exeOverride;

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
    if (!g_exeOverride.isEmpty())
        return g_exeOverride;
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

void AppPaths::setExecutableDirOverride(const QString& dir)
{
    g_exeOverride = dir.isEmpty() ? QString() : withSlash(dir);
}

QString AppPaths::installedDataDir()
{
    const QString exe = executableDir();
    // Internal helper programs are installed one level deeper, in <prefix>/libexec/socksuite/.
    const bool helper = exe.endsWith(QStringLiteral("/libexec/socksuite/"));
    return withSlash(QDir::cleanPath(exe + (helper ? QStringLiteral("../../share/socksuite") : QStringLiteral("../share/socksuite"))));
}

bool AppPaths::isInstalled() { return QFileInfo(installedDataDir()).isDir(); }

void AppPaths::setAppPathOverride(const QString& dir) { g_override = dir.isEmpty() ? QString() : withSlash(dir); }

QString AppPaths::appPath()
{
    if (!g_override.isEmpty())
        return g_override;
    // Decided once per executable folder (tests may move that folder).
    static QString cachedFor, cached;
    const QString exe = executableDir();
    if (cached.isEmpty() || cachedFor != exe) {
        // An installed program never fills the system's bin folder with
        // patterns and undo files, even when run by someone who may write there.
        if (!isInstalled() && writableDir(exe))
            cached = exe;
        else
            cached = userDataDir();
        cachedFor = exe;
    }
    return cached;
}

QString AppPaths::userDataDir()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString suite = withSlash(home) + QStringLiteral("socksuite/");
    // The chain editor's files (its programs, actions, valve names) were always its own.
    if (QCoreApplication::applicationName() == QLatin1String("sockchain"))
        return suite + QStringLiteral("sockchain/");
    moveOldUserFiles(home, suite);
    return suite;
}

int AppPaths::moveOldUserFiles(const QString& dataHome, const QString& dir)
{
    int moved = 0;
    for (const QString& old : {QStringLiteral("sockpaint"), QStringLiteral("socktool")}) {
        QDir from(withSlash(dataHome) + old);
        if (!from.exists())
            continue;
        QDir().mkpath(dir);
        const QStringList entries = from.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : entries) {
            // Undo folders belong to editors that may still run from the old place;
            // they clean up after themselves there.
            if (name == QLatin1String("Undo"))
                continue;
            const QString target = join(dir, name);
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
                continue;
            if (QDir().rename(from.filePath(name), target))
                ++moved;
        }
        from.rmdir(from.absolutePath());   // only when nothing was left behind
    }
    return moved;
}

QString AppPaths::shippedFile(const QString& name)
{
    const QString own = join(appPath(), name);
    if (QFileInfo::exists(own))
        return own;
    const QString beside = join(executableDir(), name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = join(installedDataDir(), name);
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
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
