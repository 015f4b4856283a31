#pragma once
// Choosing the edited knitting layer and showing it: single-layer and
// all-layers rendering, and the state of the four layer check boxes
// ("添纱", "橡筋", "重色", "拉毛") that goes with each view.
#include <array>

class PaintContext;
class PatternDocument;

// Check boxes in the order plating, elastic, overlap, terry.
enum LayerBox { BoxPlating = 0, BoxElastic = 1, BoxOverlap = 2, BoxTerry = 3 };

struct LayerBoxes {
    std::array<bool, 4> checked{true, false, false, false};
    std::array<bool, 4> enabled{false, true, true, true};
    bool all = false;   // "全部": render every layer overlaid
};

// The check box that belongs to a layer (-1 for heel and main shuttle).
int LayerBoxOf(int layer);
// The edit layer a layer button or palette button Tag selects:
// 23 heel, 32 terry, 33..39 main shuttle, 64 overlap, 128 elastic, else colours.
int LayerForTag(int tag);

class TLayerControl {
public:
    explicit TLayerControl(PaintContext& ctx) : m_ctx(ctx) {}

    LayerBoxes& Boxes() { return m_boxes; }
    const LayerBoxes& Boxes() const { return m_boxes; }

    // The canvas no longer shows ShownLayer's data (colour configuration and
    // similar rewrote the planes): the next layer choice renders without
    // composing first.
    void MarkFresh() { m_fresh = true; }
    bool Fresh() const { return m_fresh; }

    // A layer button or palette button with this Tag was pressed: finishes the
    // active tool, makes the Tag the drawing colour and the layer EditLayer,
    // creates ShuttlePlane on first use, and when the layer differs from the
    // one shown composes the old one and renders the new one (single layer, or
    // all layers while "全部" is ticked) with its control columns.
    // fromPaletteButton: a new ShuttlePlane starts at 0 instead of 1.
    // Returns false (and does nothing) without an open document.
    bool ChooseLayer(int tag, bool fromPaletteButton = false);

    // The boxes follow the layer the canvas shows without rendering: its own
    // box checked and disabled, a box that was disabled for another layer
    // enabled again (checked only while "全部" is ticked).
    void FollowShownLayer();

    // Renders EditLayer alone / overlaid and sets the boxes and display flags.
    void RenderSingle();
    void RenderAll();
    // Re-renders EditLayer the way the "全部" box asks for.
    void RenderCurrent();

    // "全部" ticked or unticked: ticking checks all four boxes and sets the
    // flags; unticking clears the enabled boxes.
    void SetAll(bool on);
    // A single box ticked or unticked: only its display flag follows.
    void SetBox(int box, bool on);

    // "刷新": layers 0..3 are drawn again from the planes, the edit layer's own
    // marks always, every other layer only while its box is ticked (nothing
    // while the edit layer's own box is unticked); heel and main shuttle stay.
    // The caller composes the shown layer first.
    void RefreshOverlay();

private:
    void syncFlags();

    PaintContext& m_ctx;
    LayerBoxes m_boxes;
    bool m_fresh = false;
};
