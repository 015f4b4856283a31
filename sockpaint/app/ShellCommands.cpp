/*
 * Carries out the editor's document-level commands: start-up configuration and folders, new, open,
 * recent and example files, picture import, the saves, settings, machine type, close and language.
 * Most commands start by committing or cancelling the current tool, and both paths first run
 * BeforeDocumentCommand. Commands that replace the pattern ask through askSaveFirst; its discarded
 * flag lets a failed replacement mark the old pattern modified again. Every successful load ends
 * in finishLoad, and followRecent keeps the recent list's current entry on m_openSource. m_disk
 * and m_noticed hold the file stamp from the last open or save, which lets saving and closing
 * detect a file changed by another program.
 */
#include "ShellCommands.h"

#include "common/AppPaths.h"
#include "common/FileNames.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolView.h"
#include "sockpaint/canvas/tools/untToolClass.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/document/PatternLimits.h"
#include "sockpaint/document/PictureFile.h"
#include "sockpaint/document/RemovableDrive.h"
#include "sockpaint/document/SaveChecks.h"
#include "sockpaint/knitting/MachineTypeCommand.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
// acSaveAsExecute compares the chosen filter with these strings to pick an extension, so the same
// strings are both offered and compared.
const QString kCdfFilter = QStringLiteral("Cdf (*.cdf *.Cdf *.CDF)");
const QString kHlyFilter = QStringLiteral("HLY (*.hly *.Hly *.HLY)");

// Only the file's own name counts: a folder called "old.cdf.backup" says nothing
// about the elastic file inside it.
bool isPatternName(const QString& name)
{
    // Case-insensitive substring test on the file name alone: "Sock.HLY" counts and "sock.bmp"
    // does not.
    const QString l = QFileInfo(name).fileName().toLower();
    return l.contains(QLatin1String(".cdf")) || l.contains(QLatin1String(".hly"));
}
}

PaintShell::PaintShell(PaintContext& ctx, Prompts& prompts, PaintDialogs& dialogs, const QString& appPath,
                       DocumentPrompts* documentPrompts)
    : m_ctx(ctx), m_plainPrompts(prompts), m_prompts(documentPrompts ? *documentPrompts : m_plainPrompts),
      m_dialogs(dialogs), m_appPath(appPath), m_layers(ctx)
{
    // The path is made to end in '/'; an empty path stays empty.
    if (!m_appPath.isEmpty() && !m_appPath.endsWith(QLatin1Char('/')))
        m_appPath += QLatin1Char('/');
    m_folders.TempPath = AppPaths::join(m_appPath, QStringLiteral("temp"));
    m_folders.PalettesPath = AppPaths::join(m_appPath, QStringLiteral("Palettes"));
    m_folders.BmpPath = AppPaths::join(m_appPath, QStringLiteral("BMP"));
    m_folders.WeavePath = AppPaths::join(m_appPath, QStringLiteral("Weave"));
    m_folders.CdfPath = AppPaths::join(m_appPath, QStringLiteral("Cdf"));
    m_folders.ImgPath = AppPaths::join(m_appPath, QStringLiteral("Img"));

    // A rebuild of the document first drops the unfinished shape of the tool.
    // Whoever rebuilds the document, the drawing engine follows the new bitmap
    // and the old pattern's snapshots are gone.
    PatternDocument& doc = ctx.Document();
    // Both connections react to every rebuild, including ones started outside this class.
    connect(&doc, &PatternDocument::aboutToRebuild, this, [this] {
        if (TAbstractTool* t = m_ctx.Tools().CurrentTool())
            t->Cancel();
    });
    connect(&doc, &PatternDocument::rebuilt, this, [this] {
        m_ctx.BindCanvas();
        m_ctx.Undo().ClearHistory();
    });
}

PatternDocument& PaintShell::Document() { return m_ctx.Document(); }

QString PaintShell::ConfigPath() const { return AppPaths::join(m_appPath, QStringLiteral("config.ini")); }

bool PaintShell::English() const { return m_settings.EnglishInterface; }

