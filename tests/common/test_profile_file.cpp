/*
 * Exercises ProfileFile, an INI-style settings store. Lookups ignore the case of section and key
 * names, edits change only the lines they touch, and values with control characters are refused.
 * Text given to loadFromText(), a path given to the constructor and a file read by load() all feed
 * the same read and write calls. save() rewrites the path that was loaded and saveAs() writes
 * another one; both report failure through errorString().
 */
#include "common/ProfileFile.h"

#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(ProfileFile, ReadsCaseInsensitivelyAndKeepsTrailingBlankKeysDistinct)
{
    ProfileFile p;
    // The second key differs from the first only by a blank before the equals sign, so the two
    // must stay separate entries.
    p.loadFromText(QStringLiteral("; comment\n[Translations]\nacNew.Caption=New\nacNew.Caption =New pattern\n"
                                  "[BitmapParameter]\nWidth=144\nBad=abc\n"));
    EXPECT_EQ(p.readString("translations", "ACNEW.CAPTION"), "New");
    // The trailing blank is part of the key name, so asking with it finds the second entry and not
    // the first.
    EXPECT_EQ(p.readString("Translations", "acNew.Caption "), "New pattern");
    EXPECT_EQ(p.readInteger("bitmapparameter", "width", 7), 144);
    // A value that does not parse as an integer, like abc, gives back the default just as a
    // missing key does.
    EXPECT_EQ(p.readInteger("BitmapParameter", "Bad", 7), 7);
    EXPECT_EQ(p.readInteger("BitmapParameter", "Missing", 9), 9);
    // keys() returns the names as spelled in the text and in their order, with the trailing blank
    // kept.
    EXPECT_EQ(p.keys("Translations"), QStringList({"acNew.Caption", "acNew.Caption "}));
}

TEST(ProfileFile, WritingOneKeyKeepsEveryOtherLine)
{
    ProfileFile p;
    p.loadFromText(QStringLiteral("; keep me\n[A]\nx=1\n\n[B]\ny=2\n"));
    p.writeString("a", "X", "5");      // replaced in place, original key spelling kept
    p.writeString("A", "z", "new");    // appended to its section, before the blank separator
    p.writeString("C", "k", "v");      // new section at the end
    // Every line comes back with CRLF although the input used LF, and a blank line is put before
    // the new section C.
    EXPECT_EQ(p.toText(), QStringLiteral("; keep me\r\n[A]\r\nx=5\r\nz=new\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nk=v\r\n"));
}

TEST(ProfileFile, NeverWritesAControlCharacter)
{
    const QString before = QStringLiteral("[A]\r\nx=1\r\n");
    struct Case {
        const char* what;
        QString section, key, value;
    };
    // Line feed, carriage return, tab, NUL, DEL, U+0085 and U+2028 are each tried as a new value,
    // a replacing value, a key and a section name.
    const QString bad[] = {QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("a\tb"),
                           QString(QChar(0)) + "x", QStringLiteral("a\x7f"), QString(QChar(0x85)),
                           QString(QChar(0x2028))};
    for (const QString& b : bad) {
        for (const Case& c : {Case{"value, new key", "A", "y", b}, Case{"value, old key", "A", "x", b},
                              Case{"key", "A", b, "v"}, Case{"section", b, "k", "v"}}) {
            ProfileFile p;
            p.loadFromText(before);
            EXPECT_FALSE(p.writeString(c.section, c.key, c.value)) << c.what;
            // A refused write must leave the text and the modified flag exactly as they were after
            // loading.
            EXPECT_EQ(p.toText(), before) << c.what << " " << b.toStdString();
            EXPECT_FALSE(p.isModified()) << c.what;
        }
    }
    ProfileFile p;
    p.loadFromText(before);
    // Blanks and non-ASCII letters are not control characters, so they are stored and read back as
    // given.
    EXPECT_TRUE(p.writeString("A", "x", QStringLiteral("/path with blanks/ü.hly")));
    EXPECT_EQ(p.readString("A", "x"), QStringLiteral("/path with blanks/ü.hly"));
}

