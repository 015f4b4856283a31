/*
 * Draws a ruler along one edge of the canvas: cell ticks, longer ticks every ten cells, and
 * numbers at a spacing wide enough to read. FirstCell and PixelsPerCell derive from UnitPrice and
 * StartValue. paintEvent walks cells from FirstCell, placing cell k at m_offset + k·PixelsPerCell.
 */
#include "Ruler.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TRuler::TRuler(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("HorRuler") : QStringLiteral("VerRuler"));
    // Only the thickness is fixed; the ruler's length follows the layout.
    if (orientation == Qt::Horizontal)
        setFixedHeight(sizeHint().height());
    else
        setFixedWidth(sizeHint().width());
}

QSize TRuler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(100, 20) : QSize(30, 100);
}

void TRuler::SetUnitPrice(double u)
{
    // Non-positive values are ignored, which keeps the division in PixelsPerCell valid.
    if (u > 0 && u != m_unitPrice) {
        m_unitPrice = u;
        update();
    }
}

void TRuler::SetStartValue(double v)
{
    if (v != m_startValue) {
        m_startValue = v;
        update();
    }
}

int TRuler::FirstCell() const
{
    // For example, StartValue 3 with UnitPrice 12.5 gives cell 38 (37.5 rounded).
    return int(std::lround(m_startValue * m_unitPrice));
}

int TRuler::PixelsPerCell() const
{
    // For example, UnitPrice 12.5 gives 8 pixels per cell. Prices above 200 would round to 0, so
    // the result is clamped to 1.
    return std::max(1, int(std::lround(100.0 / m_unitPrice)));
}

void TRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().windowText().color());
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);

    const int ppc = PixelsPerCell();
    const int first = FirstCell();
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int depth = horizontal ? height() : width();
    // Label spacing: every 10 cells, more when cells are narrow.
    int labelStep = 10;
    // Doubles until labels are at least 30 pixels apart. At 1 pixel per cell the steps go 10, 20,
    // 40; at 4 pixels the step stays 10.
    while (labelStep * ppc < 30)
        labelStep *= 2;
    // Ticks on every cell need at least 4 pixels per cell; narrower cells get a tick every 5 or
    // every 10 cells.
    const int tickStep = ppc >= 4 ? 1 : (ppc >= 2 ? 5 : 10);

    // Two extra cells cover the partial cell at the far end and the shift from m_offset.
    const int cells = length / ppc + 2;
    for (int k = 0; k <= cells; ++k) {
        const int cell = first + k;
        if (cell % tickStep != 0)
            continue;
        const int pos = m_offset + k * ppc;
        if (pos > length)
            break;
        // A label tick spans the whole depth, a tenth-cell tick half of it, and any other tick a
        // quarter.
        int tick = depth / 4;
        if (cell % 10 == 0)
            tick = depth / 2;
        if (cell % labelStep == 0)
            tick = depth;
        if (horizontal)
            p.drawLine(pos, depth - tick, pos, depth - 1);
        else
            p.drawLine(depth - tick, pos, depth - 1, pos);
        if (cell % labelStep == 0) {
            const QString text = QString::number(cell);
            if (horizontal)
                p.drawText(pos + 2, 9, text);
            else {
                p.save();
                // Vertical labels are turned 90° so they run down along the ruler.
                p.translate(9, pos + 2);
                p.rotate(90);
                p.drawText(0, 0, text);
                p.restore();
            }
        }
    }
    // The baseline runs along the edge facing the canvas.
    p.drawLine(horizontal ? QLine(0, depth - 1, length, depth - 1) : QLine(depth - 1, 0, depth - 1, length));
}
