// Pattern and elastic files, byte for byte, and what bad files do.
#include "tests/FileSizeLimit.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PictureFile.h"
#include "DocTestSupport.h"

#include "common/ByteIO.h"
#include "sockpaint/document/PatternFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace PatternFormat;

namespace {

// Widens n bytes starting at off into ints, so a whole field is compared against a brace list in
// one expectation and a failure prints every byte of it.
std::vector<int> bytesAt(const QByteArray& b, int off, int n)
{
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(byteAt(b, off + i));
    return out;
}
}

TEST(PatternFile, RuleEKeepsTheFirstDigitsOfLongValues)
{
    struct Case {
        uint32_t value;
        int digits;
        std::vector<int> bytes;
    };
    // Each case keeps the leading `digits` hex digits of value and stores them low byte first in
    // digits / 2 bytes: 0x12345 with 4 digits drops the trailing 5 and gives 34 12, 0x1234567 with
    // 6 digits drops the 7 and gives 56 34 12, and 0x0ABC already fits.
    const Case cases[] = {
        {0x11D28, 6, {0x28, 0x1D, 0x01}},
        {0x12028, 6, {0x28, 0x20, 0x01}},
        {0x12345, 4, {0x34, 0x12}},        // five digits: the first four are kept
        {0x0ABC, 4, {0xBC, 0x0A}},
        {0xFFFF, 4, {0xFF, 0xFF}},
        {0x1234567, 6, {0x56, 0x34, 0x12}},
        {0, 6, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ByteWriter w(8);
        PutRuleE(w, 0, c.value, c.digits);
        EXPECT_EQ(bytesAt(w.data(), 0, c.digits / 2), c.bytes) << std::hex << c.value;
        // The writer was made 8 bytes long and is still 8 after the put, so the put writes in
        // place and does not grow it.
        EXPECT_EQ(w.size(), 8);
    }
}

TEST(PatternFile, NameFieldIsTheUpperCasedPathCutTo14Bytes)
{
    // A short path is upper-cased and padded with zero bytes to 14; a long one is cut after its
    // first 14 bytes with no terminator.
    EXPECT_EQ(NameField(QStringLiteral("c:/abc.cdf")), QByteArray("C:/ABC.CDF\0\0\0\0", 14));
    EXPECT_EQ(NameField(QStringLiteral("/home/user/patterns/long-name-of-a-sock.cdf")), QByteArray("/HOME/USER/PAT"));
}

TEST(PatternFile, HeaderOfA144x500PatternByteForByte)
{
    DocEnv e;
    e.blank(144, 500);
    e.doc.RoundsCount = 3;
    e.doc.RoundsTable[0] = {1, 300, 2};
    e.doc.RoundsTable[9] = {0x1234, 7, 65535};
    e.doc.ControlAreaSizes = {50, 0x0102};
    e.doc.BlendColorCodes[0] = {0x11, 0x22, 0x33, 0x44};
    e.doc.BlendColorCodes[7] = {1, 2, 3, 4};
    e.doc.MainShuttleConfig[0] = {0x05, 0};
    e.doc.MainShuttleConfig[6] = {0x30, 1};
    e.doc.MainShuttleParams = {7, 8};
    e.doc.HeelParams = {1, 2, 3, 4, 5, 6, 7, 8};
    const QString file = e.path(QStringLiteral("a.cdf"));
    ASSERT_TRUE(WritePatternFile(e.doc, file, e.prompts));
    const QByteArray b = readFile(file);
    // Each plane holds 144 pattern columns plus 2 control columns per row, 146 x 500 = 73000
    // bytes, and the stitch plane and the shuttle plane follow the 768-byte header.
    ASSERT_EQ(b.size(), 768 + 2 * 73000);
    // After the four fixed bytes comes one plane's size, 73000 = 0x11D28, as a six-digit RuleE
    // field, the first case of the RuleE test.
    EXPECT_EQ(bytesAt(b, 0, 8), (std::vector<int>{0x48, 0x4C, 0xFF, 0xFF, 0x28, 0x1D, 0x01, 0}));
    EXPECT_EQ(b.mid(8, 14), NameField(QFileInfo(file).absoluteFilePath()));
    // Width 144 and height 500 (0x01F4) low byte first, then the machine type 7 at byte 28; the 6F
    // test reads 6 there.
    EXPECT_EQ(bytesAt(b, 22, 8), (std::vector<int>{144, 0, 0xF4, 0x01, 0, 0, 7, 0}));
    EXPECT_EQ(bytesAt(b, 30, 16), (std::vector<int>{3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 1, 0, 0, 0}));
    // Twenty 16-bit little-endian words that count 0 to 19.
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(byteAt(b, 46 + 2 * k), k);
        EXPECT_EQ(byteAt(b, 47 + 2 * k), 0);
    }
    EXPECT_EQ(bytesAt(b, 86, 8), std::vector<int>(8, 0));
    // The height again, then the shuttle plane's offset 768 + 73000 = 73768 = 0x12028 as six RuleE
    // digits at bytes 96 to 98, and RoundsCount 3 at byte 101.
    EXPECT_EQ(bytesAt(b, 94, 8), (std::vector<int>{0xF4, 0x01, 0x28, 0x20, 0x01, 0, 0, 3}));
    // RoundsTable entries are three 16-bit values each, six bytes from byte 102: entry 0 is 1, 300
    // (0x012C), 2.
    EXPECT_EQ(bytesAt(b, 102, 6), (std::vector<int>{1, 0, 0x2C, 0x01, 2, 0}));
    // Entry 9 sits at 102 + 9 x 6 = 156; 65535 shows the values are stored at full 16-bit width.
    EXPECT_EQ(bytesAt(b, 156, 6), (std::vector<int>{0x34, 0x12, 7, 0, 0xFF, 0xFF}));
    EXPECT_EQ(bytesAt(b, 162, 46), std::vector<int>(46, 0));
    // ControlAreaSizes as two 16-bit words, 50 and 0x0102.
    EXPECT_EQ(bytesAt(b, 208, 10), (std::vector<int>{50, 0, 2, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bytesAt(b, 218, 16), (std::vector<int>{128, 255, 0, 0, 0, 0, 0, 0, 255, 128, 255, 0, 159, 159, 255, 0}));
    // Colours take four bytes, red, green, blue, then zero: "1F" at 234, the eighteen colours 1C-1
    // to 6C-3 from 238 to 306, "R1" at 310, eight blends from 314, seven shuttle colours from 346
    // to 370, and the heel colour at 374.
    EXPECT_EQ(bytesAt(b, 234, 4), (std::vector<int>{255, 255, 255, 0}));        // "1F"
    EXPECT_EQ(bytesAt(b, 238, 4), (std::vector<int>{247, 0, 0, 0}));            // 1C-1
    EXPECT_EQ(bytesAt(b, 306, 4), (std::vector<int>{185, 133, 111, 0}));        // 6C-3
    EXPECT_EQ(bytesAt(b, 310, 4), (std::vector<int>{0, 128, 255, 0}));          // "R1"
    EXPECT_EQ(bytesAt(b, 314, 4), (std::vector<int>{192, 192, 192, 0}));        // blend 1
    EXPECT_EQ(bytesAt(b, 346, 8), (std::vector<int>{255, 255, 255, 0, 247, 0, 0, 0}));  // shuttle 1, 2
    EXPECT_EQ(bytesAt(b, 370, 8), (std::vector<int>{64, 128, 128, 0, 64, 0, 128, 0}));  // shuttle 7, heel
    EXPECT_EQ(bytesAt(b, 378, 70), std::vector<int>(70, 0));
    // BlendColorCodes entries are four raw bytes each from 448, so entry 7 lands at 448 + 28 =
    // 476.
    EXPECT_EQ(bytesAt(b, 448, 4), (std::vector<int>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(bytesAt(b, 476, 4), (std::vector<int>{1, 2, 3, 4}));
    // MainShuttleConfig entries are two bytes each from 480; entry 6 is at 492, and
    // MainShuttleParams 7, 8 end at 497.
    EXPECT_EQ(bytesAt(b, 480, 2), (std::vector<int>{5, 0}));
    EXPECT_EQ(bytesAt(b, 492, 6), (std::vector<int>{0x30, 1, 0x35, 1, 7, 8}));
    EXPECT_EQ(bytesAt(b, 498, 14), std::vector<int>(14, 0));
    // HeelParams are eight single bytes at 512, followed by zeros up to the checksum at 766.
    EXPECT_EQ(bytesAt(b, 512, 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(bytesAt(b, 520, 246), std::vector<int>(246, 0));
    // Checksum: 500 x 144 x 18 + 500 x 144 x 1 = 1368000 = 0x14DFC0 -> first four digits 14DF.
    EXPECT_EQ(bytesAt(b, 766, 2), (std::vector<int>{0xDF, 0x14}));
    // The stitch plane starts right after the header; the blank pattern's cells hold 18, the value
    // the checksum sums.
    EXPECT_EQ(byteAt(b, 768), 18);
    // Column 144 is the first of row 0's two control columns, written as 0.
    EXPECT_EQ(byteAt(b, 768 + 144), 0);
    // The shuttle plane begins at the offset stored at byte 96; its cells hold 1, the other term
    // of the checksum.
    EXPECT_EQ(byteAt(b, 768 + 73000), 1);
}

TEST(PatternFile, SixFColourBlockIsShorter)
{
    DocEnv e;
    // The third argument makes a 6F pattern, whose colour block is three entries (12 bytes)
    // shorter than the 7F one.
    e.blank(10, 2, 6);
    e.palette.SetRgb(17, 1, 2, 3);    // "R1" on 6F
    e.palette.SetRgb(24, 4, 5, 6);
    const QString file = e.path(QStringLiteral("six.hly"));
    ASSERT_TRUE(WritePatternFile(e.doc, file, e.prompts));
    const QByteArray b = readFile(file);
    EXPECT_EQ(byteAt(b, 28), 6);
    // On 6F index 17 is written at 298, where 7F puts "R1" at 310, and index 24 follows at 302.
    EXPECT_EQ(bytesAt(b, 298, 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(bytesAt(b, 302, 4), (std::vector<int>{4, 5, 6, 0}));
    // The heel colour moves from 374 to 362, and the 82 bytes after it up to 448 stay zero.
    EXPECT_EQ(bytesAt(b, 362, 4), (std::vector<int>{64, 0, 128, 0}));
    EXPECT_EQ(bytesAt(b, 366, 82), std::vector<int>(82, 0));

    DocEnv back;
    ASSERT_TRUE(OpenPatternDocument(back.doc, file, back.config));
    EXPECT_EQ(back.doc.MachineType, 6);
    // Reopened as 6F, Index1F is 15 and the blank cell at the end of row 1 reads back as 15.
    EXPECT_EQ(back.doc.Index1F, 15);
    EXPECT_EQ(back.palette.GetRgb(17), qRgb(1, 2, 3));
    EXPECT_EQ(back.palette.GetRgb(24), qRgb(4, 5, 6));
    EXPECT_EQ(back.doc.StitchPlane[1][9], 15);
}

TEST(PatternFile, RoundTripKeepsPlanesHeaderAndColours)
{
    DocEnv e;
    e.blank(30, 20);
    // Codes the row check has nothing to say about.
    const uint8_t codes[8] = {18, 20, 21, 24, 25, 27, 30, 31};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            // Codes cycle along the diagonal, with bit 128 every third column and bit 32 on odd
            // rows, so all four mixes of the two flags occur; the shuttle plane alternates 16 and
            // 36.
            e.doc.StitchPlane[size_t(y)][size_t(x)] =
                uint8_t(codes[(x + y) % 8] | ((x % 3 == 0) ? 128 : 0) | ((y % 2) ? 32 : 0));
            e.doc.ShuttlePlane[size_t(y)][size_t(x)] = uint8_t((x % 2) ? 32 | 4 : 16);
        }
    // Column 30 is the first control column of a 30-wide row, so control columns must round-trip
    // too.
    e.doc.StitchPlane[4][30] = 0x81;
    // Column 31, the second control column, set in the shuttle plane.
    e.doc.ShuttlePlane[4][31] = 0x02;
    e.doc.MainShuttleConfig[2] = {0x0F, 1};
    e.doc.RoundsTable[1] = {5, 9, 3};
    e.doc.RoundsCount = 2;
    e.doc.ControlAreaSizes = {60, 70};
    e.doc.HeelParams[7] = 9;
    e.palette.SetRgb(3, 10, 11, 12);
    e.palette.SetRgb(26, 13, 14, 15);
    e.doc.RenderLayer();
    e.doc.ShowControlColumns();
    e.doc.ShownLayer = e.doc.EditLayer = 0;
    const QString file = e.path(QStringLiteral("round.hly"));
    ASSERT_TRUE(WritePatternFile(e.doc, file, e.prompts));

    DocEnv back;
    // Preset to values the file does not hold, so the check below shows the file's sizes replacing
    // them.
    back.doc.ControlAreaSizes = {1, 1};
    QString error;
    ASSERT_TRUE(OpenPatternDocument(back.doc, file, back.config, &error)) << error.toStdString();
    EXPECT_EQ(back.doc.StitchPlane, e.doc.StitchPlane);
    EXPECT_EQ(back.doc.ShuttlePlane, e.doc.ShuttlePlane);
    EXPECT_TRUE(back.doc.ShuttlePlanePresent);
    EXPECT_EQ(back.doc.MainShuttleConfig, e.doc.MainShuttleConfig);
    EXPECT_EQ(back.doc.RoundsTable, e.doc.RoundsTable);
    EXPECT_EQ(back.doc.RoundsCount, 2);
    EXPECT_EQ(back.doc.ControlAreaSizes, e.doc.ControlAreaSizes);
    EXPECT_EQ(back.doc.HeelParams, e.doc.HeelParams);
    EXPECT_EQ(back.palette.GetRgb(3), qRgb(10, 11, 12));
    EXPECT_EQ(back.palette.GetRgb(26), qRgb(13, 14, 15));
    EXPECT_EQ(back.doc.CurrentFileName, file);
    EXPECT_TRUE(back.doc.DocumentOpen);
    EXPECT_EQ(back.doc.Canvas.width(), 46);
    EXPECT_EQ(back.doc.CanvasLine(4)[30], 255);   // control columns shown
    EXPECT_EQ(back.doc.CanvasLine(0)[1], 20);     // colour layer rendered
}

TEST(PatternFile, SavingWithoutMainShuttleKeepsOnlyHeelBits)
{
    DocEnv e;
    e.blank(4, 1);
    // Four pattern columns, then two control columns.
    e.doc.ShuttlePlane[0] = {0x24, 0x80, 0x21, 0x02, 0x07, 0x09};
    const QString file = e.path(QStringLiteral("ms.cdf"));
    // Three stitches carry main-shuttle colours that such a save clears: asked first.
    e.scripted.push(Prompts::Answer::Yes);
    ASSERT_TRUE(WritePatternFile(e.doc, file, e.prompts));
    EXPECT_EQ(e.scripted.calls.back().text, MainShuttleDroppedText(3, false));
    // Pattern cells keep only bit 0x20, the control columns 7 and 9 are left as they were, and the
    // plane written below matches.
    EXPECT_EQ(e.doc.ShuttlePlane[0], (PlaneRow{0x20, 0, 0x20, 0, 0x07, 0x09}));
    const QByteArray b = readFile(file);
    // The shuttle plane starts after a one-row stitch plane of 4 + 2 bytes.
    EXPECT_EQ(bytesAt(b, 768 + 6, 6), (std::vector<int>{0x20, 0, 0x20, 0, 7, 9}));
}

TEST(PatternFile, ZeroShuttleOffsetOpensWithEmptyShuttlePlane)
{
    DocEnv e;
    e.blank(4, 2);
    QByteArray b = EncodePatternFile(e.doc, e.palette, QStringLiteral("x.cdf"));
    // Bytes 96 to 98 hold the shuttle plane's offset; zero there opens without one.
    b[96] = b[97] = b[98] = 0;
    // Keep only the header and the 6 x 2 stitch plane.
    b.truncate(768 + 12);   // no shuttle plane follows
    const QString file = e.path(QStringLiteral("zero.cdf"));
    ASSERT_TRUE(writeFile(file, b));
    DocEnv back;
    ASSERT_TRUE(OpenPatternDocument(back.doc, file, back.config));
    EXPECT_FALSE(back.doc.ShuttlePlanePresent);
    // The missing plane opens as zeros across all six columns, control columns included.
    EXPECT_EQ(back.doc.ShuttlePlane[1], PlaneRow(6, 0));
    back.doc.EditLayer = 5;
    back.doc.RenderLayer();
    EXPECT_EQ(back.doc.CanvasLine(1)[3], 33);
}

TEST(PatternFile, BadFilesLeaveTheDocumentUntouched)
{
    DocEnv good;
    good.blank(8, 4);
    const QByteArray valid = EncodePatternFile(good.doc, good.palette, QStringLiteral("v.cdf"));
    QByteArray zeroWidth = valid;
    // Bytes 22 and 23 are the width, low byte first.
    zeroWidth[22] = zeroWidth[23] = 0;
    QByteArray huge = valid;
    // Width 0xFFFF, far over the 5000 limit.
    huge[22] = huge[23] = char(0xFF);
    // Two planes of (5001 + 2) x 4 bytes are appended so the file is long enough for width 5001,
    // and only the size limit can refuse it.
    QByteArray wide = valid + QByteArray(2 * 5003 * 4, '\0');
    wide[22] = char(5001 & 0xFF);
    wide[23] = char(5001 >> 8);
    // An elastic file is a 32-byte header, then width x height bytes, here 6000 x 2 with the
    // height at byte 24.
    QByteArray wideEls(32 + 6000 * 2, '\0');
    wideEls[22] = char(6000 & 0xFF);
    wideEls[23] = char(6000 >> 8);
    wideEls[24] = 2;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // Bytes of 'x' read as width 0x7878 = 30840, over the limit; bytes of 1 give 257 x 257, under
    // it but needing far more than 900 bytes, so that file counts as cut short.
    const Case cases[] = {
        {"empty.cdf", QByteArray(), "文件已损坏或不完整，打开失败！"},
        {"short-header.hly", valid.left(500), "文件已损坏或不完整，打开失败！"},
        {"short-planes.cdf", valid.left(valid.size() - 1), "文件已损坏或不完整，打开失败！"},
        {"zero.cdf", zeroWidth, "文件为空，打开失败！"},
        {"huge.cdf", huge, "花型超过5000×5000针，无法打开！"},
        {"wide.cdf", wide, "花型超过5000×5000针，无法打开！"},
        {"wide.els", wideEls, "花型超过5000×5000针，无法打开！"},
        {"garbage.hmy", QByteArray(900, 'x'), "花型超过5000×5000针，无法打开！"},
        {"short.hmy", QByteArray(900, '\x01'), "文件已损坏或不完整，打开失败！"},
        {"short.els", QByteArray(20, 0), "文件已损坏或不完整，打开失败！"},
    };
    // Each case starts from a document with marked values and checks that none of them, nor the
    // palette or the file name, change when opening fails.
    for (const Case& c : cases) {
        DocEnv e;
        e.blank(5, 3);
        e.doc.StitchPlane[1][1] = 7;
        e.doc.RoundsCount = 9;
        e.doc.CurrentFileName = QStringLiteral("keep.cdf");
        const auto paletteBefore = e.palette.ColorTable();
        const QString file = e.path(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(file, c.bytes));
        QString error;
        EXPECT_FALSE(OpenPatternDocument(e.doc, file, e.config, &error)) << c.name;
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(e.doc.PatternWidth, 5) << c.name;
        EXPECT_EQ(e.doc.StitchPlane[1][1], 7) << c.name;
        EXPECT_EQ(e.doc.RoundsCount, 9) << c.name;
        EXPECT_EQ(e.doc.CurrentFileName, QStringLiteral("keep.cdf")) << c.name;
        EXPECT_EQ(e.palette.ColorTable(), paletteBefore) << c.name;
        EXPECT_FALSE(e.doc.PatternFileJustRead) << c.name;
    }
    DocEnv e;
    // With the English interface, the messages below are the English texts.
    e.doc.SetEnglishInterface(true);
    QString error;
    // Endless input (a device) is no pattern file: refused before anything is read.
    if (QFileInfo::exists(QStringLiteral("/dev/zero"))) {
        const QString zero = e.path(QStringLiteral("zero.cdf"));
        // QFile::link makes zero.cdf a symbolic link to the device, so the name looks like a
        // pattern while the target never ends.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
        EXPECT_FALSE(ReadPatternFile(e.doc, zero, &error));
        EXPECT_EQ(error, QStringLiteral("File is not exist or is illegal,open failed. "
                                        "(not a regular file (a pipe, a device or a socket))"));
    }
    // A missing file gets the same opening text; only its start is checked.
    EXPECT_FALSE(ReadPatternFile(e.doc, e.path(QStringLiteral("missing.cdf")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("File is not exist or is illegal,open failed.")));
}

TEST(PatternFile, AFailedSaveKeepsThePreviousFile)
{
    DocEnv e;
    e.blank(4, 2);
    // The target is a directory: nothing can be written there.
    const QString folder = e.path(QStringLiteral("folder.cdf"));
    // mkpath makes a directory named like a pattern file.
    ASSERT_TRUE(QDir().mkpath(folder));
    QString error;
    EXPECT_FALSE(WritePatternFile(e.doc, folder, e.prompts, &error));
    // A failed save reports through the prompts exactly once, starting with the save-failure text.
    ASSERT_EQ(e.scripted.messages().size(), 1);
    EXPECT_TRUE(e.scripted.messages()[0].startsWith(QStringLiteral("文件保存失败：")));

    // On a full disk a small pattern and an exported picture keep the old file's bytes.
    for (const QString& name : {QStringLiteral("old.cdf"), QStringLiteral("old.bmp")}) {
        const QString old = e.path(name);
        ASSERT_TRUE(writeFile(old, "previous"));
        e.scripted.clear();
        bool ok = true;
        QString why;
        {
            // `limit` lives only inside these braces, so it is destroyed before the old file is
            // read back.
            FileSizeLimit limit(16);
            ok = name.endsWith(QStringLiteral(".bmp")) ? ExportCanvas(e.doc, old, &why)
                                                      : WritePatternFile(e.doc, old, e.prompts, &why);
        }
        EXPECT_FALSE(ok) << name.toStdString();
        EXPECT_FALSE(why.isEmpty()) << name.toStdString();
        EXPECT_EQ(readFile(old), QByteArray("previous")) << name.toStdString();
    }
    // QDir::Files with QDir::Hidden counts only the two old files, so the failed saves left no
    // other file, hidden ones included; the directory is not counted.
    EXPECT_EQ(QDir(e.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(OldPatternFile, ConvertsTheOldBitLayout)
{
    // 2 x 1 pattern: needle 0 old tuck bit + elastic, needle 1 plain code 4.
    ByteWriter w(768);
    // Width 2 and height 1 at bytes 22 and 24, machine type 7 at 28.
    w.u16(22, 2);
    w.u16(24, 1);
    w.u8(28, 7);
    w.u8(234, 200);   // "1F" red
    // Byte 101 is RoundsCount, as in the header test, and RoundsTable starts at 102.
    w.u8(101, 4);
    w.u16(102, 1);
    // Two pattern cells and two control cells; the shuttle plane follows at 772 with only its two
    // pattern cells.
    const uint8_t stitch[4] = {0x80 | 0x20 | 3, 4, 0x11, 0x22};
    const uint8_t shuttle[2] = {0x80 | 0x40, 0x20};
    w.bytes(768, stitch, 4);
    w.bytes(772, shuttle, 2);
    DocEnv e;
    e.doc.ControlAreaSizes = {77, 88};
    e.doc.BlendColorCodes[0] = {1, 1, 1, 1};
    const QString file = e.path(QStringLiteral("old.HMY"));
    ASSERT_TRUE(writeFile(file, w.data()));
    ASSERT_TRUE(OpenPatternDocument(e.doc, file, e.config));
    // Code 3 carrying the old bits opens as 19 with 0x80 and 0x20 still set; control bytes 0x11
    // and 0x22 are unchanged.
    EXPECT_EQ(e.doc.StitchPlane[0], (PlaneRow{0x80 | 0x20 | 19, 4, 0x11, 0x22}));
    // Old shuttle 0xC0 opens as 0x20 and 0x20 as 0x40; the control cells the file lacks are zero.
    EXPECT_EQ(e.doc.ShuttlePlane[0], (PlaneRow{0x20, 0x40, 0, 0}));
    EXPECT_TRUE(e.doc.ShuttlePlanePresent);
    // ControlAreaSizes set before opening survive, while BlendColorCodes are replaced by the
    // file's zeros.
    EXPECT_EQ(e.doc.ControlAreaSizes, (std::array<int, 2>{77, 88}));
    EXPECT_EQ(e.doc.BlendColorCodes[0], (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(e.doc.RoundsCount, 4);
    // The red written at byte 234 becomes palette entry 18, the "1F" colour.
    EXPECT_EQ(e.palette.GetRgb(18), qRgb(200, 0, 0));
}

TEST(ElasticFile, ThreeByTwoOpensWithOneElasticStitch)
{
    // Two rows of 3 + 2 columns filled with 18; one cell gets bit 128, making 0x92.
    Plane plane(2, PlaneRow(5, 18));
    plane[0][1] |= 128;
    const QByteArray b = EncodeElasticFile(plane, 3, 2, QStringLiteral("e.els"));
    // 32 header bytes plus 3 x 2 cells: the control columns are not written.
    EXPECT_EQ(b.size(), 38);
    // Bytes 4 to 7 hold the plane size 3 x 2 = 6.
    EXPECT_EQ(bytesAt(b, 0, 8), (std::vector<int>{0x48, 0x4C, 0xFF, 0xFF, 6, 0, 0, 0}));
    // Width 3, height 2, machine type 7, then the checksum byte at 30: 5 x 0x12 + 0x92 = 236 =
    // 0xEC.
    EXPECT_EQ(bytesAt(b, 22, 10), (std::vector<int>{3, 0, 2, 0, 0, 0, 7, 0, 0xEC, 0}));
    EXPECT_EQ(bytesAt(b, 32, 6), (std::vector<int>{0x12, 0x92, 0x12, 0x12, 0x12, 0x12}));

    DocEnv e;
    e.blank(5, 3);
    // The document holds other content first, to show what an elastic file replaces and what it
    // keeps.
    e.doc.ShuttlePlane[0] = {2, 4, 8, 16, 64, 0x03, 0x04};
    e.doc.ShuttlePlane[1] = {1, 1, 1, 1, 1, 0, 0};
    e.doc.EditLayer = e.doc.ShownLayer = 5;
    e.doc.RenderLayer();
    e.doc.ShowControlColumns();
    e.doc.MachineType = 7;
    e.doc.ControlAreaSizes = {33, 44};
    QByteArray changed = b;
    changed[30] = 0x55;   // the checksum is not verified
    const QString file = e.path(QStringLiteral("e.els"));
    ASSERT_TRUE(writeFile(file, changed));
    ASSERT_TRUE(OpenPatternDocument(e.doc, file, e.config));
    EXPECT_EQ(e.doc.PatternWidth, 3);
    EXPECT_EQ(e.doc.PatternHeight, 2);
    EXPECT_EQ(e.doc.StitchPlane[0], (PlaneRow{0x12, 0x92, 0x12, 0, 0}));
    EXPECT_EQ(e.doc.StitchPlane[1], (PlaneRow{0x12, 0x12, 0x12, 0, 0}));
    // The old shuttle row is cut to width 3, and its control columns 0x03 and 0x04 move to the new
    // columns 3 and 4, dropping 16 and 64.
    EXPECT_EQ(e.doc.ShuttlePlane[0], (PlaneRow{2, 4, 8, 0x03, 0x04}));   // main-shuttle codes kept
    EXPECT_EQ(e.doc.ControlAreaSizes, (std::array<int, 2>{33, 44}));
    // The edit layer returns to 0 although 5 was set.
    EXPECT_EQ(e.doc.EditLayer, 0);
    EXPECT_EQ(e.doc.CanvasLine(0)[1], 18);
    EXPECT_EQ(e.doc.CurrentFileName, file);
}

// A name without a known extension (a file copied from a machine's drive, a
// thumbnail request) is opened by what its first bytes say it is.
TEST(PatternFile, ANameWithoutAKnownExtensionIsOpenedByItsContent)
{
    DocEnv e;
    e.blank(12, 4);
    e.doc.StitchPlane[2][5] = 20;
    e.doc.RoundsTable[0] = {1, 3, 2};
    e.doc.RoundsCount = 1;
    // A pattern written here supplies the bytes for the extensionless and ".bak" cases.
    const QString pattern = e.path(QStringLiteral("sock.hly"));
    ASSERT_TRUE(WritePatternFile(e.doc, pattern, e.prompts));
    Plane elastic(2, PlaneRow(5, 18));
    elastic[1][2] |= 128;

    struct Case {
        const char* name;
        QByteArray bytes;
        int width;   // 0: refused
    };
    // "notes" holds the same 900 bytes of 'x' as garbage.hmy, yet without a known extension it is
    // refused as illegal rather than as too large.
    const Case cases[] = {
        {"sock", readFile(pattern), 12},
        {"sock.bak", readFile(pattern), 12},
        {"rib", EncodeElasticFile(elastic, 3, 2, QStringLiteral("rib.els")), 3},
        {"notes", QByteArray(900, 'x'), 0},
        {"empty", QByteArray(), 0},
    };
    for (const Case& c : cases) {
        DocEnv back;
        const QString file = back.path(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(file, c.bytes));
        QString error;
        // Opening succeeds exactly for the cases with a nonzero width.
        EXPECT_EQ(OpenPatternDocument(back.doc, file, back.config, &error), c.width != 0) << c.name;
        if (c.width == 0) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("文件不存在或非法，打开失败"))) << c.name << " " << error.toStdString();
            continue;
        }
        EXPECT_EQ(back.doc.PatternWidth, c.width) << c.name;
        if (c.width == 12) {
            EXPECT_EQ(back.doc.StitchPlane, e.doc.StitchPlane) << c.name;
            EXPECT_EQ(back.doc.RoundsCount, 1) << c.name;
        } else {
            // The elastic file's marked cell at row 1, column 2 opens as 18 | 128 = 0x92.
            EXPECT_EQ(back.doc.StitchPlane[1][2], 0x92) << c.name;
        }
    }
}
