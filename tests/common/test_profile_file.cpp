#include "common/ProfileFile.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(ProfileFile, ReadsCaseInsensitivelyAndKeepsTrailingBlankKeysDistinct)
{
    ProfileFile p;
    p.loadFromText(QStringLiteral("; comment\n[Translations]\nacNew.Caption=New\nacNew.Caption =New pattern\n"
                                  "[BitmapParameter]\nWidth=144\nBad=abc\n"));
    EXPECT_EQ(p.readString("translations", "ACNEW.CAPTION"), "New");
    EXPECT_EQ(p.readString("Translations", "acNew.Caption "), "New pattern");
    EXPECT_EQ(p.readInteger("bitmapparameter", "width", 7), 144);
    EXPECT_EQ(p.readInteger("BitmapParameter", "Bad", 7), 7);
    EXPECT_EQ(p.readInteger("BitmapParameter", "Missing", 9), 9);
    EXPECT_EQ(p.keys("Translations"), QStringList({"acNew.Caption", "acNew.Caption "}));
}

TEST(ProfileFile, WritingOneKeyKeepsEveryOtherLine)
{
    ProfileFile p;
    p.loadFromText(QStringLiteral("; keep me\n[A]\nx=1\n\n[B]\ny=2\n"));
    p.writeString("a", "X", "5");      // replaced in place, original key spelling kept
    p.writeString("A", "z", "new");    // appended to its section, before the blank separator
    p.writeString("C", "k", "v");      // new section at the end
    EXPECT_EQ(p.toText(), QStringLiteral("; keep me\r\n[A]\r\nx=5\r\nz=new\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nk=v\r\n"));
}

TEST(ProfileFile, LoadsUtf8WithBomAndSavesAtomically)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF[Langule]\r\nName=\xE4\xB8\xAD\xE6\x96\x87\r\n");
    f.close();
    ProfileFile p(path);
    EXPECT_EQ(p.readString("Langule", "Name"), QStringLiteral("中文"));
    p.writeInteger("Langule", "Englangule", 1);
    ASSERT_TRUE(p.save());
    ProfileFile q(path);
    EXPECT_TRUE(q.readBool("Langule", "Englangule"));
    EXPECT_FALSE(p.saveAs(dir.filePath("no/such/folder/x.ini")));
    EXPECT_FALSE(p.errorString().isEmpty());
}
