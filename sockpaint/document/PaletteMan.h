#pragma once
// The one document palette: 256 entries whose meaning is fixed by the pattern
// document; the palette only decides how each index looks. Every change ends
// with exactly one change notification (the signal `changed`), so listeners
// (the canvas bitmap's colour table, the view's auxiliary bitmaps, swatches)
// can follow at once.
#include <QObject>
#include <QRgb>
#include <QVector>

#include <array>

class TPaletteManager : public QObject {
    Q_OBJECT
public:
    TPaletteManager();

    // Entry i as a 32-bit value: red in the low byte, then green, then blue.
    uint32_t GetColor(int index) const;
    // Same entry as a QRgb (0xffRRGGBB), the form QImage colour tables use.
    QRgb GetRgb(int index) const;
    void SetColor(int index, uint32_t color);
    void SetRgb(int index, QRgb color);
    void SetRgb(int index, int r, int g, int b);
    // Stores all 256 entries and notifies once.
    void SetAll(const std::array<uint32_t, 256>& entries);
    void SetAllRgb(const QVector<QRgb>& table);  // shorter tables keep the remaining entries

    // Several entries changed in one go: notifications are held back until the
    // outermost EndUpdate, which notifies once when anything changed.
    void BeginUpdate();
    void EndUpdate();

    // The 256 entries as a QImage colour table (the bitmaps' "logical palette").
    const QVector<QRgb>& ColorTable() const { return m_table; }

    static uint32_t Pack(int r, int g, int b) { return uint32_t(r & 255) | (uint32_t(g & 255) << 8) | (uint32_t(b & 255) << 16); }
    static QRgb ToRgb(uint32_t c) { return qRgb(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)); }
    static uint32_t FromRgb(QRgb c) { return Pack(qRed(c), qGreen(c), qBlue(c)); }

signals:
    void changed();

private:
    void notify();
    std::array<uint32_t, 256> m_entries{};
    QVector<QRgb> m_table;
    int m_updateDepth = 0;
    bool m_pending = false;
};
