/*
 * Turns a pattern document into a picture of knitted fabric. KnitSource reads the stitch and
 * shuttle planes, with the indexed canvas laid over the layer it shows. KnitRowMap expands the
 * rounds table into piece rows. KnittedPicture maps each shown piece row to its pattern row and
 * builds one cached tile per stitch kind. It copies those tiles flat or samples them through the
 * tube's screen columns, then adds the control strip. Update compares each shown row's packed
 * stitch, shuttle and control words with what was last drawn and redraws only changed rows. It
 * falls back to Draw when settings, size, origin, width, height, rounds or palette changed, so
 * SetSettings and SetSize come before drawing.
 */
#include "KnittedView.h"

#include "sockpaint/document/PatternPicture.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

// ---------------------------------------------------------------- settings

int KnittedSettings::StitchHeight() const
{
    // Both sides are at least 1 so the division cannot be by zero; at width 8 and 4:3 the height
    // is lround(8*3/4) = 6.
    const int w = std::max(1, AspectW), h = std::max(1, AspectH);
    // Capped so that a tall proportion at a large zoom keeps the tiles small.
    return std::clamp(int(std::lround(double(StitchWidth) * h / w)), 1, kMaxStitchHeight);
}

bool KnittedSettings::SetAspect(const QString& text)
{
    // Whitespace is allowed around both numbers and the colon, so " 4 : 3 " matches, while "100:3"
    // or "4:3x" do not.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\s*:\\s*(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
    // Two digits still allow 0 and 17..99, so the range is checked separately.
    if (w < 1 || w > 16 || h < 1 || h > 16)
        return false;
    AspectW = w;
    AspectH = h;
    return true;
}

QString KnittedSettings::AspectText() const
{
    return QStringLiteral("%1:%2").arg(AspectW).arg(AspectH);
}

// ---------------------------------------------------------------- rounds

KnitRowMap::KnitRowMap(const std::array<RoundEntry, 10>& rounds, int patternHeight, bool expand)
{
    // A negative height counts as an empty pattern, which leaves no segments and a count of 0.
    const int h = std::max(0, patternHeight);
    if (expand) {
        for (const RoundEntry& r : rounds) {
            // A round is skipped when it repeats nothing, begins outside the pattern or ends
            // before it begins.
            if (r.Times <= 0 || r.Begin < 0 || r.Begin >= h || r.End < r.Begin)
                continue;
            RoundEntry e = r;
            e.End = std::min(e.End, h - 1);
            // Inclusive ranges overlap unless one ends before the other begins; a round taken
            // earlier in table order wins over a later one.
            const bool shares = std::any_of(m_used.begin(), m_used.end(), [&](const RoundEntry& t) {
                return !(e.End < t.Begin || e.Begin > t.End);
            });
            if (!shares)
                m_used.push_back(e);
        }
    }
    // Segments must follow the pattern from top to bottom, while m_used keeps table order for
    // Used().
    std::vector<RoundEntry> order = m_used;
    std::sort(order.begin(), order.end(), [](const RoundEntry& a, const RoundEntry& b) { return a.Begin < b.Begin; });
    int cursor = 0;
    // Each segment starts at the piece rows counted so far; the count grows in 64 bits because
    // length times Times can pass int. With height 10 and one round on rows 2..4 three times, the
    // segments start at 0, 2 and 11 and the count is 16.
    auto add = [this](int begin, int length, int times) {
        if (length <= 0)
            return;
        m_segments.push_back({m_count, begin, length, times});
        m_count += int64_t(length) * times;
    };
    for (const RoundEntry& e : order) {
        add(cursor, e.Begin - cursor, 1);
        add(e.Begin, e.End - e.Begin + 1, e.Times);
        cursor = e.End + 1;
    }
    // The rows after the last round; with no rounds taken this one segment covers the whole
    // pattern.
    add(cursor, h - cursor, 1);
}

