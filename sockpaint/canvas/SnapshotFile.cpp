/*
 * Reads and writes the block-compressed snapshot format: a fixed head (magic, kind, layout
 * counts), extra bytes, a table of block entries, and then the zstd-compressed blocks. Writers
 * compress blocks with CompressBlock and join them with Assemble. Readers check the head and the
 * table with ReadHeader or ParseHeader, then expand blocks with DecodeBlock, or expand all of them
 * with DecodeAll. Every size and offset read from a file is bounded before it is used to allocate
 * memory, seek or decompress.
 */
#include "SnapshotFile.h"

#include "common/ByteIO.h"

#include <QFile>

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace SnapshotFile {

namespace {
constexpr char kMagic[7] = {'S', 'P', 'S', 'N', 'A', 'P', '1'};

// Sets the message only when error is non-null and returns false, so each check can return this
// result directly.
bool bad(QString* error, const char* why)
{
    if (error)
        *error = QString::fromLatin1(why);
    return false;
}

struct CCtxFree {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct DCtxFree {
    void operator()(ZSTD_DCtx* c) const { ZSTD_freeDCtx(c); }
};

// One context per thread, kept: making one costs more than a small block.
ZSTD_CCtx* compressor()
{
    // Each thread makes its own context lazily and frees it at thread exit; level 1 and content
    // checksums are set once. If creation fails, null is returned and creation is tried again on
    // the next call.
    thread_local std::unique_ptr<ZSTD_CCtx, CCtxFree> ctx;
    if (!ctx) {
        ctx.reset(ZSTD_createCCtx());
        if (ctx) {
            ZSTD_CCtx_setParameter(ctx.get(), ZSTD_c_compressionLevel, 1);
            ZSTD_CCtx_setParameter(ctx.get(), ZSTD_c_checksumFlag, 1);
        }
    }
    return ctx.get();
}

ZSTD_DCtx* decompressor()
{
    thread_local std::unique_ptr<ZSTD_DCtx, DCtxFree> ctx;
    if (!ctx)
        ctx.reset(ZSTD_createDCtx());
    return ctx.get();
}

// Checks the fixed head (HeadSize bytes) and says how many bytes the extra
// data and the block table take after it.
bool parseHead(const QByteArray& head, Header& out, qint64* tableEnd, QString* error)
{
    ByteReader r(head);
    if (!r.has(0, HeadSize) || std::memcmp(head.constData(), kMagic, sizeof kMagic) != 0)
        return bad(error, "not an undo snapshot");
    out.kind = char(r.u8(7));
    if (out.kind != KindBitmap && out.kind != KindPlanes)
        return bad(error, "not an undo snapshot");
    Layout& L = out.layout;
    L.rowBytes = r.u32(8);
    L.rows = r.u32(12);
    L.rowsPerBlock = r.u32(16);
    L.blocks = r.u32(20);
    // held is the number of table entries actually stored, which may be fewer than the blocks.
    // extra is the length of the caller's bytes that follow the head.
    const uint32_t held = r.u32(24), extra = r.u32(28);
    if (L.rowBytes > MaxRowBytes || L.rows > MaxRows || L.rowsPerBlock == 0 || L.rowsPerBlock > MaxRows
        || extra > MaxExtra)
        return bad(error, "bad snapshot size");
    if (qint64(L.rowsPerBlock) * L.rowBytes > MaxBlockBytes)
        return bad(error, "bad snapshot block size");
    // need is the block count the rows require, rounded up: 10 rows at 4 per block need 3. The
    // file may declare more blocks, up to need + MaxRows, but may not hold more entries than it
    // declares.
    const uint32_t need = (L.rows + L.rowsPerBlock - 1) / L.rowsPerBlock;
    if (L.blocks < need || L.blocks > need + MaxRows || held > L.blocks)
        return bad(error, "bad snapshot block count");
    *tableEnd = HeadSize + qint64(extra) + EntrySize * qint64(held);
    out.entries.assign(held, Entry{});
    // Only the size is recorded here. parseTable replaces this with the actual bytes.
    out.extra = QByteArray(int(extra), '\0');
    return true;
}

// The extra data and the block table, with the offsets checked against the file's size.
bool parseTable(const QByteArray& rest, qint64 fileSize, qint64 tableEnd, Header& out, QString* error)
{
    ByteReader r(rest);
    const int extra = int(out.extra.size());
    if (!r.has(0, int(tableEnd - HeadSize)))
        return bad(error, "the snapshot is short");
    out.extra = rest.left(extra);
    for (size_t i = 0; i < out.entries.size(); ++i) {
        Entry& e = out.entries[i];
        const int at = extra + EntrySize * int(i);
        e.block = r.u32(at);
        e.size = r.u32(at + 4);
        const uint64_t offset = uint64_t(r.u32(at + 8)) | (uint64_t(r.u32(at + 12)) << 32);
        // Block numbers must rise strictly, so no block appears twice.
        if (e.block >= out.layout.blocks || (i > 0 && e.block <= out.entries[i - 1].block))
            return bad(error, "bad snapshot block table");
        // Each block must start after the table and end inside the file. Comparing fileSize -
        // offset with size avoids overflowing offset + size.
        if (offset < uint64_t(tableEnd) || offset > uint64_t(fileSize) || uint64_t(fileSize) - offset < e.size)
            return bad(error, "the snapshot is short");
        e.offset = qint64(offset);
    }
    return true;
}
}

QByteArray CompressBlock(const char* data, qint64 size)
{
    ZSTD_CCtx* ctx = compressor();
    if (!ctx || size < 0)
        return QByteArray();
    // The buffer is sized to the compression bound so one call always has room. It is then cut to
    // the length actually written.
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(size))), Qt::Uninitialized);
    const size_t n = ZSTD_compress2(ctx, out.data(), size_t(out.size()), data, size_t(size));
    if (ZSTD_isError(n))
        return QByteArray();
    out.truncate(qsizetype(n));
    return out;
}

