// File names that are not UTF-8, readers that meet a pipe, and the stamp that
// tells when another window replaced a file.
#include "common/AtomicFile.h"
#include "common/FileNames.h"
#include "common/FileStamp.h"
#include "common/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f;
    return FileNames::openForReading(f, path, nullptr) ? f.readAll() : QByteArray();
}

QByteArray raw(const QTemporaryDir& dir, const char* name)
{
    return QFile::encodeName(dir.path()) + '/' + name;
}

}

TEST(FileNames, BytesThatAreNotUtf8ComeBackUnchanged)
{
    const QByteArray names[] = {
        "plain.cdf", "\xE4\xB8\xAD\xE6\x96\x87.cdf", "\xff\xfe.cdf", "new\xff.cdf", "a\xC3(b", "\xED\xA0\x80.x",
        "\xF4\x90\x80\x80", "\xC0\xAF", "ok\xF0\x9F\x98\x80\xE4\xB8", QByteArray("\xE2\x82", 2),
    };
    for (const QByteArray& n : names)
        EXPECT_EQ(FileNames::encode(FileNames::decode(n)), n) << n.toHex().toStdString();
    // Valid names read as the same text Qt reads.
    EXPECT_EQ(FileNames::decode("\xE4\xB8\xAD.cdf"), QString::fromUtf8("\xE4\xB8\xAD.cdf"));
    EXPECT_NE(FileNames::decode("\xff.cdf"), FileNames::decode("\xfe.cdf"));
    // Made absolute without losing them (a name given on the command line).
    const QByteArray absolute = FileNames::encode(FileNames::absolute(FileNames::decode("\xff.cdf")));
    EXPECT_TRUE(absolute.startsWith('/'));
    EXPECT_TRUE(absolute.endsWith("/\xff.cdf")) << absolute.toHex().toStdString();
}

TEST(FileNames, ANameThatIsNotUtf8IsReadAndWrittenUnderItsOwnBytes)
{
    QTemporaryDir dir;
    const QByteArray name = raw(dir, "\xff\xfe.cdf");
    const QString path = FileNames::decode(name);
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("pattern")));
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_size, 7);
    EXPECT_TRUE(FileNames::exists(path));
    EXPECT_EQ(FileNames::size(path), 7);
    EXPECT_EQ(bytesOf(path), QByteArray("pattern"));
    // Nothing else beside it (no temporary left); Qt cannot remove the name, so it goes here.
    int entries = 0;
    if (DIR* d = ::opendir(QFile::encodeName(dir.path()).constData())) {
        while (const dirent* e = ::readdir(d))
            entries += e->d_name[0] != '.';
        ::closedir(d);
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(::unlink(name.constData()), 0);
}

// A named pipe, a device and a folder are refused at once, with a reason;
// opening the pipe the usual way would wait for a writer forever.
TEST(FileNames, ReadersTakeRegularFilesOnlyAndNeverWaitOnAPipe)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("config.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        QFile f;
        QString why;
        EXPECT_FALSE(FileNames::openForReading(f, path, &why)) << path.toStdString();
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(f.isOpen());
    }
    QString why;
    QFile f;
    ASSERT_FALSE(FileNames::openForReading(f, fifo, &why));
    EXPECT_EQ(why, QStringLiteral("not a regular file (a pipe, a device or a socket)"));

    ProfileFile p;
    EXPECT_FALSE(p.load(fifo));
    EXPECT_TRUE(p.errorString().contains(QStringLiteral("not a regular file"))) << p.errorString().toStdString();

    // Through a link to a regular file is fine.
    const QString real = dir.filePath(QStringLiteral("real.ini"));
    ASSERT_TRUE(AtomicFile::write(real, QByteArray("[A]\r\nx=1\r\n")));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_EQ(bytesOf(link), QByteArray("[A]\r\nx=1\r\n"));
}

TEST(FileStamp, AChangeOnDiskIsTheBytesNotTheTime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.cdf"));
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("one")));
    const FileStamp stamp = FileStamp::of(path);
    ASSERT_FALSE(stamp.isEmpty());
    EXPECT_FALSE(stamp.changedOnDisk());

    // Saved again with the same bytes (a new file and a new time): no change.
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("one")));
    EXPECT_FALSE(stamp.changedOnDisk());

    // Same size, other bytes.
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("two")));
    EXPECT_TRUE(stamp.changedOnDisk());
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("longer")));
    EXPECT_TRUE(stamp.changedOnDisk());

    // Gone: writing it loses nothing. Not a file: nothing to stamp.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(stamp.changedOnDisk());
    EXPECT_TRUE(FileStamp::of(path).isEmpty());
    EXPECT_TRUE(FileStamp::of(dir.path()).isEmpty());
    EXPECT_FALSE(FileStamp().changedOnDisk());
}

// The bounded read stops one byte past the limit and says which way it ended.
TEST(FileNames, ReadBoundedStopsOneBytePastTheLimit)
{
    QTemporaryDir dir;
    const QString fits = dir.filePath(QStringLiteral("fits.bin"));
    const QString over = dir.filePath(QStringLiteral("over.bin"));
    ASSERT_TRUE(AtomicFile::write(fits, QByteArray(16, 'a')));
    ASSERT_TRUE(AtomicFile::write(over, QByteArray(40, 'b')));
    struct Case {
        QString path;
        FileNames::ReadOutcome outcome;
        qsizetype bytes;
        bool why;
    };
    const Case cases[] = {
        {fits, FileNames::ReadOutcome::Read, 16, false},
        {over, FileNames::ReadOutcome::TooLarge, 17, false},
        {dir.filePath(QStringLiteral("missing.bin")), FileNames::ReadOutcome::NotOpened, 0, true},
        {dir.path(), FileNames::ReadOutcome::NotOpened, 0, true},
        {QStringLiteral("/dev/zero"), FileNames::ReadOutcome::NotOpened, 0, true},
    };
    for (const Case& c : cases) {
        QFile f;
        QByteArray bytes("left over");
        QString why;
        EXPECT_EQ(FileNames::readBounded(f, c.path, 16, bytes, &why), c.outcome) << c.path.toStdString();
        EXPECT_EQ(bytes.size(), c.bytes) << c.path.toStdString();
        EXPECT_EQ(!why.isEmpty(), c.why) << c.path.toStdString();
    }
}

TEST(FileStamp, StampedFromTheBytesReadIsTheFilesOwnStamp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.hly"));
    // Larger than one read chunk, so the file is hashed in pieces.
    QByteArray bytes(3 * (1 << 20) + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 131 + (i >> 9));
    ASSERT_TRUE(AtomicFile::write(path, bytes));
    const FileStamp fromBytes = FileStamp::of(path, bytes);
    ASSERT_FALSE(fromBytes.isEmpty());
    EXPECT_EQ(fromBytes, FileStamp::of(path));
    EXPECT_FALSE(fromBytes.changedOnDisk());

    // One byte other, same size, on disk: a change.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
    ASSERT_TRUE(AtomicFile::write(path, bytes));
    EXPECT_TRUE(fromBytes.changedOnDisk());
    EXPECT_TRUE(FileStamp::of(dir.filePath(QStringLiteral("none")), bytes).isEmpty());
}