int KnitRowMap::SourceRow(int64_t r) const
{
    if (m_segments.empty() || r < 0)
        return 0;
    // The first segment starting after r is found, and the one before it holds r; the first
    // segment starts at 0, so it - 1 stays valid for r >= 0.
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), r,
                               [](int64_t v, const Segment& s) { return v < s.Start; });
    const Segment& s = *(it - 1);
    const int64_t off = r - s.Start;
    // Only the last segment can see r at or past Count(). In the example above, r = 7 lies in the
    // segment starting at 2, offset 5, giving row 2 + 5 % 3 = 4.
    if (off >= int64_t(s.Length) * s.Times)   // past the end: the last row
        return s.Begin + s.Length - 1;
    return s.Begin + int(off % s.Length);
}

int64_t KnitRowMap::FirstPieceRow(int source) const
{
    // Linear scan; a pattern row lies in exactly one segment, so row 3 of the example gives 2 + 1
    // = 3.
    for (const Segment& s : m_segments)
        if (source >= s.Begin && source < s.Begin + s.Length)
            return s.Start + (source - s.Begin);
    return 0;
}

// ---------------------------------------------------------------- source

namespace {

// Each row needs two bytes past the stitch columns, because ControlBits reads the control signals
// at Width and Width + 1.
bool planeFits(const Plane& p, int w, int h)
{
    if (int(p.size()) != h)
        return false;
    return std::all_of(p.begin(), p.end(), [w](const PlaneRow& r) { return int(r.size()) >= w + 2; });
}

} // namespace

// The source points into the document, so the document must outlive it. A plane of the wrong size
// is left null and its defaults are used instead.
KnitSource KnitSource::FromDocument(const PatternDocument& doc)
{
    KnitSource s;
    s.Width = std::max(0, doc.PatternWidth);
    s.Height = std::max(0, doc.PatternHeight);
    if (planeFits(doc.StitchPlane, s.Width, s.Height))
        s.Stitches = &doc.StitchPlane;
    if (planeFits(doc.ShuttlePlane, s.Width, s.Height))
        s.Shuttle = &doc.ShuttlePlane;
    // The canvas is read by byte index as an 8-bit scan line, so it is taken only when indexed
    // 8-bit and exactly the document's canvas size.
    if (doc.HasCanvas() && doc.Canvas.format() == QImage::Format_Indexed8
        && doc.Canvas.width() == doc.CanvasWidth() && doc.Canvas.height() == s.Height)
        s.Canvas = &doc.Canvas;
    s.ShownLayer = doc.ShownLayer;
    s.Index1F = doc.Index1F;
    // The palette is copied by value so that layoutChanged can notice a palette edit.
    for (int i = 0; i < 256; ++i)
        s.Palette[size_t(i)] = doc.Palette.GetRgb(i);
    s.Rounds = doc.RoundsTable;
    s.Speeds = doc.ControlAreaSizes;
    return s;
}

uint8_t KnitSource::StitchByte(int x, int y) const
{
    uint8_t a = Stitches ? (*Stitches)[size_t(y)][size_t(x)] : uint8_t(Index1F);
    // Only the layers up to LayerTerry are stitch layers; the shuttle layers are read by
    // ShuttleByte.
    if (Canvas && ShownLayer <= LayerTerry) {
        // The canvas of the layer being edited is newer than the plane: read
        // it the way composing it back would.
        const uint8_t p = Canvas->constScanLine(y)[x];
        switch (ShownLayer) {
        case LayerColors:
            // A colour below 32 replaces the low five bits and keeps the marks, so p = 5 over 163
            // (marks 128 and 32, colour 3) gives 165. A marker value on the colour layer means the
            // 1F colour; any other index leaves the byte as it was.
            if (p < 32)
                a = uint8_t(p + (a & 224));
            else if (p == 128 || p == 64 || p == 32)
                a = uint8_t((a & 224) + Index1F);
            break;
        // Each mark layer sets or clears only its own bit, leaving the colour and the other marks.
        case LayerElastic: a = p == 128 ? uint8_t(a | 128) : uint8_t(a & 127); break;
        case LayerOverlap: a = p == 64 ? uint8_t(a | 64) : uint8_t(a & 191); break;
        case LayerTerry: a = p == 32 ? uint8_t(a | 32) : uint8_t(a & 223); break;
        default: break;
        }
    }
    return a;
}

