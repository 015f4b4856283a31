#include "PictureFile.h"
#include "common/AtomicFile.h"

#include "common/ByteIO.h"
#include "common/FileNames.h"
#include "DocumentPrompts.h"
#include "PaintMessages.h"
#include "PatternFile.h"
#include "common/ProfileFile.h"
#include "UntPixelFormatTransfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csetjmp>
#include <cstring>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace {
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
    PictureProblem problem = PictureProblem::None;
};

void jpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->text);
    err->problem = PictureProblem::Unreadable;
    std::longjmp(err->jump, 1);
}

// Warnings are silent, except the one that says the data ended: libjpeg then
// fills the rest of the picture with grey and carries on, which would import
// a damaged picture as if it were whole.
void jpegMessage(j_common_ptr cinfo, int level)
{
    if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        (*cinfo->err->format_message)(cinfo, err->text);
        err->problem = PictureProblem::EndsEarly;
        std::longjmp(err->jump, 1);
    }
}

// A progressive file may hold any number of scans, each a pass over the whole
// picture: a few kilobytes can keep the decoder busy for minutes.
constexpr int kMaxJpegScans = 500;

void jpegProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(err->text, sizeof err->text, "more than %d scans", kMaxJpegScans);
        err->problem = PictureProblem::Unreadable;
        std::longjmp(err->jump, 1);
    }
}

// Uncompressed rows of a BMP are 4-byte aligned.
qint64 bmpStride(qint64 w, int bits) { return ((w * bits + 31) / 32) * 4; }

// Walks an RLE8/RLE4 stream: true when it reaches its end-of-picture code or
// covers every row before the data runs out.
bool rleComplete(const QByteArray& d, qint64 at, qint64 w, qint64 h, bool rle4)
{
    const qint64 size = d.size();
    qint64 x = 0, y = 0;
    while (y < h) {
        if (at + 2 > size)
            return y == h - 1 && x >= w;
        const uint8_t n = uint8_t(d[at]), v = uint8_t(d[at + 1]);
        at += 2;
        if (n != 0) {
            x += n;
            continue;
        }
        if (v == 0) {           // end of line
            x = 0;
            ++y;
        } else if (v == 1) {    // end of picture
            return true;
        } else if (v == 2) {    // move right and down
            if (at + 2 > size)
                return false;
            x += uint8_t(d[at]);
            y += uint8_t(d[at + 1]);
            at += 2;
        } else {                // v literal pixels, padded to a whole word
            const qint64 bytes = rle4 ? (v + 1) / 2 : v;
            at += (bytes + 1) & ~qint64(1);
            if (at > size)
                return false;
            x += v;
        }
    }
    return true;
}

// What the BMP header promises, checked against the data before any decoder
// allocates or reads: size limit, and a file long enough for its pixels.
PictureProblem checkBmp(const QByteArray& bytes)
{
    const ByteReader r(bytes);
    if (!r.has(0, 30) || bytes[0] != 'B' || bytes[1] != 'M')
        return PictureProblem::Unreadable;
    const uint32_t infoSize = r.u32(14);
    qint64 w = 0, h = 0;
    int bits = 0;
    uint32_t compression = 0;
    if (infoSize == 12) {
        w = r.u16(18);
        h = int16_t(r.u16(20));
        bits = r.u16(24);
    } else if (infoSize >= 40 && r.has(14, 40)) {
        w = r.i32(18);
        h = r.i32(22);
        bits = r.u16(28);
        compression = r.u32(30);
    } else {
        return PictureProblem::Unreadable;
    }
    if (h < 0)
        h = -h;
    if (w <= 0 || h == 0)
        return PictureProblem::Unreadable;
    if (w > MaxPictureSide || h > MaxPictureSide)
        return PictureProblem::TooLarge;
    const qint64 offset = r.u32(10);
    switch (compression) {
    case 0:   // plain rows
    case 3:   // bit fields
    case 6:   // bit fields with alpha
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return PictureProblem::Unreadable;
        if (offset + bmpStride(w, bits) * h > bytes.size())
            return PictureProblem::EndsEarly;
        break;
    case 1:   // RLE8
    case 2:   // RLE4
        if (offset >= bytes.size() || !rleComplete(bytes, offset, w, h, compression == 2))
            return PictureProblem::EndsEarly;
        break;
    default:
        break;   // left to the decoder, which refuses what it does not know
    }
    return PictureProblem::None;
}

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

