/*
 * Handles colour configuration of the pattern canvas: which palette indices are present, the items
 * offered for them, the checks on a choice, and remapping. Items lists the feeder shades and
 * function entries, and CheckChange vets a choice against the machine's function threshold.
 * DuplicatePairs and RepeatedUseText report targets chosen twice, and ApplyMapping rewrites the
 * palette, stitch planes and canvas in one edit. Most functions do nothing, or return empty or
 * false, when canvasReady fails.
 */
#include "ColorConfig.h"

#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolView.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"
#include "untLayers.h"

#include <algorithm>

namespace ColorConfig {

namespace {
// Legal canvas values are 0 to 32, 64 and 128. The three function values 128, 64 and 32 are the
// ones Items labels Elastic, Overlap and Terry.
bool isLegal(int p) { return p <= 32 || p == 64 || p == 128; }
bool isFunction(int p) { return p == 128 || p == 64 || p == 32; }

const int kFactory[18][3] = {
    {255, 0, 0},   {255, 0, 255},   {255, 185, 170}, {0, 128, 0},    {0, 255, 0},   {166, 255, 166},
    {0, 0, 128},   {0, 0, 255},     {0, 255, 255},   {253, 164, 66}, {255, 255, 0}, {255, 255, 128},
    {102, 0, 102}, {155, 55, 255},  {189, 109, 220}, {76, 76, 76},   {128, 128, 64}, {185, 133, 111},
};

// The loops below index PatternWidth by PatternHeight pixels with no further bounds check, so the
// canvas must be 8-bit indexed and at least that large.
bool canvasReady(const PatternDocument& doc)
{
    return doc.HasCanvas() && doc.Canvas.format() == QImage::Format_Indexed8 && doc.Canvas.height() >= doc.PatternHeight
        && doc.Canvas.width() >= doc.PatternWidth;
}
}

bool ImageIllegal(const PatternDocument& doc)
{
    if (!canvasReady(doc))
        return false;
    for (int y = 0; y < doc.PatternHeight; ++y) {
        const uint8_t* line = doc.CanvasLine(y);
        for (int x = 0; x < doc.PatternWidth; ++x)
            if (!isLegal(line[x]))
                return true;
    }
    return false;
}

bool ComputeRawColourMode(const PatternDocument& doc)
{
    // Raw mode applies when the file name contains "BMP" in any case, anywhere in the name, or
    // when the canvas holds an illegal value.
    return doc.CurrentFileName.toUpper().contains(QStringLiteral("BMP")) || ImageIllegal(doc);
}

// Collects distinct indices in ascending order over every canvas row, limited to patternWidth
// columns. Raw mode skips the three function values; otherwise 24 to 31 are skipped. found gets
// the count before the list is cut to MaxRows, so callers can tell how many were dropped.
std::vector<int> UsedColourList(const QImage& canvas, int patternWidth, bool raw, int* found)
{
    std::vector<int> out;
    if (found)
        *found = 0;
    if (canvas.isNull() || canvas.format() != QImage::Format_Indexed8)
        return out;
    std::array<bool, 256> seen{};
    const int w = std::min(patternWidth, canvas.width());
    for (int y = 0; y < canvas.height(); ++y) {
        const uint8_t* line = canvas.constScanLine(y);
        for (int x = 0; x < w; ++x)
            seen[line[x]] = true;
    }
    for (int v = 0; v < 256; ++v) {
        if (!seen[size_t(v)])
            continue;
        if (raw ? isFunction(v) : (v >= 24 && v <= 31))
            continue;
        out.push_back(v);
    }
    if (found)
        *found = int(out.size());
    if (out.size() > size_t(MaxRows))
        out.resize(size_t(MaxRows));
    return out;
}

std::vector<Item> Items(const PatternDocument& doc, bool raw)
{
    const bool en = doc.EnglishInterface;
    std::vector<Item> items;
    // Shades are named by groups of three, so index 4 gives "2C-2" and index 0 gives "1C-1".
    for (int i = 0; i < doc.FeederColorCount; ++i)
        items.push_back({QStringLiteral("%1C-%2").arg(i / 3 + 1).arg(i % 3 + 1), i});
    items.push_back({QStringLiteral("1F"), doc.Index1F});
    items.push_back({en ? QStringLiteral("Tuck") : QStringLiteral("集圈"), doc.IndexTuck});
    items.push_back({QStringLiteral("R1"), doc.IndexR1});
    if (!raw) {
        items.push_back({en ? QStringLiteral("Elastic") : QStringLiteral("橡筋"), 128});
        items.push_back({en ? QStringLiteral("Overlap") : QStringLiteral("重色"), 64});
        items.push_back({en ? QStringLiteral("Terry") : QStringLiteral("拉毛"), 32});
    }
    return items;
}

int FunctionThreshold(int machineType)
{
    // Machine type 6 puts the threshold at 18; every other type uses 21.
    return machineType == 6 ? 18 : 21;
}

int ItemOfIndex(const std::vector<Item>& items, int index)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Index == index)
            return int(i);
    return -1;
}