uint8_t KnitSource::ShuttleByte(int x, int y) const
{
    // Without a shuttle plane a stitch has no heel and main shuttle 1 (code 1).
    uint8_t b = Shuttle ? (*Shuttle)[size_t(y)][size_t(x)] : uint8_t(1);
    if (Canvas && ShownLayer >= LayerHeel) {
        const uint8_t p = Canvas->constScanLine(y)[x];
        if (ShownLayer == LayerHeel) {
            // On the heel layer only bit 32 follows the canvas.
            b = p == PaletteIndex::Heel ? uint8_t(b | 32) : uint8_t(b & 223);
        } else {
            // The canvas index counted from MainShuttleFirst picks the code, and an index outside
            // the seven gives code 1. The heel bit is kept, so MainShuttleFirst + 2 gives code 4,
            // which is main shuttle 3.
            static constexpr uint8_t kCodes[7] = {1, 2, 4, 8, 16, 64, 128};
            const int i = p - PaletteIndex::MainShuttleFirst;
            b = uint8_t((b & 32) + (i >= 0 && i < 7 ? kCodes[i] : 1));
        }
    }
    return b;
}

// The two bytes after the stitch columns form 16 bits, low byte first: bytes 0x05 and 0x01 give
// 0x0105, signals 0, 2 and 8.
uint16_t KnitSource::ControlBits(int y) const
{
    auto planeBits = [&](const Plane* p) -> uint16_t {
        if (!p)
            return 0;
        const PlaneRow& r = (*p)[size_t(y)];
        return uint16_t(r[size_t(Width)] | (r[size_t(Width) + 1] << 8));
    };
    uint16_t stitchSet = planeBits(Stitches), shuttleSet = planeBits(Shuttle);
    // The canvas's 16 control columns replace only the set of the plane being shown; the other set
    // still comes from its plane, and the result is both sets combined.
    if (Canvas) {
        uint16_t shown = 0;
        const uint8_t* line = Canvas->constScanLine(y) + Width;
        for (int k = 0; k < 16; ++k)
            if (line[k] == PaletteIndex::ControlSet)
                shown = uint16_t(shown | (1u << k));
        (ShownLayer >= LayerHeel ? shuttleSet : stitchSet) = shown;
    }
    return uint16_t(stitchSet | shuttleSet);
}

int MainShuttleOf(uint8_t shuttleByte)
{
    // Masking with 223 drops the heel bit; code 1, zero or a mix of several bits all count as main
    // shuttle 1.
    switch (shuttleByte & 223) {
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    case 16: return 5;
    case 64: return 6;
    case 128: return 7;
    default: return 1;
    }
}

// ---------------------------------------------------------------- tube

int TubeDiameter(int needles, int stitchWidth)
{
    // One course is needles times stitch width around, so the diameter is that over pi: 200
    // needles at width 8 give lround(1600 / pi) = 509.
    return std::max(1, int(std::lround(double(std::max(1, needles)) * std::max(1, stitchWidth) / std::numbers::pi)));
}

std::vector<TubeColumn> TubeColumns(int needles, int stitchWidth, int areaWidth, double angleDegrees)
{
    std::vector<TubeColumn> cols(size_t(std::max(0, areaWidth)));
    // With no needles or no stitch width every column stays off the cylinder (-1).
    if (needles <= 0 || stitchWidth <= 0)
        return cols;
    const double radius = TubeDiameter(needles, stitchWidth) / 2.0;
    const double centre = areaWidth / 2.0;
    // At angle 0 the middle needle faces the viewer; the join (last needle
    // meeting the first) is then at the back, and at 180 degrees in front.
    const double turn = std::fmod(angleDegrees, 360.0) / 360.0;
    // The needle position facing the viewer; turning adds that fraction of a course, so 200
    // needles at 90 degrees give 100 + 50 = 150.
    const double front = needles / 2.0 + turn * needles;
    for (int x = 0; x < areaWidth; ++x) {
        // s is the sine of the angle away from the front, so a column at or past the cylinder's
        // edge is left off it.
        const double s = (x + 0.5 - centre) / radius;
        if (s <= -1.0 || s >= 1.0)
            continue;
        const double theta = std::asin(s);
        // The arc theta out of a full turn is that fraction of the needles, wrapped round the
        // course.
        double p = std::fmod(front + theta / (2 * std::numbers::pi) * needles, double(needles));
        // fmod keeps the sign of a negative angle or arc, so the position is moved back into
        // 0..needles.
        if (p < 0)
            p += needles;
        int n = int(p);
        // Guards against floating rounding putting p on needles itself.
        if (n >= needles)
            n = needles - 1;
        TubeColumn& c = cols[size_t(x)];
        c.Needle = n;
        // The fraction of the needle picks the pixel column inside the stitch tile.
        c.U = std::clamp(int((p - n) * stitchWidth), 0, stitchWidth - 1);
        // Lit from the front: full light facing the viewer, dim at the sides.
        c.Light = int(std::lround(256 * (0.3 + 0.7 * std::cos(theta))));
    }
    return cols;
}

