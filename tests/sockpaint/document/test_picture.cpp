// Picture import (BMP of every depth, JPEG), the octree conversion and the BMP export.
#include "DocTestSupport.h"

#include "common/ByteIO.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/document/PictureFile.h"
#include "sockpaint/document/SaveChecks.h"
#include "sockpaint/document/UntPixelFormatTransfer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "tests/JpegWriter.h"

#include <cstdlib>
#include <cstring>

namespace {
// A 4 x 2 1-bit BMP whose colour table is white (index 0), black (index 1),
// with a wrong image-size field. Top row 0 1 1 0, bottom row 1 1 1 1.
QByteArray oneBitBmp()
{
    ByteWriter w(70);
    w.u8(0, 'B');
    w.u8(1, 'M');
    w.u32(2, 70);
    w.u32(10, 62);
    w.u32(14, 40);
    w.i32(18, 4);
    w.i32(22, 2);
    w.u16(26, 1);
    w.u16(28, 1);
    w.u32(34, 0xDEAD);
    w.u32(46, 2);
    const uint8_t table[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    w.bytes(54, table, 8);
    w.u8(62, 0xF0);   // bottom row first
    w.u8(66, 0x60);
    return w.data();
}

std::vector<int> canvasRow(DocEnv& e, int y, int n)
{
    std::vector<int> out;
    for (int x = 0; x < n; ++x)
        out.push_back(e.doc.CanvasLine(y)[x]);
    return out;
}

// A 4 x 2 8-bit RLE BMP: bottom row all 5, top row all 6.
QByteArray rle8Bmp()
{
    const uint8_t stream[] = {4, 5, 0, 0, 4, 6, 0, 1};
    const int at = 54 + 256 * 4;
    ByteWriter w(at + int(sizeof stream));
    w.u8(0, 'B');
    w.u8(1, 'M');
    w.u32(2, uint32_t(at + sizeof stream));
    w.u32(10, uint32_t(at));
    w.u32(14, 40);
    w.i32(18, 4);
    w.i32(22, 2);
    w.u16(26, 1);
    w.u16(28, 8);
    w.u32(30, 1);
    w.u32(34, sizeof stream);
    for (int i = 0; i < 256; ++i)
        w.u8(54 + 4 * i, uint8_t(i));
    w.bytes(at, stream, sizeof stream);
    return w.data();
}

// A small JPEG whose frame header is changed to claim `w` x `h`.
QByteArray jpegClaiming(int w, int h)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(qRgb(200, 10, 10));
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    const qsizetype sof = data.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return QByteArray();
    data[sof + 5] = char(h >> 8);
    data[sof + 6] = char(h & 0xFF);
    data[sof + 7] = char(w >> 8);
    data[sof + 8] = char(w & 0xFF);
    return data;
}

QByteArray photoJpeg()
{
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            photo.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    photo.save(&buf, "JPG", 90);
    return data;
}

QByteArray bmpOf(const QImage& img)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return data;
}

// An RLE BMP of w x h (8 or 4 bits) whose stream sets only a few pixels: a
// run of two at the bottom left, a delta jump, one pixel, then the end of
// the picture long before the last row.
QByteArray sparseRleBmp(int w, int h, bool rle4)
{
    const uint8_t stream8[] = {2, 7, 0, 2, 3, 1, 1, 9, 0, 1};
    const uint8_t stream4[] = {2, 0x77, 0, 2, 3, 1, 1, 0x99, 0, 1};
    const uint8_t* stream = rle4 ? stream4 : stream8;
    const int colours = rle4 ? 16 : 256;
    const int at = 54 + colours * 4;
    ByteWriter b(at + 10);
    b.u8(0, 'B');
    b.u8(1, 'M');
    b.u32(2, uint32_t(at + 10));
    b.u32(10, uint32_t(at));
    b.u32(14, 40);
    b.i32(18, w);
    b.i32(22, h);
    b.u16(26, 1);
    b.u16(28, rle4 ? 4 : 8);
    b.u32(30, rle4 ? 2 : 1);
    b.u32(34, 10);
    for (int i = 0; i < colours; ++i)
        b.u8(54 + 4 * i, uint8_t(i * 16));
    b.bytes(at, stream, 10);
    return b.data();
}