int IndexOfItem(const std::vector<Item>& items, int item, int index1F)
{
    if (item < 0 || item >= int(items.size()))
        return index1F;
    return items[size_t(item)].Index;
}

// Warns when a choice crosses threshold t between yarn colours and functions; newItem (a position
// in items) and sourceIndex (a palette index) are both compared with t. With t 21, source 5 and
// new item 22 give SelectYarnColor, and the item falls back to the row's own entry.
ChangeResult CheckChange(const std::vector<Item>& items, int sourceIndex, int newItem, int machineType, bool english)
{
    ChangeResult r;
    r.item = newItem;
    const int t = FunctionThreshold(machineType);
    if (newItem < 0)
        return r;
    QString warning;
    if (sourceIndex < t && newItem >= t)
        warning = PaintText(PaintMsg::SelectYarnColor, english);
    else if (sourceIndex >= t && newItem < t)
        warning = PaintText(PaintMsg::SelectFunction, english);
    if (warning.isEmpty())
        return r;
    r.warning = warning;
    // Back to the row's own item where it has one; a function row without
    // one becomes empty (OK then leaves its function bits alone).
    r.item = sourceIndex < t + 3 ? ItemOfIndex(items, sourceIndex) : -1;
    if (sourceIndex >= t && r.item >= 0 && r.item < t)
        r.item = -1;
    return r;
}

// Each pair i < j with equal targets is reported, except pairs targeting 1F. Three equal targets
// give three pairs.
std::vector<std::pair<int, int>> DuplicatePairs(const std::vector<int>& targets, int index1F)
{
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j)
            if (targets[i] == targets[j] && targets[i] != index1F)
                out.emplace_back(int(i), int(j));
    return out;
}

QString RepeatedUseText(const PatternDocument& doc, int target)
{
    // Masking keeps the IndexNames lookup within 256 entries for any int.
    return doc.IndexNames[size_t(target & 255)] + PaintText(PaintMsg::RepeatedUse, doc.EnglishInterface);
}

bool ApplyMapping(PaintContext& ctx, const Mapping& m, bool undoStep, TLayerControl* layers)
{
    PatternDocument& doc = ctx.Document();
    const size_t n = std::min(m.Sources.size(), m.Targets.size());
    // Returns false with nothing changed when the canvas or the stitch planes do not cover
    // PatternHeight.
    if (!canvasReady(doc) || doc.StitchPlane.size() < size_t(doc.PatternHeight))
        return false;
    // Palette, planes and canvas all change: one step (unless the document
    // is being built from a picture, which is no step of its own).
    auto change = [&](PatternDocument&) {
        // The shades keep their look on their new feeder.
        std::array<QRgb, 256> before{};
        for (int i = 0; i < 256; ++i)
            before[size_t(i)] = doc.Palette.GetRgb(i);
        doc.Palette.BeginUpdate();
        for (size_t i = 0; i < n; ++i) {
            const int s = m.Sources[i], t = m.Targets[i];
            // Targets that are negative, above 31, equal to 1F or unchanged keep their palette
            // colour. Only targets up to IndexR1 also update the feeder colour.
            if (t == s || t > 31 || t == doc.Index1F || t < 0)
                continue;
            doc.Palette.SetRgb(t, before[size_t(s & 255)]);
            if (t <= doc.IndexR1)
                doc.SetFeederColor(t, before[size_t(s & 255)]);
        }
        doc.Palette.EndUpdate();

        // Function re-mapping (elastic to terry ...) and colour re-mapping.
        std::array<int, 256> funcTarget{};
        std::array<int, 256> colourTarget;
        colourTarget.fill(-1);
        for (size_t i = 0; i < n; ++i) {
            const int s = m.Sources[i] & 255, t = m.Targets[i];
            if (t == s)
                continue;
            if (m.ImageWasLegal && isFunction(s)) {
                if (isFunction(t))
                    funcTarget[size_t(s)] = t;
                continue;
            }
            if (colourTarget[size_t(s)] < 0)
                colourTarget[size_t(s)] = t;
        }

        // When the image was illegal but colours sit on the canvas, the colour comes from the
        // canvas pixel; otherwise it comes from the plane's low five bits.
        const bool fromCanvas = !m.ImageWasLegal && m.ColoursOnCanvas;
        struct Leftover {
            int x, y;
            uint8_t p;
        };
        std::vector<Leftover> leftovers;
        for (int y = 0; y < doc.PatternHeight; ++y) {
            PlaneRow& row = doc.StitchPlane[size_t(y)];
            const uint8_t* line = doc.CanvasLine(y);
            const int w = std::min(doc.PatternWidth, int(row.size()));
            for (int x = 0; x < w; ++x) {
                const uint8_t a = row[size_t(x)];
                int c = fromCanvas ? line[x] : (a & 31);
                // Each function bit stays or becomes its target function; a stitch
                // that ends up with one function twice keeps it once.
                int functions = 0;
                // Stitch 128|5, with elastic mapped to terry and 5 mapped to 64, ends with
                // functions 32|64 and colour 1F.
                for (int bit : {128, 64, 32})
                    if (a & bit)
                        functions |= funcTarget[size_t(bit)] ? funcTarget[size_t(bit)] : bit;
                const int t = colourTarget[size_t(c)];
                if (t >= 0)
                    c = t;
                if (isFunction(c)) {
                    // A colour given a function: the stitch knits 1F with it.
                    functions |= c;
                    c = doc.Index1F;
                } else if (c > 31) {
                    // Not offered (more than 24 colours): stays as drawn, still illegal.
                    leftovers.push_back({x, y, uint8_t(c)});
                    // The plane keeps its old low five bits. The illegal pixel goes back onto the
                    // canvas after rendering.
                    c = a & 31;
                }
                row[size_t(x)] = uint8_t(functions | c);
            }
        }

        // Rendering rebuilds the canvas from the planes. Leftovers are written back only while the
        // colour layer is edited, and any leftover clears legality.
        if (layers)
            layers->RenderSingle();
        else
            doc.RenderLayer();
        if (doc.EditLayer == LayerColors)
            for (const Leftover& l : leftovers)
                doc.CanvasLine(l.y)[l.x] = l.p;
        doc.SetLegalityPassed(leftovers.empty());
        return true;
    };
    // With undoStep the whole change is one undo step through ctx.Edit. Otherwise the document is
    // only marked modified and changed directly. The result is true only when at least one pair
    // was given.
    if (undoStep) {
        ctx.Edit(QStringLiteral("Colour configuration"), QRect(), change);
    } else {
        doc.MarkModified();
        change(doc);
    }
    if (ctx.View())
        ctx.View()->SetNeedRender(true);
    return n > 0;
}