// ---------------------------------------------------------------- tiles

namespace {

// Twelve bits: colour 0..4, terry 5, overlap 6, elastic 7, heel 8, main shuttle 9..11.
constexpr int kKeyCount = 1 << 12;

// The kind of stitch a tile shows: colour code, then the marks that are on.
int tileKey(uint8_t a, uint8_t b, const KnittedSettings& s)
{
    // A mark whose setting is off is left out of the key, so such stitches share the plain
    // stitch's tile.
    int k = a & 31;
    if (s.Terry && (a & 32))
        k |= 1 << 5;
    if (s.Overlap && (a & 64))
        k |= 1 << 6;
    if (s.Elastic && (a & 128))
        k |= 1 << 7;
    if (s.Heel && (b & 32))
        k |= 1 << 8;
    // Main shuttle 1 is the plain case; only the others are marked.
    if (s.MainShuttle && MainShuttleOf(b) > 1)
        k |= MainShuttleOf(b) << 9;
    return k;
}

// Each channel is multiplied, then offset, then clamped to 0..255.
QRgb scale(QRgb c, double f, int add = 0)
{
    auto ch = [&](int v) { return std::clamp(int(std::lround(v * f)) + add, 0, 255); };
    return qRgb(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)));
}

// t = 0 gives a, t = 1 gives b, linearly per channel.
QRgb mix(QRgb a, QRgb b, double t)
{
    auto ch = [&](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
    return qRgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
}

constexpr QRgb kHeelMark = 0xffff8c00;

std::vector<uint32_t> makeTile(int sw, int sh, int key, const std::array<QRgb, 256>& palette)
{
    // Palette entries are forced opaque so copied tiles never carry a transparent alpha.
    const QRgb base = palette[size_t(key & 31)] | 0xff000000u;
    const bool terry = key & (1 << 5), overlap = key & (1 << 6), elastic = key & (1 << 7), heel = key & (1 << 8);
    const int shuttle = (key >> 9) & 7;
    std::vector<uint32_t> t(size_t(sw) * size_t(sh));
    // Below 4 by 3 pixels there is no room for legs, so the marks only tint one flat colour.
    if (sw < 4 || sh < 3) {
        // Too small for legs: the colour, tinted by the marks.
        QRgb c = scale(base, 0.92);
        if (overlap)
            c = mix(c, 0xffffffff, 0.2);
        if (elastic)
            c = scale(c, 0.8);
        if (heel)
            c = mix(c, kHeelMark, 0.35);
        if (shuttle)
            c = mix(c, palette[size_t(PaletteIndex::MainShuttleFirst + shuttle - 1)], 0.4);
        std::fill(t.begin(), t.end(), uint32_t(c));
        return t;
    }
    const QRgb second = mix(base, 0xffffffff, 0.45);   // the plating yarn of an overlap stitch
    const double halfLeg = elastic ? 0.15 : 0.2;      // elastic draws the stitch in
    const double spread = elastic ? 0.2 : 0.26;
    for (int py = 0; py < sh; ++py) {
        const double v = (py + 0.5) / sh;
        // The two legs of the V meet at the bottom of the stitch.
        const double xl = 0.47 - spread * (1.0 - v), xr = 1.0 - xl;
        // The legs pass under the neighbouring loops at both ends.
        const double along = 0.72 + 0.28 * std::sin(std::numbers::pi * v);
        for (int px = 0; px < sw; ++px) {
            const double u = (px + 0.5) / sw;
            // Distances are measured in half-leg widths, so d < 1 means the pixel lies inside a
            // leg.
            const double dl = std::abs(u - xl) / halfLeg, dr = std::abs(u - xr) / halfLeg;
            const bool left = dl <= dr;
            const double d = std::min(dl, dr);
            QRgb c;
            if (d < 1.0) {
                // In an overlap stitch the right leg shows the lighter plating yarn.
                const QRgb yarn = overlap && !left ? second : base;
                const double round = std::sqrt(1.0 - d * d);   // a yarn is a cylinder
                // Brightness runs from half at the leg's edge to full at its centre, scaled by
                // `along`, with a small highlight near the centre line.
                c = scale(yarn, (0.5 + 0.5 * round) * along, d < 0.35 ? 14 : 0);
            } else {
                c = scale(base, elastic ? 0.18 : 0.3);   // the gap between loops
                if (elastic && (u < 0.1 || u > 0.9))
                    c = scale(base, 0.08);                 // the rib's valley
            }
            if (terry) {
                // Pile: small loops standing off the surface.
                const double r1 = std::hypot(u - 0.3, v - 0.35), r2 = std::hypot(u - 0.72, v - 0.68);
                // Pixels near one of the two rings of radius 0.2 are lit as loops, and pixels
                // inside a ring are shaded.
                const double ring = std::min(std::abs(r1 - 0.2), std::abs(r2 - 0.2));
                if (ring < 0.07)
                    c = mix(c, scale(base, 1.25, 20), 0.75);
                else if (std::min(r1, r2) < 0.2)
                    c = scale(c, 0.85);
            }
            // The heel mark is a small triangle in the tile's top left corner, drawn over
            // everything before it.
            if (heel && u + v < 0.32)
                c = kHeelMark;
            // The main-shuttle mark is the tile's bottom pixel row in that shuttle's palette
            // colour.
            if (shuttle && py == sh - 1)
                c = palette[size_t(PaletteIndex::MainShuttleFirst + shuttle - 1)] | 0xff000000u;
            t[size_t(py) * size_t(sw) + size_t(px)] = uint32_t(c);
        }
    }
    return t;
}

// Control signal colours: R1..R8, Slow, PH1..PH3, AIR, Slow1, half position, R9.
constexpr QRgb kSignalColors[16] = {
    0xff3f7fff, 0xff3f7fff, 0xff3f7fff, 0xff3f7fff, 0xff3f7fff, 0xff3f7fff, 0xff3f7fff, 0xff3f7fff,
    0xffff6a00, 0xff2fbf4f, 0xff2fbf4f, 0xff2fbf4f, 0xff3fdfdf, 0xffffc800, 0xffb04fdf, 0xff1f4fbf};

} // namespace

