#pragma once
// One-bit motifs of the pattern library (".wv") and the small colour
// patterns the covers lay. A motif file: width and height (u16 each), 28
// reserved bytes, then b = (w - 1) / 8 + 1 bytes per row, bit x % 8 of byte
// x / 8 (bit 0 least significant) = 1 for a motif stitch.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct TMotif {
    int Width = 0;
    int Height = 0;
    QByteArray Bits;   // BytesPerRow() * Height

    static constexpr int HeaderSize = 32;
    static constexpr int MaxDataBytes = 30000;   // b * h must stay below this

    bool IsEmpty() const { return Width <= 0 || Height <= 0 || Bits.size() < qsizetype(BytesPerRow()) * Height; }
    int BytesPerRow() const { return Width > 0 ? (Width - 1) / 8 + 1 : 0; }
    bool Bit(int x, int y) const
    {
        return (uint8_t(Bits[y * BytesPerRow() + x / 8]) >> (x % 8)) & 1;
    }
    void SetBit(int x, int y, bool on);
    // Width x Height, every bit clear.
    static TMotif Blank(int w, int h);

    // The file's bytes (header + rows).
    QByteArray ToBytes() const;
    // Parses a file's bytes; nullopt when too short, empty or too large.
    static std::optional<TMotif> FromBytes(const QByteArray& data);
    // Reads a motif file; nullopt when it is missing, short or too large
    // (the caller keeps its previous motif).
    static std::optional<TMotif> Load(const QString& path);
    // Writes the file in one go (AtomicFile); false with `error` set on failure.
    bool Save(const QString& path, QString* error = nullptr) const;
};

// A small rectangle of palette indices, row-major (the grabbed pattern and
// the swatch shown beside it).
struct TSwatch {
    int Width = 0;
    int Height = 0;
    QByteArray Pixels;   // Width * Height indices

    static constexpr int MaxPixels = 3000;   // Width * Height must stay below this

    bool IsEmpty() const { return Width <= 0 || Height <= 0 || Pixels.size() < qsizetype(Width) * Height; }
    uint8_t At(int x, int y) const { return uint8_t(Pixels[y * Width + x]); }
};