QImage DecodeJpeg(const QByteArray& data, QString* error, PictureProblem* problem)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = jpegProgress;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    err.text[0] = 0;
    if (problem)
        *problem = PictureProblem::None;
    QImage image;   // declared before setjmp, so a longjmp leaves nothing half-built
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = QString::fromLocal8Bit(err.text);
        if (problem)
            *problem = err.problem;
        return QImage();
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // The frame header's size, refused before the decoder allocates for it.
    if (cinfo.image_width > unsigned(MaxPictureSide) || cinfo.image_height > unsigned(MaxPictureSide)) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = QStringLiteral("%1 x %2 pixels").arg(cinfo.image_width).arg(cinfo.image_height);
        if (problem)
            *problem = PictureProblem::TooLarge;
        return QImage();
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || cinfo.output_width > 65535 || cinfo.output_height > 65535) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = QStringLiteral("unsupported JPEG colour layout");
        if (problem)
            *problem = PictureProblem::Unreadable;
        return QImage();
    }
    image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    if (image.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = QStringLiteral("picture too large");
        if (problem)
            *problem = PictureProblem::TooLarge;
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

QImage DecodePicture(const QByteArray& data, bool jpeg, int* bitsPerPixel, QString* detail, PictureProblem* problem)
{
    auto refuse = [&](PictureProblem p, const QString& why = QString()) {
        if (problem)
            *problem = p;
        if (detail)
            *detail = why;
        return QImage();
    };
    if (problem)
        *problem = PictureProblem::None;
    if (jpeg) {
        PictureProblem p = PictureProblem::None;
        QString why;
        QImage image = DecodeJpeg(data, &why, &p);
        if (image.isNull())
            return refuse(p == PictureProblem::None ? PictureProblem::Unreadable : p, why);
        if (bitsPerPixel)
            *bitsPerPixel = 24;
        return image;
    }
    if (const PictureProblem p = checkBmp(data); p != PictureProblem::None)
        return refuse(p);
    QByteArray bytes = data;
    const ByteReader r(bytes);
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
    if (!image.loadFromData(bytes, "BMP") || image.isNull())
        return refuse(PictureProblem::Unreadable);
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        image = monoWithFileIndices(image, bytes);
    if (bitsPerPixel)
        *bitsPerPixel = bits;
    return image;
}

QImage LoadPicture(const QString& path, int* bitsPerPixel, QString* error, bool english, PictureProblem* problem)
{
    if (problem)
        *problem = PictureProblem::None;
    const QString ext = QFileInfo(path).suffix().toUpper();
    const bool bmp = ext == QLatin1String("BMP");
    const bool jpeg = ext == QLatin1String("JPG") || ext == QLatin1String("JPEG");
    if (!bmp && !jpeg) {
        failWith(error, PaintText(PaintMsg::ImageFormatError, english));
        if (problem)
            *problem = PictureProblem::Unreadable;
        return QImage();
    }
    const QString shown = QDir::toNativeSeparators(path);
    QFile f;
    QString openWhy;
    if (!FileNames::openForReading(f, path, &openWhy)) {
        failWith(error, PaintText(PaintMsg::PictureUnreadable, english) + shown + QStringLiteral(" (") + openWhy
                     + QLatin1Char(')'));
        if (problem)
            *problem = PictureProblem::Unreadable;
        return QImage();
    }
    // Bounded: no picture of at most 5000 x 5000 needs more.
    const QByteArray bytes = f.read(MaxPictureFileBytes + 1);
    PictureProblem p = PictureProblem::None;
    QString why;
    QImage image;
    if (f.error() != QFileDevice::NoError) {
        p = PictureProblem::Unreadable;
        why = f.errorString();
    } else if (bytes.size() > MaxPictureFileBytes) {
        p = PictureProblem::TooLarge;
    } else {
        image = DecodePicture(bytes, jpeg, bitsPerPixel, &why, &p);
    }
    if (problem)
        *problem = p;
    if (p == PictureProblem::None)
        return image;
    const QString detail = why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')');
    switch (p) {
    case PictureProblem::TooLarge: failWith(error, PaintText(PaintMsg::PictureTooLarge, english)); break;
    case PictureProblem::EndsEarly: failWith(error, PaintText(PaintMsg::PictureEndsEarly, english) + shown + detail); break;
    default: failWith(error, PaintText(PaintMsg::PictureUnreadable, english) + shown + detail); break;
    }
    return QImage();
}

namespace {
// Yarn indices are stitches already: no two-colour question (a two-yarn
// result stays two colours), and the yarns' colours are in the palette even
// when the picture has too few values for its table to be taken over.
class MappedPicturePrompts : public DocumentPrompts {
public:
    explicit MappedPicturePrompts(DocumentPrompts& outer) : DocumentPrompts(static_cast<Prompts&>(outer)), m_outer(outer) {}
    TwoColorChoice chooseTwoColor(int, int, int, bool) override { return {}; }
    void openColorConfiguration() override { m_outer.openColorConfiguration(); }

private:
    DocumentPrompts& m_outer;
};

bool BuildFromMappedPicture(PatternDocument& doc, const QImage& picture, DocumentPrompts& prompts)
{
    const QVector<QRgb> table = picture.colorTable();
    doc.Palette.BeginUpdate();
    for (int i = 0; i <= doc.Index1F && i < table.size(); ++i)
        doc.Palette.SetRgb(i, table[i]);
    doc.Palette.EndUpdate();
    MappedPicturePrompts inner(prompts);
    return doc.BuildDocumentFromPicture(picture, inner);
}
}   // namespace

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
    bool mapped = false;
    if (prompts.AutoMapHook) {
        const auto answer = prompts.AutoMapHook(picture);
        if (answer == DocumentPrompts::AutoMapAnswer::Cancel)
            return false;
        mapped = answer == DocumentPrompts::AutoMapAnswer::Mapped;
    }
    // 4-bit pictures are palette pictures too: they keep their own indices.
    const bool indexed = mapped || (picture.format() == QImage::Format_Indexed8 && (bits == 1 || bits == 4 || bits == 8));
    bool converted = mapped;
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
    if (mapped) {
        if (!BuildFromMappedPicture(doc, picture, prompts))
            return false;
    } else if (!doc.BuildDocumentFromPicture(picture, prompts)) {
        return false;
    }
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
    QString why;
    if (!AtomicFile::writeImage(path, out, "BMP", &why))
        return failWith(error, PaintText(PaintMsg::SaveFailed, doc.EnglishInterface) + path
                                   + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    return true;
}
