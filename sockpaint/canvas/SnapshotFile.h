#pragma once
// The contents of an undo snapshot file. Both files of a snapshot ("bmp<n>.bmp"
// for the canvas, "hly<n>.hly" for the planes) hold rows cut into blocks of
// the same rows; each block is compressed on its own (zstd, with its
// checksum), so that a snapshot can hold only the blocks that changed since
// the previous one and a restore reads only the blocks it needs.
//
//   0  8 bytes  "SPSNAP1" and the kind ('B' canvas, 'P' planes)
//   8  u32      bytes per row
//  12  u32      rows
//  16  u32      rows per block
//  20  u32      blocks of the whole picture
//  24  u32      blocks held (k)
//  28  u32      extra bytes (e): the palette, or the layer and settings
//  32  e bytes  extra
//      k x (u32 block number, ascending; u32 compressed size; u64 offset)
//      the compressed blocks, each where its entry says, after the table
//      (the oldest snapshot takes in the next one's blocks by appending them
//      and rewriting its table, so bytes no entry names may lie between)
//
// The files are read back only by the editor that wrote them; a reader still
// checks every length and refuses anything else cleanly.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class QFile;

namespace SnapshotFile {

constexpr char KindBitmap = 'B';
constexpr char KindPlanes = 'P';
constexpr int HeadSize = 32;
// What a reader accepts, well above any pattern this editor makes.
constexpr uint32_t MaxRowBytes = 1u << 20;
constexpr uint32_t MaxRows = 1u << 17;
constexpr uint32_t MaxExtra = 4096;
constexpr qint64 MaxBlockBytes = qint64(64) << 20;

struct Layout {
    uint32_t rowBytes = 0;
    uint32_t rows = 0;
    uint32_t rowsPerBlock = 1;
    uint32_t blocks = 0;
    // Rows [first, end) of block b, and its raw size.
    uint32_t first(uint32_t b) const { return std::min(rows, b * rowsPerBlock); }
    uint32_t end(uint32_t b) const { return std::min(rows, (b + 1) * rowsPerBlock); }
    qint64 blockBytes(uint32_t b) const { return qint64(end(b) - first(b)) * rowBytes; }
    bool operator==(const Layout&) const = default;
};

struct Entry {
    uint32_t block = 0;
    qint64 offset = 0;   // in the file
    uint32_t size = 0;   // compressed
};

struct Header {
    char kind = 0;
    Layout layout;
    QByteArray extra;
    std::vector<Entry> entries;
};

// A block to store: its number and its raw rows.
struct RawBlock {
    uint32_t block = 0;
    const char* data = nullptr;
    qint64 size = 0;
};

// Compresses one block (zstd level 1 with checksum); empty on failure.
QByteArray CompressBlock(const char* data, qint64 size);
constexpr int EntrySize = 16;

// The whole file from already compressed blocks (ascending block numbers).
QByteArray Assemble(char kind, const Layout& layout, const QByteArray& extra,
                    const std::vector<std::pair<uint32_t, QByteArray>>& compressed);

// Where the block table starts (after the head and the extra bytes).
inline qint64 TableAt(const Header& h) { return HeadSize + h.extra.size(); }
// The table (and the extra bytes before it) for `entries`.
QByteArray EncodeTable(const QByteArray& extra, const std::vector<Entry>& entries);

// Reads and checks the head and block table of an open file.
bool ReadHeader(QFile& file, Header& out, QString* error);
// The same from bytes in memory (the whole file).
bool ParseHeader(const QByteArray& file, Header& out, QString* error);
// Decompresses one block into `out` (exactly layout.blockBytes(e.block) bytes).
bool DecodeBlock(const char* compressed, qint64 size, const Layout& layout, const Entry& e, char* out,
                 QString* error);

// Reads a whole file of at most 16 MB of rows (for tests and tools): the
// rows of the blocks it holds, zero elsewhere.
bool DecodeAll(const QByteArray& file, Header& header, QByteArray& rows, QString* error);

}
