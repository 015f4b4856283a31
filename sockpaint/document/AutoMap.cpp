/*
 * Turns a picture into a knitting pattern whose pixels are machine yarn shades. Map counts pixels
 * into 6-bit-per-channel bins. Reduce clusters those bins in CIELAB to at most options.Yarns
 * colours. Assigner picks a yarn for each colour, lowest pixel-weighted CIEDE2000 first, while
 * letting each feeder knit only one shade. Map then writes an Indexed8 stitch image, with optional
 * ordered or Floyd-Steinberg dithering, and finishes with CleanIsolated, the stitch counts and
 * RowsRefused. Only the sRGB lookup table persists between calls.
 */
#include "AutoMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace automap {

namespace {

constexpr double kPi = 3.14159265358979323846;

// sRGB decoding of one 8-bit channel to linear light.
const std::array<double, 256>& LinearTable()
{
    // Built once, on the first call, by a function-local static; later calls reuse it.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            // The sRGB transfer curve: a linear segment for dark values and a 2.4 power above. For
            // example, i = 255 gives c = 1 and linear 1.0.
            t[size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double LabF(double t)
{
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    // e is (6/29)^3. Below it the cube root is replaced by a straight line, so very dark colours
    // keep a finite slope. For t = 1 the result is 1, so white's Y gives L = 116 - 16 = 100.
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

Lab ToLab(int r, int g, int b)
{
    const auto& lin = LinearTable();
    const double R = lin[size_t(r)], G = lin[size_t(g)], B = lin[size_t(b)];
    // sRGB primaries, D65 white.
    const double X = (0.4124564 * R + 0.3575761 * G + 0.1804375 * B) / 0.95047;
    const double Y = 0.2126729 * R + 0.7151522 * G + 0.0721750 * B;
    const double Z = (0.0193339 * R + 0.1191920 * G + 0.9503041 * B) / 1.08883;
    const double fx = LabF(X), fy = LabF(Y), fz = LabF(Z);
    // For white (255,255,255), X, Y and Z are about 1 after dividing by the D65 white, giving
    // roughly L = 100 and a = b = 0.
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Squared Euclidean Lab distance. The clustering uses it for seeding and assignment; yarn costs
// use DeltaE2000 instead.
double Dist2(const Lab& x, const Lab& y)
{
    const double dl = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
    return dl * dl + da * da + db * db;
}

// Histogram bins: 6 bits per channel; a bin stands for its centre colour.
constexpr int kBits = 6;
// 2^18 = 262144 bins, indexed as r6:g6:b6.
constexpr int kBins = 1 << (3 * kBits);
// Drops the low two bits of each channel. For example, (255,128,0) gives 63<<12 | 32<<6 | 0 =
// 260096, and BinR/BinG/BinB turn that back into the centre (254,130,2).
inline int BinOf(int r, int g, int b) { return ((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2); }
inline int BinR(int bin) { return ((bin >> 12) << 2) | 2; }
inline int BinG(int bin) { return (((bin >> 6) & 63) << 2) | 2; }
inline int BinB(int bin) { return ((bin & 63) << 2) | 2; }

// During k-means, Centre and Weight hold Lab sums and means. R, G, B are filled only in Reduce's
// final pass.
struct Cluster {
    Lab Centre;
    double Weight = 0;
    double R = 0, G = 0, B = 0;   // weighted mean colour
};

// Ties go to the lowest index. Returns 0 when clusters is empty, so callers need at least one
// cluster.
int Nearest(const std::vector<Cluster>& clusters, const Lab& p)
{
    int best = 0;
    double bestD = std::numeric_limits<double>::max();
    for (size_t c = 0; c < clusters.size(); ++c) {
        const double d = Dist2(p, clusters[c].Centre);
        if (d < bestD) {
            bestD = d;
            best = int(c);
        }
    }
    return best;
}

// Weighted k-means over the occupied bins, seeded deterministically: the
// heaviest bin, then each time the bin with the largest weight x squared
// distance to its nearest seed (so a small logo colour is not lost to the
// shades of a large ground).
std::vector<Cluster> Reduce(const std::vector<int>& bins, const std::vector<double>& weights,
                            const std::vector<Lab>& labs, int k)
{
    std::vector<Cluster> clusters;
    if (bins.empty())
        return clusters;
    const size_t n = bins.size();
    std::vector<double> nearestD(n, std::numeric_limits<double>::max());
    // The first seed is the heaviest bin; max_element picks the first of equal weights.
    size_t seed = size_t(std::max_element(weights.begin(), weights.end()) - weights.begin());
    while (int(clusters.size()) < k) {
        clusters.push_back({labs[seed], 0, 0, 0, 0});
        double bestScore = 0;
        size_t next = n;
        for (size_t i = 0; i < n; ++i) {
            // nearestD keeps each bin's squared distance to its closest seed so far. A bin that is
            // already a seed scores 0, so it can never be picked again.
            nearestD[i] = std::min(nearestD[i], Dist2(labs[i], labs[seed]));
            const double score = weights[i] * nearestD[i];
            if (score > bestScore) {
                bestScore = score;
                next = i;
            }
        }
        // Stops early when every remaining score is 0, leaving fewer than k clusters. k <= 0 also
        // yields no clusters.
        if (next == n)
            break;   // every bin is a seed already
        seed = next;
    }
    // owner starts at -1, so the first round always counts as changed and the centres get
    // recomputed at least once.
    std::vector<int> owner(n, -1);
    for (int round = 0; round < 40; ++round) {
        bool changed = false;
        for (size_t i = 0; i < n; ++i) {
            const int c = Nearest(clusters, labs[i]);
            if (c != owner[i]) {
                owner[i] = c;
                changed = true;
            }
        }
        // Up to 40 rounds. It stops once no bin changes cluster after the first round.
        if (!changed && round > 0)
            break;
        std::vector<Cluster> sums(clusters.size());
        for (size_t i = 0; i < n; ++i) {
            Cluster& s = sums[size_t(owner[i])];
            const double w = weights[i];
            s.Weight += w;
            s.Centre.L += w * labs[i].L;
            s.Centre.a += w * labs[i].a;
            s.Centre.b += w * labs[i].b;
        }
        // A cluster that lost all its bins keeps its previous centre instead of dividing by zero.
        for (size_t c = 0; c < clusters.size(); ++c)
            if (sums[c].Weight > 0)
                clusters[c].Centre = {sums[c].Centre.L / sums[c].Weight, sums[c].Centre.a / sums[c].Weight,
                                      sums[c].Centre.b / sums[c].Weight};
    }
    for (Cluster& c : clusters)
        c.Weight = c.R = c.G = c.B = 0;
    // Final pass against the settled centres. It collects the weighted mean of the bin centre
    // colours in RGB, which is what Map reports as Colours.
    for (size_t i = 0; i < n; ++i) {
        Cluster& c = clusters[size_t(Nearest(clusters, labs[i]))];
        const double w = weights[i];
        c.Weight += w;
        c.R += w * BinR(bins[i]);
        c.G += w * BinG(bins[i]);
        c.B += w * BinB(bins[i]);
    }
    // Clusters that own no bin are dropped, so k can shrink. This also makes the divisions below
    // nonzero.
    clusters.erase(std::remove_if(clusters.begin(), clusters.end(), [](const Cluster& c) { return c.Weight <= 0; }),
                   clusters.end());
    for (Cluster& c : clusters) {
        c.R /= c.Weight;
        c.G /= c.Weight;
        c.B /= c.Weight;
        // The centre is recomputed from the rounded mean RGB, so yarn costs are measured from the
        // colour that is actually reported.
        c.Centre = ToLab(int(std::lround(c.R)), int(std::lround(c.G)), int(std::lround(c.B)));
    }
    // Heaviest first, with ties in seeding order. Lock.Colour indices refer to this order.
    std::stable_sort(clusters.begin(), clusters.end(),
                     [](const Cluster& x, const Cluster& y) { return x.Weight > y.Weight; });
    return clusters;
}

// The yarn of every colour: least total weight x CIEDE2000, every feeder
// giving at most one shade (two colours may share a yarn). Locked colours
// are fixed first; their feeders are taken by them. Branch and bound over
// the colours, heaviest first.
class Assigner {
public:
    // Holds references to cost and yarns, which must outlive the object; Map uses it as a
    // temporary within one expression. locked holds a yarn position or -1 for each colour.
    // m_choice and m_best start as that vector, so locked entries stay fixed.
    Assigner(const std::vector<std::vector<double>>& cost, const std::vector<Yarn>& yarns,
             const std::vector<int>& locked)
        : m_cost(cost), m_yarns(yarns), m_choice(locked), m_best(locked)
    {
        int maxFeeder = 0;
        for (const Yarn& y : yarns)
            maxFeeder = std::max(maxFeeder, y.Feeder);
        // One bit mask per feeder number. A bit stands for a yarn's position in yarns, not its
        // shade Index.
        m_feederMask.assign(size_t(maxFeeder) + 1, 0);
        for (size_t c = 0; c < locked.size(); ++c)
            if (locked[c] >= 0) {
                m_feederMask[size_t(yarns[size_t(locked[c])].Feeder)] |= uint64_t(1) << locked[c];
                // Locked colours add their cost once, up front. Only the remaining colours go into
                // m_free and get searched.
                m_fixedCost += cost[c][size_t(locked[c])];
            } else {
                m_free.push_back(int(c));
            }
        m_order.resize(cost.size());
        for (size_t c = 0; c < cost.size(); ++c) {
            std::vector<int>& o = m_order[c];
            o.resize(yarns.size());
            std::iota(o.begin(), o.end(), 0);
            // For each colour, yarn positions sorted by rising cost, stable on ties. The search
            // tries the cheapest yarn first so a good bound appears early.
            std::stable_sort(o.begin(), o.end(), [&](int x, int y) { return cost[c][size_t(x)] < cost[c][size_t(y)]; });
        }
        m_rest.assign(m_free.size() + 1, 0);
        for (size_t i = m_free.size(); i-- > 0;)
            m_rest[i] = m_rest[i + 1] + cost[size_t(m_free[i])][size_t(m_order[size_t(m_free[i])][0])];
    }

    std::vector<int> Solve()
    {
        Search(0, m_fixedCost);
        return m_best;
    }

private:
    void Search(size_t depth, double sofar)
    {
        // Past 2,000,000 nodes the search gives up, but only once some full assignment exists; the
        // best found so far is kept.
        if (++m_nodes > 2000000 && m_bestCost < std::numeric_limits<double>::max())
            return;
        // Prunes with >=, so among equal-cost answers the first one found wins.
        if (sofar + m_rest[depth] >= m_bestCost)
            return;
        // Reached only after the bound test, so sofar is below m_bestCost here.
        if (depth == m_free.size()) {
            m_bestCost = sofar;
            m_best = m_choice;
            return;
        }
        const int c = m_free[depth];
        for (int y : m_order[size_t(c)]) {
            const uint64_t bit = uint64_t(1) << y;
            uint64_t& mask = m_feederMask[size_t(m_yarns[size_t(y)].Feeder)];
            // A yarn is allowed if its feeder knits nothing yet or already knits this same yarn.
            if (mask != 0 && (mask & bit) == 0)
                continue;   // the feeder knits another shade already
            const uint64_t before = mask;
            // Shades are indices below 64; sharing the same yarn is always allowed.
            mask |= bit;
            m_choice[size_t(c)] = y;
            Search(depth + 1, sofar + m_cost[size_t(c)][size_t(y)]);
            // mask is a reference into m_feederMask and is restored after each branch, so sibling
            // branches see the feeder as it was.
            mask = before;
        }
        // Resets this colour to unassigned before returning to a shallower depth.
        m_choice[size_t(c)] = -1;
    }

    const std::vector<std::vector<double>>& m_cost;
    const std::vector<Yarn>& m_yarns;
    std::vector<int> m_choice, m_best, m_free;
    std::vector<std::vector<int>> m_order;
    std::vector<double> m_rest;
    std::vector<uint64_t> m_feederMask;
    double m_fixedCost = 0;
    double m_bestCost = std::numeric_limits<double>::max();
    long m_nodes = 0;
};

// 8 x 8 ordered-dither thresholds.
constexpr int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

inline int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

Result Fail(const QString& why)
{
    Result r;
    r.Error = why;
    return r;
}

}   // namespace

// Alpha is ignored.
Lab ToLab(QRgb rgb) { return ToLab(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

// CIEDE2000 with kL = kC = kH = 1. It is symmetric in its arguments apart from rounding.
double DeltaE2000(const Lab& x, const Lab& y)
{
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double cBar = (c1 + c2) / 2.0;
    const double cBar7 = std::pow(cBar, 7.0);
    // g stretches a* for low-chroma colours; it approaches 0.5 at zero chroma and 0 at high
    // chroma.
    const double g = 0.5 * (1.0 - std::sqrt(cBar7 / (cBar7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * x.a, a2 = (1.0 + g) * y.a;
    const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
    // Hue in degrees, 0..360. A neutral colour (a = b = 0) gets hue 0.
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0)
            return 0.0;
        double h = std::atan2(b, a) * 180.0 / kPi;
        return h < 0 ? h + 360.0 : h;
    };
    const double hp1 = hue(x.b, a1), hp2 = hue(y.b, a2);
    const double dL = y.L - x.L, dC = cp2 - cp1;
    double dh = 0;
    // The hue difference stays 0 when either colour has zero chroma. Otherwise it is wrapped into
    // -180..180.
    if (cp1 * cp2 != 0) {
        dh = hp2 - hp1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    // dh * kPi / 360 is half the hue difference in radians.
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(dh * kPi / 360.0);
    const double lBar = (x.L + y.L) / 2.0, cpBar = (cp1 + cp2) / 2.0;
    double hBar = hp1 + hp2;
    // When either chroma is zero the mean hue is just the sum. Otherwise it is the mean taken the
    // short way round the circle.
    if (cp1 * cp2 != 0) {
        if (std::fabs(hp1 - hp2) <= 180)
            hBar = (hp1 + hp2) / 2.0;
        else
            hBar = (hp1 + hp2 < 360) ? (hp1 + hp2 + 360) / 2.0 : (hp1 + hp2 - 360) / 2.0;
    }
    const double rad = kPi / 180.0;
    const double t = 1 - 0.17 * std::cos((hBar - 30) * rad) + 0.24 * std::cos(2 * hBar * rad)
        + 0.32 * std::cos((3 * hBar + 6) * rad) - 0.20 * std::cos((4 * hBar - 63) * rad);
    // The rotation term peaks at a mean hue of 275 degrees and fades within about 25 degrees of
    // it.
    const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double cpBar7 = std::pow(cpBar, 7.0);
    const double rc = 2 * std::sqrt(cpBar7 / (cpBar7 + std::pow(25.0, 7.0)));
    const double l50 = (lBar - 50) * (lBar - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cpBar, sh = 1 + 0.015 * cpBar * t;
    const double rt = -std::sin(2 * dTheta * rad) * rc;
    const double tl = dL / sl, tc = dC / sc, th = dH / sh;
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

// Shades 0..index1F-1 share feeders three at a time (i / 3). Shade index1F gets feeder index1F / 3
// + 1, which is above every group. For example, index1F = 6 puts 0-2 on feeder 0, 3-5 on feeder 1
// and 6 on feeder 3.
std::vector<Yarn> MachineYarns(int index1F, const std::function<QRgb(int)>& colour)
{
    std::vector<Yarn> yarns;
    for (int i = 0; i < index1F; ++i)
        yarns.push_back({i, colour(i), i / 3});
    yarns.push_back({index1F, colour(index1F), index1F / 3 + 1});
    return yarns;
}

QImage Result::Preview() const
{
    if (Stitches.isNull())
        return QImage();
    QImage out = Stitches;
    QVector<QRgb> table = out.colorTable();
    table.resize(256);
    // Entries stay as in Stitches' own table unless a yarn colour is set for that shade.
    for (int i = 0; i < 256; ++i)
        if (YarnRgb[size_t(i)])
            table[i] = YarnRgb[size_t(i)];
    out.setColorTable(table);
    return out.convertToFormat(QImage::Format_RGB32);
}

Result Map(const QImage& source, const std::vector<Yarn>& yarns, const QVector<QRgb>& colorTable, const Options& options)
{
    if (source.isNull() || source.width() < 1 || source.height() < 1)
        return Fail(QStringLiteral("The picture is empty."));
    if (yarns.empty())
        return Fail(QStringLiteral("There are no yarns to map to."));
    for (const Yarn& y : yarns)
        if (y.Index < 0 || y.Index > 63)
            return Fail(QStringLiteral("Yarn shade %1 is out of range.").arg(y.Index));
    // Counts distinct feeder numbers, which caps how many colours can get different shades.
    int feeders = 0;
    {
        std::vector<int> seen;
        for (const Yarn& y : yarns)
            if (std::find(seen.begin(), seen.end(), y.Feeder) == seen.end())
                seen.push_back(y.Feeder);
        feeders = int(seen.size());
    }
    if (options.Yarns < 1 || options.Yarns > feeders)
        return Fail(QStringLiteral("The number of yarns must be 1..%1 (one shade per feeder).").arg(feeders));
    // Maps shade 0..63 to its position in yarns; a repeated shade keeps its last position.
    std::vector<int> yarnOfShade(64, -1);
    for (size_t i = 0; i < yarns.size(); ++i)
        yarnOfShade[size_t(yarns[i].Index)] = int(i);
    for (const Lock& l : options.Locks)
        if (l.Shade < 0 || l.Shade > 63 || yarnOfShade[size_t(l.Shade)] < 0)
            return Fail(QStringLiteral("%1 is not a yarn shade of this machine.").arg(l.Shade));

    // RGB32 and ARGB32 are read directly as QRgb; other formats are converted first. Alpha never
    // reaches the bins.
    const QImage picture = (source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32)
        ? source
        : source.convertToFormat(QImage::Format_RGB32);
    const int w = picture.width(), h = picture.height();

    // 1. Histogram.
    std::vector<uint32_t> hist(kBins, 0);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            ++hist[size_t(BinOf(qRed(p), qGreen(p), qBlue(p)))];
        }
    }
    std::vector<int> bins;
    std::vector<double> weights;
    std::vector<Lab> labs;
    // Occupied bins in ascending bin order, weighted by pixel count.
    for (int b = 0; b < kBins; ++b)
        if (hist[size_t(b)]) {
            bins.push_back(b);
            weights.push_back(hist[size_t(b)]);
            labs.push_back(ToLab(BinR(b), BinG(b), BinB(b)));
        }

    // 2. Reduction.
    const std::vector<Cluster> clusters = Reduce(bins, weights, labs, options.Yarns);
    const size_t k = clusters.size();
    // Lock colour numbers can only be checked now, against the k that reduction actually produced.
    for (const Lock& l : options.Locks)
        if (l.Colour < 0 || size_t(l.Colour) >= k)
            return Fail(QStringLiteral("Colour %1 is locked, but the picture has only %2 colours (0..%3).")
                            .arg(l.Colour)
                            .arg(k)
                            .arg(int(k) - 1));

    // 3. Yarns.
    std::vector<Lab> yarnLab;
    for (const Yarn& y : yarns)
        yarnLab.push_back(ToLab(y.Rgb));
    std::vector<std::vector<double>> cost(k, std::vector<double>(yarns.size()));
    for (size_t c = 0; c < k; ++c)
        for (size_t y = 0; y < yarns.size(); ++y)
            cost[c][y] = clusters[c].Weight * DeltaE2000(clusters[c].Centre, yarnLab[y]);
    std::vector<int> locked(k, -1);
    for (const Lock& l : options.Locks)
        locked[size_t(l.Colour)] = yarnOfShade[size_t(l.Shade)];
    const std::vector<int> choice = Assigner(cost, yarns, locked).Solve();

    Result r;
    for (const Yarn& y : yarns)
        r.YarnRgb[size_t(y.Index)] = y.Rgb | 0xff000000u;
    for (size_t c = 0; c < k; ++c) {
        r.Colours.push_back(qRgb(int(std::lround(clusters[c].R)), int(std::lround(clusters[c].G)),
                                 int(std::lround(clusters[c].B))));
        // choice holds positions in yarns; the result stores the shade Index.
        r.ColourYarn.push_back(yarns[size_t(choice[c])].Index);
    }

    // 4. The colour of every bin: all bins when dithering moves colours off
    // the picture's own, else only the occupied ones.
    std::vector<uint8_t> binColour(kBins, 0);
    // Without dithering only bins that occur need a colour. Dither offsets can land in any bin, so
    // then all 262144 are mapped.
    if (options.DitherMode == Dither::None) {
        for (size_t i = 0; i < bins.size(); ++i)
            binColour[size_t(bins[i])] = uint8_t(Nearest(clusters, labs[i]));
    } else {
        for (int b = 0; b < kBins; ++b)
            binColour[size_t(b)] = uint8_t(Nearest(clusters, ToLab(BinR(b), BinG(b), BinB(b))));
    }
    // Colour number to shade. It has 256 entries because binColour stores colours as uint8_t.
    std::array<uint8_t, 256> yarnOf{};
    for (size_t c = 0; c < k; ++c)
        yarnOf[c] = uint8_t(r.ColourYarn[c]);

    // 5. Stitches.
    r.Stitches = QImage(w, h, QImage::Format_Indexed8);
    if (r.Stitches.isNull())
        return Fail(QStringLiteral("Not enough memory for a %1 x %2 pattern.").arg(w).arg(h));
    r.Stitches.setColorTable(colorTable);
    switch (options.DitherMode) {
    case Dither::None:
        for (int y = 0; y < h; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            uint8_t* out = r.Stitches.scanLine(y);
            for (int x = 0; x < w; ++x)
                out[x] = yarnOf[binColour[size_t(BinOf(qRed(in[x]), qGreen(in[x]), qBlue(in[x])))]];
        }
        break;
    case Dither::Ordered: {
        // The threshold spans about the distance between neighbouring colours.
        const int amplitude = std::max(16, 192 / int(k));
        for (int y = 0; y < h; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            uint8_t* out = r.Stitches.scanLine(y);
            for (int x = 0; x < w; ++x) {
                // Maps thresholds 0..63 to odd values -63..63 scaled by amplitude / 128. With
                // amplitude 96, entry 0 gives -47 and entry 63 gives 47. The same offset shifts
                // all three channels.
                const int o = ((2 * kBayer[y & 7][x & 7] + 1) - 64) * amplitude / 128;
                out[x] = yarnOf[binColour[size_t(BinOf(Clamp255(qRed(in[x]) + o), Clamp255(qGreen(in[x]) + o),
                                                       Clamp255(qBlue(in[x]) + o)))]];
            }
        }
        break;
    }
    case Dither::Diffusion: {
        // Floyd-Steinberg, serpentine, against the reduced colours (so locked
        // colours keep their stitches); errors in 1/16 steps.
        std::vector<std::array<int, 3>> centre(k);
        for (size_t c = 0; c < k; ++c)
            centre[c] = {int(std::lround(clusters[c].R)), int(std::lround(clusters[c].G)), int(std::lround(clusters[c].B))};
        // Error rows padded by one cell at each end (index x + 1), so error pushed past the edges
        // lands in padding and is dropped. Values are stored times 16.
        std::vector<int> cur(size_t(w + 2) * 3, 0), next(size_t(w + 2) * 3, 0);
        for (int y = 0; y < h; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            uint8_t* out = r.Stitches.scanLine(y);
            // next is cleared for the row below; after the swap, cur carries the errors for the
            // new row.
            std::fill(next.begin(), next.end(), 0);
            // Even rows run left to right and odd rows right to left; dir mirrors the 7/3/5/1
            // kernel.
            const bool ltr = (y & 1) == 0;
            const int dir = ltr ? 1 : -1;
            for (int i = 0; i < w; ++i) {
                const int x = ltr ? i : w - 1 - i;
                int* e = &cur[size_t(x + 1) * 3];
                const int v[3] = {Clamp255(qRed(in[x]) + e[0] / 16), Clamp255(qGreen(in[x]) + e[1] / 16),
                                  Clamp255(qBlue(in[x]) + e[2] / 16)};
                const uint8_t c = binColour[size_t(BinOf(v[0], v[1], v[2]))];
                out[x] = yarnOf[c];
                for (int ch = 0; ch < 3; ++ch) {
                    // The error is measured from the chosen colour's mean RGB; the four weights
                    // add up to 16.
                    const int err = v[ch] - centre[c][size_t(ch)];
                    cur[size_t(x + 1 + dir) * 3 + size_t(ch)] += err * 7;
                    next[size_t(x + 1 - dir) * 3 + size_t(ch)] += err * 3;
                    next[size_t(x + 1) * 3 + size_t(ch)] += err * 5;
                    next[size_t(x + 1 + dir) * 3 + size_t(ch)] += err;
                }
            }
            std::swap(cur, next);
        }
        break;
    }
    }

    // 6. Clean-up, counts and the row check.
    if (options.CleanUp)
        r.Cleaned = CleanIsolated(r.Stitches);
    for (int y = 0; y < h; ++y) {
        const uint8_t* line = r.Stitches.constScanLine(y);
        for (int x = 0; x < w; ++x)
            ++r.StitchesPerYarn[line[x]];
    }
    for (int64_t n : r.StitchesPerYarn)
        r.YarnsUsed += n > 0;
    // The largest shade Index among the yarns, as MachineYarns gives the last one.
    int index1F = 0;
    for (const Yarn& y : yarns)
        index1F = std::max(index1F, y.Index);
    r.RefusedRows = RowsRefused(r.Stitches, index1F);
    r.Ok = true;
    return r;
}

// Replaces each stitch whose four neighbours all differ from it and returns how many changed.
// Other formats and null images give 0.
int CleanIsolated(QImage& img)
{
    if (img.format() != QImage::Format_Indexed8 || img.isNull())
        return 0;
    // Decisions read from an unchanged copy, so one replacement cannot affect its neighbours in
    // the same pass.
    const QImage before = img.copy();
    const int w = img.width(), h = img.height();
    int changed = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* up = y > 0 ? before.constScanLine(y - 1) : nullptr;
        const uint8_t* row = before.constScanLine(y);
        const uint8_t* down = y + 1 < h ? before.constScanLine(y + 1) : nullptr;
        uint8_t* out = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const uint8_t v = row[x];
            uint8_t n[4];
            int count = 0;
            if (up)
                n[count++] = up[x];
            if (x > 0)
                n[count++] = row[x - 1];
            if (x + 1 < w)
                n[count++] = row[x + 1];
            if (down)
                n[count++] = down[x];
            // A 1x1 image has no neighbours and stays as it is.
            if (count == 0)
                continue;
            bool isolated = true;
            for (int i = 0; i < count; ++i)
                isolated = isolated && n[i] != v;
            if (!isolated)
                continue;
            int best = -1, bestCount = 0;
            for (int i = 0; i < count; ++i) {
                int same = 0;
                for (int j = 0; j < count; ++j)
                    same += n[j] == n[i];
                // Picks the most frequent neighbour value, and the smallest value on a tie. For
                // example, neighbours 5,7,7,2 give 7, and 5,7,2,9 give 2.
                if (same > bestCount || (same == bestCount && n[i] < best)) {
                    bestCount = same;
                    best = n[i];
                }
            }
            out[x] = uint8_t(best);
            ++changed;
        }
    }
    return changed;
}

// Lists the rows where two different shades from the same group of three (c / 3) appear 20 or
// fewer stitches apart. Each such row is listed once. Shades at or above index1F are ignored.
std::vector<int> RowsRefused(const QImage& img, int index1F)
{
    std::vector<int> rows;
    if (img.format() != QImage::Format_Indexed8 || img.isNull() || index1F <= 0)
        return rows;
    const int w = img.width();
    std::vector<int> last(size_t(index1F), std::numeric_limits<int>::min() / 2);
    for (int y = 0; y < img.height(); ++y) {
        // Reset for each row to a far-away position, half of int's minimum so x - last cannot
        // overflow.
        std::fill(last.begin(), last.end(), std::numeric_limits<int>::min() / 2);
        const uint8_t* line = img.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int c = line[x];
            if (c >= index1F)
                continue;
            const int first = c / 3 * 3;
            bool hit = false;
            for (int s = first; s < first + 3 && s < index1F; ++s)
                if (s != c && x - last[size_t(s)] <= 20)
                    hit = true;
            last[size_t(c)] = x;
            if (hit) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

}   // namespace automap