// Tiles are cached per key and built on first use; they are thrown away only when the stitch size
// or the palette changes.
struct KnittedPicture::Tiles {
    int sw = 0, sh = 0;
    std::array<QRgb, 256> palette{};
    std::vector<std::vector<uint32_t>> byKey = std::vector<std::vector<uint32_t>>(kKeyCount);

    void reset(int w, int h, const std::array<QRgb, 256>& p)
    {
        if (w == sw && h == sh && p == palette)
            return;
        sw = w;
        sh = h;
        palette = p;
        for (auto& t : byKey)
            t.clear();
    }
    const uint32_t* get(int key)
    {
        std::vector<uint32_t>& t = byKey[size_t(key)];
        if (t.empty())
            t = makeTile(sw, sh, key, palette);
        return t.data();
    }
};

// ---------------------------------------------------------------- picture

KnittedPicture::KnittedPicture() : m_tiles(std::make_unique<Tiles>()) {}
KnittedPicture::~KnittedPicture() = default;

// Any settings call marks the picture dirty, even with equal values, so the next Update draws
// everything.
void KnittedPicture::SetSettings(const KnittedSettings& s)
{
    KnittedSettings c = s;
    c.StitchWidth = std::clamp(c.StitchWidth, KnittedSettings::kMinStitchWidth, KnittedSettings::kMaxStitchWidth);
    c.AspectW = std::clamp(c.AspectW, 1, 16);
    c.AspectH = std::clamp(c.AspectH, 1, 16);
    m_settings = c;
    m_dirty = true;
}

