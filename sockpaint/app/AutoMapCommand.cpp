/*
 * Maps a true-colour picture onto the machine's yarn shades in two flows. One is a hook installed
 * on the shell's prompts and run during picture import; the other is Execute, run on the open
 * pattern. Both flows build an AutoMapRequest with request(), pass it to the injected dialog
 * function, and run automap::Map with the chosen options. The import hook replaces the caller's
 * picture in place and sets m_importMapped; the documentLoaded handler reads that flag to open the
 * colour configuration once. Execute writes the mapped codes into the stitch plane inside one
 * Edit, then opens the colour configuration directly.
 */
#include "AutoMapCommand.h"

#include "KnitCommands.h"
#include "ShellCommands.h"

#include "common/ProfileFile.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolView.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/SaveChecks.h"
#include "sockpaint/knitting/untLayers.h"

#include <QTimer>

AutoMapCommand::AutoMapCommand(PaintShell& shell, KnitCommands& knit, AutoMapDialogFn dialog, bool offerOnImport)
    : m_shell(shell), m_knit(knit), m_dialog(std::move(dialog))
{
    // Without offerOnImport, neither the hook nor the documentLoaded connection exists, so only
    // Execute maps.
    if (!offerOnImport)
        return;
    // The flag is cleared before anything else, so a skipped, cancelled or failed mapping leaves
    // no pending configuration for the next load.
    m_shell.Ask().AutoMapHook = [this](QImage& picture) {
        m_importMapped = false;
        const PatternDocument& doc = m_shell.Document();
        // A picture becomes a new pattern: the machine's yarns as configured.
        std::vector<automap::Yarn> yarns = automap::MachineYarns(doc.Index1F, [&](int i) {
            return i == doc.Index1F ? qRgb(255, 255, 255) : PatternDocument::ConfigFeederColor(m_shell.Config(), i);
        });
        // importing=true sets Importing on the request, which lets the dialog offer Skip.
        const AutoMapRequest req = request(picture, yarns, true);
        const AutoMapChoice choice = m_dialog(req);
        if (choice.kind == AutoMapChoice::Skip)
            return DocumentPrompts::AutoMapAnswer::Skip;
        // Any answer other than Skip or Apply aborts the import.
        if (choice.kind != AutoMapChoice::Apply)
            return DocumentPrompts::AutoMapAnswer::Cancel;
        const automap::Result r = automap::Map(picture, req.Yarns, req.Table, choice.Options);
        if (!r.Ok) {
            m_shell.Ask().message(PaintText(PaintMsg::CaptionInformation, m_shell.English()), r.Error,
                                  Prompts::Icon::Error);
            return DocumentPrompts::AutoMapAnswer::Cancel;
        }
        // The picture is taken by reference, so the caller's image becomes r.Stitches only on this
        // path. On Skip, Cancel or error it is left as loaded.
        picture = r.Stitches;
        m_importMapped = true;
        return DocumentPrompts::AutoMapAnswer::Mapped;
    };
    // After the mapped picture became the pattern: the colour configuration
    // for fine-tuning, once the window has shown the new pattern.
    connect(&m_shell, &PaintShell::documentLoaded, this, [this] {
        // documentLoaded also fires for new and opened patterns. The flag limits the follow-up to
        // an import this hook mapped, and clearing it makes the follow-up run once.
        if (!m_importMapped)
            return;
        m_importMapped = false;
        // The work goes through the event loop instead of running inside the signal. Because the
        // timer's context is this, the call is dropped if the command is destroyed first.
        QTimer::singleShot(0, this, [this] {
            m_knit.TBColorcountExecute();
            emit changed();
        });
    });
}

AutoMapCommand::~AutoMapCommand()
{
    // The hook captures this, so it is cleared when the command is destroyed.
    if (m_shell.Ask().AutoMapHook)
        m_shell.Ask().AutoMapHook = nullptr;
}

std::vector<automap::Yarn> AutoMapCommand::ConfiguredYarns(const PatternDocument& doc, const ProfileFile& config,
                                                           bool legal)
{
    // Marks each byte value found in the pattern area of the canvas. With legal false the loop
    // never runs and every entry stays false, so all yarns take their configured feeder colours.
    std::array<bool, 256> used{};
    for (int y = 0; legal && y < doc.PatternHeight && y < doc.Canvas.height(); ++y) {
        const uint8_t* line = doc.CanvasLine(y);
        for (int x = 0; x < doc.PatternWidth && x < doc.Canvas.width(); ++x)
            used[line[x]] = true;
    }
    return automap::MachineYarns(doc.Index1F, [&](int i) {
        if (i == doc.Index1F)
            return qRgb(255, 255, 255);
        // For example, if index 3 occurs in a legal pattern, its yarn keeps the palette colour of
        // index 3. An unused index 4 takes the feeder colour from the configuration.
        return used[size_t(i)] ? doc.Palette.GetRgb(i) : PatternDocument::ConfigFeederColor(config, i);
    });
}