// Leaves freed blocks full of 0xAB where the next pictures are likely to be
// allocated, so that a pixel nobody wrote shows.
void dirtyHeap(size_t bytes)
{
    std::vector<void*> blocks;
    for (size_t n : {bytes, bytes + 16, bytes + 64, bytes + 1024})
        for (int k = 0; k < 4; ++k) {
            void* p = std::malloc(n);
            std::memset(p, 0xAB, n);
            blocks.push_back(p);
        }
    for (void* p : blocks)
        std::free(p);
}

// A JPEG written with libjpeg from a smooth w x h picture (grey when
// components is 1): sequential, progressive with libjpeg's own scans, or
// following `script`.
QByteArray libjpegFile(int w, int h, int components, bool progressive, const std::vector<jpeg_scan_info>& script = {})
{
    return writeJpeg(w, h, components, progressive, script, [&](int y, std::vector<JSAMPLE>& row) {
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < components; ++k)
                row[size_t(x * components + k)] = JSAMPLE((x / 3 + y / 2 + k * 60) % 256);
    });
}

// A progressive grey script that sends every coefficient on its own, one
// bit at a time from bit `al` down: 64 x (al + 1) scans.
std::vector<jpeg_scan_info> bitByBitScans(int al)
{
    std::vector<jpeg_scan_info> out;
    for (int k = 0; k < 64; ++k) {
        out.push_back(jpeg_scan_info{1, {0, 0, 0, 0}, k, k, 0, al});
        for (int a = al; a > 0; --a)
            out.push_back(jpeg_scan_info{1, {0, 0, 0, 0}, k, k, a, a - 1});
    }
    return out;
}

// Where the scans of a JPEG start (their 0xFF 0xDA markers).
std::vector<qsizetype> scanStarts(const QByteArray& jpeg)
{
    std::vector<qsizetype> out;
    for (qsizetype at = jpeg.indexOf("\xFF\xDA"); at >= 0; at = jpeg.indexOf("\xFF\xDA", at + 2))
        out.push_back(at);
    return out;
}

QImage threeColourPicture()
{
    QImage img(6, 2, QImage::Format_RGB32);
    const QRgb colours[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            img.setPixel(x, y, colours[x % 3]);
    return img;
}
}

TEST(PictureImport, OneBitBmpKeepsTheFileIndicesAndOffersTheTwoColourChoice)
{
    DocEnv e;
    const QString file = e.path(QStringLiteral("mono.bmp"));
    ASSERT_TRUE(writeFile(file, oneBitBmp()));
    int bits = 0;
    QString error;
    const QImage raw = LoadPicture(file, &bits, &error, false);
    ASSERT_FALSE(raw.isNull()) << error.toStdString();
    EXPECT_EQ(bits, 1);
    EXPECT_EQ(raw.pixelIndex(0, 0), 0);
    EXPECT_EQ(raw.pixelIndex(1, 0), 1);
    EXPECT_EQ(raw.color(0), qRgb(255, 255, 255));

    e.scripted.push(Prompts::Answer::No);   // narrow picture: take its width
    e.scripted.push(0);                     // the second colour marks elastic
    ASSERT_TRUE(ImportPicture(e.doc, file, e.prompts, &e.config));
    ASSERT_EQ(e.scripted.calls.size(), 2u);  // no conversion question
    EXPECT_EQ(e.scripted.calls[0].text, QStringLiteral("图像针数小于新建文件，是否按新建文件针数居中显示？"));
    EXPECT_EQ(e.scripted.calls[1].kind, QStringLiteral("option"));
    EXPECT_EQ(e.scripted.calls[1].text.section(QLatin1Char('|'), 0, 0), QStringLiteral("0 / 1"));
    EXPECT_TRUE(e.doc.TwoColorPicture);
    EXPECT_EQ(e.doc.PatternWidth, 4);
    EXPECT_EQ(e.doc.PatternHeight, 2);
    EXPECT_EQ(e.doc.EditLayer, 1);
    // The colour layer under the marks is "1F" (18), not "1C-1".
    EXPECT_EQ(e.doc.StitchPlane[0], (PlaneRow{18, 128 | 18, 128 | 18, 18, 0, 0}));
    EXPECT_EQ(e.doc.StitchPlane[1], (PlaneRow{128 | 18, 128 | 18, 128 | 18, 128 | 18, 0, 0}));
    EXPECT_EQ(canvasRow(e, 0, 4), (std::vector<int>{18, 128, 128, 18}));
    EXPECT_EQ(e.doc.ShuttlePlane[0], PlaneRow(6, 0));
    EXPECT_EQ(e.doc.CurrentFileName, file);
}

