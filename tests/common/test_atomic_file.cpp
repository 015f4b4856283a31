// The one file-replacing helper: old bytes survive every failed write, and no
// temporary file is left behind.
#include "tests/FileSizeLimit.h"
#include "common/AtomicFile.h"
#include "common/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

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
