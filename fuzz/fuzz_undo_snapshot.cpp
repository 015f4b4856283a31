// The undo snapshot readers: the compressed block files the history writes
// (read back with every length and checksum checked) and the BMP encoding.
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include "sockpaint/canvas/SnapshotFile.h"
#include "sockpaint/canvas/untundoman.h"

namespace {
// A snapshot file of `rows` rows of `rowBytes`, holding the blocks in `held`.
QByteArray snapshotSeed(char kind, uint32_t rowBytes, uint32_t rows, uint32_t perBlock, const std::vector<uint32_t>& held)
{
    // The block count is rows divided by perBlock, rounded up. For example, 9 rows at 4 per block
    // give (9 + 3) / 4 = 3 blocks, and the last block holds one row.
    SnapshotFile::Layout L{rowBytes, rows, perBlock, (rows + perBlock - 1) / perBlock};
    std::vector<std::pair<uint32_t, QByteArray>> blocks;
    for (uint32_t b : held) {
        // Each held block is filled with a pattern mod 23, offset by its block number so that
        // blocks differ. Its size comes from blockBytes, so a short last block gets fewer bytes.
        QByteArray raw(qsizetype(L.blockBytes(b)), '\0');
        for (qsizetype i = 0; i < raw.size(); ++i)
            raw[i] = char((i * 7 + b) % 23);
        blocks.emplace_back(b, SnapshotFile::CompressBlock(raw.constData(), raw.size()));
    }
    // The extra section is 1024 bytes of 0x01 for a bitmap snapshot and 57 bytes for any other
    // kind.
    const QByteArray extra(kind == SnapshotFile::KindBitmap ? 1024 : 57, '\x01');
    return SnapshotFile::Assemble(kind, L, extra, blocks);
}
}

std::vector<QByteArray> FuzzSeeds()
{
    SeedPattern s(10, 4, 7);
    SeedPattern t(33, 3, 6);
    // There are two BMP encodings of seed canvases, a bitmap snapshot holding all three of its
    // blocks, and a planes snapshot holding only block 1 of three.
    return {TUndoManager::EncodeBmp(s.doc.Canvas), TUndoManager::EncodeBmp(t.doc.Canvas),
            snapshotSeed(SnapshotFile::KindBitmap, 26, 9, 4, {0, 1, 2}),
            snapshotSeed(SnapshotFile::KindPlanes, 20, 9, 4, {1})};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    QString why;
    // Every input is tried both as BMP and as a snapshot file; a BMP that decodes must also encode
    // to a non-empty result.
    const QImage img = TUndoManager::DecodeBmp(bytes, &why);
    if (!img.isNull() && TUndoManager::EncodeBmp(img).isEmpty())
        FuzzFail("a decoded snapshot does not encode");
    SnapshotFile::Header header;
    QByteArray rows;
    if (SnapshotFile::DecodeAll(bytes, header, rows, &why)) {
        // Decoded rows must span the whole layout, rows × rowBytes, even when only some blocks
        // were held.
        if (rows.size() != qsizetype(header.layout.rows) * header.layout.rowBytes)
            FuzzFail("decoded rows of the wrong size");
        // What decodes, written again, decodes to the same rows.
        std::vector<std::pair<uint32_t, QByteArray>> blocks;
        // Each held block is compressed again from the decoded rows, starting at row first(block)
        // times rowBytes. The blocks are then reassembled with the same kind, layout and extra.
        for (const SnapshotFile::Entry& e : header.entries) {
            const qint64 at = qint64(header.layout.first(e.block)) * header.layout.rowBytes;
            blocks.emplace_back(e.block, SnapshotFile::CompressBlock(rows.constData() + at, header.layout.blockBytes(e.block)));
        }
        SnapshotFile::Header again;
        QByteArray rowsAgain;
        // The reassembled file must decode as well and yield identical rows.
        if (!SnapshotFile::DecodeAll(SnapshotFile::Assemble(header.kind, header.layout, header.extra, blocks), again,
                                     rowsAgain, &why)
            || rowsAgain != rows)
            FuzzFail("a decoded snapshot does not round-trip");
    }
    return 0;
}
