/*
 * Turns the document's indexed canvas into RGB images through the palette's colour table: a full
 * picture at an integer zoom with an optional grid, and a sample scaled to a given longest side.
 * PictureSize computes the full picture's size and SizeAllowed decides whether it may be built;
 * RenderPatternPicture checks both before allocating. Both renderers show either the stitch
 * columns or the whole canvas width, and never more rows than both the canvas and the pattern
 * have.
 */
#include "PatternPicture.h"

#include "PatternDocument.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {
const QRgb kSilver = qRgb(192, 192, 192);

int shownColumns(const PatternDocument& doc, const PatternPictureOptions& o)
{
    // With control columns the full canvas width is shown, otherwise the stitch columns only;
    // clamped to the canvas width so scan lines are never read past their end.
    const int w = o.ControlColumns ? doc.CanvasWidth() : doc.PatternWidth;
    return std::clamp(w, 0, doc.Canvas.width());
}
}

QSize PatternPicture::PictureSize(const PatternDocument& doc, const PatternPictureOptions& o)
{
    if (!doc.HasCanvas())
        return {};
    // The zoom is clamped to 1 .. kMaxZoom as in the renderer, so size and image agree.
    const qint64 z = std::clamp(o.Zoom, 1, kMaxZoom);
    const qint64 w = qint64(shownColumns(doc, o)) * z;
    const qint64 h = qint64(std::min(doc.PatternHeight, doc.Canvas.height())) * z;
    // Clamped so that a huge request still compares as huge.
    return QSize(int(std::min<qint64>(w, 1 << 30)), int(std::min<qint64>(h, 1 << 30)));
}

bool PatternPicture::SizeAllowed(QSize size, QString* error)
{
    const qint64 w = size.width(), h = size.height();
    // Rejects empty sizes as well as any side above kMaxSide or an area above kMaxPixels; the area
    // is computed in 64 bits.
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels)
        return true;
    if (error) {
        *error = w <= 0 || h <= 0
            ? QStringLiteral("the pattern is empty")
            : QStringLiteral("the picture would be %1 x %2 pixels; at most %3 pixels a side and %4 million pixels in all")
                  .arg(w).arg(h).arg(kMaxSide).arg(kMaxPixels / (1024 * 1024));
    }
    return false;
}

QColor PatternPicture::GridColor(int choice)
{
    static const QRgb colours[7] = {qRgb(128, 0, 0),   qRgb(0, 0, 0),   qRgb(128, 0, 128), qRgb(128, 128, 128),
                                    qRgb(128, 128, 0), qRgb(0, 0, 128), qRgb(255, 255, 255)};
    // Seven fixed choices; anything outside 0 to 6 gives black.
    return choice >= 0 && choice < 7 ? QColor(colours[choice]) : QColor(0, 0, 0);
}

QImage RenderPatternPicture(const PatternDocument& doc, const PatternPictureOptions& o)
{
    const QSize size = PatternPicture::PictureSize(doc, o);
    if (!PatternPicture::SizeAllowed(size))
        return {};
    const int z = std::clamp(o.Zoom, 1, PatternPicture::kMaxZoom);
    const int cols = shownColumns(doc, o);
    const int rows = std::min(doc.PatternHeight, doc.Canvas.height());
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull())
        return {};

    std::array<QRgb, 256> table;
    table.fill(qRgb(0, 0, 0));
    const QVector<QRgb>& ct = doc.Palette.ColorTable();
    // Indices the palette does not cover render black; palette colours are made opaque.
    for (int i = 0; i < std::min<int>(256, int(ct.size())); ++i)
        table[size_t(i)] = ct[i] | 0xff000000u;

    // The grid as the canvas view draws it: each cell owns the line pixels of
    // its top and left edge; the tenth lines take the major colour over the
    // stitch columns only, quarter lines are black.
    const bool grid = o.Grid && z > 3;
    const QRgb major = o.MajorGridColor.rgb();
    const int stitchEnd = doc.PatternWidth * z;
    std::vector<std::pair<int, QRgb>> vlines;
    if (grid) {
        // Quarter lines fall every PatternWidth / 4 columns, with none below width 4; for width
        // 100, columns 25, 50 and 75 turn black, and with control columns shown also 100.
        const int quarter = doc.PatternWidth / 4;
        for (int j = 0; j < cols; ++j) {
            QRgb c = kSilver;
            if (j % 10 == 0 && j * z < stitchEnd)
                c = major;
            if (quarter > 0 && j > 0 && j % quarter == 0)
                c = qRgb(0, 0, 0);
            vlines.emplace_back(j * z, c);
        }
    }

    const int rowPixels = out.width();
    for (int y = 0; y < rows; ++y) {
        const uchar* src = doc.Canvas.constScanLine(y);
        // The first pixel row of each cell band is filled and gets the vertical lines, then is
        // copied to the other z - 1 rows. Only then does it become the horizontal grid line, with
        // the vertical lines painted again so they win at crossings.
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y * z));
        for (int x = 0; x < cols; ++x)
            std::fill(dst + x * z, dst + (x + 1) * z, table[src[x]]);
        for (const auto& [x, c] : vlines)
            dst[x] = c;
        for (int k = 1; k < z; ++k)
            std::memcpy(out.scanLine(y * z + k), dst, size_t(rowPixels) * 4);
        if (grid) {
            std::fill(dst, dst + rowPixels, kSilver);
            // Every tenth row's line takes the major colour over the stitch columns only.
            if (y % 10 == 0)
                std::fill(dst, dst + std::min(rowPixels, stitchEnd), major);
            for (const auto& [x, c] : vlines)
                dst[x] = c;
        }
    }
    return out;
}

QImage RenderPatternSample(const PatternDocument& doc, const PatternPictureOptions& o, int maxSide)
{
    if (!doc.HasCanvas() || maxSide < 1)
        return {};
    const qint64 cols = shownColumns(doc, o);
    const qint64 rows = std::min(doc.PatternHeight, doc.Canvas.height());
    if (cols < 1 || rows < 1)
        return {};
    // The longest side becomes maxSide and the other keeps the ratio, at least 1: 300 x 150 with
    // maxSide 100 gives 100 x 50. A maxSide above the longest side enlarges.
    const qint64 longest = std::max(cols, rows);
    const int w = int(std::max<qint64>(1, cols * maxSide / longest));
    const int h = int(std::max<qint64>(1, rows * maxSide / longest));
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    const QVector<QRgb>& ct = doc.Palette.ColorTable();
    std::vector<int> column(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        column[size_t(x)] = int((2 * qint64(x) + 1) * cols / (2 * qint64(w)));
    for (int y = 0; y < h; ++y) {
        const uchar* src = doc.Canvas.constScanLine(int((2 * qint64(y) + 1) * rows / (2 * qint64(h))));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uchar index = src[column[size_t(x)]];
            // Indices past the palette render black.
            dst[x] = (index < ct.size() ? ct[index] : qRgb(0, 0, 0)) | 0xff000000u;
        }
    }
    return out;
}