void KnittedPicture::SetSize(QSize size)
{
    const QSize s(std::max(0, size.width()), std::max(0, size.height()));
    if (m_image.size() == s)
        return;
    // An empty size gives a null image; Draw then records its inputs but draws nothing.
    m_image = s.isEmpty() ? QImage() : QImage(s, QImage::Format_RGB32);
    m_dirty = true;
}

void KnittedPicture::SetOrigin(int64_t firstRow, int firstNeedle)
{
    firstRow = std::max<int64_t>(0, firstRow);
    firstNeedle = std::max(0, firstNeedle);
    // Only a real move marks the picture dirty, so scrolling to the same place keeps Update
    // incremental.
    if (firstRow != m_firstRow || firstNeedle != m_firstNeedle)
        m_dirty = true;
    m_firstRow = firstRow;
    m_firstNeedle = firstNeedle;
}

int KnittedPicture::RowsShown() const
{
    const int sh = m_settings.StitchHeight();
    // Rounded up so a partly visible bottom row is drawn: height 100 at stitch height 6 gives 17
    // rows.
    return (m_image.height() + sh - 1) / sh;
}

int KnittedPicture::NeedlesShown() const
{
    const int area = std::max(0, m_image.width() - (m_settings.ControlStrip ? kStripWidth : 0));
    return (area + m_settings.StitchWidth - 1) / m_settings.StitchWidth;
}

QRect KnittedPicture::StitchRect(int needle, int64_t pieceRow) const
{
    const int sw = m_settings.StitchWidth, sh = m_settings.StitchHeight();
    // Positions are relative to the origin and may lie outside the picture.
    return QRect(int((needle - m_firstNeedle) * sw), int((pieceRow - m_firstRow) * sh), sw, sh);
}

bool KnittedPicture::layoutChanged(const KnitSource& src) const
{
    return m_dirty || src.Width != m_drawnWidth || src.Height != m_drawnHeight || src.Rounds != m_drawnRounds
        || src.Palette != m_drawnPalette;
}

void KnittedPicture::readRow(const KnitSource& src, int sourceRow, std::vector<uint16_t>& out) const
{
    int from = 0, to = src.Width;
    // The flat view reads only the needles that can be shown; the tube needs every needle, since
    // any may face the viewer.
    if (!m_settings.Tube) {
        from = std::min(m_firstNeedle, src.Width);
        to = std::min(src.Width, from + NeedlesShown());
    }
    // One slot more than the needles: the last holds the control bits, 0 when the strip is hidden,
    // so a signal change also redraws the row.
    out.resize(size_t(to - from) + 1);
    for (int x = from; x < to; ++x)
        out[size_t(x - from)] = uint16_t(src.StitchByte(x, sourceRow) | (src.ShuttleByte(x, sourceRow) << 8));
    out.back() = m_settings.ControlStrip ? src.ControlBits(sourceRow) : 0;
}

void KnittedPicture::Draw(const KnitSource& src)
{
    // The inputs are recorded first, so layoutChanged turns false after this call even when
    // nothing is drawn.
    m_dirty = false;
    m_drawnWidth = src.Width;
    m_drawnHeight = src.Height;
    m_drawnRounds = src.Rounds;
    m_drawnPalette = src.Palette;
    m_rows = KnitRowMap(src.Rounds, src.Height, m_settings.Rounds);
    m_tiles->reset(m_settings.StitchWidth, m_settings.StitchHeight(), src.Palette);
    m_drawnSources.clear();
    m_drawnRows.clear();
    if (m_image.isNull())
        return;
    m_image.fill(kBackground);
    const int area = std::max(0, m_image.width() - (m_settings.ControlStrip ? kStripWidth : 0));
    // The tube columns are computed only here; Update's row redraws reuse them, which is why a
    // size or settings change forces a full draw.
    if (m_settings.Tube)
        m_tube = TubeColumns(src.Width, m_settings.StitchWidth, area, m_settings.TubeAngle);
    const int shown = RowsShown();
    // -1 marks shown rows past the end of the piece, which Update then skips.
    m_drawnSources.assign(size_t(shown), -1);
    m_drawnRows.resize(size_t(shown));
    for (int i = 0; i < shown; ++i) {
        const int64_t r = m_firstRow + i;
        if (r >= m_rows.Count() || src.Width <= 0)
            break;
        const int s = m_rows.SourceRow(r);
        m_drawnSources[size_t(i)] = s;
        readRow(src, s, m_drawnRows[size_t(i)]);
        drawRow(src, r);
    }
}