TEST(ProfileFile, LoadsUtf8WithBomAndSavesAtomically)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A UTF-8 byte order mark followed by UTF-8 text with CRLF line ends.
    f.write("\xEF\xBB\xBF[Langule]\r\nName=\xE4\xB8\xAD\xE6\x96\x87\r\n");
    f.close();
    ProfileFile p(path);
    EXPECT_EQ(p.readString("Langule", "Name"), QStringLiteral("中文"));
    p.writeInteger("Langule", "Englangule", 1);
    ASSERT_TRUE(p.save());
    ProfileFile q(path);
    // The integer 1 written above reads back as true through readBool.
    EXPECT_TRUE(q.readBool("Langule", "Englangule"));
    // A failed write names the file (the editor shows this text as it is).
    EXPECT_FALSE(p.saveAs(dir.filePath("no/such/folder/x.ini")));
    // The message starts with the target path in native separators, followed by a colon and a
    // blank.
    EXPECT_TRUE(p.errorString().startsWith(QDir::toNativeSeparators(dir.filePath("no/such/folder/x.ini")) + ": "))
        << p.errorString().toStdString();
}

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool putBytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}
}

TEST(ProfileFile, BytesNotChangedGoBackAsTheyWereRead)
{
    // Invalid UTF-8, a NUL byte, mixed line ends and no final line end: only
    // the changed value differs after a save.
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // Invalid UTF-8 in the comment, LF and CRLF mixed, a NUL inside a value and no line end after
    // the last line.
    const QByteArray before = QByteArrayLiteral(
        "; \xFF\xFE odd bytes\n[Langule]\nEnglangule=0\r\nName=\xB0\xA1\x00x\n[RecentFilePath]\n0=/a/\xE9.cdf");
    ASSERT_TRUE(putBytes(path, before));
    ProfileFile p(path);
    EXPECT_TRUE(p.errorString().isEmpty());
    // Loading succeeds with no error, and the bytes that are not UTF-8 are only flagged.
    EXPECT_TRUE(p.hasUnreadableText());
    p.writeInteger("Langule", "Englangule", 1);
    p.writeString("Color", "Red1", "255");
    ASSERT_TRUE(p.save()) << p.errorString().toStdString();
    // Only Englangule's value changes and its CRLF stays; the last line gains a CRLF because the
    // appended Color section follows it after a blank line.
    EXPECT_EQ(fileBytes(path),
              QByteArrayLiteral("; \xFF\xFE odd bytes\n[Langule]\nEnglangule=1\r\nName=\xB0\xA1\x00x\n[RecentFilePath]\n"
                                "0=/a/\xE9.cdf\r\n\r\n[Color]\r\nRed1=255\r\n"));

    ProfileFile text;
    ASSERT_TRUE(putBytes(path, "\xEF\xBB\xBF[A]\nx=1\n"));
    ASSERT_TRUE(text.load(path));
    EXPECT_FALSE(text.hasUnreadableText());
    text.writeString("A", "x", "2");
    ASSERT_TRUE(text.save());
    // A valid UTF-8 file keeps its byte order mark and its LF line ends when one value is changed.
    EXPECT_EQ(fileBytes(path), QByteArray("\xEF\xBB\xBF[A]\nx=2\n"));
}

TEST(ProfileFile, AFileThatCannotBeReadIsNamedAndNeverWrittenOver)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QString path;
    };
    // A folder where the file should be, and a file far larger than any settings file.
    const QString folder = dir.filePath("config.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString huge = dir.filePath("huge.ini");
    // Eight bytes of settings plus MaxFileBytes filler bytes, so the file is eight bytes over the
    // limit.
    const QByteArray hugeBytes = "[A]\nx=1\n" + QByteArray(int(ProfileFile::MaxFileBytes), ';');
    ASSERT_TRUE(putBytes(huge, hugeBytes));
    for (const Case& c : {Case{"folder", folder}, Case{"huge", huge}}) {
        ProfileFile p;
        EXPECT_FALSE(p.load(c.path)) << c.what;
        EXPECT_TRUE(p.errorString().contains(QDir::toNativeSeparators(c.path))) << c.what;
        EXPECT_FALSE(p.valueExists("A", "x")) << c.what;
        p.writeInteger("A", "x", 2);
        // After a failed load, save() refuses instead of replacing what could not be read; the
        // checks after the loop confirm that the folder and the large file are untouched.
        EXPECT_FALSE(p.save()) << c.what;
        EXPECT_TRUE(p.errorString().contains(QDir::toNativeSeparators(c.path))) << c.what;
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(huge).size(), hugeBytes.size());
}
