// "保存到U盘": the proposed name, the missing drive and the copy.
#include "DocTestSupport.h"

#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/document/RemovableDrive.h"
#include "sockpaint/document/RemovableVolumes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Tests the save-to-removable-drive flow and how removable roots are found. ProposedRemovableName
// joins a drive root and the current file's base name into the suggested target.
// SaveToRemovableDrive then uses the prompts to pick a path, write an .hly copy, and either
// confirm or ask before replacing. RemovableVolumes picks roots either from a sys/block tree
// matched against a mount list, or from where each volume is mounted. DocEnv supplies a blank
// document and scripted prompts that record every call, so the tests can check each prompt's text,
// icon and kind in order.
TEST(RemovableDrive, ProposedNameIsTheFileNameWithoutExtension)
{
    // A Windows-style path still gives just "sock12": the folders and the .cdf extension are
    // dropped, and the base name is appended to the root with one separator.
    EXPECT_EQ(ProposedRemovableName(QStringLiteral("C:\\data\\sock12.cdf"), QStringLiteral("/media/usb")),
              QStringLiteral("/media/usb/sock12"));
    // A root that already ends in "/" gets no second slash, and a long name from a deep folder is
    // used whole.
    EXPECT_EQ(ProposedRemovableName(QStringLiteral("/home/a/very/deep/folder/structure/with/many/levels/and/more/"
                                                   "levels/sock-pattern-with-a-long-name.hly"),
                                    QStringLiteral("/media/usb/")),
              QStringLiteral("/media/usb/sock-pattern-with-a-long-name"));
    // With no current file name, the proposal is the root alone.
    EXPECT_EQ(ProposedRemovableName(QString(), QStringLiteral("/media/usb/")), QStringLiteral("/media/usb/"));
}

TEST(RemovableDrive, NoDriveGivesItsMessage)
{
    DocEnv e;
    e.blank(4, 4);
    // An empty root list fails before any file dialog, so the only recorded call is the error
    // message.
    EXPECT_FALSE(SaveToRemovableDrive(e.doc, e.prompts, {}));
    ASSERT_EQ(e.scripted.calls.size(), 1u);
    EXPECT_EQ(e.scripted.calls[0].text, QStringLiteral("未找到可移动硬盘,请确认是否连接好再重新传输!"));
    EXPECT_EQ(e.scripted.calls[0].icon, Prompts::Icon::Error);

    QTemporaryDir fakeSys;
    // The fake device has its removable flag set to 1, yet no roots are expected because nothing
    // of it is mounted.
    QDir(fakeSys.path()).mkpath(QStringLiteral("zzfake0"));
    writeFile(fakeSys.filePath(QStringLiteral("zzfake0/removable")), "1\n");
    EXPECT_TRUE(RemovableDriveRoots(fakeSys.path()).isEmpty());   // no mounted volume of that device
}

TEST(RemovableDrive, CopyWritesHlyAndAsksBeforeReplacing)
{
    DocEnv e;
    e.blank(4, 4);
    // The copy must not rename the document: the .cdf name stays while the modified flag is
    // cleared.
    e.doc.CurrentFileName = QStringLiteral("/somewhere/sock12.cdf");
    e.doc.DocumentModified = true;
    QTemporaryDir drive;
    const QString proposed = drive.filePath(QStringLiteral("sock12"));
    // The scripted dialog answer has no extension; the save adds .hly itself.
    e.scripted.push(proposed);
    ASSERT_TRUE(SaveToRemovableDrive(e.doc, e.prompts, {drive.path()}));
    EXPECT_TRUE(QFileInfo::exists(proposed + QStringLiteral(".hly")));
    EXPECT_FALSE(e.doc.DocumentModified);
    EXPECT_EQ(e.doc.CurrentFileName, QStringLiteral("/somewhere/sock12.cdf"));
    ASSERT_EQ(e.scripted.calls.size(), 2u);
    EXPECT_EQ(e.scripted.calls[0].kind, QStringLiteral("save"));
    // The save dialog's text is the filter, a "|", then the proposed path.
    EXPECT_EQ(e.scripted.calls[0].text, QStringLiteral("Hly File (*.hly)|") + proposed);
    EXPECT_EQ(e.scripted.calls[1].text, QStringLiteral("该花型文件已保存到移动硬盘!"));

    // The same name again: the question names the .hly file; No keeps it.
    e.scripted.clear();
    e.doc.DocumentModified = true;
    e.scripted.push(proposed);
    e.scripted.push(Prompts::Answer::No);
    // Answering No to the replace question makes the save return false and leaves the document
    // marked modified.
    EXPECT_FALSE(SaveToRemovableDrive(e.doc, e.prompts, {drive.path()}));
    ASSERT_EQ(e.scripted.calls.size(), 2u);
    EXPECT_EQ(e.scripted.calls[1].text, proposed + QStringLiteral(".hly文件已存在，是否替换"));
    EXPECT_TRUE(e.doc.DocumentModified);
}

