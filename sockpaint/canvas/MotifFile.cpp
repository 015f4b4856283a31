/*
 * Packs and unpacks one-bit motifs: SetBit and Blank build the bit rows, ToBytes and FromBytes
 * convert them to and from the file layout, and Load and Save move those bytes through a file.
 * FromBytes checks the sizes, so a malformed file gives nullopt rather than a motif with short
 * rows.
 */
#include "MotifFile.h"
#include "common/AtomicFile.h"

#include "common/ByteIO.h"
#include "common/FileNames.h"

#include <QFile>

void TMotif::SetBit(int x, int y, bool on)
{
    // Row y starts at y * BytesPerRow(), and x = 10 lands in bit 2 of that row's second byte.
    // Coordinates are not checked against Width and Height.
    char& b = Bits[y * BytesPerRow() + x / 8];
    if (on)
        b = char(uint8_t(b) | (1u << (x % 8)));
    else
        b = char(uint8_t(b) & ~(1u << (x % 8)));
}

TMotif TMotif::Blank(int w, int h)
{
    TMotif m;
    m.Width = w;
    m.Height = h;
    m.Bits = QByteArray(qsizetype(m.BytesPerRow()) * h, '\0');
    return m;
}

QByteArray TMotif::ToBytes() const
{
    ByteWriter out(HeaderSize);
    out.u16(0, uint16_t(Width));
    out.u16(2, uint16_t(Height));
    // Only the rows that Width and Height describe are written, so any extra bytes in Bits are
    // dropped.
    out.bytes(HeaderSize, Bits.left(qsizetype(BytesPerRow()) * Height));
    return out.data();
}

std::optional<TMotif> TMotif::FromBytes(const QByteArray& data)
{
    ByteReader in(data);
    if (!in.has(0, HeaderSize))
        return std::nullopt;
    TMotif m;
    m.Width = in.u16(0);
    m.Height = in.u16(2);
    const qint64 bytes = qint64(m.BytesPerRow()) * m.Height;
    // A zero size is refused, and so are rows reaching MaxDataBytes or data shorter than the
    // header plus all rows.
    if (m.Width == 0 || m.Height == 0 || bytes >= MaxDataBytes || data.size() < bytes + HeaderSize)
        return std::nullopt;
    m.Bits = data.mid(HeaderSize, qsizetype(bytes));
    return m;
}

std::optional<TMotif> TMotif::Load(const QString& path)
{
    QFile f;
    if (!FileNames::openForReading(f, path, nullptr))
        return std::nullopt;
    // Anything beyond the largest accepted motif is never needed.
    return FromBytes(f.read(HeaderSize + MaxDataBytes));
}

bool TMotif::Save(const QString& path, QString* error) const
{
    return AtomicFile::write(path, ToBytes(), error);
}
