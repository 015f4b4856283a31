/*
 * Writer calls grow the array only as far as their last byte needs, so fields can be set in any
 * order. Reader calls check their range; on a miss they return zeros and set a flag that stays
 * set, so a parser can read a whole header and test failed() once at the end.
 */
#pragma once
// Little-endian fields at fixed offsets. Files are built in memory with
// ByteWriter (zero-filled, grown as needed) and parsed with ByteReader, which
// checks every length first so a short file is an error, never a bad read.
#include <QByteArray>
#include <cstdint>
#include <cstring>

class ByteWriter {
public:
    explicit ByteWriter(int size = 0) : m_data(size, '\0') {}
    QByteArray& data() { return m_data; }
    const QByteArray& data() const { return m_data; }
    int size() const { return int(m_data.size()); }
    // Growing appends zero bytes and a smaller n cuts the data, whereas ensure() only ever grows
    // it.
    void resize(int n) { if (n > m_data.size()) m_data.append(QByteArray(n - m_data.size(), '\0')); else m_data.truncate(n); }

    void u8(int off, uint8_t v) { ensure(off + 1); m_data[off] = char(v); }
    // Low byte first: u16(0, 0x1234) stores 34 12, and u32(0, 0x12345678) stores 78 56 34 12
    // through two such calls.
    void u16(int off, uint16_t v) { ensure(off + 2); m_data[off] = char(v & 0xFF); m_data[off + 1] = char(v >> 8); }
    void u32(int off, uint32_t v) { u16(off, uint16_t(v & 0xFFFF)); u16(off + 2, uint16_t(v >> 16)); }
    void i16(int off, int16_t v) { u16(off, uint16_t(v)); }
    void i32(int off, int32_t v) { u32(off, uint32_t(v)); }
    void bytes(int off, const void* p, int n) { ensure(off + n); if (n > 0) std::memcpy(m_data.data() + off, p, size_t(n)); }
    void bytes(int off, const QByteArray& b) { bytes(off, b.constData(), int(b.size())); }

private:
    void ensure(int end) { if (end > m_data.size()) resize(end); }
    QByteArray m_data;
};

class ByteReader {
public:
    explicit ByteReader(const QByteArray& data) : m_data(data) {}
    int size() const { return int(m_data.size()); }
    // The sum is taken in 64 bits, so off = INT_MAX with n = 1 is refused instead of overflowing
    // int.
    bool has(int off, int n) const { return off >= 0 && n >= 0 && qint64(off) + n <= m_data.size(); }

    // Out-of-range reads return 0 and mark the reader as failed.
    uint8_t u8(int off) const { return has(off, 1) ? uint8_t(m_data[off]) : fail8(); }
    uint16_t u16(int off) const
    {
        if (!has(off, 2)) return fail8();
        return uint16_t(uint8_t(m_data[off]) | (uint8_t(m_data[off + 1]) << 8));
    }
    uint32_t u32(int off) const { return has(off, 4) ? uint32_t(u16(off)) | (uint32_t(u16(off + 2)) << 16) : fail8(); }
    // Signed values are the same bits reinterpreted: the bytes FF FF read as i16 give -1.
    int16_t i16(int off) const { return int16_t(u16(off)); }
    int32_t i32(int off) const { return int32_t(u32(off)); }
    // On failure the result still has n zero bytes (none for a negative n), so a caller may index
    // it before checking failed().
    QByteArray bytes(int off, int n) const { if (!has(off, n)) { fail8(); return QByteArray(n > 0 ? n : 0, '\0'); } return m_data.mid(off, n); }
    const uint8_t* ptr(int off) const { return reinterpret_cast<const uint8_t*>(m_data.constData()) + off; }
    bool failed() const { return m_failed; }

private:
    uint8_t fail8() const { m_failed = true; return 0; }
    // Only a reference is kept, so the array passed in must outlive the reader.
    const QByteArray& m_data;
    mutable bool m_failed = false;
};
