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

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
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

// Warnings are silent, except those that say the picture is not whole: the
// data ended, a scan's data stopped at a marker before its last block, or the
// scans came in an order that leaves coefficients unset. libjpeg fills the
// gap with grey or zeros and carries on, which would import a damaged
// picture as if it were whole.
void jpegMessage(j_common_ptr cinfo, int level)
{
    if (level != -1)
        return;
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_BOGUS_PROGRESSION) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        (*cinfo->err->format_message)(cinfo, err->text);
        err->problem = code == JWRN_BOGUS_PROGRESSION ? PictureProblem::Unreadable : PictureProblem::EndsEarly;
        std::longjmp(err->jump, 1);
    }
}

// A progressive file may hold any number of scans, each a pass over the
// whole picture. The work is counted from the markers before anything is
// decoded (JpegFreeBlockVisits); the scans are limited on their own too.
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

// What the markers of a JPEG say before it is decoded.
struct JpegLayout {
    PictureProblem problem = PictureProblem::None;
    QString why;
    int scans = 0;
    qint64 blockVisits = 0;   // 8 x 8 blocks over all scans
};

// Walks the marker segments and skips the coded data of each scan: the scans
// are counted with the blocks they visit, and a file must reach its end
// marker with every component coded in full (in a progressive file: every
// coefficient down to its last bit). A file cut between two scans is
// otherwise a valid, blurred or blank, picture.
JpegLayout jpegLayout(const QByteArray& data)
{
    JpegLayout out;
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    const qint64 n = data.size();
    auto fail = [&](PictureProblem problem, const char* why) {
        out.problem = problem;
        out.why = QString::fromLatin1(why);
        return out;
    };
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return fail(PictureProblem::Unreadable, "no JPEG start marker");
    struct Component {
        int id = 0;
        qint64 blocks = 0;
        bool coded = false;
        int bits[64];   // lowest bit sent so far per coefficient, -1: none
    };
    std::vector<Component> comps;
    bool progressive = false;
    qint64 at = 2;
    for (;;) {
        // The next marker: fill bytes (0xFF) may precede it.
        while (at < n && p[at] != 0xFF)
            ++at;   // stray bytes, which the decoder also skips
        while (at < n && p[at] == 0xFF)
            ++at;
        if (at >= n)
            return fail(PictureProblem::EndsEarly, "the data ends before the end marker");
        const uint8_t marker = p[at++];
        if (marker == 0xD9)
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > n)
            return fail(PictureProblem::EndsEarly, "the data ends inside a marker");
        const qint64 length = (qint64(p[at]) << 8) | p[at + 1];
        if (length < 2)
            return fail(PictureProblem::Unreadable, "bad marker length");
        if (at + length > n)
            return fail(PictureProblem::EndsEarly, "the data ends inside a marker");
        const uint8_t* seg = p + at + 2;
        const qint64 segLength = length - 2;
        at += length;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (!comps.empty())
                return fail(PictureProblem::Unreadable, "more than one frame");
            if (segLength < 6)
                return fail(PictureProblem::Unreadable, "short frame header");
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            const qint64 height = (qint64(seg[1]) << 8) | seg[2], width = (qint64(seg[3]) << 8) | seg[4];
            const int count = seg[5];
            // Refused from the header, before any pixel is decoded.
            if (width > PatternLimits::MaxSize || height > PatternLimits::MaxSize) {
                out.problem = PictureProblem::TooLarge;
                out.why = QStringLiteral("%1 x %2 pixels").arg(width).arg(height);
                return out;
            }
            if (count < 1 || segLength < 6 + 3 * count)
                return fail(PictureProblem::Unreadable, "bad frame header");
            int hMax = 1, vMax = 1;
            for (int c = 0; c < count; ++c) {
                hMax = std::max(hMax, seg[6 + 3 * c + 1] >> 4);
                vMax = std::max(vMax, seg[6 + 3 * c + 1] & 15);
            }
            for (int c = 0; c < count; ++c) {
                Component comp;
                comp.id = seg[6 + 3 * c];
                const int hs = std::max(1, seg[6 + 3 * c + 1] >> 4), vs = std::max(1, seg[6 + 3 * c + 1] & 15);
                const qint64 cw = (width * hs + hMax - 1) / hMax, ch = (height * vs + vMax - 1) / vMax;
                comp.blocks = ((cw + 7) / 8) * ((ch + 7) / 8);
                std::fill(std::begin(comp.bits), std::end(comp.bits), -1);
                comps.push_back(comp);
            }
            continue;
        }
        if (marker != 0xDA)
            continue;
        // A scan: its header, then coded data up to the next marker that is
        // not a restart marker or a stuffed 0xFF.
        if (comps.empty())
            return fail(PictureProblem::Unreadable, "a scan before the frame header");
        if (++out.scans > kMaxJpegScans)
            return fail(PictureProblem::Unreadable, "too many scans");
        const int count = segLength >= 1 ? seg[0] : 0;
        if (count < 1 || segLength < 1 + 2 * count + 3)
            return fail(PictureProblem::Unreadable, "bad scan header");
        const int ss = seg[1 + 2 * count], se = seg[2 + 2 * count];
        const int ah = seg[3 + 2 * count] >> 4, al = seg[3 + 2 * count] & 15;
        for (int c = 0; c < count; ++c) {
            const auto it = std::find_if(comps.begin(), comps.end(), [&](const Component& k) { return k.id == seg[1 + 2 * c]; });
            if (it == comps.end())
                return fail(PictureProblem::Unreadable, "a scan of an unknown component");
            out.blockVisits += it->blocks;
            it->coded = true;
            if (progressive && ss <= se && se < 64)
                for (int k = ss; k <= se; ++k)
                    if (ah == 0 ? it->bits[k] < 0 : it->bits[k] == ah)
                        it->bits[k] = al;
        }
        while (at + 1 < n && !(p[at] == 0xFF && p[at + 1] != 0x00 && !(p[at + 1] >= 0xD0 && p[at + 1] <= 0xD7)))
            ++at;
        if (at + 1 >= n)
            return fail(PictureProblem::EndsEarly, "the data ends inside a scan");
    }
    if (comps.empty() || out.scans == 0)
        return fail(PictureProblem::Unreadable, "no picture in the file");
    for (const Component& c : comps) {
        const bool whole = progressive ? std::all_of(std::begin(c.bits), std::end(c.bits), [](int b) { return b == 0; })
                                       : c.coded;
        if (!whole)
            return fail(PictureProblem::EndsEarly, "scans are missing");
    }
    return out;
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