int KnittedPicture::Update(const KnitSource& src)
{
    if (layoutChanged(src)) {
        Draw(src);
        return int(std::count_if(m_drawnSources.begin(), m_drawnSources.end(), [](int s) { return s >= 0; }));
    }
    int drawn = 0;
    std::vector<uint16_t> now;
    for (size_t i = 0; i < m_drawnSources.size(); ++i) {
        const int s = m_drawnSources[i];
        if (s < 0)
            continue;
        readRow(src, s, now);
        // An unchanged row, packed stitches and signals alike, is not drawn again.
        if (now == m_drawnRows[i])
            continue;
        m_drawnRows[i].swap(now);
        drawRow(src, m_firstRow + int64_t(i));
        ++drawn;
    }
    return drawn;
}

void KnittedPicture::drawRow(const KnitSource& src, int64_t pieceRow)
{
    const int sw = m_settings.StitchWidth, sh = m_settings.StitchHeight();
    // A row above the origin or below the picture is skipped; the bottom row is clipped to the
    // picture's height.
    const int y0 = int((pieceRow - m_firstRow) * sh);
    const int h = std::min(sh, m_image.height() - y0);
    if (h <= 0 || y0 < 0)
        return;
    const int sourceRow = m_rows.SourceRow(pieceRow);
    const int area = std::max(0, m_image.width() - (m_settings.ControlStrip ? kStripWidth : 0));
    // Stride in pixels, since each RGB32 pixel is four bytes.
    const int stride = int(m_image.bytesPerLine() / 4);
    uint32_t* top = reinterpret_cast<uint32_t*>(m_image.scanLine(y0));

    if (!m_settings.Tube) {
        int x = 0;
        for (int n = m_firstNeedle; n < src.Width && x < area; ++n, x += sw) {
            const uint32_t* tile = m_tiles->get(tileKey(src.StitchByte(n, sourceRow), src.ShuttleByte(n, sourceRow), m_settings));
            // The last stitch is clipped at the fabric area's right edge, leaving the strip
            // untouched.
            const size_t w = size_t(std::min(sw, area - x));
            for (int ty = 0; ty < h; ++ty)
                std::memcpy(top + ptrdiff_t(ty) * stride + x, tile + ptrdiff_t(ty) * sw, w * 4);
        }
        // When the pattern is narrower than the area, the rest of the row is cleared to the
        // background.
        for (int ty = 0; ty < h && x < area; ++ty)
            std::fill(top + ptrdiff_t(ty) * stride + x, top + ptrdiff_t(ty) * stride + area, uint32_t(kBackground));
    } else {
        // One tile per needle of the row, then each screen column reads its
        // needle's tile at its own place in the stitch, dimmed by its light.
        std::vector<const uint32_t*> tiles(size_t(src.Width), nullptr);
        // Each needle's tile is fetched once per row, however many screen columns show it.
        for (int x = 0; x < area; ++x) {
            const int n = m_tube[size_t(x)].Needle;
            if (n >= 0 && !tiles[size_t(n)])
                tiles[size_t(n)] = m_tiles->get(tileKey(src.StitchByte(n, sourceRow), src.ShuttleByte(n, sourceRow), m_settings));
        }
        for (int ty = 0; ty < h; ++ty) {
            uint32_t* line = top + ptrdiff_t(ty) * stride;
            for (int x = 0; x < area; ++x) {
                const TubeColumn& c = m_tube[size_t(x)];
                if (c.Needle < 0) {
                    line[x] = kBackground;
                    continue;
                }
                const uint32_t p = tiles[size_t(c.Needle)][ty * sw + c.U];
                const uint32_t l = uint32_t(c.Light);
                // Red and blue are scaled together in one word: 255 times 256 still fits 16 bits,
                // so no channel spills into the next. Channel 200 at light 128 becomes 100.
                const uint32_t rb = (((p & 0xff00ffu) * l) >> 8) & 0xff00ffu;
                const uint32_t g = (((p & 0x00ff00u) * l) >> 8) & 0x00ff00u;
                line[x] = 0xff000000u | rb | g;
            }
        }
    }
    if (m_settings.ControlStrip)
        drawStrip(src, y0, h, sourceRow);
}

