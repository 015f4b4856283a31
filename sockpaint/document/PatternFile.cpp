/*
 * Converts between a pattern document and its file images: .cdf/.hly pattern files are encoded and
 * decoded, .hmy and .els files are decoded, and elastic images can also be encoded. A save runs
 * the document's checks and prompts, builds the whole image in EncodePatternFile (768-byte header,
 * stitch plane, shuttle plane, checksum over both planes) and hands it to AtomicFile. Every read
 * goes through readInto: the bytes are read once within a size bound, and the kind is taken from
 * the name or else from the content. A decoder fills a separate PatternData, which the document
 * takes over only on success, along with the file's colours.
 */
#include "PatternFile.h"
#include "common/AtomicFile.h"

#include "common/ByteIO.h"
#include "common/FileNames.h"
#include "common/FileStamp.h"
#include "DocumentPrompts.h"
#include "LayerKernels.h"
#include "PaintMessages.h"
#include "SaveChecks.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {
// Header offset of the 4-byte colour records: "1F", the feeder shades, "R1", then the blend
// colours. The encoder and the decoders all start here.
constexpr int kOffsetColors = 234;
// Header offset of the 6-digit rule E field holding where the shuttle plane starts (HeaderSize +
// plane size); the pattern decoder treats a nonzero value as a shuttle plane being present.
constexpr int kOffsetShuttleFlag = 96;

enum class FileKind { Pattern, Old, Elastic, Unknown };

// Matches anywhere in the lower-cased file name, not only at its end, and tests .cdf/.hly first:
// "a.els.cdf" and "a.cdf.bak" are both Pattern.
FileKind kindOf(const QString& path)
{
    const QString lower = QFileInfo(path).fileName().toLower();
    if (lower.contains(QLatin1String(".cdf")) || lower.contains(QLatin1String(".hly")))
        return FileKind::Pattern;
    if (lower.contains(QLatin1String(".els")))
        return FileKind::Elastic;
    if (lower.contains(QLatin1String(".hmy")))
        return FileKind::Old;
    return FileKind::Unknown;
}

// A name without a known extension is told by its first bytes, as the desktop's
// file types tell it: "HL", FF FF, and for patterns the fixed run of 3, 0 pairs at 30.
FileKind kindOfContent(const QByteArray& b)
{
    if (!b.startsWith(QByteArrayLiteral("HL\xff\xff")))
        return FileKind::Unknown;
    // The encoder writes 3 at bytes 30, 32, … 40; with zeros between, that is this 12-byte run. An
    // image with the signature but not this run is read as elastic, and content never yields Old.
    static const char run[] = {3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0};
    // Images shorter than 42 bytes cannot show the run and fall to Elastic.
    if (b.size() >= 30 + int(sizeof run) && std::memcmp(b.constData() + 30, run, sizeof run) == 0)
        return FileKind::Pattern;
    return FileKind::Elastic;
}

// Writes one 4-byte colour record: red, green, blue, then a zero byte.
void putRgb0(ByteWriter& w, int off, QRgb c)
{
    w.u8(off, uint8_t(qRed(c)));
    w.u8(off + 1, uint8_t(qGreen(c)));
    w.u8(off + 2, uint8_t(qBlue(c)));
    w.u8(off + 3, 0);
}

// Same 4-byte layout as putRgb0, for the fixed header records given as plain numbers.
void putQuad(ByteWriter& w, int off, int a, int b, int c)
{
    w.u8(off, uint8_t(a));
    w.u8(off + 1, uint8_t(b));
    w.u8(off + 2, uint8_t(c));
    w.u8(off + 3, 0);
}

// Reads the first three bytes of a 4-byte record; the fourth is ignored.
QRgb getRgb(const ByteReader& r, int off) { return qRgb(r.u8(off), r.u8(off + 1), r.u8(off + 2)); }

// Always returns false so a caller can report and return in one statement; the message is only
// built when error is given.
bool fail(QString* error, PaintMsg id, bool english)
{
    if (error)
        *error = PaintText(id, english);
    return false;
}