void PaintShell::LoadConfig()
{
    // A failed load is reported, but the settings and recent list are still read from whatever
    // m_config holds.
    if (!m_config.load(ConfigPath()))
        m_prompts.message(PaintText(PaintMsg::CaptionError, English()), m_config.errorString(), Prompts::Icon::Error);
    m_settings.load(m_config);
    m_recent.load(m_config);
    PatternDocument& doc = Document();
    doc.SetEnglishInterface(m_settings.EnglishInterface);
    // A new pattern always starts from 144 x 500 whatever the file holds.
    doc.ResetNewPatternDefaults();
}

bool PaintShell::CreateFolders()
{
    struct F { QString path; PaintMsg message; };
    // Folders are created in this order. The first failure reports that folder's message with its
    // native, cleaned path and stops, leaving the later folders uncreated.
    const F folders[] = {
        {m_folders.TempPath, PaintMsg::CannotCreateTemp},
        {m_folders.PalettesPath, PaintMsg::CannotCreatePalettes},
        {m_folders.BmpPath, PaintMsg::CannotCreateBmp},
        {m_folders.WeavePath, PaintMsg::CannotCreateWeave},
        {m_folders.CdfPath, PaintMsg::CannotCreateCdf},
        {m_folders.ImgPath, PaintMsg::CannotCreateImg},
    };
    for (const F& f : folders) {
        if (!QDir().mkpath(f.path)) {
            m_prompts.message(PaintText(PaintMsg::CaptionError, English()),
                              PaintText(f.message, English()) + QStringLiteral(": ")
                                  + QDir::toNativeSeparators(QDir::cleanPath(f.path)),
                              Prompts::Icon::Error);
            return false;
        }
    }
    return true;
}

void PaintShell::InitDocumentState()
{
    Document().ResetToNoDocument(m_settings.MachineType, m_config);
    m_ctx.Tools().SetCurrentTool(ToolNone);
    m_ctx.CanvasMode = cmHand;
}

QString PaintShell::Caption() const
{
    // The const_cast only reaches the non-const Document() accessor; nothing is changed.
    const PatternDocument& doc = const_cast<PaintShell*>(this)->Document();
    if (!doc.DocumentOpen)
        return PaintText(PaintMsg::EditorTitle, English());
    const QString prefix = PaintText(PaintMsg::EditorTitlePrefix, English());
    const QString name = doc.CurrentFileName.isEmpty() ? PaintText(PaintMsg::TitleNew, English())
                                                       : QDir::toNativeSeparators(doc.CurrentFileName);
    // For example, an open "a.hly" of 144 by 500 gives the prefix followed by "a.hly[144,500]"; a
    // new pattern shows the "new" text instead of a name.
    return prefix + name + QStringLiteral("[") + QString::number(doc.PatternWidth) + QStringLiteral(",")
        + QString::number(doc.PatternHeight) + QStringLiteral("]");
}

QString PaintShell::WindowTitle() const
{
    const PatternDocument& doc = const_cast<PaintShell*>(this)->Document();
    // " *" marks unsaved changes, and only while a document is open.
    return Caption() + ((doc.DocumentOpen && doc.DocumentModified) ? QStringLiteral(" *") : QString());
}

void PaintShell::finishLoad()
{
    m_ctx.BindCanvas();
    // Snapshots of the previous pattern must not be restored into this one.
    m_ctx.Undo().ClearHistory();
    // Emitted after the canvas is bound and history cleared, so listeners of documentLoaded see
    // the new pattern.
    emit documentLoaded();
    emit captionChanged();
}

void PaintShell::CancelTool()
{
    // KnitCommands sets this hook to end its preview, so a cancelled shape is never taken from
    // swapped halves.
    if (BeforeDocumentCommand)
        BeforeDocumentCommand();
    if (TAbstractTool* t = m_ctx.Tools().CurrentTool())
        t->Cancel();
}

void PaintShell::CommitTool()
{
    if (BeforeDocumentCommand)
        BeforeDocumentCommand();
    if (!Document().DocumentOpen)
        return;
    // The undo buttons are signalled only when a pending shape was actually committed.
    if (m_ctx.Tools().CommitPending())
        emit m_ctx.undoStateChanged(m_ctx.Undo().CanUndo(), m_ctx.Undo().CanRedo());
}

