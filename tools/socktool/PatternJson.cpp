/*
 * Converts a pattern document to JSON text and back. dump lets QJsonDocument write every field
 * except the two planes, then splices each plane into that text as an array of hexadecimal row
 * strings. fromJson checks each field through a Reader, which keeps only the first error, and
 * decodes the two planes, at the same time when the pattern is large. Each plane has one row per
 * line of height and width + 2 bytes per row. Fields missing from the JSON keep the values already
 * in `out`, and `out` is changed only when every present field is valid.
 */
#include "PatternJson.h"

#include "sockpaint/document/PatternFile.h"
#include "sockpaint/document/PatternLimits.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <future>

namespace {
// Declared here so dump can use it; it is defined after dump.
QJsonObject smallFields(const PatternDocument& doc);

// Writes only red, green and blue; alpha is dropped.
QJsonArray rgb(QRgb c) { return QJsonArray{qRed(c), qGreen(c), qBlue(c)}; }

// Writes each of the n bytes as a JSON number from 0 to 255.
QJsonArray bytes(const uint8_t* p, int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(int(p[i]));
    return a;
}

// One JSON array of hexadecimal row strings, written straight into `out`:
// the planes of a large pattern are 100 MB of text, which a QJsonArray of
// QStrings would build and convert several times over.
void appendRows(QByteArray& out, const Plane& plane)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    // Two bytes for the brackets, plus for each row two digits per byte, two quotes and a comma.
    // This counts one comma too many, which the final resize removes: two 3-byte rows reserve 2 +
    // 2 * 9 = 20 bytes and write 19.
    qsizetype size = 2;
    for (const PlaneRow& row : plane)
        size += qsizetype(row.size()) * 2 + 3;
    const qsizetype start = out.size();
    // Grows `out` once and then writes through a raw pointer, so no character is appended one at a
    // time.
    out.resize(start + size);
    char* p = out.data() + start;
    *p++ = '[';
    for (size_t y = 0; y < plane.size(); ++y) {
        if (y > 0)
            *p++ = ',';
        *p++ = '"';
        for (const uint8_t b : plane[y]) {
            *p++ = kDigits[b >> 4];
            *p++ = kDigits[b & 15];
        }
        *p++ = '"';
    }
    *p++ = ']';
    // Cuts the spare byte left by the last row, which has no comma. An empty plane reserves
    // exactly "[]" and loses nothing here.
    out.resize(p - out.constData());
}

// Decodes `text` (exactly 2 * n hexadecimal digits, either case) into n
// bytes; false when any character is not one. A large pattern has 100 MB of
// digits, so 16 of them are taken at a time where the processor allows.
bool decodeHex(QStringView text, uint8_t* out, size_t n)
{
    // Checking the length first lets both loops read 2 * n characters without further bounds
    // checks.
    if (size_t(text.size()) != 2 * n)
        return false;
    const char16_t* s = text.utf16();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), lowNibble = _mm_set1_epi8(0x0f), one = _mm_set1_epi8(1);
    const __m128i c0 = _mm_set1_epi8('0'), ca = _mm_set1_epi8('a'), caseBit = _mm_set1_epi8(0x20);
    const __m128i nine = _mm_set1_epi8(9), five = _mm_set1_epi8(5), lowByte = _mm_set1_epi16(0x00ff);
    // Each pass takes 16 UTF-16 characters in two 8-character loads and writes 8 bytes. The scalar
    // loop below handles the n % 8 bytes that are left.
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i + 8));
        // Characters above 255 become 255 here, which is no digit.
        const __m128i x = _mm_packus_epi16(a, b);
        // Below '0' the subtraction wraps to a large value. OR-ing with 0x20 folds 'A'..'F' onto
        // 'a'..'f' before 'a' is subtracted.
        const __m128i d = _mm_sub_epi8(x, c0), l = _mm_sub_epi8(_mm_or_si128(x, caseBit), ca);
        // An unsigned min(d, 9) that equals d means d <= 9, so the character is a digit. The
        // letter test works the same way with 5.
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, nine), d);
        const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(l, five), l);
        // All 16 lanes must pass; the first block with a bad character ends the decode.
        if (_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) != 0xffff)
            return false;
        // '0'..'9' are 0x30..0x39, the letters end in 1..6 with bit 6 set.
        const __m128i letter = _mm_and_si128(_mm_srli_epi16(x, 6), one);
        // The value is the low nibble plus 9 for letters: '7' (0x37) gives 7, 'a' (0x61) gives 1 +
        // 9 = 10, 'F' (0x46) gives 6 + 9 = 15. The nine is built as (letter << 3) + letter.
        const __m128i v = _mm_add_epi8(_mm_and_si128(x, lowNibble), _mm_add_epi8(_mm_slli_epi16(letter, 3), letter));
        // Each 16-bit lane holds a byte's two digits: high in its low byte.
        const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, lowByte), 4), _mm_srli_epi16(v, 8));
        // Packs the eight 16-bit lanes, each already 0..255, into eight bytes and stores only
        // those.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(pairs, zero));
    }
