#pragma once
// Reduction of true-colour pictures to an 8-bit indexed picture through an
// octree palette (Gervautz and Purgathofer): at most 20 colours with 6 bits
// of precision per channel, then nearest-colour mapping.
#include <QImage>
#include <QVector>

class TPixelFormatTransfer {
public:
    static constexpr int MaxColors = 20;
    static constexpr int ColorBits = 6;

    // Replaces a 24-bit picture by an 8-bit one using the first
    // min(colourCount, palette size) palette entries. Other depths are left
    // unchanged; returns whether the picture was converted.
    bool ConvertTo256(QImage& bitmap, int colourCount);
    // The octree palette of a picture, in tree order.
    static QVector<QRgb> BuildPalette(const QImage& picture);
    // Index of the nearest of `count` palette entries.
    static int NearestIndex(const QVector<QRgb>& palette, int count, int r, int g, int b);
};
