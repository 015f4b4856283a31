#pragma once
// Colour configuration without widgets: which colours the stitches use, what
// each may become (the drop-down items), the rule that keeps yarn colours and
// knitting functions apart, the duplicate question, and applying the mapping
// to the planes as one undo step. Also the colour usage display, the factory
// feeder shades and the exchange of two colours. The dialogs only show these.
#include <QImage>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class PaintContext;
class PatternDocument;
class TLayerControl;

namespace ColorConfig {

constexpr int MaxRows = 24;

// One drop-down item: its text and the palette index it stands for.
struct Item {
    QString Text;
    int Index = 0;
};

// What the configuration dialog shows.
struct Request {
    std::vector<int> Sources;   // UsedColourList
    std::vector<Item> Items;    // the drop-down items
    bool Raw = false;
    bool CancelAllowed = true;  // false while the image is illegal
    bool ReadOnly = false;      // "颜色显示"
    int Found = 0;              // colours found before the cut at 24
};

// The stitch columns hold an index outside 0..32, 64, 128.
bool ImageIllegal(const PatternDocument& doc);
// The upper-cased file name contains "BMP" or the image is illegal.
bool ComputeRawColourMode(const PatternDocument& doc);

// The distinct indices of columns 0 .. patternWidth-1 of an 8-bit canvas,
// ascending; raw mode skips 128, 64, 32, otherwise the blend colours 24..31
// are skipped. At most 24 (the lowest); `found` gets the count before that cut.
std::vector<int> UsedColourList(const QImage& canvas, int patternWidth, bool raw, int* found = nullptr);

// The items of a row: the feeder shades of the machine, 1F, Tuck, R1 and,
// unless raw, Elastic, Overlap, Terry.
std::vector<Item> Items(const PatternDocument& doc, bool raw);
// The first function item (21 on 7F, 18 on 6F).
int FunctionThreshold(int machineType);
// The item that stands for a palette index, -1 when there is none.
int ItemOfIndex(const std::vector<Item>& items, int index);
// The palette index of an item; no selection (-1) is "1F".
int IndexOfItem(const std::vector<Item>& items, int item, int index1F);

// The change rule: a row's selection moved to `newItem`. Allowed: `warning`
// empty and `item` == newItem. Refused: the warning text to show and the
// item the row returns to (-1 = no selection).
struct ChangeResult {
    QString warning;
    int item = -1;
};
ChangeResult CheckChange(const std::vector<Item>& items, int sourceIndex, int newItem, int machineType, bool english);

// Pairs i < j with equal targets other than "1F", in the order they are asked.
std::vector<std::pair<int, int>> DuplicatePairs(const std::vector<int>& targets, int index1F);
// The question for a repeated target.
QString RepeatedUseText(const PatternDocument& doc, int target);

// What the dialog leaves for its caller.
struct Mapping {
    std::vector<int> Sources;   // UsedColourList
    std::vector<int> Targets;   // ColourTargets
    bool ImageWasLegal = true;  // the check before the dialog passed
    // The canvas shows the colour layer, so an illegal image's colours are
    // read from it (another layer's canvas holds markers, not colours).
    bool ColoursOnCanvas = true;
};

// Applies a confirmed mapping: one undo step (unless `undoStep` is false, for
// a document still being built), the shades keep their look on their new
// feeder, every stitch rebuilt, the edit layer rendered alone. A stitch whose
// colour has no row (beyond the 24 offered) keeps its index on the canvas and
// the image stays illegal. Returns true when anything was offered to change.
// `layers`: renders through the layer control (its boxes follow); null = the document alone.
bool ApplyMapping(PaintContext& ctx, const Mapping& m, bool undoStep = true, TLayerControl* layers = nullptr);

// Indices present in columns 0 .. PatternWidth-1 of the canvas.
std::array<bool, 256> PresentIndices(const PatternDocument& doc);
// "颜色使用": unused indices 0..17 turn silver (palette and FeederColors).
void ShowColourUsage(PatternDocument& doc);
// "重置配色": the factory shades for the machine's feeders (palette and FeederColors).
void ResetFeederColours(PatternDocument& doc);
QRgb FactoryShade(int index);

// "互换": the feeder shades and 1F on the canvas, ascending.
std::vector<int> ExchangeCandidates(const PatternDocument& doc);
// Swaps two indices in the stitch columns of the canvas as one undo step.
// Nothing happens when either is missing (-1) or both are the same.
bool ExchangeColours(PaintContext& ctx, int first, int second);

}