#endif
    // Failures are OR-ed into `bad` rather than returned early, so the loop has no branch.
    // Characters above 0xff fail both range tests.
    unsigned bad = 0;
    for (; i < n; ++i) {
        const unsigned a = s[2 * i], b = s[2 * i + 1];
        for (const unsigned c : {a, b})
            bad |= unsigned(!(c - u'0' <= 9u || (c | 0x20u) - u'a' <= 5u));
        // The same nibble formula as the vector path: "a3" gives (10 << 4) | 3 = 0xa3.
        out[i] = uint8_t(((a & 0xfu) + 9u * ((a >> 6) & 1u)) << 4 | ((b & 0xfu) + 9u * ((b >> 6) & 1u)));
    }
    return bad == 0;
}

// Every check returns false through fail, so callers can chain checks with && and stop at the
// first failure.
struct Reader {
    QString error;

    bool fail(const QString& what)
    {
        // Only the first message is kept; later failures leave it as it is.
        if (error.isEmpty())
            error = what;
        return false;
    }
    // Accepts only a JSON number that is whole and within lo..hi. NaN fails because both of its
    // comparisons are false. `out` is left alone on failure.
    bool integer(const QJsonValue& v, const QString& what, int lo, int hi, int& out)
    {
        if (!v.isDouble())
            return fail(what + QStringLiteral(" must be a number"));
        const double d = v.toDouble();
        // Range first: converting a double such as 1e300 to an integer is undefined.
        if (!(d >= lo && d <= hi) || d != std::trunc(d))
            return fail(QStringLiteral("%1 must be a whole number in %2..%3").arg(what).arg(lo).arg(hi));
        out = int(d);
        return true;
    }
    // The wrong type and the wrong length give the same message.
    bool array(const QJsonValue& v, const QString& what, int n, QJsonArray& out)
    {
        if (!v.isArray() || v.toArray().size() != n)
            return fail(QStringLiteral("%1 must be an array of %2 entries").arg(what).arg(n));
        out = v.toArray();
        return true;
    }
    // Bytes are stored as they are checked, so on failure `out` may already hold some entries.
    bool byteArray(const QJsonValue& v, const QString& what, uint8_t* out, int n)
    {
        QJsonArray a;
        if (!array(v, what, n, a))
            return false;
        for (int i = 0; i < n; ++i) {
            int b = 0;
            if (!integer(a.at(i), what, 0, 255, b))
                return false;
            out[i] = uint8_t(b);
        }
        return true;
    }
    // qRgb makes the colour fully opaque.
    bool colour(const QJsonValue& v, const QString& what, QRgb& out)
    {
        uint8_t c[3];
        if (!byteArray(v, what, c, 3))
            return false;
        out = qRgb(c[0], c[1], c[2]);
        return true;
    }
    // Expects h strings of 2 * (w + 2) digits each; w = 100 gives 204 digits and 102 bytes per
    // row. `out` is replaced only when all rows decode.
    bool plane(const QJsonValue& v, const QString& what, int w, int h, Plane& out)
    {
        QJsonArray a;
        if (!array(v, what, h, a))
            return false;
        // A row is allocated only after its text has been checked against the
        // width: a small document can claim a huge pattern.
        auto badRow = [&](int y) {
            return fail(QStringLiteral("%1 row %2 must be %3 hexadecimal digits").arg(what).arg(y).arg(2 * (w + 2)));
        };
        Plane rows;
        rows.reserve(size_t(h));
        for (int y = 0; y < h; ++y) {
            const QJsonValue row = a.at(y);
            // A value that is not a string becomes empty text and goes to the length check.
            const QString text = row.isString() ? row.toString() : QString();
            if (text.size() != 2 * (w + 2))
                return badRow(y);
            PlaneRow bytes(size_t(w) + 2);
            if (!decodeHex(text, bytes.data(), bytes.size()))
                return badRow(y);
            rows.push_back(std::move(bytes));
        }
        out = std::move(rows);
        return true;
    }
};
}

