#pragma once
// The knitted view: the pattern drawn as knitted fabric instead of square
// cells. Each stitch is a V of two shaded legs in its yarn colour, wider than
// tall (the stitch proportions), the rounds table can be expanded so the
// picture is as long as the knitted piece, and the fabric can be wrapped
// round a cylinder (the tube view) whose circumference is one course.
//
// No widgets here: the editor's dock window and `socktool pattern render
// --knitted` both draw through KnittedPicture / RenderKnittedPiece, so both
// give the same picture.
//
// Speed: every stitch kind (colour plus the marks it shows) gets one tile,
// drawn once per stitch size; a full flat draw is then a few row copies per
// visible stitch. The tube view maps each screen column to a needle once per
// turn (asin on the cylinder) with a light factor for that column.
#include "sockpaint/document/PatternDocument.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct KnittedSettings {
    int StitchWidth = 8;        // screen pixels of one stitch across (the zoom)
    int AspectW = 4;            // stitch width : height
    int AspectH = 3;
    bool Rounds = true;         // expand the rounds table
    bool Tube = false;          // wrap the course round a cylinder
    double TubeAngle = 0;       // degrees the tube is turned; 0 = the middle needle in front
    bool Terry = true;          // looped pile on terry stitches
    bool Overlap = true;        // plated (overlap) stitches two-toned
    bool Elastic = true;        // elastic stitches ribbed and drawn in
    bool Heel = true;           // heel stitches marked
    bool MainShuttle = false;   // stitches of main shuttle 2..7 marked in its colour
    bool ControlStrip = true;   // the control signals as a strip right of the fabric

    static constexpr int kMinStitchWidth = 1;
    static constexpr int kMaxStitchWidth = 64;
    static constexpr int kMaxStitchHeight = 128;
    int StitchHeight() const;
    // "W:H" with both 1..16, e.g. "4:3"; false (settings unchanged) otherwise.
    bool SetAspect(const QString& text);
    QString AspectText() const;
};

// Which pattern row each row of the knitted piece comes from. A round with
// Times n > 0 knits its rows n times in all (Times 1 = as drawn); Times 0 or
// less leaves the rows as drawn. Rounds are taken in table order; a round
// that shares rows with one taken before it, starts past the last row or ends
// before it begins is left out. End rows past the pattern are cut to its last row.
class KnitRowMap {
public:
    KnitRowMap() = default;
    KnitRowMap(const std::array<RoundEntry, 10>& rounds, int patternHeight, bool expand);
    int64_t Count() const { return m_count; }
    // The pattern row of piece row r (0 <= r < Count()).
    int SourceRow(int64_t r) const;
    // The first piece row knitted from pattern row `source` (0 when out of range).
    int64_t FirstPieceRow(int source) const;
    // The rounds that took part (table order).
    const std::vector<RoundEntry>& Used() const { return m_used; }

private:
    struct Segment {
        int64_t Start;   // first piece row
        int Begin;       // first pattern row
        int Length;      // pattern rows
        int Times;
    };
    std::vector<Segment> m_segments;
    std::vector<RoundEntry> m_used;
    int64_t m_count = 0;
};

// What the view reads of a document: the planes, with the canvas laid over
// the layer it shows (the canvas is the working copy until it is composed
// back, so the view follows edits at once), the palette and the rounds.
struct KnitSource {
    int Width = 0;
    int Height = 0;
    const Plane* Stitches = nullptr;   // null: every stitch "1F"
    const Plane* Shuttle = nullptr;    // null: no heel, main shuttle 1
    const QImage* Canvas = nullptr;    // null: the planes alone
    int ShownLayer = LayerColors;
    int Index1F = 18;
    std::array<QRgb, 256> Palette{};
    std::array<RoundEntry, 10> Rounds{};
    std::array<int, 2> Speeds{50, 50};

