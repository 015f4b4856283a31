/*
 * Implements the knitting set-up commands on the shell's document and tool context, asking every
 * question through KnitDialogs and reporting to the window through signals. Two pieces of state
 * span several commands. m_raw is the raw colour mode found by the last colour configuration and
 * reused by the read-only display. m_previewKept holds the stitch-plane rows while a preview has
 * their halves swapped. Several commands end any preview and commit the current tool before
 * acting, so they see the real pattern. Document changes go through the context's Edit, and the
 * constructor hooks the shell so saving, prompts and rebuilds end or drop the preview.
 */
#include "KnitCommands.h"

#include "ShellCommands.h"

#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/tools/ToolView.h"
#include "sockpaint/canvas/tools/untToolClass.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/SaveChecks.h"
#include "sockpaint/knitting/untLayers.h"

KnitCommands::KnitCommands(PaintShell& shell, KnitDialogs& dialogs) : m_shell(shell), m_dialogs(dialogs)
{
    // A refused save or an illegal picture import opens the configuration.
    m_shell.Ask().ColorConfigurationHook = [this] {
        OpenColorConfiguration(m_shell.Document().BuildingFromPicture);
    };
    // Saving and the other whole-document commands see the pattern as it is.
    m_shell.BeforeDocumentCommand = [this] { EndPreview(); };
    // A rebuilt document has no preview to put back and no layer view.
    connect(&m_shell.Document(), &PatternDocument::aboutToRebuild, this, [this] {
        // The kept rows are dropped, not written back, because they belong to the pattern being
        // replaced. The tool-switch lock is released with them.
        if (m_preview) {
            m_preview = false;
            m_previewKept.clear();
            m_shell.Context().ToolSwitchLocked = false;
            emit previewChanged(false);
        }
    });
}

bool KnitCommands::requireDocument()
{
    return m_shell.Context().RequireDocument();
}

void KnitCommands::finishTool()
{
    // Commits the pending shape of the current tool; does nothing when no tool is current.
    if (TAbstractTool* tool = m_shell.Context().Tools().CurrentTool())
        tool->Commit();
}

void KnitCommands::settingEdit(const QString& name, const std::function<void(PatternDocument&)>& change)
{
    PatternDocument& doc = m_shell.Document();
    // Without an open document (for example, blend colours set before any pattern exists), the
    // change is applied directly with no undo step.
    if (doc.DocumentOpen && doc.HasCanvas())
        m_shell.Context().Edit(name, QRect(), [&](PatternDocument& d) {
            change(d);
            return true;
        });
    else
        change(doc);
}

// ------------------------------------------------------------ colour configuration

bool KnitCommands::TBColorcountExecute()
{
    if (!requireDocument())
        return false;
    return OpenColorConfiguration(false);
}