TEST(PictureImport, TwoColourChoiceColoursAndCancel)
{
    {
        DocEnv e;
        const QString file = e.path(QStringLiteral("mono.bmp"));
        ASSERT_TRUE(writeFile(file, oneBitBmp()));
        e.scripted.push(Prompts::Answer::No);
        e.scripted.push(3);    // colours
        e.scripted.push(18);   // "1F" box: the top-left colour
        e.scripted.push(4);    // "1C" box: the other one
        ASSERT_TRUE(ImportPicture(e.doc, file, e.prompts, &e.config));
        EXPECT_EQ(e.doc.EditLayer, 0);
        EXPECT_EQ(e.doc.StitchPlane[0], (PlaneRow{18, 4, 4, 18, 0, 0}));
        EXPECT_EQ(canvasRow(e, 1, 4), (std::vector<int>{4, 4, 4, 4}));
    }
    {
        DocEnv e;
        const QString file = e.path(QStringLiteral("mono.bmp"));
        ASSERT_TRUE(writeFile(file, oneBitBmp()));
        e.scripted.push(Prompts::Answer::Yes);   // centre it in the 144 needles
        ASSERT_TRUE(ImportPicture(e.doc, file, e.prompts, &e.config));   // dialog cancelled: plain
        EXPECT_EQ(e.doc.PatternWidth, 144);
        EXPECT_EQ(e.doc.CanvasLine(0)[70], 0);   // x0 = (144 - 4) / 2
        EXPECT_EQ(e.doc.CanvasLine(0)[71], 1);
        EXPECT_EQ(e.doc.CanvasLine(0)[69], 18);
        EXPECT_EQ(e.doc.StitchPlane[0][71], 1);
        EXPECT_EQ(e.doc.StitchPlane[0][0], 18);
        // Centred, the canvas holds three values: no two-colour dialog.
        EXPECT_EQ(e.scripted.calls.size(), 1u);
    }
}

TEST(PictureImport, EightBitBmpBringsItsPaletteAndKeepsIllegalValuesVisible)
{
    DocEnv e;
    QImage img(20, 3, QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, 255 - i, i / 2);
    img.setColorTable(table);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            img.setPixel(x, y, uint(x % 5));
    img.setPixel(0, 2, 40);
    const QString file = e.path(QStringLiteral("eight.bmp"));
    ASSERT_TRUE(img.save(file, "BMP"));
    // A wrong image-size field does not matter.
    QByteArray bytes = readFile(file);
    bytes[34] = char(0xF0);
    bytes[37] = char(0x7F);
    ASSERT_TRUE(writeFile(file, bytes));

    e.scripted.push(Prompts::Answer::No);
    ASSERT_TRUE(ImportPicture(e.doc, file, e.prompts, &e.config));
    EXPECT_FALSE(e.doc.TwoColorPicture);
    EXPECT_EQ(e.doc.PatternWidth, 20);
    EXPECT_EQ(e.palette.GetRgb(3), qRgb(3, 252, 1));
    EXPECT_EQ(e.palette.GetRgb(40), qRgb(40, 215, 20));
    EXPECT_EQ(e.palette.GetRgb(5), qRgb(192, 192, 192));    // unused feeder shade
    EXPECT_EQ(e.doc.FeederColors[5], qRgb(192, 192, 192));
    EXPECT_EQ(e.palette.GetRgb(128), qRgb(0, 0, 0));        // fixed colours come back
    EXPECT_EQ(e.palette.GetRgb(18), qRgb(255, 255, 255));
    EXPECT_EQ(e.doc.StitchPlane[0][3], 3);
    EXPECT_EQ(e.doc.StitchPlane[2][0], 18);
    EXPECT_EQ(e.doc.CanvasLine(2)[0], 40);
    EXPECT_EQ(e.doc.CanvasLine(0)[20], 100);

    // The illegal value stops the save.
    EXPECT_FALSE(WritePatternFile(e.doc, e.path(QStringLiteral("out.cdf")), e.prompts));
    EXPECT_EQ(e.scripted.messages().last(), QStringLiteral("存在非法颜色，请先用颜色配置或换色修改再执行保存！"));
}

