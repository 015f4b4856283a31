// The one file-replacing helper: old bytes survive every failed write, and no
// temporary file is left behind.
#include "tests/FileSizeLimit.h"
#include "common/AtomicFile.h"
#include "common/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}

TEST(AtomicFile, ReplacesTheTargetAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("first")));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const AtomicFile::Piece pieces[] = {{"ab", 2}, {nullptr, 0}, {"cde", 3}};
    ASSERT_TRUE(AtomicFile::write(path, pieces));
    EXPECT_EQ(readAll(path), QByteArray("abcde"));
    const auto ownerGroupOther = QFileDevice::Permissions(0x7077);
    EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("a.bin")});
}

TEST(AtomicFile, AFullDiskKeepsTheOldBytesAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("previous")));
    // Small writes are the case that buffered writers got wrong: test below and above a buffer.
    for (const qsizetype size : {qsizetype(100), qsizetype(20000), qsizetype(300000)}) {
        QString why;
        bool ok = true;
        {
            FileSizeLimit limit(64);
            ASSERT_TRUE(limit.active());
            ok = AtomicFile::write(path, QByteArray(size, 'x'), &why);
        }
        EXPECT_FALSE(ok) << size;
        EXPECT_FALSE(why.isEmpty()) << size;
        EXPECT_EQ(readAll(path), QByteArray("previous")) << size;
        EXPECT_EQ(entries(dir), QStringList{QStringLiteral("a.bin")}) << size;
    }
}