bool KnitCommands::OpenColorConfiguration(bool building)
{
    PaintContext& ctx = m_shell.Context();
    PatternDocument& doc = m_shell.Document();
    if (!doc.HasCanvas())
        return false;
    // Any preview is ended first, so the configuration reads the real pattern and not the swapped
    // halves.
    EndPreview();
    bool legal = false;
    // While building, only the picture's legality is tested. Otherwise, the tool is committed and
    // a legal image is composed and rendered before its colours are listed.
    if (building) {
        legal = !ColorConfig::ImageIllegal(doc);
    } else {
        finishTool();
        legal = CheckLegalColors(doc);
        if (legal) {
            doc.ComposeLayer();
            m_shell.Layers().RenderSingle();
        }
    }
    // Stored so that ColorDisplayExecute later lists the colours in the same mode.
    m_raw = ColorConfig::ComputeRawColourMode(doc);

    KnitDialogs::ColorsSettingRequest req;
    req.Sources = ColorConfig::UsedColourList(doc.Canvas, doc.PatternWidth, m_raw, &req.Found);
    req.Items = ColorConfig::Items(doc, m_raw);
    req.Raw = m_raw;
    // Cancel is offered only when the image is already legal.
    req.CancelAllowed = legal;
    if (req.Sources.empty()) {
        m_shell.Ask().message(PaintText(PaintMsg::CaptionInformation, m_shell.English()),
                              PaintText(PaintMsg::NoUsedColors, m_shell.English()));
        return false;
    }
    const auto targets = m_dialogs.askColorsSetting(req);
    bool applied = false;
    // A target list of the wrong length is treated like Cancel, because targets pair with sources
    // by position: 4 sources need exactly 4 targets.
    if (targets && targets->size() == req.Sources.size()) {
        ColorConfig::Mapping m;
        m.Sources = req.Sources;
        m.Targets = *targets;
        m.ImageWasLegal = legal;
        m.ColoursOnCanvas = building || doc.ShownLayer == LayerColors;
        // Outside building, the mapping is applied as an undo step and the layers are passed in.
        // While building, neither happens.
        applied = ColorConfig::ApplyMapping(ctx, m, !building, building ? nullptr : &m_shell.Layers());
    }
    // A building caller gets only the result; the redrawing below serves a live editor.
    if (building)
        return applied;
    // An illegal picture was never composed: only a legal one is drawn again.
    if (!applied && legal)
        m_shell.Layers().RenderSingle();
    m_shell.Layers().MarkFresh();
    ColorConfig::ShowColourUsage(doc);
    if (ctx.View())
        ctx.View()->SetNeedRender(true);
    emit layersChanged();
    return applied;
}

// Reuses m_raw from the last configuration instead of recomputing it. The dialog is read-only and
// its answer is ignored.
bool KnitCommands::ColorDisplayExecute()
{
    if (!requireDocument())
        return false;
    const PatternDocument& doc = m_shell.Document();
    KnitDialogs::ColorsSettingRequest req;
    req.Sources = ColorConfig::UsedColourList(doc.Canvas, doc.PatternWidth, m_raw, &req.Found);
    req.Items = ColorConfig::Items(doc, m_raw);
    req.Raw = m_raw;
    req.ReadOnly = true;
    m_dialogs.askColorsSetting(req);
    return true;
}

bool KnitCommands::SaveFeederColoursExecute()
{
    ProfileFile& config = m_shell.Config();
    m_shell.Document().SaveFeederColors(config);
    // A configuration with no path of its own is written to the shell's config.ini path; otherwise
    // it is saved where it was loaded from.
    const bool ok = config.path().isEmpty() ? config.saveAs(m_shell.ConfigPath()) : config.save();
    if (!ok)
        m_shell.Ask().message(PaintText(PaintMsg::CaptionError, m_shell.English()), config.errorString(),
                              Prompts::Icon::Error);
    return ok;
}

void KnitCommands::ResetFeederColoursExecute()
{
    ColorConfig::ResetFeederColours(m_shell.Document());
    if (m_shell.Context().View())
        m_shell.Context().View()->SetNeedRender(true);
}

bool KnitCommands::ColourUsageExecute()
{
    if (!requireDocument())
        return false;
    ColorConfig::ShowColourUsage(m_shell.Document());
    if (m_shell.Context().View())
        m_shell.Context().View()->SetNeedRender(true);
    return true;
}

bool KnitCommands::ExchangeExecute()
{
    PaintContext& ctx = m_shell.Context();
    PatternDocument& doc = m_shell.Document();
    if (!doc.DocumentOpen || !doc.HasCanvas())
        return false;
    EndPreview();
    // The move tool is selected before asking and again after the exchange, so no drawing tool is
    // active around it.
    RunToolCommand(ctx, ToolCommand::TBMove);
    const std::vector<int> candidates = ColorConfig::ExchangeCandidates(doc);
    const auto pair = m_dialogs.askColorExchange(candidates);
    if (!pair)
        return false;
    const bool done = ColorConfig::ExchangeColours(ctx, pair->first, pair->second);
    RunToolCommand(ctx, ToolCommand::TBMove);
    // The status text is emitted whether or not the exchange succeeded.
    emit statusText(PaintText(PaintMsg::ColorExchangeStatus, m_shell.English()));
    return done;
}