TEST(PictureImport, TrueColourBmpIsConvertedAfterTheQuestion)
{
    DocEnv e;
    const QString file = e.path(QStringLiteral("rgb.bmp"));
    ASSERT_TRUE(threeColourPicture().save(file, "BMP"));
    e.scripted.push(Prompts::Answer::Yes);
    e.scripted.push(10);
    e.scripted.push(Prompts::Answer::No);
    ASSERT_TRUE(ImportPicture(e.doc, file, e.prompts, &e.config));
    ASSERT_GE(e.scripted.calls.size(), 3u);
    EXPECT_EQ(e.scripted.calls[0].text,
              QStringLiteral("该图像不是256位图，继续打开会转换成256位图格式，是否打开！"));
    EXPECT_EQ(e.scripted.calls[0].icon, Prompts::Icon::Warning);
    EXPECT_EQ(e.scripted.calls[1].caption, QStringLiteral("转换成256色图像-参数设置"));
    EXPECT_EQ(e.config.readInteger(QStringLiteral("PixelFormatTransPara"), QStringLiteral("ColorCount")), 10);
    EXPECT_TRUE(e.doc.CurrentFileName.isEmpty());
    // Tree order: blue (child 1), green (child 2), red (child 4).
    EXPECT_EQ(canvasRow(e, 0, 6), (std::vector<int>{2, 1, 0, 2, 1, 0}));
    EXPECT_EQ(e.palette.GetRgb(0), qRgb(0, 0, 255));
    EXPECT_EQ(e.palette.GetRgb(2), qRgb(255, 0, 0));
    EXPECT_EQ(e.palette.GetRgb(3), qRgb(192, 192, 192));
}

TEST(PictureImport, JpegIsDecodedAndReducedToTheColourCount)
{
    DocEnv e;
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            photo.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    const QString file = e.path(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(photo.save(file, "JPG", 90));
    int bits = 0;
    QString error;
    const QImage decoded = LoadPicture(file, &bits, &error, true);
    ASSERT_FALSE(decoded.isNull()) << error.toStdString();
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(decoded.size(), QSize(64, 48));
    EXPECT_NEAR(qRed(decoded.pixel(40, 10)), 160, 12);

    e.scripted.push(Prompts::Answer::Yes);
    e.scripted.push(6);
    e.scripted.push(Prompts::Answer::No);
    ASSERT_TRUE(ImportPicture(e.doc, file, e.prompts, nullptr));
    int highest = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            highest = std::max<int>(highest, e.doc.CanvasLine(y)[x]);
    EXPECT_LE(highest, 5);
}

TEST(PictureImport, WholeRunLengthBmpReadsBack)
{
    int bits = 0;
    PictureProblem problem = PictureProblem::EndsEarly;
    const QImage img = DecodePicture(rle8Bmp(), false, &bits, nullptr, &problem);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(problem, PictureProblem::None);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(img.pixelIndex(0, 0), 6);
    EXPECT_EQ(img.pixelIndex(3, 1), 5);
}

// Pixels the stream never sets are index 0 whatever the memory held before,
// so one file gives the same picture at every size and in every run.
TEST(PictureImport, RunLengthBmpPixelsTheStreamSkipsAreZero)
{
    for (const bool rle4 : {false, true}) {
        for (const int side : {16, 200}) {
            dirtyHeap(size_t(side) * size_t(side));
            int bits = 0;
            PictureProblem problem = PictureProblem::EndsEarly;
            const QImage img = DecodePicture(sparseRleBmp(side, side, rle4), false, &bits, nullptr, &problem);
            ASSERT_FALSE(img.isNull()) << side;
            EXPECT_EQ(problem, PictureProblem::None);
            EXPECT_EQ(bits, rle4 ? 4 : 8);
            ASSERT_EQ(img.format(), QImage::Format_Indexed8);
            int wrong = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    // Bottom row: 7 7; row above it: 9 at x = 5.
                    int expected = 0;
                    if (y == side - 1 && x < 2)
                        expected = 7;
                    else if (y == side - 2 && x == 5)
                        expected = 9;
                    wrong += img.pixelIndex(x, y) != expected;
                }
            EXPECT_EQ(wrong, 0) << (rle4 ? "RLE4 " : "RLE8 ") << side << " x " << side;
        }
    }
}