bool PaintShell::requireDocument()
{
    return m_ctx.RequireDocument();
}

bool PaintShell::askSaveFirst(bool withCancel, bool* discarded)
{
    // Cleared first, so callers see true only when the user answered No.
    if (discarded)
        *discarded = false;
    PatternDocument& doc = Document();
    if (!doc.DocumentOpen || !doc.DocumentModified)
        return true;
    const auto a = m_prompts.ask(PaintText(PaintMsg::CaptionInformation, English()),
                                 PaintText(PaintMsg::FileModifiedSave, English()),
                                 withCancel ? Prompts::Buttons::YesNoCancel : Prompts::Buttons::YesNo);
    // acSaveExecute's result is ignored. Success is read from the modified flag instead, so a
    // cancelled Save As or a failed write keeps the document.
    if (a == Prompts::Answer::Yes) {
        acSaveExecute();
        // A save that did not complete keeps the document: nothing is replaced.
        return !doc.DocumentModified;
    }
    if (a == Prompts::Answer::No) {
        // No clears the flag so later steps do not ask again. The caller restores it with
        // MarkModified if its replacement then fails.
        doc.SetModified(false);
        if (discarded)
            *discarded = true;
        return true;
    }
    // Cancel, or the box closed without an answer: the document stays.
    return false;
}

bool PaintShell::confirmOverwrite(const QString& path)
{
    // No question when nothing exists at the path.
    if (!FileNames::exists(path))
        return true;
    const QString text = QDir::toNativeSeparators(path) + PaintText(PaintMsg::AlreadyExistReplace, English());
    return m_prompts.ask(PaintText(PaintMsg::CaptionInformation, English()), text, Prompts::Buttons::YesNo,
                         Prompts::Icon::Warning) == Prompts::Answer::Yes;
}

void PaintShell::SelectColourLayer()
{
    PatternDocument& doc = Document();
    if (!doc.DocumentOpen)
        return;
    // The "添纱" button carries Tag 4, which selects the colour layer.
    m_layers.ChooseLayer(4);
    emit layerChanged();
}

bool PaintShell::acNewExecute()
{
    // The shape still shown as an outline is part of the pattern being asked about.
    CommitTool();
    bool discarded = false;
    if (!askSaveFirst(true, &discarded))
        return false;
    PatternDocument& doc = Document();
    // The dialog is preset with the current size and machine type.
    const auto choice = m_dialogs.askNewPattern({doc.PatternWidth, doc.PatternHeight, doc.MachineType});
    if (!choice) {
        // The old pattern stays, and with it its unsaved changes.
        if (discarded)
            doc.MarkModified();
        SelectColourLayer();
        return false;
    }
    // The shape was already committed before the question; anything left is cancelled because a
    // blank document replaces the pattern.
    CancelTool();
    doc.NewDocument({PatternDocument::NewDocumentRecipe::Source::Blank, choice->width, choice->height,
                     choice->machineType, &m_config, QString()});
    emit machineTypeChanged();
    // A new pattern has no source file, so followRecent selects no entry.
    m_openSource.clear();
    m_layers.MarkFresh();
    finishLoad();
    followRecent();
    SelectColourLayer();
    return true;
}

bool PaintShell::acOpenExecute()
{
    CommitTool();
    bool discarded = false;
    if (!askSaveFirst(false, &discarded))
        return false;
    QString selected = QStringLiteral("Hly文件 (*.hly *.Hly *.HLY)");
    const QString filter = QStringLiteral("Cdf文件 (*.cdf *.Cdf *.CDF);;Hly文件 (*.hly *.Hly *.HLY);;"
                                          "HMY文件 (*.hmy *.HMY);;ELS (*.els *.ELS)");
    const QString path = m_prompts.openFileName(PaintText(PaintMsg::DialogOpen, English()), filter, m_folders.CdfPath, &selected);
    // An empty path means the dialog was cancelled; nothing is opened.
    const bool opened = !path.isEmpty() && OpenFile(path);
    if (!opened && discarded)
        Document().MarkModified();   // the old pattern is still there, unsaved
    return opened;
}

bool PaintShell::OpenFile(const QString& path)
{
    // An empty failureText lets openPattern show the loader's own error or its generic text.
    return openPattern(path, QString());
}

