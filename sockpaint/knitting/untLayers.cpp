/*
 * Chooses the knitting layer being edited and keeps the canvas and the four layer check boxes in
 * step with it. ChooseLayer maps a button Tag to a layer, composes the previously shown layer
 * back, and renders the new one through RenderSingle or RenderAll. Every path that changes the
 * boxes ends in syncFlags, which hands their checked states to the document as display flags.
 * RefreshOverlay redraws the canvas from StitchPlane through a 256-entry lookup table.
 */
#include "untLayers.h"

#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolView.h"
#include "sockpaint/canvas/tools/untToolClass.h"
#include "sockpaint/document/PatternDocument.h"

#include <algorithm>

int LayerBoxOf(int layer)
{
    switch (layer) {
    case LayerColors: return BoxPlating;
    case LayerElastic: return BoxElastic;
    case LayerOverlap: return BoxOverlap;
    case LayerTerry: return BoxTerry;
    default: return -1;
    }
}

int LayerForTag(int tag)
{
    if (tag == PaletteIndex::Heel)
        return LayerHeel;
    if (tag == PaletteIndex::Terry)
        return LayerTerry;
    // Seven consecutive tags, MainShuttleFirst through MainShuttleFirst + 6, select the main
    // shuttle layer.
    if (tag >= PaletteIndex::MainShuttleFirst && tag <= PaletteIndex::MainShuttleFirst + 6)
        return LayerMainShuttle;
    if (tag == PaletteIndex::Overlap)
        return LayerOverlap;
    if (tag == PaletteIndex::Elastic)
        return LayerElastic;
    return LayerColors;
}

bool TLayerControl::ChooseLayer(int tag, bool fromPaletteButton)
{
    PatternDocument& doc = m_ctx.Document();
    if (!doc.DocumentOpen || !doc.HasCanvas())
        return false;
    // The active tool commits before the drawing colour and layer change under it.
    if (TAbstractTool* tool = m_ctx.Tools().CurrentTool())
        tool->Commit();
    m_ctx.SetDrawingColor(tag);
    doc.SetEditLayer(LayerForTag(tag));
    // Heel and the layers after it need the shuttle plane.
    if (doc.EditLayer >= LayerHeel)
        doc.EnsureShuttlePlane(fromPaletteButton ? 0 : 1);

    if (doc.EditLayer != doc.ShownLayer || m_fresh) {
        // A fresh canvas has already lost the shown layer's data, so composing it back is skipped.
        if (!m_fresh)
            doc.ComposeLayer();
        doc.SetShownLayer(doc.EditLayer);
        if (m_boxes.all)
            RenderAll();
        else
            RenderSingle();
        doc.ShowControlColumns();
        if (m_ctx.View())
            m_ctx.View()->SetNeedRender(true);
    }
    m_fresh = false;
    // An undo may have brought back another edit layer than the boxes were set for.
    FollowShownLayer();
    return true;
}

void TLayerControl::FollowShownLayer()
{
    const int own = LayerBoxOf(m_ctx.Document().ShownLayer);
    for (int b = 0; b < 4; ++b) {
        if (b == own) {
            m_boxes.checked[size_t(b)] = true;
            m_boxes.enabled[size_t(b)] = false;
        } else if (!m_boxes.enabled[size_t(b)]) {
            m_boxes.enabled[size_t(b)] = true;
            m_boxes.checked[size_t(b)] = m_boxes.all;
        }
    }
    syncFlags();
}

void TLayerControl::RenderSingle()
{
    PatternDocument& doc = m_ctx.Document();
    doc.RenderLayer();
    const int own = LayerBoxOf(doc.EditLayer);
    for (int b = 0; b < 4; ++b) {
        // Only the edit layer's own box is checked, and it cannot be unticked. For heel or main
        // shuttle, all four boxes end unchecked and enabled.
        m_boxes.checked[size_t(b)] = (b == own);
        m_boxes.enabled[size_t(b)] = (b != own);
    }
    syncFlags();
}

