#include "PictureFile.h"
#include "common/AtomicFile.h"

#include "common/ByteIO.h"
#include "DocumentPrompts.h"
#include "PaintMessages.h"
#include "PatternFile.h"
#include "common/ProfileFile.h"
#include "UntPixelFormatTransfer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csetjmp>
#include <cstring>
#include <cstdio>
#include <jpeglib.h>

namespace {
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->text);
    std::longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

// A 1-bit BMP as an 8-bit picture with the file's own indices: Qt may order
// the two colours differently from the file and flip the bits to match.
QImage monoWithFileIndices(const QImage& mono, const QByteArray& file)
{
    const ByteReader r(file);
    const int infoSize = int(r.u32(14));
    const int entry = infoSize == 12 ? 3 : 4;
    const int tableAt = 14 + infoSize;
    QImage out = mono.convertToFormat(QImage::Format_Indexed8, mono.colorTable());
    if (!r.has(tableAt, 2 * entry) || out.colorCount() < 2)
        return out;
    QVector<QRgb> fileTable(2);
    for (int i = 0; i < 2; ++i)
        fileTable[i] = qRgb(r.u8(tableAt + entry * i + 2), r.u8(tableAt + entry * i + 1), r.u8(tableAt + entry * i));
    const QVector<QRgb> qtTable = out.colorTable();
    const bool swapped = (qtTable[0] & 0xFFFFFF) == (fileTable[1] & 0xFFFFFF)
        && (qtTable[1] & 0xFFFFFF) == (fileTable[0] & 0xFFFFFF) && (fileTable[0] & 0xFFFFFF) != (fileTable[1] & 0xFFFFFF);
    if (swapped) {
        for (int y = 0; y < out.height(); ++y) {
            uint8_t* line = out.scanLine(y);
            for (int x = 0; x < out.width(); ++x)
                line[x] = uint8_t(line[x] ^ 1);
        }
    }
    out.setColorTable(fileTable);
    return out;
}

bool failWith(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}
}

