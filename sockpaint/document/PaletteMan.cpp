/*
 * Keeps the 256 palette entries in two parallel forms: packed values with red in the low byte, and
 * QRgb values that form the colour table QImage uses. Every setter writes both forms and then
 * calls notify. notify emits changed at once, or, inside a BeginUpdate/EndUpdate bracket, only
 * records that a change is pending. The outermost EndUpdate then emits that pending change once.
 * Indices are masked to 0..255, so index 256 reaches entry 0.
 */
#include "PaletteMan.h"

TPaletteManager::TPaletteManager()
{
    // Entries no rule sets start as a grey ramp, so an unassigned index is
    // still visible and distinct from its neighbours.
    m_table.resize(256);
    for (int i = 0; i < 256; ++i) {
        m_entries[size_t(i)] = Pack(i, i, i);
        m_table[i] = ToRgb(m_entries[size_t(i)]);
    }
}

uint32_t TPaletteManager::GetColor(int index) const { return m_entries[size_t(index & 255)]; }

QRgb TPaletteManager::GetRgb(int index) const { return m_table[index & 255]; }

void TPaletteManager::SetColor(int index, uint32_t color)
{
    index &= 255;
    // The top byte is dropped, so GetColor only ever returns the 24 colour bits.
    m_entries[size_t(index)] = color & 0xFFFFFF;
    m_table[index] = ToRgb(color);
    notify();
}

void TPaletteManager::SetRgb(int index, QRgb color) { SetColor(index, FromRgb(color)); }

void TPaletteManager::SetRgb(int index, int r, int g, int b) { SetColor(index, Pack(r, g, b)); }

void TPaletteManager::SetAll(const std::array<uint32_t, 256>& entries)
{
    for (int i = 0; i < 256; ++i) {
        m_entries[size_t(i)] = entries[size_t(i)] & 0xFFFFFF;
        m_table[i] = ToRgb(m_entries[size_t(i)]);
    }
    notify();
}

void TPaletteManager::SetAllRgb(const QVector<QRgb>& table)
{
    // Entries past a shorter table keep their values, and anything beyond 256 entries is ignored.
    const int n = int(std::min<qsizetype>(table.size(), 256));
    for (int i = 0; i < n; ++i) {
        m_entries[size_t(i)] = FromRgb(table[i]);
        m_table[i] = ToRgb(m_entries[size_t(i)]);
    }
    notify();
}

void TPaletteManager::BeginUpdate() { ++m_updateDepth; }

void TPaletteManager::EndUpdate()
{
    // An EndUpdate with no open bracket does nothing, so the depth never goes below zero.
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_pending) {
        m_pending = false;
        notify();
    }
}

void TPaletteManager::notify()
{
    if (m_updateDepth > 0) {
        m_pending = true;
        return;
    }
    emit changed();
}
