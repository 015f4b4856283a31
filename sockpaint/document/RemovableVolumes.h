#pragma once
// Which mounted volumes are removable drives. The one place that knows about
// the operating system: on Linux the kernel's removable flag of each block
// device (/sys/block/*/removable); elsewhere, or without /sys, a plain rule
// on Qt's storage information (where the volume is mounted). Porting the
// suite needs only this unit.
#include <QList>
#include <QString>
#include <QStringList>

struct MountedVolume {
    QString RootPath;
    QString Device;     // e.g. /dev/sdb1; may be empty
    bool Ready = true;
    bool ReadOnly = false;
};

namespace RemovableVolumes {
// The mounted volumes as Qt sees them.
QList<MountedVolume> Mounted();
// Volumes on block devices that `sysBlock` flags removable (sdb, sdb1, mmcblk0p1).
QStringList FromSysBlock(const QString& sysBlock, const QList<MountedVolume>& volumes);
// Volumes where removable media are mounted: /media/…, /run/media/…, /Volumes/…
// and the drive letters D: … N:.
QStringList ByMountPlace(const QList<MountedVolume>& volumes);
// The platform's answer: writable, ready volumes, root paths sorted. Linux
// reads `sysBlock` when it exists; otherwise ByMountPlace.
QStringList Roots(const QString& sysBlock = QStringLiteral("/sys/block"));
}