TEST(RemovableVolumes, KernelFlagPicksTheRemovableDevicesAndTheirPartitions)
{
    QTemporaryDir sys;
    const auto device = [&](const char* name, const char* removable) {
        QDir(sys.path()).mkpath(QString::fromLatin1(name));
        writeFile(sys.filePath(QString::fromLatin1(name) + QStringLiteral("/removable")), removable);
    };
    // sda is fixed; sdb, mmcblk0 and sdc are flagged removable.
    device("sda", "0\n");
    device("sdb", "1\n");
    device("mmcblk0", "1\n");
    device("sdc", "1\n");
    // Accepted are partitions (sdb1, mmcblk0p1) and the whole device (sdb) of removable devices.
    // Rejected are the fixed sda, the LOCKED and GONE entries on sdc, and sdb1x, whose suffix is
    // not a partition number.
    const QList<MountedVolume> volumes = {
        {"/", "/dev/sda1"},
        {"/media/u/STICK", "/dev/sdb1"},
        {"/media/u/CARD", "/dev/mmcblk0p1"},
        {"/media/u/WHOLE", "/dev/sdb"},
        {"/media/u/LOCKED", "/dev/sdc1", true, true},     // write-protected
        {"/media/u/GONE", "/dev/sdc2", false, false},     // not ready
        {"/media/u/OTHER", "/dev/sdb1x"},                 // not a partition of sdb
    };
    // The result is sorted by mount path rather than list order, so CARD comes before STICK.
    EXPECT_EQ(RemovableVolumes::FromSysBlock(sys.path(), volumes),
              QStringList({"/media/u/CARD", "/media/u/STICK", "/media/u/WHOLE"}));
}

TEST(RemovableVolumes, FallbackGoesByWhereTheVolumeIsMounted)
{
    const QList<MountedVolume> volumes = {
        {"/", "/dev/sda1"},
        {"/home", "/dev/sda2"},
        {"/mnt/backup", "/dev/sdd1"},
        {"/run/media/anna/CARD", "/dev/mmcblk0p1"},
        {"/media/anna/STICK", "/dev/sdb1"},
        {"/Volumes/USB", "disk2s1"},
        {"/media/anna/CDROM", "/dev/sr0", true, true},
        {"E:/", ""},
        {"C:/", ""},
        {"O:/", ""},
        {"D:/", ""},
    };
    // Among drive letters only D: and E: are accepted, not C: or O:. /mnt/backup, the system
    // mounts and the write-protected CDROM are left out, and the result comes back sorted.
    EXPECT_EQ(RemovableVolumes::ByMountPlace(volumes),
              QStringList({"/Volumes/USB", "/media/anna/STICK", "/run/media/anna/CARD", "D:/", "E:/"}));
    // Without /sys the platform's answer is the fallback, and never throws.
    QTemporaryDir empty;
    // A sys path that does not exist must not throw; the returned list is not checked.
    EXPECT_NO_THROW(RemovableVolumes::Roots(empty.filePath("no-sys")));
}
