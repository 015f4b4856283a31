// The one file-replacing helper: old bytes survive every failed write, and no
// temporary file is left behind.
#include "tests/FileSizeLimit.h"
#include "common/AtomicFile.h"
#include "common/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