std::array<bool, 256> PresentIndices(const PatternDocument& doc)
{
    std::array<bool, 256> seen{};
    if (!canvasReady(doc))
        return seen;
    for (int y = 0; y < doc.PatternHeight; ++y) {
        const uint8_t* line = doc.CanvasLine(y);
        for (int x = 0; x < doc.PatternWidth; ++x)
            seen[line[x]] = true;
    }
    return seen;
}

void ShowColourUsage(PatternDocument& doc)
{
    if (!canvasReady(doc))
        return;
    const auto seen = PresentIndices(doc);
    doc.Palette.BeginUpdate();
    // Indices 0 to 17 that are absent from the pattern turn grey (192,192,192) in both the palette
    // and the feeder colours.
    for (int k = 0; k <= 17; ++k)
        if (!seen[size_t(k)]) {
            doc.Palette.SetRgb(k, 192, 192, 192);
            doc.SetFeederColor(k, qRgb(192, 192, 192));
        }
    doc.Palette.EndUpdate();
}

QRgb FactoryShade(int index)
{
    const auto& c = kFactory[std::clamp(index, 0, 17)];
    return qRgb(c[0], c[1], c[2]);
}

void ResetFeederColours(PatternDocument& doc)
{
    // Machine type 6 resets 15 shades and other types reset 18. FactoryShade clamps its index to
    // 0..17, so out-of-range values get the first or last entry.
    const int count = doc.MachineType == 6 ? 15 : 18;
    doc.Palette.BeginUpdate();
    for (int k = 0; k < count; ++k) {
        doc.Palette.SetRgb(k, FactoryShade(k));
        doc.SetFeederColor(k, FactoryShade(k));
    }
    doc.Palette.EndUpdate();
}

std::vector<int> ExchangeCandidates(const PatternDocument& doc)
{
    std::vector<int> out;
    const auto seen = PresentIndices(doc);
    // Candidates are the present indices from 0 up to and including Index1F, in ascending order.
    for (int v = 0; v <= doc.Index1F; ++v)
        if (seen[size_t(v)])
            out.push_back(v);
    return out;
}

bool ExchangeColours(PaintContext& ctx, int first, int second)
{
    PatternDocument& doc = ctx.Document();
    // Indices outside 0..255, equal indices or an unready canvas are refused. Each pixel is tested
    // once, so a and b trade places rather than both ending as b, all as one undo step over the
    // pattern rectangle.
    if (first < 0 || second < 0 || first > 255 || second > 255 || first == second || !canvasReady(doc))
        return false;
    const uint8_t a = uint8_t(first), b = uint8_t(second);
    ctx.Edit(QStringLiteral("Exchange colours"), QRect(0, 0, doc.PatternWidth, doc.PatternHeight), [&](PatternDocument& d) {
        for (int y = 0; y < d.PatternHeight; ++y) {
            uint8_t* line = d.CanvasLine(y);
            for (int x = 0; x < d.PatternWidth; ++x) {
                if (line[x] == a)
                    line[x] = b;
                else if (line[x] == b)
                    line[x] = a;
            }
        }
        return true;
    });
    return true;
}

}
