#pragma once
// Automatic yarn mapping ("自动配色"): a picture of any colours to a pattern
// the machine can knit, in one pass. The picture is reduced to at most N
// colours (weighted k-means in CIELAB over a 6-bit-per-channel histogram),
// each reduced colour is given a yarn shade by CIEDE2000 with at most one
// shade per feeder (so the row check's "distance less than 20" never hits
// unless two locks ask for it), and every pixel takes its colour's yarn.
// No widgets: the import dialog, the knitting command and socktool share it.
#include <QImage>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace automap {

struct Lab {
    double L = 0, a = 0, b = 0;
};
Lab ToLab(QRgb rgb);
// CIEDE2000 colour difference (kL = kC = kH = 1).
double DeltaE2000(const Lab& x, const Lab& y);

enum class Dither { None, Ordered, Diffusion };

// A yarn shade the machine can knit: a feeder shade (0 .. Index1F-1, feeder
// = index / 3) or "1F" (Index1F, a feeder of its own).
struct Yarn {
    int Index = 0;
    QRgb Rgb = 0;
    int Feeder = 0;
};
// The legal yarns of a machine whose "1F" is `index1F`, their colours from `colour`.
std::vector<Yarn> MachineYarns(int index1F, const std::function<QRgb(int)>& colour);

// Picture colour `Colour` (its rank among the reduced colours, 0 = the most
// stitches, normally the ground) always knits in yarn shade `Shade`.
struct Lock {
    int Colour = 0;
    int Shade = 0;
};

struct Options {
    int Yarns = 7;                 // at most this many yarn colours (1..feeders)
    std::vector<Lock> Locks;
    Dither DitherMode = Dither::None;
    bool CleanUp = false;          // isolated single stitches take their neighbours' colour
};

struct Result {
    bool Ok = false;
    QString Error;
    // Width x height, Format_Indexed8, every value a yarn index; the colour
    // table is the one given to Map.
    QImage Stitches;
    // The reduced picture colours, most stitches first, and the yarn of each.
    std::vector<QRgb> Colours;
    std::vector<int> ColourYarn;
    std::array<int64_t, 256> StitchesPerYarn{};
    std::array<QRgb, 256> YarnRgb{};     // the yarns' colours (0 = no yarn)
    int YarnsUsed = 0;
    int Cleaned = 0;                  // stitches the clean-up changed
    std::vector<int> RefusedRows;     // rows the row check would refuse (0-based)
    // The result as colours (each stitch its yarn's colour), for previews.
    QImage Preview() const;
};

// The mapping. `colorTable` (up to 256 entries) becomes the result's table;
// the yarns' own colours decide the mapping. A lock naming a shade that is no
// yarn, or a colour past the reduced ones, is an error (Ok false).
Result Map(const QImage& picture, const std::vector<Yarn>& yarns, const QVector<QRgb>& colorTable,
           const Options& options);

// Every stitch whose four neighbours (those inside the picture) all have
// another value takes the most common neighbour value (the lower value on a
// tie). Decided on the picture as it was, so one pass. Returns the count.
int CleanIsolated(QImage& indexed);
// Rows with a feeder shade (< index1F) followed within 20 needles by another
// shade of the same feeder: the ones the save's row check refuses.
std::vector<int> RowsRefused(const QImage& indexed, int index1F);

}   // namespace automap