std::optional<int> KnitCommands::ChangeColorIndexExecute()
{
    const auto v = m_dialogs.askColorIndex();
    // Cancel and any value outside 0..255 both return nullopt and leave the drawing colour
    // unchanged.
    if (!v || *v < 0 || *v > 255)
        return std::nullopt;
    m_shell.Context().SetDrawingColor(*v);
    return v;
}

// ------------------------------------------------------------ knitting layers

bool KnitCommands::RefreshExecute()
{
    if (!requireDocument())
        return false;
    PaintContext& ctx = m_shell.Context();
    PatternDocument& doc = m_shell.Document();
    // With the layer view on, Refresh only turns the view off; otherwise it composes the layers.
    // The overlay is refreshed either way.
    if (m_layerView) {
        RunToolCommand(ctx, ToolCommand::TBMove);
        m_layerView = false;
        ctx.ShowLayerMarks = false;
        emit layerViewChanged(false);
    } else {
        doc.ComposeLayer();
    }
    m_shell.Layers().RefreshOverlay();
    if (ctx.View())
        ctx.View()->SetNeedRender(true);
    emit layersChanged();
    return true;
}

bool KnitCommands::LayerViewExecute(bool down)
{
    PaintContext& ctx = m_shell.Context();
    if (!requireDocument()) {
        // Without a document the flag is forced off and signalled, so a pressed button comes back
        // up.
        m_layerView = false;
        emit layerViewChanged(false);
        return false;
    }
    EndPreview();
    finishTool();
    // Colour 0 in the colour layer: composes and renders when another layer was shown.
    m_shell.Layers().ChooseLayer(0);
    m_layerView = down;
    ctx.ShowLayerMarks = down;
    if (ctx.View())
        ctx.View()->SetNeedRender(true);
    emit layersChanged();
    emit statusText(PaintText(PaintMsg::LayerViewStatus, m_shell.English()));
    return true;
}

bool KnitCommands::PreviewExecute(bool down)
{
    PaintContext& ctx = m_shell.Context();
    PatternDocument& doc = m_shell.Document();
    // A request for the state already set changes nothing and returns that state.
    if (down == m_preview)
        return m_preview;
    if (!down) {
        EndPreview();
        return true;
    }
    if (!requireDocument()) {
        emit previewChanged(false);
        return false;
    }
    // Nothing is drawn while the halves are swapped: what is drawn there
    // would be dropped when the pattern is put back.
    RunToolCommand(ctx, ToolCommand::TBMove);
    doc.ComposeLayer();
    // The columns are rotated by half the width. With w=144 and h=72, column 0 shows old column 72
    // and column 72 shows old column 0.
    const int w = doc.PatternWidth, h = w / 2;
    m_previewKept.clear();
    m_previewKept.reserve(doc.StitchPlane.size());
    for (PlaneRow& row : doc.StitchPlane) {
        // Each row is copied before it is changed, and old refers to that copy, so the reads are
        // not affected by the writes to row.
        m_previewKept.push_back(row);
        const PlaneRow& old = m_previewKept.back();
        // Rows shorter than the pattern width are kept but not swapped.
        if (int(row.size()) < w)
            continue;
        for (int k = 0; k < w; ++k)
            row[size_t(k)] = k < h ? old[size_t(k + h)] : old[size_t(k - h)];
    }
    m_preview = true;
    // Tool switching stays locked until EndPreview, so nothing is drawn on the swapped halves.
    ctx.ToolSwitchLocked = true;
    m_shell.Layers().RenderAll();
    doc.ShowControlColumns();
    if (ctx.View())
        ctx.View()->SetNeedRender(true);
    emit previewChanged(true);
    emit layersChanged();
    return true;
}