// The document's data without its planes, so a reader can start from it cheaply.
PatternData headerCopy(PatternDocument& doc)
{
    // The planes are moved out before the slicing copy so it copies only the header data, then
    // moved back; the document ends with its planes as before.
    Plane s = std::move(doc.StitchPlane);
    Plane h = std::move(doc.ShuttlePlane);
    PatternData out = static_cast<const PatternData&>(doc);
    doc.StitchPlane = std::move(s);
    doc.ShuttlePlane = std::move(h);
    return out;
}

// The file's bytes, no more than the largest pattern file needs.
bool readAll(QFile& f, const QString& path, QByteArray& bytes, QString* error, bool english)
{
    // Files above MaxFileBytes are refused rather than read; for NotOpened and ReadFailed the
    // reason from readBounded is appended in parentheses.
    QString why;
    switch (FileNames::readBounded(f, path, PatternFormat::MaxFileBytes, bytes, &why)) {
    case FileNames::ReadOutcome::Read:
        return true;
    case FileNames::ReadOutcome::NotOpened:
        if (error)
            *error = PaintText(PaintMsg::FileNotExistOrIllegal, english) + QStringLiteral(" (") + why + QLatin1Char(')');
        return false;
    case FileNames::ReadOutcome::ReadFailed:
        if (error)
            *error = PaintText(PaintMsg::FileDamaged, english) + QStringLiteral(" (") + why + QLatin1Char(')');
        return false;
    case FileNames::ReadOutcome::TooLarge:
        break;
    }
    // Only TooLarge reaches here; whatever was read is dropped so no partial image is left in
    // bytes.
    bytes.clear();
    return fail(error, PaintMsg::PatternTooLarge, english);
}

// Header part shared by .cdf/.hly and .hmy: size, machine type, "1F", feeder shades, "R1".
bool decodeCommon(const ByteReader& r, PatternData& out, QString* error, bool english, bool* zeroSize)
{
    // Cleared first so a caller checking it after any failure sees true only for the zero-size
    // case.
    if (zeroSize)
        *zeroSize = false;
    if (r.size() < PatternFormat::HeaderSize)
        return fail(error, PaintMsg::FileDamaged, english);
    // Width at 22 and height at 24, as EncodePatternFile writes them; a zero in either is reported
    // apart from a short or oversized file.
    const int w = r.u16(22), h = r.u16(24);
    if (w == 0 || h == 0) {
        if (zeroSize)
            *zeroSize = true;
        return fail(error, PaintMsg::FileNullOpenFailed, english);
    }
    if (w > PatternLimits::MaxSize || h > PatternLimits::MaxSize)
        return fail(error, PaintMsg::PatternTooLarge, english);
    out.PatternWidth = w;
    out.PatternHeight = h;
    // Any machine byte other than 6 is taken as 7; SetMachineIndices must run before Index1F,
    // IndexR1 and FeederColorCount are used for the colour records below.
    out.MachineType = r.u8(28) == 6 ? 6 : 7;
    out.SetMachineIndices(out.MachineType);
    // Same order as the encoder: "1F", then FeederColorCount feeder shades, then "R1", 4 bytes
    // each.
    int off = kOffsetColors;
    out.FeederColors[size_t(out.Index1F)] = getRgb(r, off);
    off += 4;
    for (int i = 0; i < out.FeederColorCount; ++i, off += 4)
        out.FeederColors[size_t(i)] = getRgb(r, off);
    out.FeederColors[size_t(out.IndexR1)] = getRgb(r, off);
    out.RoundsCount = r.u8(101);
    // Ten round entries of 6 bytes from 102: begin, end and times as 16-bit values.
    for (int i = 0; i < 10; ++i) {
        out.RoundsTable[size_t(i)].Begin = r.u16(102 + 6 * i);
        out.RoundsTable[size_t(i)].End = r.u16(104 + 6 * i);
        out.RoundsTable[size_t(i)].Times = r.u16(106 + 6 * i);
    }
    return true;
}
}