bool PaintShell::ReopenRecent(const QString& path)
{
    CommitTool();
    if (!FileNames::exists(path)) {
        // Said plainly, and the entry goes: choosing it again cannot work.
        m_prompts.message(PaintText(PaintMsg::CaptionInformation, English()),
                          PaintText(PaintMsg::RecentFileGone, English()).arg(QDir::toNativeSeparators(path)),
                          Prompts::Icon::Warning);
        m_recent.Remove(path);
        followRecent();
        return false;
    }
    // Every kind of file the list offers opens again: pictures (".bmp", ".jpg",
    // ".jpeg", as "导入bmp" takes them) through the import, the rest as patterns.
    const bool picture = IsPictureName(path);
    // A picture entry needs an open document, as acImportBmpExecute does; without one only the
    // list is refreshed.
    if (picture && !requireDocument()) {
        followRecent();
        return false;
    }
    // With Cancel: the entry opens at once, so a box closed with Esc (which a
    // Yes/No box takes as No) would otherwise throw the unsaved work away.
    bool discarded = false;
    if (!askSaveFirst(true, &discarded)) {
        followRecent();
        return false;
    }
    bool done = false;
    if (!picture)
        done = openPattern(path, PaintText(PaintMsg::FileNotExistOrIllegal, English()));
    else
        done = importPicture(path);
    if (!done && discarded)
        Document().MarkModified();
    // The colour layer and recent list are refreshed on success and failure alike.
    SelectColourLayer();
    followRecent();
    return done;
}

bool PaintShell::OpenExample(const QString& path)
{
    CommitTool();
    bool discarded = false;
    if (!askSaveFirst(true, &discarded))
        return false;
    const bool done = openPattern(path, QString());
    if (!done && discarded)
        Document().MarkModified();
    return done;
}

bool PaintShell::IsPictureName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only these three suffixes, compared lower-cased: "photo.JPG" counts, "photo.png" does not.
    return suffix == QLatin1String("bmp") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

void PaintShell::followRecent()
{
    // The list's current entry is the file the open pattern came from (none
    // for a new pattern), whatever was added last.
    m_recent.Select(Document().DocumentOpen ? m_openSource : QString());
    emit recentChanged();
}

bool PaintShell::importPicture(const QString& path)
{
    PatternDocument& doc = Document();
    CancelTool();
    // The shuttle-plane flag is cleared for the import and restored only if it fails. After a
    // successful import the flag stays as the import left it.
    const bool shuttle = doc.ShuttlePlanePresent;
    doc.SetShuttlePlanePresent(false);
    if (!ImportPicture(doc, path, m_prompts, &m_config)) {
        doc.SetShuttlePlanePresent(shuttle);
        return false;
    }
    // The imported picture starts unmodified and becomes both a recent entry and the open source.
    doc.SetModified(false);
    emit machineTypeChanged();
    m_recent.AddRecent(path);
    m_openSource = path;
    m_layers.MarkFresh();
    finishLoad();
    // The boxes follow the layer the import chose; plating is shown checked.
    m_layers.FollowShownLayer();
    m_layers.SetBox(BoxPlating, true);
    emit layerChanged();
    return true;
}

bool PaintShell::openPattern(const QString& path, const QString& failureText)
{
    PatternDocument& doc = Document();
    CancelTool();
    QString error;
    FileStamp stamp;
    // The stamp filled in by the open goes into both m_disk and m_noticed below.
    if (!OpenPatternDocument(doc, path, m_config, &error, &stamp)) {
        // The error text is chosen in this order: failureText if given, else the loader's error,
        // else the generic open-failed text.
        if (!failureText.isEmpty())
            error = failureText;
        else if (error.isEmpty())
            error = PaintText(PaintMsg::FileNullOpenFailed, English());
        m_prompts.message(PaintText(PaintMsg::CaptionInformation, English()), error, Prompts::Icon::Error);
        return false;
    }
    doc.SetModified(false);
    m_disk = stamp;
    m_noticed = m_disk;
    emit machineTypeChanged();
    m_recent.AddRecent(path);
    m_openSource = path;
    m_layers.MarkFresh();
    finishLoad();
    SelectColourLayer();
    followRecent();
    return true;
}

