#pragma once
// The one way this project replaces a file: everything is written to a
// temporary file in the target's folder, every write, the flush and the sync
// are checked, and only then is the temporary renamed over the target. On any
// failure (full disk, file-size limit, no permission) the temporary is removed,
// the old file keeps its bytes and the caller gets the reason.
//
// QSaveFile is not used: on the Qt of Debian 12 it buffers small files and its
// commit() renames even when the buffered write failed, so a full disk turned
// a small save into an empty file reported as success.
#include <QByteArray>
#include <QString>

#include <span>

class QImage;

namespace AtomicFile {

// One contiguous run of bytes; a file is written as one or more pieces in order.
struct Piece {
    const char* data = nullptr;
    qint64 size = 0;
};

enum class Sync {
    Durable,   // fsync before the rename: the new bytes survive a power cut
    Fast       // no fsync (scratch files such as undo snapshots)
};

// Replaces `path` with `bytes`. False with `error` set (the system's reason) on failure.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// Replaces `path` with the pieces written in order (gathered, no extra copy).
bool write(const QString& path, std::span<const Piece> pieces, QString* error = nullptr,
           Sync sync = Sync::Durable);
// For scratch files only (undo snapshots, which are checked by size when
// read and need not survive a crash): when `path` is a plain file of exactly
// the new size, it is rewritten in place. That takes no new disk blocks and no
// new cached pages, which on a busy disk is the difference between a few
// milliseconds and most of a second for a large snapshot. A failure removes
// the file, so a half-written scratch file is never taken for a whole one.
// Any other file is replaced as write(..., Sync::Fast) does.
bool rewriteScratch(const QString& path, std::span<const Piece> pieces, QString* error = nullptr);
// Encodes `image` in `format` ("BMP", "PNG") in memory, then replaces `path`
// with it. False when encoding fails (`error` left empty) or the write fails
// (`error` set to the reason).
bool writeImage(const QString& path, const QImage& image, const char* format, QString* error = nullptr);

}