TEST(PictureImport, ProgressiveAndMultiScanJpegsReadBack)
{
    std::vector<jpeg_scan_info> perComponent;
    for (int c = 0; c < 3; ++c)
        perComponent.push_back(jpeg_scan_info{1, {c, 0, 0, 0}, 0, 63, 0, 0});
    struct File {
        QByteArray bytes;
        int green;   // at 30, 20
    };
    const File files[] = {
        {libjpegFile(40, 24, 3, false), 80},
        {libjpegFile(40, 24, 3, true), 80},
        {libjpegFile(40, 24, 1, true), 20},
        {libjpegFile(40, 24, 3, false, perComponent), 80},
        {libjpegFile(40, 24, 1, true, bitByBitScans(3)), 20},
    };
    for (const File& f : files) {
        PictureProblem problem = PictureProblem::EndsEarly;
        QString why;
        const QImage img = DecodePicture(f.bytes, true, nullptr, &why, &problem);
        ASSERT_FALSE(img.isNull()) << why.toStdString();
        EXPECT_EQ(problem, PictureProblem::None);
        EXPECT_EQ(img.size(), QSize(40, 24));
        EXPECT_NEAR(qGreen(img.pixel(30, 20)), f.green, 12);
    }
}

// In every mode a JPEG that ends before its last scan is complete is
// refused, also when its end marker follows (cut and mended), and also when
// the cut falls between two scans.
TEST(PictureImport, JpegsThatEndEarlyAreRefusedInEveryMode)
{
    std::vector<jpeg_scan_info> perComponent;
    for (int c = 0; c < 3; ++c)
        perComponent.push_back(jpeg_scan_info{1, {c, 0, 0, 0}, 0, 63, 0, 0});
    const QByteArray eoi("\xFF\xD9", 2);
    struct Mode {
        const char* name;
        QByteArray file;
    };
    const Mode modes[] = {
        {"baseline", libjpegFile(96, 64, 3, false)},
        {"one scan per component", libjpegFile(96, 64, 3, false, perComponent)},
        {"progressive", libjpegFile(96, 64, 3, true)},
        {"progressive grey", libjpegFile(96, 64, 1, true)},
    };
    for (const Mode& m : modes) {
        const std::vector<qsizetype> starts = scanStarts(m.file);
        ASSERT_FALSE(starts.empty()) << m.name;
        std::vector<std::pair<std::string, QByteArray>> cuts;
        const qsizetype middle = (starts.back() + m.file.size()) / 2;   // inside the last scan
        cuts.emplace_back("inside the last scan", m.file.left(middle));
        cuts.emplace_back("inside the last scan, end marker added", m.file.left(middle) + eoi);
        if (starts.size() > 1) {
            cuts.emplace_back("before the last scan", m.file.left(starts.back()));
            cuts.emplace_back("before the last scan, end marker added", m.file.left(starts.back()) + eoi);
            cuts.emplace_back("after the first scan, end marker added", m.file.left(starts[1]) + eoi);
        }
        for (const auto& [how, bytes] : cuts) {
            PictureProblem problem = PictureProblem::None;
            const QImage img = DecodePicture(bytes, true, nullptr, nullptr, &problem);
            EXPECT_TRUE(img.isNull()) << m.name << ": " << how;
            EXPECT_EQ(problem, PictureProblem::EndsEarly) << m.name << ": " << how;
        }
    }
}