QByteArray patternjson::dump(const PatternDocument& doc, const QJsonObject& extra)
{
    // Everything but the planes through QJsonDocument (keys in its order),
    // then each empty plane array replaced by its rows. The markers cannot
    // occur inside a string value, where every quote is escaped.
    QJsonObject json = extra;
    // A key from smallFields replaces a key of the same name in `extra`.
    const QJsonObject fields = smallFields(doc);
    for (auto it = fields.begin(); it != fields.end(); ++it)
        json.insert(it.key(), it.value());
    // Empty arrays serve as placeholders for the markers below.
    json.insert(QStringLiteral("stitchPlane"), QJsonArray());
    json.insert(QStringLiteral("shuttlePlane"), QJsonArray());
    // Compact output has no spaces, so each placeholder appears exactly as its marker text.
    const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
    struct Marker {
        QByteArray key;
        const Plane* plane;
        qsizetype at;
    };
    Marker markers[] = {{QByteArrayLiteral("\"stitchPlane\":[]"), &doc.StitchPlane, 0},
                        {QByteArrayLiteral("\"shuttlePlane\":[]"), &doc.ShuttlePlane, 0}};
    for (Marker& m : markers)
        m.at = text.indexOf(m.key);
    // Splicing walks the text forward, so the markers are put in text order. QJsonObject sorts its
    // keys, which puts "shuttlePlane" before "stitchPlane".
    if (markers[1].at < markers[0].at)
        std::swap(markers[0], markers[1]);
    QByteArray out;
    // Reserves room for both planes at the size appendRows computes for them, plus a few spare
    // bytes.
    out.reserve(text.size() + 2 * qsizetype(doc.PatternHeight) * (2 * (qsizetype(doc.PatternWidth) + 2) + 3) + 16);
    qsizetype from = 0;
    for (const Marker& m : markers) {
        // Points at the '[' of the placeholder: the marker minus its last two characters.
        const qsizetype arrayAt = m.at + m.key.size() - 2;
        out.append(text.constData() + from, arrayAt - from);
        appendRows(out, *m.plane);
        // Skips the two bytes "[]" that the rows replaced.
        from = arrayAt + 2;
    }
    // Copies the text after the later plane.
    out.append(text.constData() + from, text.size() - from);
    return out;
}

namespace {
// Writes every field except the planes. fromJson reads the same keys back.
QJsonObject smallFields(const PatternDocument& doc)
{
    QJsonArray rounds;
    for (const RoundEntry& r : doc.RoundsTable)
        rounds.append(QJsonArray{r.Begin, r.End, r.Times});
    QJsonArray blendCodes;
    for (const auto& b : doc.BlendColorCodes)
        blendCodes.append(bytes(b.data(), 4));
    QJsonArray shuttle;
    for (const MainShuttleEntry& m : doc.MainShuttleConfig)
        shuttle.append(QJsonArray{m.Mask, m.R9});
    QJsonArray feeders;
    for (int i = 0; i < doc.FeederColorCount; ++i)
        feeders.append(rgb(doc.Palette.GetRgb(i)));
    QJsonArray blends;
    // Palette entries 24 through 31 are written as the eight blend colours.
    for (int i = 24; i <= 31; ++i)
        blends.append(rgb(doc.Palette.GetRgb(i)));
    const QJsonObject colors{
        {QStringLiteral("1F"), rgb(doc.Palette.GetRgb(doc.Index1F))},
        {QStringLiteral("feeders"), feeders},
        {QStringLiteral("R1"), rgb(doc.Palette.GetRgb(doc.IndexR1))},
        {QStringLiteral("blends"), blends},
    };
    return QJsonObject{
        {QStringLiteral("width"), doc.PatternWidth},
        {QStringLiteral("height"), doc.PatternHeight},
        {QStringLiteral("machineType"), doc.MachineType},
        {QStringLiteral("roundsCount"), int(doc.RoundsCount)},
        {QStringLiteral("roundsTable"), rounds},
        {QStringLiteral("controlAreaSizes"), QJsonArray{doc.ControlAreaSizes[0], doc.ControlAreaSizes[1]}},
        {QStringLiteral("blendColorCodes"), blendCodes},
        {QStringLiteral("mainShuttleConfig"), shuttle},
        {QStringLiteral("mainShuttleParams"), bytes(doc.MainShuttleParams.data(), 2)},
        {QStringLiteral("heelParams"), bytes(doc.HeelParams.data(), 8)},
        {QStringLiteral("colors"), colors},
        {QStringLiteral("shuttlePlanePresent"), doc.ShuttlePlanePresent},
    };
}
}