// ---------------------------------------------------------------- format helpers

void PatternFormat::PutRuleE(ByteWriter& w, int offset, uint32_t value, int digits)
{
    // k counts the hex digits of value (at least one); when there are more than digits, the lowest
    // extra digits are shifted off so the top digits remain. Example: 0x12345 with 4 digits has k
    // = 5, keeps 0x1234 and stores 34 12; 0x1234 with 6 digits stores 34 12 00.
    int k = 1;
    for (uint32_t v = value >> 4; v; v >>= 4)
        ++k;
    if (k > digits)
        value >>= 4 * (k - digits);
    for (int i = 0; i < digits / 2; ++i)
        w.u8(offset + i, uint8_t(value >> (8 * i)));
}

uint32_t PatternFormat::GetRuleE(const ByteReader& r, int offset, int digits)
{
    // Rebuilds the value from digits / 2 bytes, lowest byte first; digits dropped by PutRuleE are
    // not recovered.
    uint32_t v = 0;
    for (int i = 0; i < digits / 2; ++i)
        v |= uint32_t(r.u8(offset + i)) << (8 * i);
    return v;
}

QByteArray PatternFormat::NameField(const QString& path)
{
    // Upper-cased, converted to the local 8-bit encoding and cut to 14 bytes, then padded with
    // zero bytes to exactly 14.
    QByteArray name = path.toUpper().toLocal8Bit().left(14);
    name.append(QByteArray(14 - name.size(), '\0'));
    return name;
}

// ---------------------------------------------------------------------- writing

