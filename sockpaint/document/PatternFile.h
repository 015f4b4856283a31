#pragma once
// Pattern files (.cdf / .hly written and read, .hmy read) and elastic files
// (.els read). Writers build the whole file in memory and replace the target
// in one step (AtomicFile): a failed save never leaves a broken file and never
// destroys the previous one. Readers check every length and read into a fresh
// PatternData; the document takes it over only on success.
#include "PatternDocument.h"
#include "PatternLimits.h"

#include <QByteArray>
#include <QString>

class ByteWriter;
class ByteReader;
class DocumentPrompts;
class FileStamp;

namespace PatternFormat {
constexpr int HeaderSize = 768;
// Files wider or taller than PatternLimits::MaxSize are refused when read, and
// no reader takes more bytes than the largest pattern needs (both planes, with
// the control bytes) plus room to spare.
constexpr qint64 MaxFileBytes = qint64(64) << 20;
// Rule E: the value's upper-case hex text with at least `digits` digits; only
// the first `digits` digits are kept; their byte pairs are stored last pair first.
void PutRuleE(ByteWriter& w, int offset, uint32_t value, int digits);
uint32_t GetRuleE(const ByteReader& r, int offset, int digits);
// The 14-byte name field: the path in upper case, first 14 bytes, zero padded.
QByteArray NameField(const QString& path);
}

// The file image of a document exactly as WritePatternFile stores it (no
// checks, no composition; the main-shuttle reduction of step 4 is applied to
// the copy written when no main shuttle is configured).
QByteArray EncodePatternFile(const PatternData& data, const TPaletteManager& palette, const QString& path);
// Parses a .cdf / .hly image into `out` (which should start as a copy of the
// document's header data). Returns false with a message on a short file or a
// zero size (`zeroSize` tells which).
bool DecodePatternFile(const QByteArray& bytes, PatternData& out, QString* error, bool english, bool* zeroSize = nullptr);
bool DecodeOldPatternFile(const QByteArray& bytes, PatternData& out, QString* error, bool english, bool* zeroSize = nullptr);
bool DecodeElasticFile(const QByteArray& bytes, PatternData& out, QString* error, bool english);
// The elastic file image (the machine side writes these; used by tests and socktool).
QByteArray EncodeElasticFile(const Plane& stitchPlane, int width, int height, const QString& path);

// The save: ComposeLayer, PackControlColumns, the save checks (legality while
// LegalityPassed is false, then the row check, asking through `prompts`), the
// main-shuttle reduction, then the file. True only when the file was written;
// the caller then clears DocumentModified. A write failure is reported
// through prompts.message and leaves the previous file as it was.
bool WritePatternFile(PatternDocument& doc, const QString& path, DocumentPrompts& prompts, QString* error = nullptr);

// Readers: on success the document holds the file's data (PatternFileJustRead
// set, canvas not yet rebuilt); on failure the document is untouched and
// `error` holds the message ("File is null,open failed！" for a zero size).
bool ReadPatternFile(PatternDocument& doc, const QString& path, QString* error = nullptr);
bool ReadOldPatternFile(PatternDocument& doc, const QString& path, QString* error = nullptr);
bool ReadElasticFile(PatternDocument& doc, const QString& path, QString* error = nullptr);

// Opening steps 3 and 4 for a chosen file: header data cleared, layers 0,
// the reader chosen by the lower-cased name (".cdf"/".hly", ".els", ".hmy"),
// then on success ApplyFixedColors (.cdf/.hly), the canvas rebuilt from the
// planes, CurrentFileName = path, single-layer view rendered with the control
// columns shown. On failure the document is untouched and `error` is set.
// `stamp`, when given, gets the stamp of the bytes read (the file is read once).
bool OpenPatternDocument(PatternDocument& doc, const QString& path, const ProfileFile& config, QString* error = nullptr,
                         FileStamp* stamp = nullptr);
