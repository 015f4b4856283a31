#include "untLayers.h"

#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolView.h"
#include "sockpaint/canvas/tools/untToolClass.h"
#include "sockpaint/document/PatternDocument.h"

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
    if (TAbstractTool* tool = m_ctx.Tools().CurrentTool())
        tool->Commit();
    m_ctx.SetDrawingColor(tag);
    doc.SetEditLayer(LayerForTag(tag));
    if (doc.EditLayer >= LayerHeel)
        doc.EnsureShuttlePlane(fromPaletteButton ? 0 : 1);

    if (doc.EditLayer != doc.ShownLayer || m_fresh) {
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
    return true;
}

void TLayerControl::RenderSingle()
{
    PatternDocument& doc = m_ctx.Document();
    doc.RenderLayer();
    const int own = LayerBoxOf(doc.EditLayer);
    for (int b = 0; b < 4; ++b) {
        m_boxes.checked[size_t(b)] = (b == own);
        m_boxes.enabled[size_t(b)] = (b != own);
    }
    syncFlags();
}

void TLayerControl::RenderAll()
{
    PatternDocument& doc = m_ctx.Document();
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
    syncFlags();
}

void TLayerControl::syncFlags()
{
    PatternDocument& doc = m_ctx.Document();
    doc.SetLayerVisibility(m_boxes.checked[BoxPlating], m_boxes.checked[BoxElastic], m_boxes.checked[BoxOverlap],
                           m_boxes.checked[BoxTerry]);
}