void TLayerControl::RenderAll()
{
    PatternDocument& doc = m_ctx.Document();
    // Heel and main shuttle have no overlaid view, so they fall back to single rendering.
    if (doc.EditLayer >= LayerHeel) {
        RenderSingle();
        return;
    }
    doc.RenderAllLayers();
    const int own = LayerBoxOf(doc.EditLayer);
    for (int b = 0; b < 4; ++b) {
        m_boxes.enabled[size_t(b)] = (b != own);
        m_boxes.checked[size_t(b)] = true;
    }
    syncFlags();
}

void TLayerControl::RenderCurrent()
{
    if (m_boxes.all)
        RenderAll();
    else
        RenderSingle();
}

void TLayerControl::SetAll(bool on)
{
    m_boxes.all = on;
    for (int b = 0; b < 4; ++b) {
        if (on)
            m_boxes.checked[size_t(b)] = true;
        else if (m_boxes.enabled[size_t(b)])
            m_boxes.checked[size_t(b)] = false;
    }
    syncFlags();
}

void TLayerControl::SetBox(int box, bool on)
{
    if (box < 0 || box > 3)
        return;
    m_boxes.checked[size_t(box)] = on;
    // Nothing is re-rendered here; the canvas changes on the next render or refresh.
    syncFlags();
}

void TLayerControl::syncFlags()
{
    PatternDocument& doc = m_ctx.Document();
    doc.SetLayerVisibility(m_boxes.checked[BoxPlating], m_boxes.checked[BoxElastic], m_boxes.checked[BoxOverlap],
                           m_boxes.checked[BoxTerry]);
}

void TLayerControl::RefreshOverlay()
{
    PatternDocument& doc = m_ctx.Document();
    const int layer = doc.EditLayer;
    if (layer >= LayerHeel || !doc.HasCanvas() || doc.Canvas.width() < doc.PatternWidth
        || doc.Canvas.height() < doc.PatternHeight || doc.StitchPlane.size() < size_t(doc.PatternHeight))
        return;
    const auto& c = m_boxes.checked;
    // With the edit layer's own box unticked, nothing is redrawn.
    if (layer != LayerColors && !c[size_t(LayerBoxOf(layer))])
        return;
    const int f = doc.Index1F;
    // One table entry per stored byte: the first shown entry of the overlay order.
    std::array<uint8_t, 256> table{};
    for (int a = 0; a < 256; ++a) {
        // The low five bits are the colour index; bits 128, 64 and 32 mark elastic, overlap and
        // terry. The colour applies only when it is not Index1F.
        const int d = a & 31;
        const bool el = a & 128, ov = a & 64, te = a & 32;
        struct Entry { bool applies; int value; };
        const Entry colour{d != f && (layer == LayerColors || c[BoxPlating]), d};
        const Entry elastic{el && (layer == LayerElastic || c[BoxElastic]), 128};
        const Entry overlap{ov && (layer == LayerOverlap || c[BoxOverlap]), 64};
        const Entry terry{te && (layer == LayerTerry || c[BoxTerry]), 32};
        // The edit layer's own entry is tried first, and the first that applies wins; if none
        // applies, the byte shows as Index1F. For example, byte 133 (elastic plus colour 5, with
        // the plating box checked) shows 5 on the colour layer and 128 on the elastic layer.
        std::array<Entry, 4> order{colour, elastic, overlap, terry};
        if (layer == LayerElastic)
            order = {elastic, colour, overlap, terry};
        else if (layer == LayerOverlap)
            order = {overlap, colour, elastic, terry};
        else if (layer == LayerTerry)
            order = {terry, colour, elastic, overlap};
        int p = f;
        for (const Entry& e : order)
            if (e.applies) {
                p = e.value;
                break;
            }
        table[size_t(a)] = uint8_t(p);
    }
    for (int y = 0; y < doc.PatternHeight; ++y) {
        const uint8_t* src = doc.StitchPlane[size_t(y)].data();
        uint8_t* dst = doc.CanvasLine(y);
        // A row shorter than PatternWidth is copied only as far as it goes.
        const int w = std::min(doc.PatternWidth, int(doc.StitchPlane[size_t(y)].size()));
        for (int x = 0; x < w; ++x)
            dst[x] = table[src[x]];
    }
    doc.SetShownLayer(layer);
}