// The markers decide before anything is decoded: a 16 x 16 progressive
// file whose frame claims 4133 x 5000, and a file whose scans would visit
// more blocks than its size allows, are refused without the decoder's work.
TEST(PictureImport, JpegWorkIsBoundedByTheFileSize)
{
    QByteArray claim = libjpegFile(16, 16, 3, true);
    const qsizetype sof = claim.indexOf("\xFF\xC2");
    ASSERT_GT(sof, 0);
    claim[sof + 5] = char(5000 >> 8);
    claim[sof + 6] = char(5000 & 0xFF);
    claim[sof + 7] = char(4133 >> 8);
    claim[sof + 8] = char(4133 & 0xFF);
    ASSERT_LT(claim.size(), 1000);
    PictureProblem problem = PictureProblem::None;
    EXPECT_TRUE(DecodePicture(claim, true, nullptr, nullptr, &problem).isNull());
    EXPECT_EQ(problem, PictureProblem::EndsEarly);

    // 448 scans, each over every block of a grey picture: fine for a small
    // picture, too much work for a large one in a small file.
    const std::vector<jpeg_scan_info> scans = bitByBitScans(6);
    ASSERT_EQ(scans.size(), 448u);
    QString why;
    EXPECT_FALSE(DecodePicture(libjpegFile(64, 64, 1, true, scans), true, nullptr, &why, &problem).isNull())
        << why.toStdString();
    const int side = 1200;
    const QByteArray busy = libjpegFile(side, side, 1, true, scans);
    const qint64 visits = qint64(scans.size()) * (side / 8) * (side / 8);
    ASSERT_GT(visits, JpegFreeBlockVisits + JpegBlockVisitsPerByte * busy.size());
    EXPECT_TRUE(DecodePicture(busy, true, nullptr, &why, &problem).isNull());
    EXPECT_EQ(problem, PictureProblem::Unreadable);
    EXPECT_TRUE(why.contains(QLatin1String("448 scans"))) << why.toStdString();
}

TEST(PictureImport, UnreadableOrRefusedPicturesChangeNothing)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<Prompts::Answer> answers;
        const char* message;   // empty: no message
    };
    const Case cases[] = {
        {"broken.jpg", QByteArray("this is not a jpeg at all"), {}, "无法读取图像："},
        {"cut.jpeg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 11), {}, "图像文件不完整，无法导入："},
        // Cut inside the scan: libjpeg would fill the rest with grey.
        {"cutscan.jpg", photoJpeg().left(photoJpeg().size() * 2 / 3), {}, "图像文件不完整，无法导入："},
        // Cut inside the rows: the decoder would leave rows unwritten.
        {"cut24.bmp", bmpOf(threeColourPicture()).chopped(5), {}, "图像文件不完整，无法导入："},
        {"cutrle.bmp", rle8Bmp().chopped(4), {}, "图像文件不完整，无法导入："},
        // Refused from the header, before anything is decoded.
        {"huge.jpg", jpegClaiming(30000, 30000), {}, "图像超过5000×5000针"},
        {"wide.jpg", jpegClaiming(5001, 16), {}, "图像超过5000×5000针"},
        {"huge.bmp", [] {
             QByteArray b = bmpOf(threeColourPicture());
             b[18] = char(0x30); b[19] = char(0x75); b[20] = 0; b[21] = 0;   // 30000 wide
             return b;
         }(), {}, "图像超过5000×5000针"},
        {"broken.bmp", QByteArray("BMxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"), {}, "无法读取图像："},
        {"empty.bmp", QByteArray(), {}, "无法读取图像："},
        {"picture.png", QByteArray("png"), {}, "图像格式错误，无法打开！"},
    };
    for (const Case& c : cases) {
        DocEnv e;
        e.blank(8, 8);
        e.doc.StitchPlane[0][0] = 3;
        const QString file = e.path(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(file, c.bytes));
        EXPECT_FALSE(ImportPicture(e.doc, file, e.prompts, &e.config)) << c.name;
        ASSERT_EQ(e.scripted.messages().size(), 1) << c.name;
        EXPECT_TRUE(e.scripted.messages()[0].startsWith(QString::fromUtf8(c.message))) << c.name;
        EXPECT_EQ(e.scripted.calls[0].icon, Prompts::Icon::Error);
        EXPECT_EQ(e.doc.PatternWidth, 8) << c.name;
        EXPECT_EQ(e.doc.StitchPlane[0][0], 3) << c.name;
    }
    // Declining the conversion, or cancelling its dialog.
    for (int step = 0; step < 2; ++step) {
        DocEnv e;
        e.blank(8, 8);
        const QString file = e.path(QStringLiteral("rgb.bmp"));
        ASSERT_TRUE(threeColourPicture().save(file, "BMP"));
        e.scripted.push(step == 0 ? Prompts::Answer::No : Prompts::Answer::Yes);
        EXPECT_FALSE(ImportPicture(e.doc, file, e.prompts, &e.config));
        EXPECT_EQ(e.doc.PatternWidth, 8);
        EXPECT_EQ(e.scripted.calls.size(), size_t(step + 1));
    }
}

