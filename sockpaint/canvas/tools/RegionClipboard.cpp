/*
 * Copies indexed-colour regions to and from the clipboard. Put stores two things: an RGB picture
 * that other programs can read, and the raw palette indices under IndicesMime. FromMimeData
 * prefers those indices when they are well formed and match the picture's size. Otherwise it maps
 * every pixel of a foreign picture to the nearest usable palette entry. Without a QGuiApplication,
 * the data lives in a process-local QMimeData instead of the system clipboard.
 */
#include "RegionClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

QClipboard* systemClipboard()
{
    // qobject_cast yields null when there is no application or only a non-GUI one, which selects
    // the local store.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

std::unique_ptr<QMimeData>& localData()
{
    // One static holder owns the local data; assigning to it deletes the previous contents.
    static std::unique_ptr<QMimeData> data;
    return data;
}

const QMimeData* currentData()
{
    if (QClipboard* c = systemClipboard())
        return c->mimeData();
    return localData().get();
}

} // namespace

QByteArray RegionClipboard::EncodeIndices(const QImage& region)
{
    const int w = region.width(), h = region.height();
    QByteArray out;
    // Layout: a 4-byte tag, width and height as little-endian 32-bit values, then h rows of w
    // index bytes; a 3×2 region gives 12 + 6 = 18 bytes.
    out.reserve(12 + qsizetype(w) * h);
    out.append("SPRG", 4);
    char n[4];
    qToLittleEndian<quint32>(quint32(w), n);
    out.append(n, 4);
    qToLittleEndian<quint32>(quint32(h), n);
    out.append(n, 4);
    for (int y = 0; y < h; ++y)
        out.append(reinterpret_cast<const char*>(region.constScanLine(y)), w);
    return out;
}

namespace {

// The indices, when the data is whole and its size matches the picture.
QImage decodeIndices(const QByteArray& data, QSize pictureSize, const QList<QRgb>& palette)
{
    if (data.size() < 12 || std::memcmp(data.constData(), "SPRG", 4) != 0)
        return {};
    const qint64 w = qFromLittleEndian<quint32>(data.constData() + 4);
    const qint64 h = qFromLittleEndian<quint32>(data.constData() + 8);
    // Sizes are held as 64-bit values, so w * h cannot overflow; for a 3×2 header, exactly 6
    // payload bytes are accepted and any other length is rejected.
    if (w <= 0 || h <= 0 || w > 100000 || h > 100000 || data.size() - 12 != w * h)
        return {};
    if (pictureSize.isValid() && pictureSize != QSize(int(w), int(h)))
        return {};   // another program replaced the picture but not our data
    QImage img(int(w), int(h), QImage::Format_Indexed8);
    if (img.isNull())
        return {};
    img.setColorTable(palette);
    // Rows are copied one at a time because the new image's scanlines may be longer than w.
    for (int y = 0; y < h; ++y)
        std::memcpy(img.scanLine(y), data.constData() + 12 + y * w, size_t(w));
    return img;
}

} // namespace

namespace RegionClipboard {

int NearestIndex(const QList<QRgb>& palette, QRgb rgb)
{
    int best = 0;
    // This starts above the largest possible squared distance, so the first entry always becomes
    // the best; an empty palette yields 0.
    int bestDistance = 3 * 255 * 255 + 1;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(rgb);
        const int dg = qGreen(palette[i]) - qGreen(rgb);
        const int db = qBlue(palette[i]) - qBlue(rgb);
        const int d = dr * dr + dg * dg + db * db;
        // A squared distance below 64 ends the search at the first such entry, even if a later one
        // is closer.
        if (d < 64)
            return i;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void Put(const QImage& region)
{
    // Only indexed images are stored; anything else is dropped without notice.
    if (region.isNull() || region.format() != QImage::Format_Indexed8)
        return;
    auto data = std::make_unique<QMimeData>();
    data->setImageData(region.convertToFormat(QImage::Format_RGB32));
    data->setData(QString::fromLatin1(IndicesMime), EncodeIndices(region));
    if (QClipboard* c = systemClipboard())
        c->setMimeData(data.release());
    else
        localData() = std::move(data);
}

void PutPictureOnly(const QImage& picture)
{
    if (picture.isNull())
        return;
    auto data = std::make_unique<QMimeData>();
    data->setImageData(picture);
    if (QClipboard* c = systemClipboard())
        c->setMimeData(data.release());
    else
        localData() = std::move(data);
}

bool HasPicture()
{
    const QMimeData* d = currentData();
    return d && (d->hasImage() || d->hasFormat(QString::fromLatin1(IndicesMime)));
}

QImage Take(const QList<QRgb>& palette, int usableEntries)
{
    return FromMimeData(currentData(), palette, usableEntries);
}

QImage FromMimeData(const QMimeData* d, const QList<QRgb>& palette, int usableEntries)
{
    if (!d || palette.isEmpty())
        return {};
    QImage picture;
    if (d->hasImage())
        picture = qvariant_cast<QImage>(d->imageData());
    if (d->hasFormat(QString::fromLatin1(IndicesMime))) {
        // When a picture is present, its size must match the indices, or they are ignored.
        QImage own = decodeIndices(d->data(QString::fromLatin1(IndicesMime)),
                                   picture.isNull() ? QSize() : picture.size(), palette);
        if (!own.isNull())
            return own;
    }
    if (picture.isNull())
        return {};
    // Another program's picture: every colour takes the nearest palette entry.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return {};
    out.setColorTable(palette);
    // Only the first usableEntries colours are candidates, clamped to 1..palette size; e.g. 0 on a
    // 256-entry palette searches entry 0 only. Indices into this prefix are the same in the full
    // palette.
    const QList<QRgb> usable = palette.mid(0, std::clamp<qsizetype>(usableEntries, 1, palette.size()));
    // Each distinct colour is searched once, then taken from the cache.
    std::unordered_map<QRgb, uint8_t> cache;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* o = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            // Alpha is forced to opaque, so colours that differ only in alpha share one cache
            // entry and one search.
            const QRgb c = in[x] | 0xff000000u;
            auto it = cache.find(c);
            if (it == cache.end())
                it = cache.emplace(c, uint8_t(NearestIndex(usable, c))).first;
            o[x] = it->second;
        }
    }
    return out;
}

void ClearLocal()
{
    localData().reset();
    // Both stores are cleared: the local one always, and the system one when present.
    if (QClipboard* c = systemClipboard())
        c->clear();
}

} // namespace RegionClipboard