QByteArray EncodePatternFile(const PatternData& d, const TPaletteManager& palette, const QString& path)
{
    using namespace PatternFormat;
    // Each row carries the stitch columns plus two control bytes, so for a 100 x 200 pattern
    // rowLen is 102 and one plane s is 20400 bytes; the file is HeaderSize + 2 * s.
    const int rowLen = d.PatternWidth + 2;
    const qint64 s = qint64(rowLen) * d.PatternHeight;
    ByteWriter w(HeaderSize);
    w.u8(0, 'H');
    w.u8(1, 'L');
    w.u8(2, 0xFF);
    w.u8(3, 0xFF);
    // Plane size in rule E: 20400 is 0x4FB0 and is stored B0 4F 00.
    PutRuleE(w, 4, uint32_t(s), 6);
    w.bytes(8, NameField(path));
    w.u16(22, uint16_t(d.PatternWidth));
    w.u16(24, uint16_t(d.PatternHeight));
    w.u8(28, uint8_t(d.MachineType));
    // Bytes 30, 32, … 40 get 3; kindOfContent recognises pattern images by this run.
    for (int i = 0; i < 6; ++i)
        w.u8(30 + 2 * i, 3);
    w.u8(42, 1);
    for (int k = 0; k < 20; ++k)
        w.u8(46 + 2 * k, uint8_t(k));
    w.u16(94, uint16_t(d.PatternHeight));
    // Offset of the shuttle plane, HeaderSize + s (21168 for the example above); DecodePatternFile
    // reads it back as the shuttle-present flag.
    PutRuleE(w, 96, uint32_t(s + HeaderSize), 6);
    w.u8(101, d.RoundsCount);
    for (int i = 0; i < 10; ++i) {
        w.u16(102 + 6 * i, uint16_t(d.RoundsTable[size_t(i)].Begin));
        w.u16(104 + 6 * i, uint16_t(d.RoundsTable[size_t(i)].End));
        w.u16(106 + 6 * i, uint16_t(d.RoundsTable[size_t(i)].Times));
    }
    w.u16(208, uint16_t(d.ControlAreaSizes[0]));
    w.u16(210, uint16_t(d.ControlAreaSizes[1]));
    putQuad(w, 218, 128, 255, 0);
    putQuad(w, 222, 0, 0, 0);
    putQuad(w, 226, 255, 128, 255);
    putQuad(w, 230, 159, 159, 255);
    // Colour records from 234: "1F", the feeder shades, "R1", palette entries 24 to 31 (read back
    // as BlendColors), 33 to 39, and a fixed closing record.
    int off = kOffsetColors;
    putRgb0(w, off, palette.GetRgb(d.Index1F));
    off += 4;
    for (int i = 0; i < d.FeederColorCount; ++i, off += 4)
        putRgb0(w, off, palette.GetRgb(i));
    putRgb0(w, off, palette.GetRgb(d.IndexR1));
    off += 4;
    for (int i = 24; i <= 31; ++i, off += 4)
        putRgb0(w, off, palette.GetRgb(i));
    for (int i = 33; i <= 39; ++i, off += 4)
        putRgb0(w, off, palette.GetRgb(i));
    putQuad(w, off, 64, 0, 128);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            w.u8(448 + 4 * i + j, d.BlendColorCodes[size_t(i)][size_t(j)]);
    // Byte 494 gets the OR of the seven masks and 495 whether any entry has R9 == 1; both zero
    // means no main shuttle, which also decides the reduction below.
    uint8_t maskOr = 0, anyR9 = 0;
    for (int i = 0; i < 7; ++i) {
        w.u8(480 + 2 * i, d.MainShuttleConfig[size_t(i)].Mask);
        w.u8(481 + 2 * i, d.MainShuttleConfig[size_t(i)].R9);
        maskOr |= d.MainShuttleConfig[size_t(i)].Mask;
        if (d.MainShuttleConfig[size_t(i)].R9 == 1)
            anyR9 = 1;
    }
    w.u8(494, maskOr);
    w.u8(495, anyR9);
    w.u8(496, d.MainShuttleParams[0]);
    w.u8(497, d.MainShuttleParams[1]);
    for (int i = 0; i < 8; ++i)
        w.u8(512 + i, d.HeelParams[size_t(i)]);

    // Planes, summed as written. The image is assembled without a zero fill
    // first: every byte after the header is copied from a plane row.
    const bool noMainShuttle = maskOr == 0 && anyR9 == 0;
    QByteArray file(qsizetype(HeaderSize) + 2 * s, Qt::Uninitialized);
    std::memcpy(file.data(), w.data().constData(), size_t(HeaderSize));
    uint8_t* p = reinterpret_cast<uint8_t*>(file.data()) + HeaderSize;
    // Short rows are zero padded to rowLen and longer rows are cut, so each plane row takes
    // exactly rowLen bytes.
    auto copyRow = [&](const PlaneRow& row) {
        const int n = std::min<int>(rowLen, int(row.size()));
        std::memcpy(p, row.data(), size_t(n));
        if (n < rowLen)
            std::memset(p + n, 0, size_t(rowLen - n));
    };
    // Empty row used for plane rows the document lacks, so copyRow writes zeros for them.
    const PlaneRow none;
    auto rowOf = [&](const Plane& plane, int y) -> const PlaneRow& { return size_t(y) < plane.size() ? plane[size_t(y)] : none; };
    for (int y = 0; y < d.PatternHeight; ++y, p += rowLen)
        copyRow(rowOf(d.StitchPlane, y));
    for (int y = 0; y < d.PatternHeight; ++y, p += rowLen) {
        copyRow(rowOf(d.ShuttlePlane, y));
        // Without a main shuttle, only bit 32 (heel) of each stitch column is kept in the written
        // copy; the two control bytes stay as they are. WritePatternFile applies the same
        // reduction to the document.
        if (noMainShuttle)
            for (int x = 0; x < d.PatternWidth; ++x)
                p[x] &= 32;
    }
    // The checksum covers both planes only. It is stored in rule E with 4 digits at 766 and 767,
    // inside the header already copied, so a sum of 0x1A2B3 keeps 0x1A2B and is stored 2B 1A.
    const uint32_t sum = layerkernels::SumBytes(reinterpret_cast<const uint8_t*>(file.constData()) + HeaderSize, 2 * s);
    ByteWriter checksum(2);
    PutRuleE(checksum, 0, sum, 4);
    file[766] = checksum.data()[0];
    file[767] = checksum.data()[1];
    return file;
}

