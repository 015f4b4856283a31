/*
 * Lays out and paints the two preview widgets. PreviewLayoutFor picks a whole-pixel cell size that
 * fits a w x h grid in the control, and drawCells paints each cell of the centred picture in the
 * colour that a callback returns. TWeaveImage colours each motif bit on or off and emits clicked
 * or doubleClicked for the left button. TSwatchImage looks each index up in the palette, or uses
 * it as a grey level when no palette is set. Setters replace the data and call update, so the new
 * picture appears at the next paint event.
 */
#include "WeaveImage.h"

#include "sockpaint/document/PaletteMan.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

PreviewLayout PreviewLayoutFor(QSize control, int w, int h)
{
    PreviewLayout l;
    if (w <= 0 || h <= 0)
        return l;
    // The minus one leaves room for the closing grid line, since k cells across w take k*w+1
    // pixels; for a 101 x 81 control and a 10 x 8 grid, kx = 10 and ky = 10, so k = 10 and the
    // picture is 101 x 81.
    const int kx = (control.width() - 1) / w, ky = (control.height() - 1) / h;
    const int k = std::min(kx, ky);
    if (k >= 1) {
        l.cell = k;
        l.picture = QSize(k * w + 1, k * h + 1);
    } else {
        // With one pixel per cell the grid still does not fit. On an axis where the scale is zero
        // the picture takes the control's size: a 50 x 100 control with an 80 x 20 grid gives kx =
        // 0 and ky = 4, so the picture is 50 x 21.
        l.cell = 1;
        l.picture = QSize(kx == 0 ? control.width() : w + 1, ky == 0 ? control.height() : h + 1);
    }
    return l;
}

namespace {

// Draws w x h cells of cell size k centred in `area`; colourOf(x, y) gives each cell.
template <class ColourOf>
void drawCells(QPainter& p, QRect area, int w, int h, ColourOf colourOf)
{
    const PreviewLayout l = PreviewLayoutFor(area.size(), w, h);
    const int k = l.cell;
    // Integer halving centres the picture. On an axis where the picture was set to the control's
    // size, the offset there is zero.
    const QPoint origin(area.left() + (area.width() - l.picture.width()) / 2,
                        area.top() + (area.height() - l.picture.height()) / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QColor c = colourOf(x, y);
            // Each cell is k+1 pixels wide, so neighbouring cells share a border pixel, which
            // matches the k*w+1 picture size.
            const QRect cell(origin.x() + x * k, origin.y() + y * k, k + 1, k + 1);
            p.fillRect(cell, c);
            // Outlines in the cell's own colour while cells are small, black from 5 on.
            p.setPen(k < 5 ? c : QColor(Qt::black));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
}

} // namespace

TWeaveImage::TWeaveImage(QWidget* parent) : QWidget(parent)
{
    resize(100, 100);
}

bool TWeaveImage::SetFileName(const QString& path)
{
    const std::optional<TMotif> m = TMotif::Load(path);
    if (!m)
        return false;
    m_motif = *m;
    m_fileName = path;
    update();
    return true;
}

void TWeaveImage::SetMotif(const TMotif& m)
{
    m_motif = m;
    update();
}

bool TWeaveImage::Save(const QString& path, QString* error) const
{
    return m_motif.Save(path, error);
}

void TWeaveImage::SetColor(const QColor& c)
{
    m_color = c;
    update();
}

void TWeaveImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The grey fill shows around the centred picture, and it is all that shows when there is no
    // motif.
    p.fillRect(rect(), QColor(128, 128, 128));
    if (m_motif.IsEmpty())
        return;
    const QColor on = m_color, off(192, 192, 192);
    drawCells(p, rect(), m_motif.Width, m_motif.Height,
              [&](int x, int y) { return m_motif.Bit(x, y) ? on : off; });
}

void TWeaveImage::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(e);
}

void TWeaveImage::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
    QWidget::mouseDoubleClickEvent(e);
}

TSwatchImage::TSwatchImage(QWidget* parent) : QWidget(parent)
{
    resize(200, 200);
}

bool TSwatchImage::SetSwatch(int w, int h, const QByteArray& indices)
{
    // w*h is computed in 64 bits so large sizes cannot overflow the size check. Any indices beyond
    // w*h are dropped by the left() below.
    if (w <= 0 || h <= 0 || qint64(w) * h >= TSwatch::MaxPixels || indices.size() < qsizetype(w) * h)
        return false;
    m_swatch.Width = w;
    m_swatch.Height = h;
    m_swatch.Pixels = indices.left(qsizetype(w) * h);
    update();
    return true;
}

void TSwatchImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (m_swatch.IsEmpty())
        return;
    drawCells(p, rect(), m_swatch.Width, m_swatch.Height, [&](int x, int y) {
        const int i = m_swatch.At(x, y);
        // Without a palette, index i is drawn as the grey with all three channels equal to i.
        return m_palette ? QColor::fromRgb(m_palette->GetRgb(i)) : QColor(i, i, i);
    });
}
