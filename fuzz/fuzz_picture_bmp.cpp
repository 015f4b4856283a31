// Picture import, BMP: header checks, run-length expansion, then Qt's decoder.
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {
// Encodes the image as BMP in memory with Qt's writer. If writing fails, the result is empty.
QByteArray saved(const QImage& img)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return data;
}
}

std::vector<QByteArray> FuzzSeeds()
{
    std::vector<QByteArray> out;
    SeedPattern s(10, 6, 7);
    // The editor's own export ("另存为bmp") and its undo snapshots.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seed.bmp"));
    if (ExportCanvas(s.doc, path)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.push_back(f.readAll());
    }
    out.push_back(TUndoManager::EncodeBmp(s.doc.Canvas));
    // Other depths as Qt writes them.
    QImage rgb(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            rgb.setPixel(x, y, qRgb(x * 30, y * 50, 90));
    out.push_back(saved(rgb));
    // Converting gives 1-bit and 32-bit-with-alpha BMPs in addition to the RGB32 one.
    out.push_back(saved(rgb.convertToFormat(QImage::Format_Mono)));
    out.push_back(saved(rgb.convertToFormat(QImage::Format_ARGB32)));
    // Run-length pictures (which no writer here makes): runs, a literal run,
    // a delta jump and an early end of picture, in 8 and 4 bits.
    for (const bool rle4 : {false, true}) {
        const uint8_t stream[] = {3, 0x21, 0, 3, 1, 2, 3, 0, 0, 2, 2, 1, 2, 0x45, 0, 0, 1, 6, 0, 1};
        // The pixel data starts after the 54 header bytes and 4 bytes per palette entry: 54+1024 =
        // 1078 for 8 bits, 54+64 = 118 for 4 bits.
        const int colours = rle4 ? 16 : 256, at = 54 + 4 * colours, n = int(sizeof stream);
        QByteArray b(at + n, '\0');
        auto put32 = [&](int off, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[off + i] = char(v >> (8 * i));
        };
        b[0] = 'B';
        b[1] = 'M';
        // These fields follow the standard BMP layout: file size, pixel offset, a 40-byte info
        // header, width 7, height 5, one plane, the bit depth, compression 1 (RLE8) or 2 (RLE4),
        // and the data size.
        put32(2, uint32_t(at + n));
        put32(10, uint32_t(at));
        put32(14, 40);
        put32(18, 7);
        put32(22, 5);
        b[26] = 1;
        b[28] = char(rle4 ? 4 : 8);
        put32(30, rle4 ? 2 : 1);
        put32(34, uint32_t(n));
        for (int i = 0; i < colours; ++i)
            b[54 + 4 * i + 1] = char(i * 9);
        std::memcpy(b.data() + at, stream, sizeof stream);
        out.push_back(b);
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int bits = 0;
    PictureProblem problem = PictureProblem::None;
    const QImage img = DecodePicture(FuzzBytes(data, size), false, &bits, nullptr, &problem);
    // A decoded picture larger than PatternLimits::MaxSize in either direction counts as a
    // failure.
    if (!img.isNull() && (img.width() > PatternLimits::MaxSize || img.height() > PatternLimits::MaxSize))
        FuzzFail("picture over 5000 accepted");
    // The image must be null exactly when a problem is reported.
    if (img.isNull() == (problem == PictureProblem::None))
        FuzzFail("result and problem disagree");
    // A null image has no rows, so touching its pixels does nothing.
    FuzzTouchPixels(img);
    return 0;
}