bool patternjson::fromJson(const QJsonObject& json, PatternData& out, QString* error)
{
    Reader r;
    // machineType defaults to 7 when the key is absent.
    int w = 0, h = 0, machine = 7;
    // The editor's limit, which the pattern reader also applies.
    bool ok = r.integer(json.value(QStringLiteral("width")), QStringLiteral("width"), PatternLimits::MinSize, PatternLimits::MaxSize, w)
        && r.integer(json.value(QStringLiteral("height")), QStringLiteral("height"), PatternLimits::MinSize, PatternLimits::MaxSize, h);
    if (ok && json.contains(QStringLiteral("machineType"))) {
        ok = r.integer(json.value(QStringLiteral("machineType")), QStringLiteral("machineType"), 6, 7, machine);
    }
    // Works on a copy, so a failure part-way through leaves `out` untouched and absent fields keep
    // `out`'s values.
    PatternData d = out;
    if (ok) {
        d.PatternWidth = w;
        d.PatternHeight = h;
        d.MachineType = machine;
        // Set before the colours are read, because that step uses d.Index1F, d.IndexR1 and
        // d.FeederColorCount.
        d.SetMachineIndices(machine);
        // The two planes of a large pattern are decoded side by side (each
        // thread with its own copy of the shared array and its own reader).
        const bool shuttle = json.contains(QStringLiteral("shuttlePlane"));
        const QJsonValue shuttleRows = json.value(QStringLiteral("shuttlePlane"));
        Reader shuttleReader;
        std::future<bool> shuttleDone;
        if (shuttle) {
            // The lambda writes only d.ShuttlePlane and shuttleReader, while this thread writes
            // d.StitchPlane and r.
            const auto decodeShuttle = [&shuttleReader, shuttleRows, w, h, &d] {
                return shuttleReader.plane(shuttleRows, QStringLiteral("shuttlePlane"), w, h, d.ShuttlePlane);
            };
            // At 1 << 20 cells or more (for example 1024 x 1024) the decode runs on its own
            // thread. Smaller planes are deferred and decoded inside get(), after the stitch
            // plane. The qint64 product cannot overflow.
            shuttleDone = std::async(qint64(w) * h >= (qint64(1) << 20) ? std::launch::async : std::launch::deferred,
                                     decodeShuttle);
        } else {
            d.ShuttlePlane.assign(size_t(h), PlaneRow(size_t(w) + 2, 0));
        }
        ok = r.plane(json.value(QStringLiteral("stitchPlane")), QStringLiteral("stitchPlane"), w, h, d.StitchPlane);
        // get() runs before ok is tested, so the shuttle decode always finishes here. A stitch
        // error wins because fail keeps the first message; otherwise the shuttle reader's error is
        // copied.
        if (shuttle && !shuttleDone.get() && ok)
            ok = r.fail(shuttleReader.error);
    }
    if (ok && json.contains(QStringLiteral("roundsCount"))) {
        int n = 0;
        ok = r.integer(json.value(QStringLiteral("roundsCount")), QStringLiteral("roundsCount"), 0, 255, n);
        d.RoundsCount = uint8_t(n);
    }
    if (ok && json.contains(QStringLiteral("roundsTable"))) {
        QJsonArray a;
        // Exactly 10 entries, each [begin, end, times] with values in 0..65535.
        ok = r.array(json.value(QStringLiteral("roundsTable")), QStringLiteral("roundsTable"), 10, a);
        for (int i = 0; ok && i < 10; ++i) {
            QJsonArray e;
            RoundEntry& re = d.RoundsTable[size_t(i)];
            ok = r.array(a.at(i), QStringLiteral("roundsTable entry"), 3, e)
                && r.integer(e.at(0), QStringLiteral("roundsTable begin"), 0, 65535, re.Begin)
                && r.integer(e.at(1), QStringLiteral("roundsTable end"), 0, 65535, re.End)
                && r.integer(e.at(2), QStringLiteral("roundsTable times"), 0, 65535, re.Times);
        }
    }
    if (ok && json.contains(QStringLiteral("controlAreaSizes"))) {
        QJsonArray a;
        ok = r.array(json.value(QStringLiteral("controlAreaSizes")), QStringLiteral("controlAreaSizes"), 2, a)
            && r.integer(a.at(0), QStringLiteral("controlAreaSizes"), 0, 65535, d.ControlAreaSizes[0])
            && r.integer(a.at(1), QStringLiteral("controlAreaSizes"), 0, 65535, d.ControlAreaSizes[1]);
    }
    if (ok && json.contains(QStringLiteral("blendColorCodes"))) {
        QJsonArray a;
        ok = r.array(json.value(QStringLiteral("blendColorCodes")), QStringLiteral("blendColorCodes"), 8, a);
        for (int i = 0; ok && i < 8; ++i)
            ok = r.byteArray(a.at(i), QStringLiteral("blendColorCodes entry"), d.BlendColorCodes[size_t(i)].data(), 4);
    }
    if (ok && json.contains(QStringLiteral("mainShuttleConfig"))) {
        QJsonArray a;
        // Seven two-byte entries [Mask, R9], in the same order dump writes them.
        ok = r.array(json.value(QStringLiteral("mainShuttleConfig")), QStringLiteral("mainShuttleConfig"), 7, a);
        for (int i = 0; ok && i < 7; ++i) {
            uint8_t e[2];
            ok = r.byteArray(a.at(i), QStringLiteral("mainShuttleConfig entry"), e, 2);
            d.MainShuttleConfig[size_t(i)] = {e[0], e[1]};
        }
    }
    if (ok && json.contains(QStringLiteral("mainShuttleParams")))
        ok = r.byteArray(json.value(QStringLiteral("mainShuttleParams")), QStringLiteral("mainShuttleParams"),
                         d.MainShuttleParams.data(), 2);
    if (ok && json.contains(QStringLiteral("heelParams")))
        ok = r.byteArray(json.value(QStringLiteral("heelParams")), QStringLiteral("heelParams"), d.HeelParams.data(), 8);
    if (ok && json.contains(QStringLiteral("colors"))) {
        // A value that is not an object gives an empty object, so no colour is read and no error
        // is raised.
        const QJsonObject c = json.value(QStringLiteral("colors")).toObject();
        if (c.contains(QStringLiteral("1F")))
            ok = r.colour(c.value(QStringLiteral("1F")), QStringLiteral("colors.1F"), d.FeederColors[size_t(d.Index1F)]);
        if (ok && c.contains(QStringLiteral("R1")))
            ok = r.colour(c.value(QStringLiteral("R1")), QStringLiteral("colors.R1"), d.FeederColors[size_t(d.IndexR1)]);
        if (ok && c.contains(QStringLiteral("feeders"))) {
            QJsonArray a;
            ok = r.array(c.value(QStringLiteral("feeders")), QStringLiteral("colors.feeders"), d.FeederColorCount, a);
            for (int i = 0; ok && i < d.FeederColorCount; ++i)
                ok = r.colour(a.at(i), QStringLiteral("colors.feeders entry"), d.FeederColors[size_t(i)]);
        }
        if (ok && c.contains(QStringLiteral("blends"))) {
            QJsonArray a;
            ok = r.array(c.value(QStringLiteral("blends")), QStringLiteral("colors.blends"), 8, a);
            for (int i = 0; ok && i < 8; ++i)
                ok = r.colour(a.at(i), QStringLiteral("colors.blends entry"), d.BlendColors[size_t(i)]);
        }
    }
    if (ok && json.contains(QStringLiteral("shuttlePlanePresent")))
        d.ShuttlePlanePresent = json.value(QStringLiteral("shuttlePlanePresent")).toBool();
    if (!ok) {
        // The message is that of the first check that failed, and it is written only when a
        // pointer was given.
        if (error)
            *error = r.error;
        return false;
    }
    out = std::move(d);
    return true;
}