// An RLE8/RLE4 picture rewritten as the same picture with plain rows, so
// that the decoder reads every pixel from defined data: whatever the stream
// leaves out (an early end of picture, a delta jump, short rows) is index 0,
// whatever falls outside the picture is dropped. Empty when the header cannot
// take plain rows.
QByteArray expandRle(const QByteArray& d, bool rle4)
{
    const ByteReader r(d);
    const qint64 offset = r.u32(10);
    const int infoSize = int(r.u32(14));
    const qint64 w = r.i32(18);
    const qint64 h = std::abs(qint64(r.i32(22)));
    const int bits = r.u16(28);
    if (infoSize < 40 || bits != (rle4 ? 4 : 8) || offset < 14 + infoSize || offset > d.size())
        return {};
    const qint64 stride = bmpStride(w, bits);
    QByteArray out(offset + stride * h, '\0');
    std::memcpy(out.data(), d.constData(), size_t(offset));
    ByteWriter head(0);
    head.data() = out.left(54);
    head.u32(2, uint32_t(out.size()));
    head.u32(30, 0);   // no compression
    head.u32(34, 0);   // image size: taken from the dimensions
    std::memcpy(out.data(), head.data().constData(), 54);
    auto* rows = reinterpret_cast<uint8_t*>(out.data() + offset);
    const auto* in = reinterpret_cast<const uint8_t*>(d.constData());
    const qint64 size = d.size();
    qint64 at = offset, x = 0, y = 0;
    auto put = [&](uint8_t v) {
        if (x < w) {
            uint8_t* row = rows + y * stride;
            if (!rle4)
                row[x] = v;
            else if (x & 1)
                row[x / 2] = uint8_t((row[x / 2] & 0xF0) | (v & 0x0F));
            else
                row[x / 2] = uint8_t((row[x / 2] & 0x0F) | (v << 4));
        }
        ++x;
    };
    while (y < h && at + 2 <= size) {
        const uint8_t n = in[at], v = in[at + 1];
        at += 2;
        if (n != 0) {   // a run of n pixels; RLE4 alternates the two nibbles
            for (int i = 0; i < n && x < w; ++i)
                put(rle4 ? uint8_t(i & 1 ? v & 0x0F : v >> 4) : v);
            continue;
        }
        if (v == 0) {
            x = 0;
            ++y;
        } else if (v == 1) {
            break;
        } else if (v == 2) {
            if (at + 2 > size)
                break;
            x += in[at];
            y += in[at + 1];
            at += 2;
        } else {
            const qint64 bytes = rle4 ? (v + 1) / 2 : v;
            for (int i = 0; i < v && at + (rle4 ? i / 2 : i) < size; ++i) {
                const uint8_t b = in[at + (rle4 ? i / 2 : i)];
                put(rle4 ? uint8_t(i & 1 ? b & 0x0F : b >> 4) : b);
            }
            at += (bytes + 1) & ~qint64(1);
        }
    }
    return out;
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
    if (w > PatternLimits::MaxSize || h > PatternLimits::MaxSize)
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
    if (problem)
        *problem = PictureProblem::None;
    const JpegLayout layout = jpegLayout(data);
    PictureProblem early = layout.problem;
    QString why = layout.why;
    if (early == PictureProblem::None
        && layout.blockVisits > JpegFreeBlockVisits + JpegBlockVisitsPerByte * qint64(data.size())) {
        early = PictureProblem::Unreadable;
        why = QStringLiteral("%1 scans: too much work for a file of %2 bytes").arg(layout.scans).arg(data.size());
    }
    if (early != PictureProblem::None) {
        if (error)
            *error = why;
        if (problem)
            *problem = early;
        return QImage();
    }
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = jpegProgress;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    err.text[0] = 0;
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
    if (cinfo.image_width > unsigned(PatternLimits::MaxSize) || cinfo.image_height > unsigned(PatternLimits::MaxSize)) {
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
    // Run-length pictures are expanded here: the platform decoder leaves the
    // pixels a stream skips unset, so the same file could import differently
    // from one run to the next.
    if (infoSize >= 40) {
        const uint32_t compression = r.u32(30);
        if (compression == 1 || compression == 2) {
            bytes = expandRle(data, compression == 2);
            if (bytes.isEmpty())
                return refuse(PictureProblem::Unreadable);
        }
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
    QByteArray bytes;
    QString why;
    // Bounded: no picture of at most 5000 x 5000 needs more.
    const FileNames::ReadOutcome read = FileNames::readBounded(f, path, MaxPictureFileBytes, bytes, &why);
    if (read == FileNames::ReadOutcome::NotOpened) {
        failWith(error, PaintText(PaintMsg::PictureUnreadable, english) + shown + QStringLiteral(" (") + why
                     + QLatin1Char(')'));
        if (problem)
            *problem = PictureProblem::Unreadable;
        return QImage();
    }
    PictureProblem p = PictureProblem::None;
    QImage image;
    if (read == FileNames::ReadOutcome::ReadFailed) {
        p = PictureProblem::Unreadable;
    } else if (read == FileNames::ReadOutcome::TooLarge) {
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
    // Refused before any conversion work.
    if (picture.width() > PatternLimits::MaxSize || picture.height() > PatternLimits::MaxSize) {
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
    // Cleared first: the writer copies whole lines, padding included, and
    // no byte of the file may come from unset memory.
    std::memset(out.bits(), 0, size_t(out.sizeInBytes()));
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