AutoMapRequest AutoMapCommand::request(const QImage& picture, const std::vector<automap::Yarn>& yarns,
                                       bool importing) const
{
    const PatternDocument& doc = m_shell.Document();
    AutoMapRequest req;
    req.Picture = picture;
    req.Yarns = yarns;
    // The result table starts as the document palette, padded or cut to 256 entries. Each yarn
    // then overwrites its own index with its shade.
    req.Table = doc.Palette.ColorTable();
    req.Table.resize(256);
    for (const automap::Yarn& y : yarns)
        req.Table[y.Index] = y.Rgb;
    req.Feeders = doc.MachineType;
    req.Index1F = doc.Index1F;
    // One name per index 0..Index1F inclusive; an empty name falls back to the number, so an
    // unnamed index 5 shows as "5".
    for (int i = 0; i <= doc.Index1F; ++i)
        req.ShadeNames << (doc.IndexNames[size_t(i)].isEmpty() ? QString::number(i) : doc.IndexNames[size_t(i)]);
    req.English = m_shell.English();
    req.Importing = importing;
    return req;
}

bool AutoMapCommand::Execute()
{
    PatternDocument& doc = m_shell.Document();
    const bool en = m_shell.English();
    if (!doc.DocumentOpen || !doc.HasCanvas()) {
        m_shell.Ask().message(PaintText(PaintMsg::CaptionInformation, en), PaintText(PaintMsg::OpenOrCreateFirst, en));
        return false;
    }
    // A shape still pending in the tool is committed first, so it is part of the picture that is
    // mapped.
    m_shell.CommitTool();
    if (doc.EditLayer != LayerColors)
        m_shell.SelectColourLayer();
    const int w = std::min(doc.PatternWidth, doc.Canvas.width());
    // Clamped to the smallest of pattern, canvas and stitch-plane row count, because both the
    // canvas and the plane are read below.
    const int h = std::min({doc.PatternHeight, doc.Canvas.height(), int(doc.StitchPlane.size())});
    if (w < 1 || h < 1)
        return false;
    // A legal pattern is taken from its planes; a picture not yet configured
    // is only on the canvas.
    const bool legal = CheckLegalColors(doc);
    if (legal)
        doc.ComposeLayer();
    QImage picture(w, h, QImage::Format_RGB32);
    const QVector<QRgb>& palette = doc.Palette.ColorTable();
    auto codeAt = [&](int x, int y) {
        // A legal pattern's colour code is the low five bits of the stitch byte; otherwise it is
        // the canvas byte itself. palette.value gives 0 for a code beyond the table.
        return legal ? int(doc.StitchPlane[size_t(y)][size_t(x)] & 31) : int(doc.CanvasLine(y)[x]);
    };
    for (int y = 0; y < h; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x)
            out[x] = palette.value(codeAt(x, y));
    }
    // importing=false, so the dialog offers no Skip.
    const AutoMapRequest req = request(picture, ConfiguredYarns(doc, m_shell.Config(), legal), false);
    const AutoMapChoice choice = m_dialog(req);
    if (choice.kind != AutoMapChoice::Apply)
        return false;
    const automap::Result r = automap::Map(picture, req.Yarns, req.Table, choice.Options);
    if (!r.Ok) {
        m_shell.Ask().message(PaintText(PaintMsg::CaptionInformation, en), r.Error, Prompts::Icon::Error);
        return false;
    }

    // The palette, feeder colours and stitch plane change together inside one Edit. Palette writes
    // are bracketed by BeginUpdate/EndUpdate.
    m_shell.Context().Edit(QStringLiteral("Automatic mapping"), QRect(), [&](PatternDocument&) {
        doc.Palette.BeginUpdate();
        for (const automap::Yarn& y : req.Yarns) {
            doc.Palette.SetRgb(y.Index, y.Rgb);
            doc.SetFeederColor(y.Index, y.Rgb);
        }
        doc.Palette.EndUpdate();
        for (int y = 0; y < h; ++y) {
            PlaneRow& row = doc.StitchPlane[size_t(y)];
            const uint8_t* mapped = r.Stitches.constScanLine(y);
            for (int x = 0; x < w && x < int(row.size()); ++x) {
                const uint8_t a = row[size_t(x)];
                const int code = codeAt(x, y);
                // Tuck, "R1" and blend stitches are knitting functions, not colours: they stay.
                const bool keep = legal && code > doc.Index1F;
                // The top three bits (mask 224) are kept and only the code is replaced. For
                // example, a=97 and mapped 5 give 96|5=101. With Index1F 18, a legal code of 20 is
                // written back unchanged.
                row[size_t(x)] = uint8_t((a & 224) | (keep ? code : mapped[x]));
            }
        }
        m_shell.Layers().RenderSingle();
        doc.SetLegalityPassed(true);
        return true;
    });
    // changed is emitted before the colour configuration as well as after it, so the mapped
    // pattern is shown in between.
    emit changed();
    // Fine-tuning in the colour configuration, as after any colour change.
    m_knit.TBColorcountExecute();
    emit changed();
    return true;
}