bool PaintShell::acImportBmpExecute()
{
    CommitTool();
    if (!requireDocument())
        return false;
    // Only Yes/No is offered here. The import then replaces the document, so discarded matters on
    // both failure paths below.
    bool discarded = false;
    if (!askSaveFirst(false, &discarded))
        return false;
    QString selected;
    const QString filter = QStringLiteral("All (*.bmp *.jpg *.jpeg *.BMP *.JPG *.JPEG);;Bitmaps (*.bmp *.BMP);;"
                                          "JPEG Image File (*.jpg *.JPG);;JPEG Image File (*.jpeg *.JPEG)");
    const QString path = m_prompts.openFileName(PaintText(PaintMsg::DialogImportBmp, English()), filter, m_folders.BmpPath, &selected);
    PatternDocument& doc = Document();
    // A cancelled file dialog keeps the old pattern; its modified flag comes back if it was
    // discarded.
    if (path.isEmpty()) {
        if (discarded)
            doc.MarkModified();
        return false;
    }
    if (!importPicture(path)) {
        if (discarded)
            doc.MarkModified();
        followRecent();
        return false;
    }
    followRecent();
    return true;
}

bool PaintShell::acSaveExecute()
{
    CommitTool();
    if (!requireDocument())
        return false;
    PatternDocument& doc = Document();
    // A current name that is not a pattern name (such as a new, unnamed pattern) is saved through
    // Save As instead.
    if (!isPatternName(doc.CurrentFileName))
        return acSaveAsExecute();
    // Save As on No, stop on Cancel, otherwise write to the current file.
    const DiskChoice choice = askIfChangedOnDisk(doc.CurrentFileName);
    if (choice == DiskChoice::SaveAs)
        return acSaveAsExecute();
    if (choice == DiskChoice::Cancel)
        return false;
    // A failed write leaves the modified flag and the disk stamp unchanged.
    if (!WritePatternFile(doc, doc.CurrentFileName, m_prompts))
        return false;
    // The stamp is refreshed so this program's own write is not later taken for an outside change.
    rememberDisk(doc.CurrentFileName);
    doc.SetModified(false);
    emit captionChanged();
    return true;
}

bool PaintShell::acSaveAsExecute()
{
    CommitTool();
    if (!requireDocument())
        return false;
    PatternDocument& doc = Document();
    QString selected = kHlyFilter;
    QString start = m_folders.CdfPath;
    // The dialog starts in the Cdf folder under the current base name: "D:/x/sock.hly" gives
    // "<Cdf>/sock".
    if (!doc.CurrentFileName.isEmpty())
        start = AppPaths::join(m_folders.CdfPath, QFileInfo(doc.CurrentFileName).completeBaseName());
    QString name = m_prompts.saveFileName(PaintText(PaintMsg::DialogSaveAs, English()), kCdfFilter + QStringLiteral(";;") + kHlyFilter,
                                          start, &selected);
    if (name.isEmpty())
        return false;
    // With the Cdf filter chosen, "sock" becomes "sock.cdf"; with any other choice it becomes
    // "sock.hly". A name already containing ".cdf" or ".hly" is kept as typed.
    if (!isPatternName(name))
        name += (selected == kCdfFilter) ? QStringLiteral(".cdf") : QStringLiteral(".hly");
    // Asked on the name that is written, so an existing file is never replaced unasked.
    if (!confirmOverwrite(name))
        return false;
    if (!WritePatternFile(doc, name, m_prompts))
        return false;
    rememberDisk(name);
    // The document takes the new name only after the write succeeded.
    doc.SetFileName(name);
    doc.SetModified(false);
    m_recent.AddRecent(name);
    m_openSource = name;
    followRecent();
    emit captionChanged();
    return true;
}

