#pragma once
// Small fixtures for the drawing engine tests: a blank document or a bare
// bitmap, and helpers that show pixels as text so failures read like pictures.
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/canvas/untGraphicPaint.h"

#include <QImage>
#include <QPoint>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Cells = std::set<std::pair<int, int>>;   // (x, y)

inline QImage blankBitmap(int w, int h, uint8_t fill = 0)
{
    QImage img(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(i, i, i));
    img.setColorTable(table);
    img.fill(uint(fill));
    return img;
}

inline Cells cellsWith(const QImage& img, uint8_t v)
{
    Cells out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.constScanLine(y)[x] == v)
                out.insert({x, y});
    return out;
}

// Rows of '#' (pixel == v) and '.'.
inline std::vector<std::string> picture(const QImage& img, uint8_t v)
{
    std::vector<std::string> rows;
    for (int y = 0; y < img.height(); ++y) {
        std::string r;
        for (int x = 0; x < img.width(); ++x)
            r += img.constScanLine(y)[x] == v ? '#' : '.';
        rows.push_back(r);
    }
    return rows;
}

// A bare bitmap with its own colour sets (no document: no layers).
struct BitmapPaint {
    TColorManager colors;
    QImage img;
    TGraphicPaint paint;
    BitmapPaint(int w, int h, uint8_t fill = 0) : img(blankBitmap(w, h, fill)), paint(&img, colors) { paint.SetPenColor(1); }
};

// A blank document of w stitches x h rows (canvas w + 16 wide), 7F machine.
struct DocFixture {
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc{palette, colors};
    DocFixture(int w, int h)
    {
        doc.PatternWidth = w;
        doc.PatternHeight = h;
        doc.CreateBlankDocument();
    }
};