void KnitCommands::EndPreview()
{
    if (!m_preview)
        return;
    PaintContext& ctx = m_shell.Context();
    PatternDocument& doc = m_shell.Document();
    m_preview = false;
    ctx.ToolSwitchLocked = false;
    // Rows go back only if the row count still matches, and each row only if its length still
    // matches. Only the first PatternWidth entries of a row are restored.
    if (m_previewKept.size() == doc.StitchPlane.size())
        for (size_t y = 0; y < m_previewKept.size(); ++y)
            if (m_previewKept[y].size() == doc.StitchPlane[y].size())
                std::copy(m_previewKept[y].begin(), m_previewKept[y].begin() + doc.PatternWidth,
                          doc.StitchPlane[y].begin());
    m_previewKept.clear();
    m_shell.Layers().RenderAll();
    doc.ShowControlColumns();
    if (ctx.View())
        ctx.View()->SetNeedRender(true);
    emit previewChanged(false);
    emit layersChanged();
}

bool KnitCommands::MarkByColourExecute(bool terry)
{
    if (!requireDocument())
        return false;
    PaintContext& ctx = m_shell.Context();
    PatternDocument& doc = m_shell.Document();
    EndPreview();
    finishTool();
    std::vector<int> candidates;
    const auto present = ColorConfig::PresentIndices(doc);
    // The candidates are the present indices in ascending order.
    for (int v = 0; v < 256; ++v)
        if (present[size_t(v)])
            candidates.push_back(v);
    const auto ticked = m_dialogs.askMarkColours(candidates, terry);
    if (!ticked)
        return false;
    doc.ComposeLayer();
    // Terry sets bit 32 and overlap sets bit 64. MarkStitchFunction is called on the whole pattern
    // rectangle once per ticked colour.
    const uint8_t bit = terry ? 32 : 64;
    ctx.Edit(terry ? QStringLiteral("Terry by colour") : QStringLiteral("Overlap by colour"), QRect(),
             [&](PatternDocument& d) {
                 for (int c : *ticked)
                     if (c >= 0 && c < 32)
                         d.MarkStitchFunction(0, 0, d.PatternWidth, d.PatternHeight, c, bit);
                 return true;
             });
    if (!terry)
        emit overlapButtonWanted();
    // The canvas no longer shows the planes: the layer is drawn afresh.
    m_shell.Layers().MarkFresh();
    // The layer shown afterwards is the one whose marks were just set.
    m_shell.Layers().ChooseLayer(terry ? PaletteIndex::Terry : PaletteIndex::Overlap);
    if (ctx.View())
        ctx.View()->SetNeedRender(true);
    emit layersChanged();
    return true;
}

bool KnitCommands::MainShuttleExecute()
{
    PatternDocument& doc = m_shell.Document();
    KnitDialogs::MainShuttleValues stored;
    stored.Config = doc.MainShuttleConfig;
    stored.Params = doc.MainShuttleParams;
    const auto v = m_dialogs.askMainShuttle(stored);
    if (!v)
        return false;
    settingEdit(QStringLiteral("Main shuttle colours"),
                [&](PatternDocument& d) { d.SetMainShuttleSettings(v->Config, v->Params); });
    if (m_shell.Context().View())
        m_shell.Context().View()->SetNeedRender(true);
    emit namedColoursChanged();
    return true;
}

bool KnitCommands::BlendExecute()
{
    PatternDocument& doc = m_shell.Document();
    // The eight stored blend codes are unpacked into membership sets for the dialog. SetBlendSets
    // receives the edited sets whole.
    std::array<PatternData::BlendSet, 8> stored{};
    for (int k = 0; k < 8; ++k)
        stored[size_t(k)] = PatternData::UnpackBlend(doc.BlendColorCodes[size_t(k)]);
    const auto v = m_dialogs.askBlendSets(stored, doc.FeederColorCount);
    if (!v)
        return false;
    settingEdit(QStringLiteral("Blend colours"), [&](PatternDocument& d) { d.SetBlendSets(*v); });
    if (m_shell.Context().View())
        m_shell.Context().View()->SetNeedRender(true);
    emit namedColoursChanged();
    return true;
}

bool KnitCommands::HeelExecute()
{
    if (!requireDocument())
        return false;
    PatternDocument& doc = m_shell.Document();
    const auto v = m_dialogs.askHeel(doc.HeelParams);
    if (!v)
        return false;
    settingEdit(QStringLiteral("Heel settings"), [&](PatternDocument& d) { d.SetHeelSettings(*v); });
    return true;
}
