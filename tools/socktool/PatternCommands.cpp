// socktool pattern: the pattern editor's files from the command line.
// JSON on standard output, messages on standard error.
// Exit status: 0 success, 1 a check refused the save, 2 usage or file error.
#include "SockTool.h"
#include "ToolCommon.h"

#include "common/AppPaths.h"
#include "sockpaint/document/AutoMap.h"
#include "common/AtomicFile.h"
#include "common/FileNames.h"
#include "sockpaint/document/DocumentPrompts.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/document/PatternLimits.h"
#include "sockpaint/document/PatternPicture.h"
#include "JsonText.h"
#include "PatternJson.h"
#include "sockpaint/document/PictureFile.h"
#include "common/ProfileFile.h"
#include "sockpaint/document/SaveChecks.h"
#include "sockpaint/knitting/KnittedView.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>

namespace {

using namespace socktool;

// Printed by patternUsage for any malformed pattern command line.
const char* kUsage =
    "usage: socktool pattern new --width W --height H [--machine 6|7] OUT.cdf|OUT.hly\n"
    "       socktool pattern import PICTURE OUT [--colors N] [--center] [--yes]\n"
    "                 [--auto-map [--yarns N] [--lock INDEX=SHADE ...] [--dither none|ordered|diffusion] [--clean]]\n"
    "       socktool pattern export PATTERN OUT.bmp [--layer 0..5]\n"
    "       socktool pattern dump PATTERN\n"
    "       socktool pattern load JSON OUT [--yes]\n"
    "       socktool pattern check PATTERN\n"
    "       socktool pattern render PATTERN OUT.png [--zoom N] [--grid] [--controls] [--layer 0..5|all] [--size MAXPX]\n"
    "       socktool pattern render PATTERN OUT.png --knitted [--rounds] [--tube ANGLE] [--aspect W:H] [--zoom N] [--controls] [--size MAXPX]\n";

// Returns socktool::usage's status for the usage text above.
int patternUsage() { return socktool::usage(kUsage); }

// Answers the document's questions the way the command line asks for, and
// writes every notice and question to standard error.
class ToolPrompts : public Prompts {
public:
    // Answer to the narrow-picture question during import (--center).
    bool center = false;
    // Set by --yes: every question other than the two recognised ones is answered Yes instead of
    // No.
    bool yes = false;
    // The number returned by askInteger, set from --colors.
    int colors = 10;
    // Reset by Context::save before each save and read afterwards to tell a refused save from a
    // failed write.
    bool refused = false;   // a save check stopped the save