QByteArray Assemble(char kind, const Layout& layout, const QByteArray& extra,
                    const std::vector<std::pair<uint32_t, QByteArray>>& compressed)
{
    qint64 total = HeadSize + extra.size() + 8 * qint64(compressed.size());
    for (const auto& c : compressed)
        total += c.second.size();
    ByteWriter w(HeadSize);
    w.data().reserve(qsizetype(total));
    w.bytes(0, kMagic, sizeof kMagic);
    w.u8(7, uint8_t(kind));
    w.u32(8, layout.rowBytes);
    w.u32(12, layout.rows);
    w.u32(16, layout.rowsPerBlock);
    w.u32(20, layout.blocks);
    // The held count is the number of blocks passed in. Blocks missing from the list get no entry,
    // so a reader leaves them untouched.
    w.u32(24, uint32_t(compressed.size()));
    w.u32(28, uint32_t(extra.size()));
    QByteArray& out = w.data();
    std::vector<Entry> entries;
    entries.reserve(compressed.size());
    // Data follows the head, the extra bytes and the table, so each offset is a running sum. With
    // 4 extra bytes and two blocks, the first block starts at HeadSize + 4 + 2 * EntrySize. The
    // blocks must come in rising block order, or parseTable rejects the file.
    qint64 at = HeadSize + extra.size() + EntrySize * qint64(compressed.size());
    for (const auto& c : compressed) {
        entries.push_back(Entry{c.first, at, uint32_t(c.second.size())});
        at += c.second.size();
    }
    out.append(EncodeTable(extra, entries));
    for (const auto& c : compressed)
        out.append(c.second);
    return out;
}

QByteArray EncodeTable(const QByteArray& extra, const std::vector<Entry>& entries)
{
    ByteWriter w(int(extra.size() + EntrySize * qint64(entries.size())));
    w.bytes(0, extra);
    int at = int(extra.size());
    for (const Entry& e : entries) {
        w.u32(at, e.block);
        w.u32(at + 4, e.size);
        // The 64-bit offset is split into low and high halves, the order in which parseTable joins
        // them again.
        w.u32(at + 8, uint32_t(uint64_t(e.offset) & 0xFFFFFFFFu));
        w.u32(at + 12, uint32_t(uint64_t(e.offset) >> 32));
        at += EntrySize;
    }
    return w.data();
}

bool ReadHeader(QFile& file, Header& out, QString* error)
{
    const qint64 fileSize = file.size();
    if (!file.seek(0))
        return bad(error, "cannot read the snapshot");
    const QByteArray head = file.read(HeadSize);
    qint64 tableEnd = 0;
    if (!parseHead(head, out, &tableEnd, error))
        return false;
    // The table must fit inside the file before its bytes are read.
    if (tableEnd > fileSize)
        return bad(error, "the snapshot is short");
    const QByteArray rest = file.read(tableEnd - HeadSize);
    return parseTable(rest, fileSize, tableEnd, out, error);
}

bool ParseHeader(const QByteArray& file, Header& out, QString* error)
{
    qint64 tableEnd = 0;
    if (!parseHead(file.left(HeadSize), out, &tableEnd, error))
        return false;
    if (tableEnd > file.size())
        return bad(error, "the snapshot is short");
    return parseTable(file.mid(HeadSize, tableEnd - HeadSize), file.size(), tableEnd, out, error);
}

bool DecodeBlock(const char* compressed, qint64 size, const Layout& layout, const Entry& e, char* out,
                 QString* error)
{
    const qint64 want = layout.blockBytes(e.block);
    if (size != e.size)
        return bad(error, "the snapshot is short");
    // A frame that claims another size is refused before anything is written.
    const unsigned long long claimed = ZSTD_getFrameContentSize(compressed, size_t(size));
    // The frame's declared size must equal the block size the layout gives, so decompression can
    // never write past the block.
    if (claimed != (unsigned long long)want)
        return bad(error, "damaged snapshot block");
    ZSTD_DCtx* ctx = decompressor();
    if (!ctx)
        return bad(error, "out of memory");
    const size_t n = ZSTD_decompressDCtx(ctx, out, size_t(want), compressed, size_t(size));
    if (ZSTD_isError(n) || qint64(n) != want)
        return bad(error, "damaged snapshot block");
    return true;
}

bool DecodeAll(const QByteArray& file, Header& header, QByteArray& rows, QString* error)
{
    if (!ParseHeader(file, header, error))
        return false;
    const qint64 total = qint64(header.layout.rows) * header.layout.rowBytes;
    // Only for small files (tests, tools): a restore reads block by block.
    if (total > (qint64(16) << 20))
        return bad(error, "snapshot too large");
    rows = QByteArray(qsizetype(total), '\0');
    // Blocks without an entry stay zero in rows. Each entry decodes directly into its own row
    // range, starting at first(block) * rowBytes.
    for (const Entry& e : header.entries) {
        char* to = rows.data() + qint64(header.layout.first(e.block)) * header.layout.rowBytes;
        if (!DecodeBlock(file.constData() + e.offset, e.size, header.layout, e, to, error))
            return false;
    }
    return true;
}

}
