// Pasting: the selection's clipboard data (our exact indices, another
// program's picture, or both) as the editor reads it.
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include "sockpaint/canvas/tools/RegionClipboard.h"

#include <QBuffer>
#include <QMimeData>

#include <algorithm>

namespace {
// Clipboard contents as the platform hands them over: a picture arrives as
// the bytes of an image file and is decoded when asked for.
class PastedData : public QMimeData {
public:
    QByteArray picture, indices;
    bool hasPicture = false, hasIndices = false;

    QStringList formats() const override
    {
        QStringList out;
        if (hasPicture)
            out << QStringLiteral("application/x-qt-image");
        if (hasIndices)
            out << QString::fromLatin1(RegionClipboard::IndicesMime);
        return out;
    }
    bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

protected:
    QVariant retrieveData(const QString& mime, QMetaType) const override
    {
        if (hasPicture && mime == QLatin1String("application/x-qt-image"))
            return QImage::fromData(picture);
        if (hasIndices && mime == QLatin1String(RegionClipboard::IndicesMime))
            return indices;
        return {};
    }
};

QList<QRgb> fuzzPalette()
{
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette << qRgb(i, (i * 7) % 256, 255 - i);
    return palette;
}

// One byte says what is on the clipboard (1: a picture, 2: indices); the
// next two where the picture's bytes end and the indices begin.
QByteArray seed(int what, const QByteArray& picture, const QByteArray& indices)
{
    QByteArray out(1, char(what));
    out.append(char(picture.size() >> 8)).append(char(picture.size() & 0xFF));
    return out + picture + indices;
}
}

std::vector<QByteArray> FuzzSeeds()
{
    QImage region(9, 5, QImage::Format_Indexed8);
    region.setColorTable(fuzzPalette());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            region.setPixel(x, y, uint((x * 5 + y * 11) % 256));
    // What Put offers other programs, and what it keeps for the editor.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    region.convertToFormat(QImage::Format_RGB32).save(&buf, "PNG");
    const QByteArray indices = RegionClipboard::EncodeIndices(region);
    return {seed(3, png, indices), seed(1, png, {}), seed(2, {}, indices)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const QList<QRgb> palette = fuzzPalette();
    PastedData d;
    d.hasPicture = data[0] & 1;
    d.hasIndices = data[0] & 2;
    const size_t split = std::min(size - 3, (size_t(data[1]) << 8) | data[2]);
    d.picture = FuzzBytes(data + 3, split);
    d.indices = FuzzBytes(data + 3 + split, size - 3 - split);
    const int usable = 1 + data[0] % 64;
    const QImage out = RegionClipboard::FromMimeData(&d, palette, usable);
    if (out.isNull())
        return 0;
    if (out.format() != QImage::Format_Indexed8 || out.colorTable() != palette)
        FuzzFail("a pasted region without the palette");
    FuzzTouchPixels(out);
    return 0;
}