void KnittedPicture::drawStrip(const KnitSource& src, int y0, int h, int sourceRow)
{
    const int x0 = m_image.width() - kStripWidth;
    // A picture narrower than the strip gets no strip.
    if (x0 < 0)
        return;
    const uint16_t bits = src.ControlBits(sourceRow);
    for (int ty = 0; ty < h; ++ty) {
        uint32_t* line = reinterpret_cast<uint32_t*>(m_image.scanLine(y0 + ty)) + x0;
        std::fill(line, line + kStripWidth, 0xff101010u);
        // Signal k fills the two pixel columns 4 + 2k and 5 + 2k, so signal 15 reaches columns 34
        // and 35 of the 36.
        for (int k = 0; k < 16; ++k)
            if (bits & (1u << k)) {
                line[4 + 2 * k] = kSignalColors[k];
                line[4 + 2 * k + 1] = kSignalColors[k];
            }
    }
}

// ---------------------------------------------------------------- piece

QSize KnittedPieceSize(const KnitSource& src, const KnittedSettings& settings)
{
    KnittedSettings s = settings;
    // Clamped as SetSettings clamps it, so this size matches the picture that RenderKnittedPiece
    // draws.
    s.StitchWidth = std::clamp(s.StitchWidth, KnittedSettings::kMinStitchWidth, KnittedSettings::kMaxStitchWidth);
    const KnitRowMap rows(src.Rounds, src.Height, s.Rounds);
    const int64_t strip = s.ControlStrip ? KnittedPicture::kStripWidth : 0;
    const int64_t w = (s.Tube ? TubeDiameter(src.Width, s.StitchWidth) : int64_t(src.Width) * s.StitchWidth) + strip;
    const int64_t h = rows.Count() * s.StitchHeight();
    // Capped so that the 64-bit width and height cannot overflow QSize's int.
    constexpr int64_t cap = std::numeric_limits<int>::max() / 2;
    return QSize(int(std::min(w, cap)), int(std::min(h, cap)));
}

int KnittedStitchWidthFor(const KnitSource& src, KnittedSettings settings, int maxSide)
{
    int best = 1;
    // The piece grows with the stitch width, so the loop stops at the first width that does not
    // fit; width 1 is returned even when it does not fit.
    for (int w = 1; w <= KnittedSettings::kMaxStitchWidth; ++w) {
        settings.StitchWidth = w;
        const QSize s = KnittedPieceSize(src, settings);
        if (s.width() > maxSide || s.height() > maxSide)
            break;
        best = w;
    }
    return best;
}

QImage RenderKnittedPiece(const KnitSource& src, const KnittedSettings& settings, QString* why)
{
    const QSize size = KnittedPieceSize(src, settings);
    if (src.Width <= 0 || src.Height <= 0) {
        if (why)
            *why = QStringLiteral("the pattern is empty");
        return QImage();
    }
    // SizeAllowed fills `why` itself when it refuses.
    if (!PatternPicture::SizeAllowed(size, why))
        return QImage();
    KnittedPicture picture;
    picture.SetSettings(settings);
    picture.SetSize(size);
    // A null image here means the picture could not be allocated.
    if (picture.Image().isNull()) {
        if (why)
            *why = QStringLiteral("not enough memory for the picture");
        return QImage();
    }
    // Origin 0, 0 with a picture of the piece's full size draws every needle and every piece row.
    picture.SetOrigin(0, 0);
    picture.Draw(src);
    return picture.Image();
}
