#pragma once
// Pictures: BMP and JPEG import, the 8-bit BMP export of the canvas.
#include "PatternDocument.h"

#include <QImage>
#include <QString>

class DocumentPrompts;
class ProfileFile;

// Loads a BMP of any depth Qt reads (1-bit with the file's own indices) or a
// JPEG (libjpeg). `bitsPerPixel` gets the depth as stored in the file (24 for
// JPEG colour, 8 for greyscale JPEG). Null image and a message on failure.
QImage LoadPicture(const QString& path, int* bitsPerPixel, QString* error, bool english);
// JPEG through libjpeg; broken data gives a null image and a message, never an exit.
QImage DecodeJpeg(const QByteArray& data, QString* error);

// The import: extension check, conversion question and dialog (values saved
// to `config` on OK when config is given), BuildDocumentFromPicture, file name
// and colours. True when the document was rebuilt.
bool ImportPicture(PatternDocument& doc, const QString& path, DocumentPrompts& prompts, ProfileFile* config);
// The stitch area of the canvas as an 8-bit BMP with all 256 palette entries.
bool ExportCanvas(const PatternDocument& doc, const QString& path, QString* error = nullptr);