    // The document as it stands (the canvas used only when it matches the planes' size).
    static KnitSource FromDocument(const PatternDocument& doc);
    // The stitch byte (colour code and terry/overlap/elastic bits) and the
    // shuttle byte (heel bit, main-shuttle code) of needle x in row y.
    uint8_t StitchByte(int x, int y) const;
    uint8_t ShuttleByte(int x, int y) const;
    // The row's 16 control signals (bit k = control column k) of both sets.
    uint16_t ControlBits(int y) const;
};

// Main shuttle 1..7 of a shuttle byte (codes other than 2..128 are 1).
int MainShuttleOf(uint8_t shuttleByte);

// The tube's screen columns: for each x of a fabric area `areaWidth` wide, the
// needle seen there (-1 off the cylinder), the pixel column inside that
// stitch and the light factor (0..256, 256 facing the viewer).
struct TubeColumn {
    int Needle = -1;
    int U = 0;
    int Light = 0;
};
std::vector<TubeColumn> TubeColumns(int needles, int stitchWidth, int areaWidth, double angleDegrees);
// The cylinder's width on screen: one course round it.
int TubeDiameter(int needles, int stitchWidth);

// A view of the knitted fabric held as one picture of the window's size.
class KnittedPicture {
public:
    KnittedPicture();
    ~KnittedPicture();
    KnittedPicture(const KnittedPicture&) = delete;
    KnittedPicture& operator=(const KnittedPicture&) = delete;

    static constexpr int kStripWidth = 36;   // the control strip, when shown
    static constexpr QRgb kBackground = 0xff2b2b2b;

    void SetSettings(const KnittedSettings& s);
    const KnittedSettings& Settings() const { return m_settings; }
    void SetSize(QSize size);
    // First piece row and (flat view) first needle shown at the top left.
    void SetOrigin(int64_t firstRow, int firstNeedle);
    int64_t FirstRow() const { return m_firstRow; }
    int FirstNeedle() const { return m_firstNeedle; }
    // Piece rows / needles that fit the picture.
    int RowsShown() const;
    int NeedlesShown() const;

    // Draws everything from `src`.
    void Draw(const KnitSource& src);
    // Draws again only the rows whose stitches or signals changed since the
    // last draw (a full draw when the size, settings, palette or rows changed).
    // Returns the number of piece rows drawn.
    int Update(const KnitSource& src);
    const QImage& Image() const { return m_image; }
    const KnitRowMap& Rows() const { return m_rows; }

    // Where stitch (needle, piece row) lands in the picture (flat view): its rectangle.
    QRect StitchRect(int needle, int64_t pieceRow) const;

private:
    struct Tiles;
    void drawRow(const KnitSource& src, int64_t pieceRow);
    void drawStrip(const KnitSource& src, int y0, int h, int sourceRow);
    void readRow(const KnitSource& src, int sourceRow, std::vector<uint16_t>& out) const;
    bool layoutChanged(const KnitSource& src) const;

    KnittedSettings m_settings;
    QImage m_image;
    int64_t m_firstRow = 0;
    int m_firstNeedle = 0;
    KnitRowMap m_rows;
    std::unique_ptr<Tiles> m_tiles;
    std::vector<TubeColumn> m_tube;
    // What the last draw read: per shown source row its stitches and signals.
    std::vector<int> m_drawnSources;
    std::vector<std::vector<uint16_t>> m_drawnRows;
    int m_drawnWidth = -1;
    int m_drawnHeight = -1;
    std::array<RoundEntry, 10> m_drawnRounds{};
    std::array<QRgb, 256> m_drawnPalette{};
    bool m_dirty = true;
};

// The whole piece (every needle, every piece row) with `settings`: the
// picture that "Save Knitted Picture" and `socktool pattern render --knitted`
// write. A null image, with `why`, when it would be larger than a picture may be.
QImage RenderKnittedPiece(const KnitSource& src, const KnittedSettings& settings, QString* why = nullptr);
// The piece's picture size with `settings` (without drawing it).
QSize KnittedPieceSize(const KnitSource& src, const KnittedSettings& settings);
// The largest stitch width (at least 1) whose whole piece fits maxSide x maxSide.
int KnittedStitchWidthFor(const KnitSource& src, KnittedSettings settings, int maxSide);