TEST(OctreeConversion, PaletteAndMapping)
{
    TPixelFormatTransfer t;
    QImage three = threeColourPicture();
    ASSERT_TRUE(t.ConvertTo256(three, 20));
    EXPECT_EQ(three.format(), QImage::Format_Indexed8);
    EXPECT_EQ(three.colorCount(), 3);
    EXPECT_EQ(three.pixelIndex(0, 0), 2);

    QImage single = threeColourPicture();
    ASSERT_TRUE(t.ConvertTo256(single, 1));
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(single.pixelIndex(x, 1), 0);

    // Colours that share their top 6 bits share a leaf; the average is truncated.
    QImage near(2, 1, QImage::Format_RGB888);
    near.setPixel(0, 0, qRgb(0, 0, 0));
    near.setPixel(1, 0, qRgb(3, 3, 3));
    EXPECT_EQ(TPixelFormatTransfer::BuildPalette(near), (QVector<QRgb>{qRgb(1, 1, 1)}));

    // 21 leaves: the newest level-5 node (one child) goes first, then the one before it.
    QImage ramp(21, 1, QImage::Format_RGB888);
    for (int k = 0; k < 21; ++k)
        ramp.setPixel(k, 0, qRgb(4 * k, 0, 0));
    const QVector<QRgb> pal = TPixelFormatTransfer::BuildPalette(ramp);
    ASSERT_EQ(pal.size(), 20);
    EXPECT_EQ(qRed(pal[17]), 68);
    EXPECT_EQ(qRed(pal[18]), 74);
    EXPECT_EQ(qRed(pal[19]), 80);

    QImage noise(120, 90, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            noise.setPixel(x, y, rng.generate() | 0xFF000000u);
    ASSERT_TRUE(t.ConvertTo256(noise, 256));
    EXPECT_LE(noise.colorCount(), 20);
    EXPECT_GE(noise.colorCount(), 8);

    QImage indexed(4, 4, QImage::Format_Indexed8);
    EXPECT_FALSE(t.ConvertTo256(indexed, 10));
    EXPECT_EQ(indexed.format(), QImage::Format_Indexed8);

    // Nearest entry: an entry closer than 64 is taken at once, ties go to the lower index.
    const QVector<QRgb> p = {qRgb(0, 0, 0), qRgb(10, 0, 0), qRgb(7, 0, 0)};
    EXPECT_EQ(TPixelFormatTransfer::NearestIndex(p, 3, 6, 0, 0), 0);   // 36 < 64 at entry 0
    EXPECT_EQ(TPixelFormatTransfer::NearestIndex(p, 3, 20, 0, 0), 1);
    EXPECT_EQ(TPixelFormatTransfer::NearestIndex(p, 1, 255, 255, 255), 0);
}

TEST(PictureExport, CanvasBecomesAn8BitBmpWithoutControlColumns)
{
    DocEnv e;
    e.blank(144, 500);
    e.doc.StitchPlane[10][20] = 5;
    e.doc.RenderLayer();
    const QString file = e.path(QStringLiteral("out.bmp"));
    QString error;
    ASSERT_TRUE(ExportCanvas(e.doc, file, &error)) << error.toStdString();
    const QByteArray b = readFile(file);
    ASSERT_GT(b.size(), 54);
    EXPECT_EQ(ByteReader(b).u16(28), 8);
    QImage back(file);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(144, 500));
    EXPECT_EQ(back.format(), QImage::Format_Indexed8);
    EXPECT_EQ(back.pixelIndex(20, 10), 5);
    EXPECT_EQ(back.pixelIndex(143, 499), 18);
    EXPECT_EQ(back.color(5), e.palette.GetRgb(5));
}