bool PaintShell::acSaveBmpExecute()
{
    CommitTool();
    if (!requireDocument())
        return false;
    PatternDocument& doc = Document();
    doc.ComposeLayer();
    QString selected;
    QString name = m_prompts.saveFileName(PaintText(PaintMsg::DialogSaveBmp, English()), QStringLiteral("Bitmaps (*.bmp *.BMP)"),
                                          m_folders.BmpPath, &selected);
    if (name.isEmpty())
        return false;
    // Whatever else was typed ("final_sock.cdf"), the picture is a BMP and
    // says so: a pattern name would later be opened as a pattern.
    if (QFileInfo(name).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".bmp");
    if (!confirmOverwrite(name))
        return false;
    QString error;
    if (!ExportCanvas(doc, name, &error)) {
        // The reason already says that the file could not be saved, and which.
        m_prompts.message(PaintText(PaintMsg::CaptionInformation, English()), error, Prompts::Icon::Error);
        return false;
    }
    m_recent.AddRecent(name);
    // The new entry shows at once; the current one stays the open pattern.
    followRecent();
    // The picture holds one layer only: the pattern itself stays unsaved.
    return true;
}

bool PaintShell::acSaveUExecute()
{
    CommitTool();
    if (!requireDocument())
        return false;
    // When the RemovableDrives function is set, it supplies the drive roots instead of
    // RemovableDriveRoots.
    const QStringList drives = RemovableDrives ? RemovableDrives() : RemovableDriveRoots();
    return SaveToRemovableDrive(Document(), m_prompts, drives);
}

bool PaintShell::acSettingExecute()
{
    if (!requireDocument())
        return false;
    PatternDocument& doc = Document();
    ParaSetValues preset;
    preset.width = doc.PatternWidth;
    preset.height = doc.PatternHeight;
    preset.mainColorIndex = m_settings.MainColorIndex;
    preset.autoSave = m_settings.AutoSaveEnabled;
    preset.saveMinutes = m_settings.AutoSaveMinutes;
    preset.gridOn = m_settings.GridVisible;
    preset.savePath = QDir::toNativeSeparators(m_folders.CdfPath);
    CommitTool();
    const auto v = m_dialogs.askParaSet(preset);
    if (!v)
        return false;
    // Any invalid value rejects the whole answer before anything is stored. The size must fit
    // PatternLimits, the main colour must be 0..255, and the minutes must not be negative when
    // autosave is on.
    if (!PatternLimits::sizeFits(v->width, v->height)
        || v->mainColorIndex < 0 || v->mainColorIndex > 255 || (v->autoSave && v->saveMinutes < 0))
        return false;
    CancelTool();
    // The settings are stored and saved before any resize. A failed config save is reported, but
    // the settings still apply.
    m_settings.storeParaSet(m_config, *v);
    if (!m_config.save())
        m_prompts.message(PaintText(PaintMsg::CaptionError, English()), m_config.errorString(), Prompts::Icon::Error);

    // Only a changed size resizes. The layers are composed and control columns packed first, then
    // the resize runs as one Edit with the dialog's autoScale.
    if (v->width != doc.PatternWidth || v->height != doc.PatternHeight) {
        doc.ComposeLayer();
        doc.PackControlColumns();
        m_ctx.Edit(QStringLiteral("Resize"), QRect(), [&](PatternDocument& d) {
            d.ResizeDocument(v->width, v->height, v->autoScale);
            return true;
        }, true);
    }
    // The main colour is read from the palette at the stored index after any resize.
    m_ctx.MainColor = m_ctx.Palette().GetRgb(m_settings.MainColorIndex);
    m_ctx.BindCanvas();
    doc.RenderLayer();
    doc.ShowControlColumns();
    if (m_ctx.View())
        m_ctx.View()->SetNeedRender(true);
    emit settingsApplied();
    emit captionChanged();
    return true;
}

bool PaintShell::MachineTypeExecute()
{
    CommitTool();
    PrepareMachineTypeCommand(m_ctx);
    const auto t = m_dialogs.askMachineType(Document().MachineType);
    if (!t)
        return false;
    ApplyMachineType(m_ctx, *t);
    // The setting takes the document's type after ApplyMachineType, not *t itself.
    m_settings.MachineType = Document().MachineType;
    emit machineTypeChanged();
    return true;
}

