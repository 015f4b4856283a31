// Picture import, JPEG through libjpeg.
#include "FuzzSupport.h"

#include "sockpaint/document/PictureFile.h"

#include <QBuffer>
#include <QImageWriter>

namespace {
// Encodes `img` as JPEG into memory at the given quality, optionally as a progressive scan. If the
// encoder writes nothing, the returned array is empty, and FuzzSeeds replaces it.
QByteArray saved(const QImage& img, int quality, bool progressive = false)
{
    QByteArray data;
    QBuffer buf(&data);
    QImageWriter writer(&buf, "JPG");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(img);
    return data;
}
}

// The project writes no JPEG of its own: the seeds are made at run time by
// the platform's encoder from pictures drawn here.
std::vector<QByteArray> FuzzSeeds()
{
    std::vector<QByteArray> out;
    // A 24 by 16 gradient: red grows by 10 per column, green by 15 per row, and blue is x*y mod
    // 256. The last pixel (23, 15) is therefore qRgb(230, 225, 345 % 256 = 89).
    QImage rgb(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            rgb.setPixel(x, y, qRgb(x * 10, y * 15, (x * y) % 256));
    out.push_back(saved(rgb, 90));
    out.push_back(saved(rgb, 20));
    out.push_back(saved(rgb.convertToFormat(QImage::Format_Grayscale8), 75));
    out.push_back(saved(rgb, 80, true));
    out.push_back(saved(rgb.convertToFormat(QImage::Format_Grayscale8), 60, true));
    // Each seed the encoder could not produce is replaced by the fixed four bytes, so no seed is
    // empty.
    for (QByteArray& d : out)
        if (d.isEmpty())
            d = QByteArray("\xFF\xD8\xFF\xD9", 4);
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int bits = 0;
    PictureProblem problem = PictureProblem::None;
    const QImage img = DecodePicture(FuzzBytes(data, size), true, &bits, nullptr, &problem);
    // The decoder is required to refuse any picture wider or taller than PatternLimits::MaxSize.
    if (!img.isNull() && (img.width() > PatternLimits::MaxSize || img.height() > PatternLimits::MaxSize))
        FuzzFail("picture over 5000 accepted");
    // Exactly one pairing is allowed: a non-null image with no problem reported, or a null image
    // with a problem set.
    if (img.isNull() == (problem == PictureProblem::None))
        FuzzFail("result and problem disagree");
    FuzzTouchPixels(img);
    return 0;
}