QImage DecodeJpeg(const QByteArray& data, QString* error)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    err.text[0] = 0;
    QImage image;   // declared before setjmp, so a longjmp leaves nothing half-built
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = QString::fromLocal8Bit(err.text);
        return QImage();
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || cinfo.output_width > 65535 || cinfo.output_height > 65535) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = QStringLiteral("unsupported JPEG colour layout");
        return QImage();
    }
    image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    if (image.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = QStringLiteral("picture too large");
        return QImage();
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

QImage LoadPicture(const QString& path, int* bitsPerPixel, QString* error, bool english)
{
    const QString ext = QFileInfo(path).suffix().toUpper();
    const bool bmp = ext == QLatin1String("BMP");
    const bool jpeg = ext == QLatin1String("JPG") || ext == QLatin1String("JPEG");
    if (!bmp && !jpeg) {
        failWith(error, PaintText(PaintMsg::ImageFormatError, english));
        return QImage();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        failWith(error, PaintText(PaintMsg::PictureUnreadable, english) + f.errorString());
        return QImage();
    }
    QByteArray bytes = f.readAll();
    const QString unreadable = PaintText(PaintMsg::PictureUnreadable, english) + QDir::toNativeSeparators(path);
    if (jpeg) {
        QString why;
        QImage image = DecodeJpeg(bytes, &why);
        if (image.isNull())
            failWith(error, unreadable + QStringLiteral(" (") + why + QLatin1Char(')'));
        if (bitsPerPixel)
            *bitsPerPixel = 24;
        return image;
    }
    const ByteReader r(bytes);
    if (!r.has(0, 30) || bytes[0] != 'B' || bytes[1] != 'M') {
        failWith(error, unreadable);
        return QImage();
    }
    const int infoSize = int(r.u32(14));
    const int bits = infoSize == 12 ? r.u16(24) : r.u16(28);
    // The image-size field is not trusted: uncompressed pictures are read by their dimensions.
    if (infoSize >= 40 && r.has(34, 4)) {
        const uint32_t compression = r.u32(30);
        if (compression == 0 || compression == 3)
            for (int i = 34; i < 38; ++i)
                bytes[i] = 0;
    }
    QImage image;
    if (!image.loadFromData(bytes, "BMP") || image.isNull()) {
        failWith(error, unreadable);
        return QImage();
    }
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        image = monoWithFileIndices(image, bytes);
    if (bitsPerPixel)
        *bitsPerPixel = bits;
    return image;
}

bool ImportPicture(PatternDocument& doc, const QString& path, DocumentPrompts& prompts, ProfileFile* config)
{
    const bool en = doc.EnglishInterface;
    const QString caption = PaintText(PaintMsg::CaptionInformation, en);
    doc.LegalityPassed = false;
    int bits = 0;
    QString error;
    QImage picture = LoadPicture(path, &bits, &error, en);
    if (picture.isNull()) {
        prompts.message(caption, error, Prompts::Icon::Error);
        return false;
    }
    // Refused before any conversion work: a pattern has at most 5000 x 5000 stitches.
    if (picture.width() > 5000 || picture.height() > 5000) {
        prompts.message(caption, PaintText(PaintMsg::PictureTooLarge, en), Prompts::Icon::Error);
        return false;
    }
    // 4-bit pictures are palette pictures too: they keep their own indices.
    const bool indexed = picture.format() == QImage::Format_Indexed8 && (bits == 1 || bits == 4 || bits == 8);
    bool converted = false;
    if (!indexed) {
        if (prompts.ask(caption, PaintText(PaintMsg::NotA256Bitmap, en), Prompts::Buttons::YesNo, Prompts::Icon::Warning)
            != Prompts::Answer::Yes)
            return false;
        DocumentPrompts::ConversionParams preset;
        const QString section = QStringLiteral("PixelFormatTransPara");
        if (config) {
            preset.ColorBits = config->readInteger(section, QStringLiteral("ColorBits"), 6);
            preset.ColorCount = config->readInteger(section, QStringLiteral("ColorCount"), 10);
        }
        const auto params = prompts.askConversion(preset, en);
        if (!params)
            return false;
        if (config) {
            config->writeInteger(section, QStringLiteral("ColorBits"), params->ColorBits);
            config->writeInteger(section, QStringLiteral("ColorCount"), params->ColorCount);
            if (!config->path().isEmpty())
                config->save();
        }
        TPixelFormatTransfer transfer;
        transfer.ConvertTo256(picture, params->ColorCount);
        converted = true;
    }
    if (doc.DocumentModified)
        return false;
    if (!doc.BuildDocumentFromPicture(picture, prompts))
        return false;
    doc.CurrentFileName = converted ? QString() : path;
    doc.ShuttlePlanePresent = false;
    for (int i = 0; i <= 17; ++i)
        doc.FeederColors[size_t(i)] = doc.Palette.GetRgb(i);
    doc.ShowPlating = true;
    return true;
}

bool ExportCanvas(const PatternDocument& doc, const QString& path, QString* error)
{
    if (!doc.HasCanvas())
        return failWith(error, PaintText(PaintMsg::OpenOrCreateFirst, doc.EnglishInterface));
    QImage out(doc.PatternWidth, doc.PatternHeight, QImage::Format_Indexed8);
    out.setColorTable(doc.Palette.ColorTable());   // all 256 entries, so the file stays 8-bit
    const int w = std::min(doc.PatternWidth, doc.Canvas.width());
    for (int y = 0; y < out.height() && y < doc.Canvas.height(); ++y)
        std::memcpy(out.scanLine(y), doc.CanvasLine(y), size_t(w));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!out.save(&buffer, "BMP"))
        return failWith(error, PaintText(PaintMsg::SaveFailed, doc.EnglishInterface) + path);
    QString why;
    if (!AtomicFile::write(path, buffer.data(), &why))
        return failWith(error, PaintText(PaintMsg::SaveFailed, doc.EnglishInterface) + path + QStringLiteral(": ") + why);
    return true;
}
