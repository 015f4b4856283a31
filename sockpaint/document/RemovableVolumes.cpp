/*
 * Lists the root paths of writable, ready volumes that sit on removable drives. Mounted turns Qt's
 * storage list into MountedVolume values. On Linux, when the sysBlock directory exists,
 * FromSysBlock matches each volume's device name against the block devices whose removable file
 * reads 1. Otherwise ByMountPlace matches the mount path. Both results pass through sorted, so
 * callers get an ascending list without duplicates.
 */
#include "RemovableVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {

// A volume that is not ready, is read-only or has no root path is never offered by either rule.
bool usable(const MountedVolume& v) { return v.Ready && !v.ReadOnly && !v.RootPath.isEmpty(); }

QStringList sorted(QStringList roots)
{
    roots.sort();
    roots.removeDuplicates();
    return roots;
}

// sdb, sdb1, mmcblk0p1: the device itself or a numbered partition of it.
bool onDevice(const QString& dev, const QString& block)
{
    // Block "sdb" accepts "sdb" and "sdb1", and "mmcblk0" accepts "mmcblk0p1" once the 'p' is
    // dropped. "sdba" is refused because the rest is not all digits, while an empty rest (the
    // device itself) passes.
    if (!dev.startsWith(block))
        return false;
    QString rest = dev.mid(block.size());
    if (rest.startsWith(QLatin1Char('p')))
        rest.remove(0, 1);
    for (QChar c : rest)
        if (!c.isDigit())
            return false;
    return true;
}

}  // namespace

QList<MountedVolume> RemovableVolumes::Mounted()
{
    QList<MountedVolume> out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid())
            continue;
        out.append({v.rootPath(), QString::fromLocal8Bit(v.device()), v.isReady(), v.isReadOnly()});
    }
    return out;
}

QStringList RemovableVolumes::FromSysBlock(const QString& sysBlock, const QList<MountedVolume>& volumes)
{
    QStringList devices;
    const QDir dir(sysBlock);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        QFile f(dir.filePath(name) + QStringLiteral("/removable"));
        // Only the first 16 bytes are read. A missing file or any value other than 1 leaves the
        // device out.
        if (f.open(QIODevice::ReadOnly) && f.read(16).trimmed() == "1")
            devices << name;
    }
    QStringList roots;
    for (const MountedVolume& v : volumes) {
        if (!usable(v))
            continue;
        // Only the last path part is compared, so "/dev/sdb1" becomes "sdb1". A volume with an
        // empty device name matches no block device.
        const QString dev = QFileInfo(v.Device).fileName();
        for (const QString& d : devices) {
            if (onDevice(dev, d)) {
                roots << v.RootPath;
                break;
            }
        }
    }
    return sorted(roots);
}

QStringList RemovableVolumes::ByMountPlace(const QList<MountedVolume>& volumes)
{
    // Drive letters D to N match with or without one trailing slash or backslash. C: and letters
    // after N never match.
    static const QRegularExpression place(QStringLiteral("^(/media/.+|/run/media/.+|/Volumes/.+|[D-Nd-n]:[/\\\\]?)$"));
    QStringList roots;
    for (const MountedVolume& v : volumes)
        if (usable(v) && place.match(v.RootPath).hasMatch())
            roots << v.RootPath;
    return sorted(roots);
}

QStringList RemovableVolumes::Roots(const QString& sysBlock)
{
#if defined(Q_OS_LINUX)
    if (QFileInfo(sysBlock).isDir())
        return FromSysBlock(sysBlock, Mounted());
#else
    Q_UNUSED(sysBlock);
#endif
    return ByMountPlace(Mounted());
}
