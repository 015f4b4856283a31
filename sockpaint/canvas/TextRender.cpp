/*
 * RenderPreview draws the text in pure red on black with smoothing off, shifted and turned so the
 * text box's centre lands in the picture's middle. CropTextBitmap finds the box of all non-black
 * pixels, widens it, and copies it into an indexed image holding 1 for ink and 0 elsewhere.
 */
#include "TextRender.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TextRender {

QImage RenderPreview(const QString& text, const QFont& font, int angleDegrees, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::black);
    if (text.isEmpty())
        return img;
    QFont f(font);
    f.setStrikeOut(false);
    f.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(f);
    const int w = fm.horizontalAdvance(text), h = fm.height();
    // Start so that the turned text is centred (theta includes a half turn).
    const long double pi = std::numbers::pi_v<long double>;
    // Worked at 0 degrees: theta is pi, so x = width/2 - w/2 and y = height/2 - h/2, the top-left
    // of the unturned box; hw and hh are integer halves.
    const long double theta = (long double)angleDegrees * pi / 180.0L + pi;
    const long double hw = w / 2, hh = h / 2;
    const int x = size.width() / 2 + int(std::nearbyint(std::cos(theta) * hw)) - int(std::nearbyint(std::cos(theta + pi / 2) * hh));
    const int y = size.height() / 2 + int(std::nearbyint(std::sin(theta + pi / 2) * hh)) - int(std::nearbyint(std::sin(theta) * hw));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(f);
    p.setPen(Qt::red);
    p.translate(x, y);
    p.rotate(-angleDegrees);   // counter-clockwise on the screen
    // Drawing at the ascent puts the top of the text box, not its baseline, at the translated
    // origin.
    p.drawText(0, fm.ascent(), text);
    p.end();
    return img;
}

QImage CropTextBitmap(const QImage& preview)
{
    if (preview.isNull())
        return {};
    const QImage rgb = preview.convertToFormat(QImage::Format_RGB32);
    const int W = rgb.width(), H = rgb.height();
    int left = W, top = H, right = -1, bottom = -1;
    for (int y = 0; y < H; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < W; ++x)
            if ((line[x] & 0xFFFFFF) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return {};
    if (top > 1)
        --top;
    if (right < W - 1)
        ++right;
    if (bottom < H - 1)
        bottom += 2;
    bottom = std::min(bottom, H);
    // Example: ink in columns 10..20 and rows 5..15 gives top 4, right 21 and bottom 17, so an 11
    // by 13 bitmap.
    QImage out(right - left, bottom - top, QImage::Format_Indexed8);
    QList<QRgb> table(256, qRgb(0, 0, 0));
    table[1] = qRgb(255, 0, 0);
    out.setColorTable(table);
    for (int y = 0; y < out.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(top + y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            dst[x] = (line[left + x] & 0xFFFFFF) != 0 ? 1 : 0;
    }
    return out;
}
}
