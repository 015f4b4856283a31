#pragma once
// Pictures: BMP and JPEG import, the 8-bit BMP export of the canvas.
#include "PatternDocument.h"
#include "PatternLimits.h"

#include <QImage>
#include <QString>

class DocumentPrompts;
class ProfileFile;

// Pictures wider or taller than PatternLimits::MaxSize are refused from their
// header, before anything is decoded. The byte limit is far above any picture
// of that size (5000 x 5000 at 32 bits is 100 MB).
constexpr qint64 MaxPictureFileBytes = qint64(128) << 20;

// A JPEG is decoded only when its scans together visit at most this many
// 8 x 8 blocks plus an allowance per byte of file: a scan can pass over the
// whole picture in a few bytes, and a few kilobytes of scans would otherwise
// keep the decoder busy for minutes. libjpeg's own progression of a
// 5000 x 5000 colour picture visits 5.5 M blocks; about 50 ns a visit keeps
// a 1 MB file well within a second.
constexpr qint64 JpegFreeBlockVisits = qint64(6) << 20;
constexpr qint64 JpegBlockVisitsPerByte = 4;

enum class PictureProblem { None, Unreadable, TooLarge, EndsEarly };

// Loads a BMP of any depth Qt reads (1-bit with the file's own indices) or a
// JPEG (libjpeg). `bitsPerPixel` gets the depth as stored in the file (24 for
// JPEG colour, 8 for greyscale JPEG). Null image and a message on failure:
// also for pictures over 5000 in either direction and for files that end
// before their last pixel.
QImage LoadPicture(const QString& path, int* bitsPerPixel, QString* error, bool english,
                   PictureProblem* problem = nullptr);
// The same from bytes in memory (`jpeg` picks the decoder); `detail` gets the
// decoder's reason when there is one.
QImage DecodePicture(const QByteArray& data, bool jpeg, int* bitsPerPixel, QString* detail = nullptr,
                     PictureProblem* problem = nullptr);
// JPEG through libjpeg; broken data gives a null image and a message, never an exit.
QImage DecodeJpeg(const QByteArray& data, QString* error, PictureProblem* problem = nullptr);

// The import: extension check, conversion question and dialog (values saved
// to `config` on OK when config is given), BuildDocumentFromPicture, file name
// and colours. True when the document was rebuilt.
bool ImportPicture(PatternDocument& doc, const QString& path, DocumentPrompts& prompts, ProfileFile* config);
// The stitch area of the canvas as an 8-bit BMP with all 256 palette entries.
bool ExportCanvas(const PatternDocument& doc, const QString& path, QString* error = nullptr);
