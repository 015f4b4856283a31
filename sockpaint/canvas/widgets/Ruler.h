#pragma once
// A plain ruler beside the canvas: ticks for every cell that is wide enough,
// numbered every ten cells. UnitPrice is screen pixels per hundred cells
// turned around (100 / Zoom); StartValue is Origin / UnitPrice, so the first
// cell shown is StartValue × UnitPrice.
#include <QWidget>

class TRuler : public QWidget {
    Q_OBJECT
public:
    explicit TRuler(Qt::Orientation orientation, QWidget* parent = nullptr);

    double UnitPrice() const { return m_unitPrice; }
    void SetUnitPrice(double u);
    double StartValue() const { return m_startValue; }
    void SetStartValue(double v);
    // The cell at pixel 0 of the ruler and the pixels per cell.
    int FirstCell() const;
    int PixelsPerCell() const;
    // Pixel offset of the ruler's 0 from its own left/top edge.
    void SetOffset(int px) { m_offset = px; update(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Qt::Orientation m_orientation;
    double m_unitPrice = 100.0;
    double m_startValue = 0.0;
    int m_offset = 0;
};