bool PaintShell::CloseQuery()
{
    CommitTool();
    // A window whose file another one has replaced does not close as if saved.
    NoticeDiskChange();
    PatternDocument& doc = Document();
    if (doc.DocumentOpen && doc.DocumentModified) {
        const auto a = m_prompts.ask(PaintText(PaintMsg::CaptionInformation, English()),
                                     PaintText(PaintMsg::FileModifiedSave, English()), Prompts::Buttons::YesNoCancel);
        // Yes saves, and closing is allowed only if that left the document unmodified. No discards
        // the changes; Cancel or a closed box refuses to close.
        if (a == Prompts::Answer::Yes)
            acSaveExecute();
        else if (a == Prompts::Answer::No)
            doc.SetModified(false);
        else
            return false;
    }
    return !(doc.DocumentOpen && doc.DocumentModified);
}

bool PaintShell::WriteBackConfig()
{
    m_settings.MachineType = Document().MachineType;
    m_recent.store(m_config);
    m_settings.storeOnExit(m_config);
    // A configuration with no path of its own is written to ConfigPath(); otherwise it is saved in
    // place.
    if (m_config.path().isEmpty() ? m_config.saveAs(ConfigPath()) : m_config.save())
        return true;
    m_prompts.message(PaintText(PaintMsg::CaptionError, English()), m_config.errorString(), Prompts::Icon::Error);
    return false;
}

bool PaintShell::SetInterfaceLanguage(bool english)
{
    // A config.ini that could not be read is never written over (its lines would be lost);
    // a choice that could not be written is not kept either.
    ProfileFile config = m_config;
    if (!config.writeString(QStringLiteral("Langule"), QStringLiteral("Englangule"),
                            english ? QStringLiteral("1") : QStringLiteral("0"))
        || !(config.path().isEmpty() ? config.saveAs(ConfigPath()) : config.save())) {
        m_prompts.message(PaintText(PaintMsg::CaptionError, English()), config.errorString(), Prompts::Icon::Error);
        return false;
    }
    m_config = config;
    // The caption uses the current language and the text uses the newly chosen one.
    m_prompts.message(PaintText(PaintMsg::CaptionInformation, English()),
                      PaintText(PaintMsg::LanguageAfterRestart, english), Prompts::Icon::Information);
    return true;
}

bool PaintShell::NextStartEnglish() const
{
    // The current interface language is passed as the fallback for readBool.
    return m_config.readBool(QStringLiteral("Langule"), QStringLiteral("Englangule"), m_settings.EnglishInterface);
}

void PaintShell::rememberDisk(const QString& path)
{
    m_disk = FileStamp::of(path);
    m_noticed = m_disk;
}

PaintShell::DiskChoice PaintShell::askIfChangedOnDisk(const QString& path)
{
    // No question when there is no stamp, the stamp belongs to another path, or the file is
    // unchanged since it was taken.
    if (m_disk.isEmpty() || m_disk.path() != path || !m_disk.changedOnDisk())
        return DiskChoice::Write;
    const QString text = PaintText(PaintMsg::ChangedOnDiskSave, English()).arg(QDir::toNativeSeparators(path));
    switch (m_prompts.ask(PaintText(PaintMsg::CaptionInformation, English()), text, Prompts::Buttons::YesNoCancel,
                          Prompts::Icon::Warning)) {
    // Yes overwrites, No switches to Save As, and any other answer cancels.
    case Prompts::Answer::Yes: return DiskChoice::Write;
    case Prompts::Answer::No: return DiskChoice::SaveAs;
    default: return DiskChoice::Cancel;
    }
}

bool PaintShell::NoticeDiskChange()
{
    PatternDocument& doc = Document();
    // Only for the open document's own file, and once per outside change. m_noticed takes the new
    // stamp while m_disk keeps the old one, so the next save still asks.
    if (!doc.DocumentOpen || m_noticed.path() != doc.CurrentFileName || !m_noticed.changedOnDisk())
        return false;
    m_noticed = FileStamp::of(doc.CurrentFileName);
    // The document is marked modified so that closing asks to save it.
    doc.MarkModified();
    emit captionChanged();
    m_prompts.message(PaintText(PaintMsg::CaptionInformation, English()),
                      PaintText(PaintMsg::ChangedOnDiskNotice, English()).arg(QDir::toNativeSeparators(doc.CurrentFileName)),
                      Prompts::Icon::Warning);
    return true;
}