// Pictures written by another program (ImageMagick, when it is installed).
TEST(PictureImport, PicturesFromImageMagick)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    QTemporaryDir dir;
    auto make = [&](const QStringList& args, const QString& prefix, const QString& file) {
        QProcess p;
        p.start(convert, args + QStringList{prefix + file});
        return p.waitForFinished(60000) && p.exitCode() == 0 && QFileInfo::exists(file);
    };
    struct Case {
        QStringList args;
        const char* name;
        int bits;
        bool asksConversion;
    };
    const Case cases[] = {
        {{"-size", "20x4", "xc:white", "-fill", "black", "-draw", "point 3,1", "-type", "bilevel"}, "mono.bmp", 1, false},
        {{"-size", "30x3", "gradient:red-blue", "-colors", "5", "-type", "palette"}, "pal4.bmp", 4, false},
        {{"-seed", "1", "-size", "300x30", "plasma:fractal", "-colors", "40"}, "pal8.bmp", 8, false},
        {{"-size", "30x3", "gradient:red-blue", "-type", "truecolor"}, "rgb.bmp", 24, true},
        {{"-size", "64x48", "gradient:yellow-navy"}, "photo.jpg", 24, true},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        // BMP3: the classic header every reader knows.
        const QString prefix = file.endsWith(QLatin1String(".bmp")) ? QStringLiteral("BMP3:") : QString();
        ASSERT_TRUE(make(c.args, prefix, file)) << c.name;
        int bits = 0;
        QString error;
        const QImage raw = LoadPicture(file, &bits, &error, true);
        ASSERT_FALSE(raw.isNull()) << c.name << " " << error.toStdString();
        EXPECT_EQ(bits, c.bits) << c.name;
        DocEnv e;
        if (c.asksConversion) {
            e.scripted.push(Prompts::Answer::Yes);
            e.scripted.push(6);
        }
        e.scripted.push(Prompts::Answer::No);   // narrow: keep the picture's width
        ASSERT_TRUE(ImportPicture(e.doc, file, e.prompts, nullptr)) << c.name;
        EXPECT_EQ(e.doc.PatternWidth, raw.width()) << c.name;
        EXPECT_EQ(e.doc.CurrentFileName.isEmpty(), c.asksConversion) << c.name;
        if (c.bits <= 8) {
            // Palette pictures keep their own indices (values that are no
            // colour code wait as "1F" until they are reassigned).
            for (int y = 0; y < raw.height(); ++y)
                for (int x = 0; x < raw.width(); ++x) {
                    const int p = raw.pixelIndex(x, y);
                    const bool legal = p <= 32 || p == 64 || p == 128;
                    ASSERT_EQ(e.doc.StitchPlane[size_t(y)][size_t(x)], legal ? p : 18) << c.name;
                    ASSERT_EQ(e.doc.CanvasLine(y)[x], p) << c.name;
                }
        }
    }
}

namespace {
// The two-colour dialog's answer: terry, marked by the colour the user clicked.
class MarkFirstPrompts : public DocumentPrompts {
public:
    using DocumentPrompts::DocumentPrompts;
    TwoColorChoice chooseTwoColor(int first, int, int, bool) override
    {
        TwoColorChoice c;
        c.kind = TwoColorChoice::Terry;
        c.MarkColor = first;
        return c;
    }
};
}

TEST(PictureImport, TheClickedColourMarksTheLayer)
{
    DocEnv e;
    const QString file = e.path(QStringLiteral("mono.bmp"));
    ASSERT_TRUE(writeFile(file, oneBitBmp()));
    MarkFirstPrompts prompts(e.scripted);
    e.scripted.push(Prompts::Answer::No);   // narrow picture: take its width
    ASSERT_TRUE(ImportPicture(e.doc, file, prompts, &e.config));
    EXPECT_EQ(e.doc.EditLayer, LayerTerry);
    // The top-left colour (0) marks terry now, the other one is left clear.
    EXPECT_EQ(e.doc.StitchPlane[0], (PlaneRow{32 | 18, 18, 18, 32 | 18, 0, 0}));
    EXPECT_EQ(e.doc.StitchPlane[1], (PlaneRow{18, 18, 18, 18, 0, 0}));
}