QByteArray EncodeElasticFile(const Plane& stitchPlane, int width, int height, const QString& path)
{
    using namespace PatternFormat;
    // A 32-byte header and one byte per stitch, without control bytes; stitchPlane must hold
    // height rows of at least width bytes.
    ByteWriter w(32 + width * height);
    w.u8(0, 'H');
    w.u8(1, 'L');
    w.u8(2, 0xFF);
    w.u8(3, 0xFF);
    PutRuleE(w, 4, uint32_t(width * height), 6);
    w.bytes(8, NameField(path));
    w.u16(22, uint16_t(width));
    w.u16(24, uint16_t(height));
    w.u8(28, 7);
    uint16_t sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Bit 7 of the stitch byte selects 0x92, otherwise 0x12; the 16-bit sum of these bytes
            // wraps and goes to offset 30.
            const uint8_t b = (stitchPlane[size_t(y)][size_t(x)] & 128) ? 0x92 : 0x12;
            w.u8(32 + y * width + x, b);
            sum = uint16_t(sum + b);
        }
    w.u16(30, sum);
    return w.data();
}

bool WritePatternFile(PatternDocument& doc, const QString& path, DocumentPrompts& prompts, QString* error)
{
    const bool en = doc.EnglishInterface;
    const QString caption = PaintText(PaintMsg::CaptionInformation, en);
    if (!doc.DocumentOpen) {
        prompts.message(caption, PaintText(PaintMsg::OpenOrCreateFirst, en));
        return fail(error, PaintMsg::OpenOrCreateFirst, en);
    }
    doc.ComposeLayer();   // packs the control columns of the shown layer too

    // The colour check is skipped once LegalityPassed is set; a failure opens the colour
    // configuration and aborts the save.
    if (!doc.LegalityPassed && !CheckLegalColors(doc)) {
        prompts.message(caption, PaintText(PaintMsg::IllegalColor, en), Prompts::Icon::Information);
        prompts.openColorConfiguration();
        return fail(error, PaintMsg::IllegalColor, en);
    }
    const RowCheckResult rows = CheckRows(doc);
    // A row problem is only a warning: Yes continues the save, and any other answer aborts with
    // the warning as the error text.
    if (rows.Row >= 0) {
        const QString text = RowCheckText(rows.Row, rows.Kind, en);
        if (prompts.ask(caption, text, Prompts::Buttons::YesNo, Prompts::Icon::Information) != Prompts::Answer::Yes) {
            if (error)
                *error = text;
            return false;
        }
    }

    // No main shuttle configured: the document keeps only the heel bits. The
    // file format wants it so, but the user's main-shuttle strokes are not
    // dropped without asking.
    bool anyShuttle = false;
    for (const MainShuttleEntry& e : doc.MainShuttleConfig)
        anyShuttle = anyShuttle || e.Mask != 0 || e.R9 == 1;
    // When no entry has a mask or R9 == 1, the document's own shuttle plane is reduced to bit 32
    // in the stitch columns. If strokes would be lost the user is asked first, and declining
    // leaves the document unchanged.
    if (!anyShuttle) {
        const int64_t dropped = doc.MainShuttleStrokeCount();
        if (dropped > 0) {
            const QString text = MainShuttleDroppedText(dropped, en);
            if (prompts.ask(caption, text, Prompts::Buttons::YesNo, Prompts::Icon::Warning) != Prompts::Answer::Yes) {
                if (error)
                    *error = text;
                return false;
            }
        }
        for (PlaneRow& row : doc.ShuttlePlane)
            for (int x = 0; x < doc.PatternWidth && x < int(row.size()); ++x)
                row[size_t(x)] &= 32;
        // Only the main-shuttle view that is both shown and edited is redrawn, since the reduction
        // changed what it shows.
        if (doc.ShownLayer == LayerMainShuttle && doc.EditLayer == LayerMainShuttle)
            doc.RenderLayer();
    }

    // The absolute path feeds the 14-byte name field, so the field holds the first 14 bytes of the
    // upper-cased absolute path.
    const QByteArray bytes = EncodePatternFile(doc, doc.Palette, QFileInfo(path).absoluteFilePath());
    QString reason;
    // AtomicFile replaces the target in one step; on failure the reason and the native path go
    // into both the message box and error.
    if (!AtomicFile::write(path, bytes, &reason)) {
        const QString text = PaintText(PaintMsg::SaveFailed, en) + QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
        prompts.message(caption, text, Prompts::Icon::Error);
        if (error)
            *error = text;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------- reading

bool DecodePatternFile(const QByteArray& bytes, PatternData& out, QString* error, bool english, bool* zeroSize)
{
    const ByteReader r(bytes);
    if (!decodeCommon(r, out, error, english, zeroSize))
        return false;
    // Blend colours follow the "1F", feeder and "R1" records at 234 + 4 * (FeederColorCount + 2),
    // where the encoder put palette entries 24 to 31.
    int off = kOffsetColors + 4 * (out.FeederColorCount + 2);
    for (int i = 0; i < 8; ++i, off += 4)
        out.BlendColors[size_t(i)] = getRgb(r, off);
    // Nonzero means a shuttle plane follows the stitch plane; files with zero here need only one
    // plane of bytes.
    const uint32_t shuttleAt = PatternFormat::GetRuleE(r, kOffsetShuttleFlag, 6);
    out.ControlAreaSizes = {r.u16(208), r.u16(210)};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            out.BlendColorCodes[size_t(i)][size_t(j)] = r.u8(448 + 4 * i + j);
    for (int i = 0; i < 7; ++i)
        out.MainShuttleConfig[size_t(i)] = {r.u8(480 + 2 * i), r.u8(481 + 2 * i)};
    out.MainShuttleParams = {r.u8(496), r.u8(497)};
    for (int i = 0; i < 8; ++i)
        out.HeelParams[size_t(i)] = r.u8(512 + i);

    const qint64 rowLen = out.PatternWidth + 2;
    const qint64 s = rowLen * out.PatternHeight;
    const bool present = shuttleAt != 0;
    // Every plane must fit entirely: for 100 x 200, a file with a shuttle plane needs 768 + 2 *
    // 20400 = 41568 bytes.
    if (qint64(bytes.size()) < PatternFormat::HeaderSize + s * (present ? 2 : 1))
        return fail(error, PaintMsg::FileDamaged, english);
    // Rows straight from the file image, without zero-filling them first.
    const uint8_t* p = r.ptr(PatternFormat::HeaderSize);
    // Each row keeps its two control bytes; p runs on from the stitch plane into the shuttle
    // plane.
    auto readPlane = [&](Plane& plane) {
        plane.clear();
        plane.reserve(size_t(out.PatternHeight));
        for (int y = 0; y < out.PatternHeight; ++y, p += rowLen)
            plane.emplace_back(p, p + rowLen);
    };
    readPlane(out.StitchPlane);
    if (present)
        readPlane(out.ShuttlePlane);
    else
        out.ShuttlePlane.assign(size_t(out.PatternHeight), PlaneRow(size_t(rowLen), 0));
    out.ShuttlePlanePresent = present;
    return true;
}

bool DecodeOldPatternFile(const QByteArray& bytes, PatternData& out, QString* error, bool english, bool* zeroSize)
{
    const ByteReader r(bytes);
    if (!decodeCommon(r, out, error, english, zeroSize))
        return false;
    // The old format carries no blend codes, so those from the starting data are cleared.
    out.BlendColorCodes = {};
    const qint64 w = out.PatternWidth, h = out.PatternHeight;
    // Stitch rows have the two control bytes (w + 2) but shuttle rows only w; the length check
    // uses that mixed size.
    if (qint64(bytes.size()) < PatternFormat::HeaderSize + (w + 2) * h + w * h)
        return fail(error, PaintMsg::FileDamaged, english);
    // The copies below need SizePlanes to give h rows of at least w + 2 bytes in each plane.
    out.SizePlanes();
    const uint8_t* p = r.ptr(PatternFormat::HeaderSize);
    for (int y = 0; y < h; ++y, p += w + 2)
        std::memcpy(out.StitchPlane[size_t(y)].data(), p, size_t(w + 2));
    for (int y = 0; y < h; ++y, p += w)
        std::memcpy(out.ShuttlePlane[size_t(y)].data(), p, size_t(w));
    // The old layout: StitchPlane bit 5 was tuck; the shuttle plane had heel in
    // bit 7, terry in bit 6 and main-shuttle value 64 in bit 5.
    bool heel = false;
    for (int y = 0; y < h; ++y) {
        uint8_t* a = out.StitchPlane[size_t(y)].data();
        uint8_t* b = out.ShuttlePlane[size_t(y)].data();
        // The order of tests matters: stitch bit 32 is rewritten before shuttle bit 64 sets it,
        // and shuttle 32 becomes 64 before heel 128 becomes 32. Example: a shuttle byte 0xE0 sets
        // stitch bit 32 and ends as 0x60 with heel found.
        for (int x = 0; x < w; ++x) {
            // A tuck keeps bits 6 and 7 and gets the low code 19, so 160 becomes 147.
            if (a[x] & 32)
                a[x] = uint8_t((a[x] & 192) + 19);
            uint8_t s = b[x];
            if (s & 64) {
                a[x] |= 32;
                s &= uint8_t(~64);
            }
            if (s & 32)
                s = uint8_t((s & ~32) | 64);
            if (s & 128) {
                s = uint8_t((s & ~128) | 32);
                heel = true;
            }
            b[x] = s;
        }
    }
    // Present only when some cell had the old heel bit.
    out.ShuttlePlanePresent = heel;
    return true;
}

bool DecodeElasticFile(const QByteArray& bytes, PatternData& out, QString* error, bool english)
{
    const ByteReader r(bytes);
    // The elastic layout: a 32-byte header with sizes at 22 and 24, then w * h stitch bytes
    // without control bytes.
    if (r.size() < 32)
        return fail(error, PaintMsg::FileDamaged, english);
    const int w = r.u16(22), h = r.u16(24);
    if (w == 0 || h == 0)
        return fail(error, PaintMsg::FileNullOpenFailed, english);
    if (w > PatternLimits::MaxSize || h > PatternLimits::MaxSize)
        return fail(error, PaintMsg::PatternTooLarge, english);
    if (qint64(bytes.size()) < 32 + qint64(w) * h)
        return fail(error, PaintMsg::FileDamaged, english);
    // out is a full copy of the document here (readInto passes the planes too), so its old width
    // and shuttle plane are still at hand.
    const int w0 = out.PatternWidth;
    Plane oldShuttle = std::move(out.ShuttlePlane);
    out.PatternWidth = w;
    out.PatternHeight = h;
    // Stitch rows get w bytes from the file; their two control bytes stay as SizePlanes leaves
    // them.
    out.SizePlanes();
    const uint8_t* p = r.ptr(32);
    for (int y = 0; y < h; ++y, p += w)
        std::memcpy(out.StitchPlane[size_t(y)].data(), p, size_t(w));
    // The shuttle plane of the previous document stays where it was, as far as
    // the new size reaches; its control bytes move to the new row end.
    const int rows = std::min<int>(h, int(oldShuttle.size()));
    for (int y = 0; y < rows; ++y) {
        const PlaneRow& old = oldShuttle[size_t(y)];
        PlaneRow& row = out.ShuttlePlane[size_t(y)];
        // Example: going from width 100 to 80, columns 0 to 79 are kept and old bytes 100 and 101
        // move to 80 and 81; rows past the old plane stay as SizePlanes left them.
        const int cols = std::min(w, std::min(w0, int(old.size())));
        std::memcpy(row.data(), old.data(), size_t(std::max(cols, 0)));
        if (int(old.size()) >= w0 + 2) {
            row[size_t(w)] = old[size_t(w0)];
            row[size_t(w) + 1] = old[size_t(w0) + 1];
        }
    }
    return true;
}

namespace {
// Reads the file once, settles the kind, decodes into fresh and hands it to the document only on
// success, so a failed read leaves doc unchanged. kind is passed by reference so the caller sees a
// kind found from the content.
bool readInto(PatternDocument& doc, const QString& path, FileKind& kind, bool clearHeader, QString* error,
              FileStamp* stamp = nullptr)
{
    const bool en = doc.EnglishInterface;
    QFile file;
    QByteArray bytes;
    if (!readAll(file, path, bytes, error, en))
        return false;
    if (kind == FileKind::Unknown)
        kind = kindOfContent(bytes);
    // Elastic reads keep the old shuttle plane, so they start from the whole document; other kinds
    // start from the header data only, since their decoders replace both planes.
    PatternData fresh = kind == FileKind::Elastic ? static_cast<const PatternData&>(doc) : headerCopy(doc);
    // Set when opening, so nothing of the previous document's header data carries into the new
    // one.
    if (clearHeader)
        fresh.ClearHeaderData();
    bool ok = false;
    switch (kind) {
    case FileKind::Pattern: ok = DecodePatternFile(bytes, fresh, error, en); break;
    case FileKind::Old: ok = DecodeOldPatternFile(bytes, fresh, error, en); break;
    case FileKind::Elastic: ok = DecodeElasticFile(bytes, fresh, error, en); break;
    case FileKind::Unknown: ok = fail(error, PaintMsg::FileNotExistOrIllegal, en); break;
    }
    if (!ok)
        return false;
    doc.TakeData(std::move(fresh));
    if (kind != FileKind::Elastic) {
        // The file's colours: "1F", feeder shades and "R1" (and the blend colours of .cdf/.hly).
        doc.Palette.BeginUpdate();
        for (int i = 0; i < doc.FeederColorCount; ++i)
            doc.Palette.SetRgb(i, doc.FeederColors[size_t(i)]);
        doc.Palette.SetRgb(doc.Index1F, doc.FeederColors[size_t(doc.Index1F)]);
        doc.Palette.SetRgb(doc.IndexR1, doc.FeederColors[size_t(doc.IndexR1)]);
        if (kind == FileKind::Pattern)
            for (int i = 0; i < 8; ++i)
                doc.Palette.SetRgb(24 + i, doc.BlendColors[size_t(i)]);
        doc.Palette.EndUpdate();
    }
    doc.PatternFileJustRead = true;
    // The stamp is taken from the same bytes that were decoded.
    if (stamp)
        *stamp = FileStamp::of(path, bytes);
    return true;
}
}

bool ReadPatternFile(PatternDocument& doc, const QString& path, QString* error)
{
    // The kind is fixed here, so neither the name nor the content is consulted, and header data is
    // not cleared first; the two readers below work the same way.
    FileKind kind = FileKind::Pattern;
    return readInto(doc, path, kind, false, error);
}

bool ReadOldPatternFile(PatternDocument& doc, const QString& path, QString* error)
{
    FileKind kind = FileKind::Old;
    return readInto(doc, path, kind, false, error);
}

bool ReadElasticFile(PatternDocument& doc, const QString& path, QString* error)
{
    FileKind kind = FileKind::Elastic;
    return readInto(doc, path, kind, false, error);
}

bool OpenPatternDocument(PatternDocument& doc, const QString& path, const ProfileFile& config, QString* error,
                         FileStamp* stamp)
{
    // The kind comes from the name, or from the content when the name has no known extension;
    // readInto updates kind, so the configured colours are passed for content-detected pattern
    // files as well.
    FileKind kind = kindOf(path);
    if (!readInto(doc, path, kind, true, error, stamp))
        return false;
    PatternDocument::NewDocumentRecipe recipe;
    recipe.source = PatternDocument::NewDocumentRecipe::Source::JustRead;   // keeps the planes just read
    recipe.colours = kind == FileKind::Pattern ? &config : nullptr;
    recipe.fileName = path;
    doc.NewDocument(recipe);
    return true;
}