    // Questions are recognised by their English text, so PaintText with kEnglish must give the
    // same string the document asks with.
    Answer ask(const QString&, const QString& text, Buttons, Icon) override
    {
        // Answered Yes without printing anything.
        if (text == PaintText(PaintMsg::NotA256Bitmap, kEnglish))
            return Answer::Yes;
        if (text == PaintText(PaintMsg::NarrowPicture, kEnglish))
            return center ? Answer::Yes : Answer::No;
        // The row check (and anything else): Yes only when the user said so.
        printErr(text + (yes ? QStringLiteral(" -> yes (--yes)") : QStringLiteral(" -> no (use --yes to save anyway)")));
        // A question answered No counts as a refusal, which makes the save's exit status
        // ExitRefused.
        if (!yes)
            refused = true;
        return yes ? Answer::Yes : Answer::No;
    }
    // Every message is printed; only the illegal-colour message counts as a refusal.
    void message(const QString&, const QString& text, Icon) override
    {
        printErr(text.trimmed());
        if (text == PaintText(PaintMsg::IllegalColor, kEnglish))
            refused = true;
    }
    // The file, folder, colour, font and text dialogs have no answer on the command line and
    // return empty or nothing.
    QString openFileName(const QString&, const QString&, const QString&, QString*) override { return QString(); }
    QString saveFileName(const QString&, const QString&, const QString&, QString*) override { return QString(); }
    QString folderName(const QString&, const QString&) override { return QString(); }
    std::optional<QColor> chooseColor(const QColor&, const QString&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&, const QString&) override { return std::nullopt; }
    int chooseOption(const QString&, const QString&, const QStringList&, int) override { return -1; }   // plain conversion
    // Every integer question is answered with `colors`, whatever its bounds.
    std::optional<int> askInteger(const QString&, const QString&, int, int, int) override { return colors; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

// One document with its palette, as the editor has it after start-up.
struct Context {
    // Members are initialised in declaration order: palette and colors must exist before doc is
    // built on them, and tool before prompts wraps it.
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc{palette, colors};
    ProfileFile config;
    ToolPrompts tool;
    DocumentPrompts prompts{tool};

    // Loads the shipped config.ini read-only, sets the English interface and applies the fixed
    // colours, so every command starts from the same document state.
    Context()
    {
        // The feeder colours of the program folder's config.ini; socktool never writes it.
        config.load(AppPaths::shippedFile(QStringLiteral("config.ini")));
        doc.SetEnglishInterface(kEnglish);
        doc.ApplyFixedColors(config);
    }

    // Header data is cleared first, then the file is read with the loaded config.
    bool open(const QString& path, QString* why)
    {
        doc.ClearHeaderData();
        return OpenPatternDocument(doc, path, config, why);
    }

    // The save with its checks; the exit status of the attempt.
    int save(const QString& out)
    {
        tool.refused = false;
        QString why;
        if (WritePatternFile(doc, out, prompts, &why))
            return ExitOk;
        return tool.refused ? ExitRefused : ExitError;
    }
};

// Compares the file name only, case-insensitively, so "OUT.CDF" is accepted.
bool isPatternName(const QString& path)
{
    const QString lower = QFileInfo(path).fileName().toLower();
    return lower.endsWith(QLatin1String(".cdf")) || lower.endsWith(QLatin1String(".hly"));
}

// The byte count is read from the file on disk, so call it after the save.
QJsonObject summary(const PatternDocument& doc, const QString& file)
{
    return QJsonObject{{QStringLiteral("file"), file},
                       {QStringLiteral("width"), doc.PatternWidth},
                       {QStringLiteral("height"), doc.PatternHeight},
                       {QStringLiteral("machineType"), doc.MachineType},
                       {QStringLiteral("bytes"), int(FileNames::size(file))}};
}

// Width and height are required and limited to PatternLimits::MinSize..MaxSize; --machine is
// optional, 6 or 7, defaulting to 7.
int patternNew(const QStringList& args)
{
    const Options o(args, {"--width", "--height", "--machine"}, {});
    int w = 0, h = 0, machine = 7;
    if (!o.bad.isEmpty() || o.positional.size() != 1 || !parseInt(o.values.value(QStringLiteral("--width")), PatternLimits::MinSize, PatternLimits::MaxSize, w)
        || !parseInt(o.values.value(QStringLiteral("--height")), PatternLimits::MinSize, PatternLimits::MaxSize, h)
        || (o.values.contains(QStringLiteral("--machine"))
            && !parseInt(o.values.value(QStringLiteral("--machine")), 6, 7, machine)))
        return patternUsage();
    const QString out = o.positional.at(0);
    if (!isPatternName(out))
        return error(QStringLiteral("%1: the pattern file name must end in .cdf or .hly").arg(out));
    Context c;
    // A blank document of w x h stitches for the chosen machine, saved through the same checks as
    // any save.
    c.doc.NewDocument({PatternDocument::NewDocumentRecipe::Source::Blank, w, h, machine, &c.config, QString()});
    const int status = c.save(out);
    if (status == ExitOk)
        printJson(summary(c.doc, out));
    return status;
}

// --lock takes one or more INDEX=SHADE pairs and may be given again.
bool takeLocks(QStringList& args, std::vector<automap::Lock>& locks)
{
    const auto pair = [](const QString& a, automap::Lock& l) {
        const QStringList parts = a.split(QLatin1Char('='));
        return parts.size() == 2 && parseInt(parts.at(0), 0, 255, l.Colour) && parseInt(parts.at(1), 0, 255, l.Shade);
    };
    for (int i = 0; i < args.size();) {
        if (args.at(i) != QLatin1String("--lock")) {
            ++i;
            continue;
        }
        args.removeAt(i);
        automap::Lock l;
        if (i >= args.size() || !pair(args.at(i), l))
            return false;
        // Pairs are taken until the first argument that is not INDEX=SHADE, so "--lock 0=3 OUT"
        // leaves OUT as a positional argument.
        while (i < args.size() && pair(args.at(i), l)) {
            locks.push_back(l);
            args.removeAt(i);
        }
    }
    return true;
}

// Describes the mapping: each picture colour with its yarn and that yarn's colour, the stitch
// count of each yarn with at least one stitch (keyed by decimal yarn number), the cleaned flag and
// the refused rows.
QJsonObject autoMapJson(const automap::Result& r)
{
    QJsonArray colours, rows;
    for (size_t c = 0; c < r.Colours.size(); ++c)
        colours.append(QJsonObject{{QStringLiteral("colour"), QColor(r.Colours[c]).name()},
                                   {QStringLiteral("yarn"), r.ColourYarn[c]},
                                   {QStringLiteral("yarnColour"), QColor(r.YarnRgb[size_t(r.ColourYarn[c])]).name()}});
    QJsonObject stitches;
    for (int i = 0; i < 256; ++i)
        if (r.StitchesPerYarn[size_t(i)])
            stitches.insert(QString::number(i), double(r.StitchesPerYarn[size_t(i)]));
    for (int row : r.RefusedRows)
        rows.append(row);
    return QJsonObject{{QStringLiteral("colours"), colours},
                       {QStringLiteral("yarnsUsed"), r.YarnsUsed},
                       {QStringLiteral("stitchesPerYarn"), stitches},
                       {QStringLiteral("cleaned"), r.Cleaned},
                       {QStringLiteral("refusedRows"), rows}};
}

// Locks are taken out before option parsing because --lock may be followed by several values.
int patternImport(const QStringList& given)
{
    QStringList args = given;
    std::vector<automap::Lock> locks;
    if (!takeLocks(args, locks))
        return patternUsage();
    const Options o(args, {"--colors", "--yarns", "--dither"}, {"--center", "--yes", "--auto-map", "--clean"});
    int colours = 10;
    if (!o.bad.isEmpty() || o.positional.size() != 2
        || (o.values.contains(QStringLiteral("--colors")) && !parseInt(o.values.value(QStringLiteral("--colors")), 1, 256, colours)))
        return patternUsage();
    const bool autoMap = o.has("--auto-map");
    automap::Options mapping;
    mapping.Locks = locks;
    mapping.CleanUp = o.has("--clean");
    // Zero stands for the machine's feeders and is replaced by MachineType once the document
    // exists.
    mapping.Yarns = 0;   // the machine's feeders
    const QString dither = o.values.value(QStringLiteral("--dither"), QStringLiteral("none"));
    if (dither == QLatin1String("ordered"))
        mapping.DitherMode = automap::Dither::Ordered;
    else if (dither == QLatin1String("diffusion"))
        mapping.DitherMode = automap::Dither::Diffusion;
    else if (dither != QLatin1String("none"))
        return patternUsage();
    if (o.values.contains(QStringLiteral("--yarns")) && !parseInt(o.values.value(QStringLiteral("--yarns")), 1, 7, mapping.Yarns))
        return patternUsage();
    // The mapping options are refused without --auto-map rather than ignored.
    if (!autoMap && (o.values.contains(QStringLiteral("--yarns")) || o.values.contains(QStringLiteral("--dither"))
                     || mapping.CleanUp || !locks.empty()))
        return error(QStringLiteral("--yarns, --lock, --dither and --clean go with --auto-map"));
    const QString picture = o.positional.at(0), out = o.positional.at(1);
    if (!isPatternName(out))
        return error(QStringLiteral("%1: the pattern file name must end in .cdf or .hly").arg(out));
    Context c;
    c.tool.center = o.has("--center");
    c.tool.yes = o.has("--yes");
    c.tool.colors = colours;
    automap::Result mapped;
    if (autoMap) {
        // Example: no --yarns on a machine type 7 document maps to at most 7 yarns.
        if (mapping.Yarns == 0)
            mapping.Yarns = c.doc.MachineType;
        // When called with the imported picture, maps it to the machine's yarn shades and replaces
        // it with the mapped stitches; a mapping error prints the reason and cancels the import.
        // Refused rows are only reported, the save's row check decides later.
        c.prompts.AutoMapHook = [&](QImage& pic) {
            const auto yarns = automap::MachineYarns(c.doc.Index1F, [&](int i) { return c.doc.Palette.GetRgb(i); });
            mapped = automap::Map(pic, yarns, c.doc.Palette.ColorTable(), mapping);
            if (!mapped.Ok) {
                printErr(mapped.Error);
                return DocumentPrompts::AutoMapAnswer::Cancel;
            }
            if (!mapped.RefusedRows.empty()) {
                QStringList rows;
                for (int row : mapped.RefusedRows)
                    rows << QString::number(row);
                printErr(QStringLiteral("The row check refuses rows %1 (two shades of one feeder within 20 needles)%2")
                             .arg(rows.join(QLatin1Char(' ')),
                                  mapping.CleanUp ? QString() : QStringLiteral("; --clean may remove them")));
            }
            pic = mapped.Stitches;
            return DocumentPrompts::AutoMapAnswer::Mapped;
        };
    }
    // ImportPicture reports its own failures through the prompts, so nothing is printed here.
    if (!ImportPicture(c.doc, picture, c.prompts, nullptr))
        return ExitError;   // the reason is on standard error already
    // Recorded before saving, which may set the document's file name.
    const bool converted = c.doc.CurrentFileName.isEmpty();
    // The save asks the row check's question; without --yes it is answered No and the status is
    // ExitRefused.
    const int status = c.save(out);
    if (status != ExitOk)
        return status;
    QJsonObject json = summary(c.doc, out);
    json.insert(QStringLiteral("picture"), picture);
    json.insert(QStringLiteral("converted"), converted);
    json.insert(QStringLiteral("twoColorPicture"), c.doc.TwoColorPicture);
    json.insert(QStringLiteral("editLayer"), c.doc.EditLayer);
    if (autoMap)
        json.insert(QStringLiteral("autoMap"), autoMapJson(mapped));
    printJson(json);
    return ExitOk;
}

// --layer 0..5 picks the layer, 0 by default.
int patternExport(const QStringList& args)
{
    const Options o(args, {"--layer"}, {});
    int layer = 0;
    if (!o.bad.isEmpty() || o.positional.size() != 2
        || (o.values.contains(QStringLiteral("--layer")) && !parseInt(o.values.value(QStringLiteral("--layer")), 0, 5, layer)))
        return patternUsage();
    Context c;
    QString why;
    if (!c.open(o.positional.at(0), &why))
        return error(QStringLiteral("%1: %2").arg(o.positional.at(0), why));
    // The layer must be set and rendered before ExportCanvas, which writes what has been rendered.
    c.doc.SetEditLayer(layer);
    c.doc.RenderLayer();
    const QString out = o.positional.at(1);
    if (!ExportCanvas(c.doc, out, &why))
        return error(why);
    QJsonObject json = summary(c.doc, out);
    json.insert(QStringLiteral("layer"), layer);
    printJson(json);
    return ExitOk;
}

// Takes exactly one pattern path; the JSON carries the path as "file".
int patternDump(const QStringList& args)
{
    const Options o(args, {}, {});
    if (!o.bad.isEmpty() || o.positional.size() != 1)
        return patternUsage();
    Context c;
    QString why;
    const QString path = o.positional.at(0);
    if (!c.open(path, &why))
        return error(QStringLiteral("%1: %2").arg(path, why));
    return writeResult(patternjson::dump(c.doc, {{QStringLiteral("file"), path}}) + '\n',
                       QStringLiteral("the dump of %1").arg(path));
}

// Reads the JSON with a size limit, parses it with bounded memory, builds the pattern data over
// the document's defaults and saves it with the editor's checks.
int patternLoad(const QStringList& args)
{
    const Options o(args, {}, {"--yes"});
    if (!o.bad.isEmpty() || o.positional.size() != 2)
        return patternUsage();
    const QString in = o.positional.at(0), out = o.positional.at(1);
    if (!isPatternName(out))
        return error(QStringLiteral("%1: the pattern file name must end in .cdf or .hly").arg(out));
    QFile f;
    QString readWhy;
    if (!FileNames::openForReading(f, in, &readWhy, FileNames::Pipes::Read))
        return error(QStringLiteral("Cannot read %1: %2").arg(in, readWhy));
    // The dump of the largest pattern (5000 x 5000, both planes) is about 100 MB.
    constexpr qint64 kMaxJsonBytes = qint64(128) << 20;
    const auto tooLarge = [&] {
        return error(QStringLiteral("%1 is larger than any pattern in JSON (%2 MB)").arg(in, QString::number(kMaxJsonBytes >> 20)));
    };
    // A pipe or other sequential device has no size: -1 sends it to the bounded read below.
    const qint64 size = f.isSequential() ? -1 : f.size();
    if (size > kMaxJsonBytes)
        return tooLarge();
    // Read, not mapped: a mapped file cut short while it is parsed ends the
    // process with SIGBUS. A regular file is read into a buffer of its size
    // in one go; any other length at the end means it changed meanwhile.
    QByteArray text;
    if (size >= 0) {
        text.resize(qsizetype(size));
        // A zero-length file is not read, so got is 0 and matches.
        const qint64 got = size > 0 ? f.read(text.data(), size) : 0;
        char extra = 0;
        // One more byte read after the expected length means the file grew; fewer bytes than
        // expected means it shrank or the read failed.
        if (got != size || f.read(&extra, 1) != 0)
            return error(QStringLiteral("%1 changed while it was read (%2)")
                             .arg(in, got < 0 ? f.errorString() : QStringLiteral("its length is no longer %1 bytes").arg(size)));
    } else {
        // One byte past the limit is enough for the size test below to catch an oversized stream.
        text = f.read(kMaxJsonBytes + 1);
    }
    if (f.error() != QFileDevice::NoError)
        return error(QStringLiteral("Cannot read %1: %2").arg(in, f.errorString()));
    if (text.size() > kMaxJsonBytes)
        return tooLarge();
    QString syntax;
    // jsontext::parse refuses a text whose parsed form would exceed its size plus the allowance,
    // before building the document.
    QJsonDocument json = jsontext::parse(text, &syntax);
    // Parsed: the input leaves memory before the document is built, and the
    // parsed form before it is saved, so that a load takes at most twice its input.
    text.clear();
    f.close();
    // Both a parse failure and a top-level value that is not an object end here; for a non-object
    // the syntax text may be empty.
    if (json.isNull() || !json.isObject())
        return error(QStringLiteral("%1 is not a pattern in JSON: %2").arg(in, syntax));
    Context c;
    c.tool.yes = o.has("--yes");
    // Checked before fromJson so the machine model and colours are in place as defaults for keys
    // the JSON leaves out.
    if (json.object().value(QStringLiteral("machineType")).toInt() == 6) {
        // Default colours of a 6F machine for whatever the JSON leaves out.
        c.doc.UseMachineModel(6);
        c.doc.ApplyFixedColors(c.config);
    }
    // A copy of the document's data, so missing keys keep its current values and a failed fromJson
    // leaves the document unchanged.
    PatternData data = c.doc;
    QString why;
    if (!patternjson::fromJson(json.object(), data, &why))
        return error(QStringLiteral("%1: %2").arg(in, why));
    // The parsed JSON is released before the save, keeping the peak at about twice the input.
    json = QJsonDocument();
    // Taken over like a pattern file that was just read.
    c.doc.TakeData(std::move(data));
    // The eight blend colours go into palette entries 24..31, between BeginUpdate and EndUpdate.
    c.palette.BeginUpdate();
    for (int i = 0; i < 8; ++i)
        c.palette.SetRgb(24 + i, c.doc.BlendColors[size_t(i)]);
    c.palette.EndUpdate();
    // Finishes the document as after reading a file, before it is saved.
    c.doc.NewDocument({PatternDocument::NewDocumentRecipe::Source::JustRead, 0, 0, 0, &c.config, QString()});
    const int status = c.save(out);
    if (status == ExitOk)
        printJson(summary(c.doc, out));
    return status;
}

// Runs the save checks without writing; exit status 1 when colours are illegal, the row check
// finds a row, or main-shuttle strokes would be dropped.
int patternCheck(const QStringList& args)
{
    const Options o(args, {}, {});
    if (!o.bad.isEmpty() || o.positional.size() != 1)
        return patternUsage();
    Context c;
    QString why;
    const QString path = o.positional.at(0);
    if (!c.open(path, &why))
        return error(QStringLiteral("%1: %2").arg(path, why));
    const bool legal = CheckLegalColors(c.doc);
    const RowCheckResult rows = CheckRows(c.doc);
    QJsonObject json{{QStringLiteral("file"), path}, {QStringLiteral("legalColors"), legal}};
    if (!legal)
        printErr(PaintText(PaintMsg::IllegalColor, kEnglish).trimmed());
    // A negative Row means no row failed; the JSON then holds null for rowCheck.
    if (rows.Row >= 0) {
        const QString text = RowCheckText(rows.Row, rows.Kind, kEnglish);
        printErr(text);
        json.insert(QStringLiteral("rowCheck"), QJsonObject{{QStringLiteral("row"), rows.Row},
                                                            {QStringLiteral("kind"), rows.Kind},
                                                            {QStringLiteral("message"), text}});
    } else {
        json.insert(QStringLiteral("rowCheck"), QJsonValue::Null);
    }
    // Main-shuttle strokes that a save clears because no main shuttle is configured.
    bool configured = false;
    // Any of shuttles 1..7 being defined means nothing is dropped.
    for (int i = 1; i <= 7; ++i)
        configured = configured || c.doc.MainShuttleDefined(i);
    const qint64 dropped = configured ? 0 : c.doc.MainShuttleStrokeCount();
    json.insert(QStringLiteral("mainShuttleDropped"), dropped);
    if (dropped > 0)
        printErr(MainShuttleDroppedText(dropped, kEnglish));
    printJson(json);
    return legal && rows.Row < 0 && dropped == 0 ? ExitOk : ExitRefused;
}

// The knitted view's picture of the whole piece: what the editor's
// "Save Knitted Picture" writes with the same settings.
// Keeps a rendered picture within --size, writes it as PNG and starts the summary.
int writePicture(const PatternDocument& doc, const QString& in, const QString& out, QImage picture, int size,
                 QJsonObject& json)
{
    if (size > 0 && (picture.width() > size || picture.height() > size))
        picture = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QString why;
    if (!AtomicFile::writeImage(out, picture, "PNG", &why))
        return error(why.isEmpty() ? QStringLiteral("Cannot make the PNG picture of %1").arg(in)
                                   : QStringLiteral("Cannot write %1: %2").arg(out, why));
    json = summary(doc, out);
    json.insert(QStringLiteral("pictureWidth"), picture.width());
    json.insert(QStringLiteral("pictureHeight"), picture.height());
    return ExitOk;
}

// Options that only the flat view uses are refused; --zoom is the stitch width within
// KnittedSettings' limits.
int patternRenderKnitted(const Options& o)
{
    const QString in = o.positional.at(0), out = o.positional.at(1);
    if (o.has("--grid") || o.values.contains(QStringLiteral("--layer")))
        return error(QStringLiteral("--grid and --layer do not go with --knitted"));
    KnittedSettings s;
    s.Rounds = o.has("--rounds");
    s.ControlStrip = o.has("--controls");
    int size = 0;
    if (o.values.contains(QStringLiteral("--zoom"))
        && !parseInt(o.values.value(QStringLiteral("--zoom")), KnittedSettings::kMinStitchWidth,
                     KnittedSettings::kMaxStitchWidth, s.StitchWidth))
        return error(QStringLiteral("--zoom must be a whole number from %1 to %2 with --knitted")
                         .arg(KnittedSettings::kMinStitchWidth)
                         .arg(KnittedSettings::kMaxStitchWidth));
    if (o.values.contains(QStringLiteral("--size"))
        && !parseInt(o.values.value(QStringLiteral("--size")), 1, int(PatternPicture::kMaxSide), size))
        return error(QStringLiteral("--size must be a whole number of pixels from 1 to %1").arg(PatternPicture::kMaxSide));
    if (o.values.contains(QStringLiteral("--aspect")) && !s.SetAspect(o.values.value(QStringLiteral("--aspect"))))
        return error(QStringLiteral("--aspect must be W:H with both 1..16, for example 4:3"));
    if (o.values.contains(QStringLiteral("--tube"))) {
        bool ok = false;
        const double angle = o.values.value(QStringLiteral("--tube")).toDouble(&ok);
        // Non-numeric, infinite and out-of-range angles fail; any value from -360 to 360 turns on
        // the tube view.
        if (!ok || !std::isfinite(angle) || angle < -360 || angle > 360)
            return error(QStringLiteral("--tube must be an angle in degrees from -360 to 360"));
        s.Tube = true;
        s.TubeAngle = angle;
    }

    Context c;
    QString why;
    if (!c.open(in, &why))
        return error(QStringLiteral("%1: %2").arg(in, why));
    KnitSource src = KnitSource::FromDocument(c.doc);
    // The planes of the file are used, not a rendered canvas.
    src.Canvas = nullptr;   // the planes as read
    if (size > 0 && !o.values.contains(QStringLiteral("--zoom")))
        s.StitchWidth = KnittedStitchWidthFor(src, s, size);
    QImage picture = RenderKnittedPiece(src, s, &why);
    if (picture.isNull())
        return error(QStringLiteral("%1: %2").arg(in, why));
    QJsonObject json;
    if (const int rc = writePicture(c.doc, in, out, std::move(picture), size, json); rc != ExitOk)
        return rc;
    json.insert(QStringLiteral("knitted"), true);
    json.insert(QStringLiteral("zoom"), s.StitchWidth);
    json.insert(QStringLiteral("aspect"), s.AspectText());
    // The row count of the knitted piece, with rounds repeated when --rounds is set.
    json.insert(QStringLiteral("pieceRows"), double(KnitRowMap(src.Rounds, src.Height, s.Rounds).Count()));
    json.insert(QStringLiteral("tube"), s.Tube ? QJsonValue(s.TubeAngle) : QJsonValue(QJsonValue::Null));
    printJson(json);
    return ExitOk;
}

// Flat rendering of the pattern; --knitted hands the same options to patternRenderKnitted, and the
// knitted-only options are refused here.
int patternRender(const QStringList& args)
{
    const Options o(args, {"--zoom", "--layer", "--size", "--tube", "--aspect"},
                    {"--grid", "--controls", "--knitted", "--rounds"});
    if (!o.bad.isEmpty() || o.positional.size() != 2)
        return patternUsage();
    if (o.has("--knitted"))
        return patternRenderKnitted(o);
    if (o.has("--rounds") || o.values.contains(QStringLiteral("--tube")) || o.values.contains(QStringLiteral("--aspect")))
        return error(QStringLiteral("--rounds, --tube and --aspect go with --knitted"));
    const QString in = o.positional.at(0), out = o.positional.at(1);
    int zoom = 1, size = 0, layer = LayerColors;
    // "all" is recognised before the numeric parse so it is not refused as a layer number.
    const bool allLayers = o.values.value(QStringLiteral("--layer")) == QLatin1String("all");
    if (o.values.contains(QStringLiteral("--zoom"))
        && !parseInt(o.values.value(QStringLiteral("--zoom")), 1, PatternPicture::kMaxZoom, zoom))
        return error(QStringLiteral("--zoom must be a whole number from 1 to %1").arg(PatternPicture::kMaxZoom));
    if (o.values.contains(QStringLiteral("--size"))
        && !parseInt(o.values.value(QStringLiteral("--size")), 1, int(PatternPicture::kMaxSide), size))
        return error(QStringLiteral("--size must be a whole number of pixels from 1 to %1").arg(PatternPicture::kMaxSide));
    if (o.values.contains(QStringLiteral("--layer")) && !allLayers
        && !parseInt(o.values.value(QStringLiteral("--layer")), 0, 5, layer))
        return error(QStringLiteral("--layer must be 0..5 or all"));

    Context c;
    QString why;
    if (!c.open(in, &why))
        return error(QStringLiteral("%1: %2").arg(in, why));
    // The layer as the editor shows it; "all" is its layer view: the colours
    // with elastic, overlap and terry laid over them.
    c.doc.SetEditLayer(allLayers ? int(LayerColors) : layer);
    if (allLayers)
        c.doc.RenderAllLayers();
    else
        c.doc.RenderLayer();
    c.doc.ShowControlColumns();

    PatternPictureOptions options;
    options.Grid = o.has("--grid");
    options.ControlColumns = o.has("--controls");
    options.MajorGridColor = PatternPicture::GridColor(
        c.config.readInteger(QStringLiteral("SettingParameter"), QStringLiteral("GridColor"), 1));
    // Measured with the options as they stand before the zoom is chosen; the fit below divides
    // --size by its larger side.
    const QSize cells = PatternPicture::PictureSize(c.doc, options);
    if (o.values.contains(QStringLiteral("--zoom")))
        options.Zoom = zoom;
    else if (size > 0)   // the largest whole zoom that fits, for crisp small pictures
        options.Zoom = std::clamp(size / std::max(1, std::max(cells.width(), cells.height())), 1, PatternPicture::kMaxZoom);
    if (options.Grid && options.Zoom < 4)
        printErr(QStringLiteral("The grid is drawn from --zoom 4 on."));
    QImage picture;
    // A picture too large to draw whole is sampled into the bounded size only when --size was
    // given without --zoom; otherwise the reason is reported.
    if (PatternPicture::SizeAllowed(PatternPicture::PictureSize(c.doc, options), &why))
        picture = RenderPatternPicture(c.doc, options);
    else if (size > 0 && !o.values.contains(QStringLiteral("--zoom")))
        picture = RenderPatternSample(c.doc, options, size);   // too large to draw whole: sample it
    else
        return error(QStringLiteral("%1: %2").arg(in, why));
    // A null picture is taken to mean the allocation failed.
    if (picture.isNull())
        return error(QStringLiteral("%1: not enough memory for the picture").arg(in));
    QJsonObject json;
    if (const int rc = writePicture(c.doc, in, out, std::move(picture), size, json); rc != ExitOk)
        return rc;
    json.insert(QStringLiteral("zoom"), options.Zoom);
    json.insert(QStringLiteral("layer"), allLayers ? QJsonValue(QStringLiteral("all")) : QJsonValue(layer));
    printJson(json);
    return ExitOk;
}

} // namespace

// The first argument picks the subcommand and the rest go to it; an empty or unknown command
// prints the usage.
int socktool::runPattern(const QStringList& args)
{
    if (args.isEmpty())
        return patternUsage();
    QStringList rest = args;
    const QString command = rest.takeFirst();
    if (command == QLatin1String("new"))
        return patternNew(rest);
    if (command == QLatin1String("import"))
        return patternImport(rest);
    if (command == QLatin1String("export"))
        return patternExport(rest);
    if (command == QLatin1String("dump"))
        return patternDump(rest);
    if (command == QLatin1String("load"))
        return patternLoad(rest);
    if (command == QLatin1String("check"))
        return patternCheck(rest);
    if (command == QLatin1String("render"))
        return patternRender(rest);
    return patternUsage();
}