TEST(AtomicFile, RefusesAFolderOrAMissingFolder)
{
    QTemporaryDir dir;
    QString why;
    EXPECT_FALSE(AtomicFile::write(dir.path(), QByteArray("x"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(AtomicFile::write(dir.filePath(QStringLiteral("no/such/a.bin")), QByteArray("x"), &why));
}

TEST(AtomicFile, ProfileFileOnAFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("[Langule]\r\nEnglangule=1\r\n")));
    ProfileFile p;
    ASSERT_TRUE(p.load(path));
    p.writeString(QStringLiteral("Langule"), QStringLiteral("Englangule"), QStringLiteral("0"));
    bool ok = true;
    {
        FileSizeLimit limit(4);
        ok = p.save();
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(p.errorString().isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("[Langule]\r\nEnglangule=1\r\n"));
}

// Undo snapshots: a file of the same size is rewritten in place (same file,
// no new blocks), anything else is replaced; a failure never leaves a
// half-written file behind.
TEST(AtomicFile, ScratchFilesOfTheSameSizeAreRewrittenInPlace)
{
    QTemporaryDir dir;
    auto inode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    auto write = [](const QString& path, const QByteArray& a, const QByteArray& b, QString* why) {
        const AtomicFile::Piece pieces[] = {{a.constData(), a.size()}, {b.constData(), b.size()}};
        return AtomicFile::rewriteScratch(path, pieces, why);
    };
    const QString path = dir.filePath(QStringLiteral("hly1.hly"));
    QString why;
    ASSERT_TRUE(write(path, QByteArray(100, 'a'), QByteArray(50, 'b'), &why)) << why.toStdString();   // new file
    const ino_t first = inode(path);
    ASSERT_TRUE(write(path, QByteArray(120, 'c'), QByteArray(30, 'd'), &why));   // same size: in place
    EXPECT_EQ(inode(path), first);
    EXPECT_EQ(readAll(path), QByteArray(120, 'c') + QByteArray(30, 'd'));
    ASSERT_TRUE(write(path, QByteArray(10, 'e'), QByteArray(), &why));   // another size: replaced
    EXPECT_EQ(readAll(path), QByteArray(10, 'e'));

    // A link is never written through: the link itself is replaced.
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(AtomicFile::write(target, QByteArray(10, 't')));
    const QString link = dir.filePath(QStringLiteral("bmp1.bmp"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(write(link, QByteArray(10, 'x'), QByteArray(), &why));
    EXPECT_EQ(readAll(target), QByteArray(10, 't'));
    EXPECT_EQ(readAll(link), QByteArray(10, 'x'));

    // A failure while rewriting in place removes the file.
    bool ok = true;
    {
        FileSizeLimit limit(4);
        ok = write(path, QByteArray(10, 'f'), QByteArray(), &why);
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// Saving through a symbolic link keeps the link and replaces the file it
// leads to, atomically beside that file (also through a chain of links, a
// relative one, or one whose file does not exist yet).
TEST(AtomicFile, ALinkIsKeptAndTheFileItLeadsToIsReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/sock.cdf"));
    ASSERT_TRUE(AtomicFile::write(target, QByteArray("old")));
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString absolute = dir.filePath(QStringLiteral("abs.cdf"));
    const QString relative = dir.filePath(QStringLiteral("rel.cdf"));
    const QString chained = dir.filePath(QStringLiteral("chain.cdf"));
    ASSERT_TRUE(QFile::link(target, absolute));
    ASSERT_EQ(::symlink("real/sock.cdf", QFile::encodeName(relative).constData()), 0);
    ASSERT_EQ(::symlink("rel.cdf", QFile::encodeName(chained).constData()), 0);
    for (const QString& link : {absolute, relative, chained}) {
        const QByteArray bytes = QFile::encodeName(link);
        ASSERT_TRUE(AtomicFile::write(link, bytes)) << bytes.constData();
        struct stat st {};
        ASSERT_EQ(::lstat(bytes.constData(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << bytes.constData();
        EXPECT_EQ(readAll(target), bytes);
    }
    const auto ownerGroupOther = QFileDevice::Permissions(0x7077);
    EXPECT_EQ(QFile::permissions(target) & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden), QStringList{"sock.cdf"});

    const QString dangling = dir.filePath(QStringLiteral("dangling.cdf"));
    ASSERT_EQ(::symlink("real/new.cdf", QFile::encodeName(dangling).constData()), 0);
    ASSERT_TRUE(AtomicFile::write(dangling, QByteArray("new")));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("real/new.cdf"))), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());

    // config.ini behind a link, saved by the profile writer.
    const QString ini = dir.filePath(QStringLiteral("real/config.ini"));
    ASSERT_TRUE(AtomicFile::write(ini, QByteArray("[A]\r\nx=1\r\n")));
    const QString iniLink = dir.filePath(QStringLiteral("config.ini"));
    ASSERT_TRUE(QFile::link(ini, iniLink));
    ProfileFile p(iniLink);
    p.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    ASSERT_TRUE(p.save());
    EXPECT_TRUE(QFileInfo(iniLink).isSymLink());
    EXPECT_EQ(readAll(ini), QByteArray("[A]\r\nx=2\r\n"));
}

// A file with a second hard link is written in place, so both names keep
// seeing one file; when the new bytes do not fit, the old ones come back.
TEST(AtomicFile, AHardLinkedFileIsWrittenInPlaceAndRestoredOnFailure)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.Ca7"));
    const QString b = dir.filePath(QStringLiteral("b.Ca7"));
    ASSERT_TRUE(AtomicFile::write(a, QByteArray("first version")));
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
    ASSERT_TRUE(AtomicFile::write(b, QByteArray("second")));
    EXPECT_EQ(readAll(a), QByteArray("second"));
    EXPECT_EQ(readAll(b), QByteArray("second"));

    QString why;
    bool ok = true;
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        ok = AtomicFile::write(a, QByteArray(1000, 'x'), &why);
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(readAll(a), QByteArray("second"));
    EXPECT_EQ(readAll(b), QByteArray("second"));
    EXPECT_EQ(entries(dir), QStringList({QStringLiteral("a.Ca7"), QStringLiteral("b.Ca7")}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
}

// The longest names a file system takes still save: the temporary's name is short.
TEST(AtomicFile, NamesUpToTheFileSystemsLimitSave)
{
    QTemporaryDir dir;
    for (const int length : {248, 251, 255}) {
        const QString name = QString(length - 4, QLatin1Char('n')) + QStringLiteral(".cdf");
        const QString path = dir.filePath(name);
        QString why;
        ASSERT_TRUE(AtomicFile::write(path, QByteArray("one"), &why)) << length << why.toStdString();
        ASSERT_TRUE(AtomicFile::write(path, QByteArray("two"), &why)) << length << why.toStdString();
        EXPECT_EQ(readAll(path), QByteArray("two"));
    }
    // Chinese names are cut at a character, never inside one.
    const QString wide = dir.filePath(QString(80, QChar(0x4E2D)) + QStringLiteral(".cdf"));   // 244 bytes
    ASSERT_TRUE(AtomicFile::write(wide, QByteArray("w")));
    EXPECT_EQ(entries(dir).size(), 4);
}
