#pragma once
// The pattern document: the two stitch planes (the stored truth), the canvas
// bitmap that shows one layer of them for editing, the palette-index
// meanings and the machine parameters that travel with the pattern.
//
// PatternData is the plain, copyable part (sizes, planes, header data, the
// colours a file carries): file readers fill a fresh PatternData and the
// document takes it over only when the whole file was read.
#include "PaletteMan.h"
#include "untColorMan.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ProfileFile;
class DocumentPrompts;
class EditHistory;
class PatternDocument;

using PlaneRow = std::vector<uint8_t>;   // PatternWidth + 2 bytes: stitches, then two control bytes
using Plane = std::vector<PlaneRow>;     // PatternHeight rows

struct RoundEntry {
    int Begin = 0;   // start row
    int End = 0;     // end row
    int Times = 0;   // repeat count
    bool operator==(const RoundEntry&) const = default;
};

struct MainShuttleEntry {
    uint8_t Mask = 0;  // columns R1..R8, bit 0 = R1
    uint8_t R9 = 0;    // 1 = set
    bool operator==(const MainShuttleEntry&) const = default;
};

// Layers (EditLayer / ShownLayer).
enum PatternLayer { LayerColors = 0, LayerElastic = 1, LayerOverlap = 2, LayerTerry = 3, LayerHeel = 4, LayerMainShuttle = 5 };

// Fixed palette indices.
namespace PaletteIndex {
constexpr int Heel = 23;
constexpr int BlendFirst = 24;          // blend colours 1..8 = 24..31
constexpr int Terry = 32;
constexpr int MainShuttleFirst = 33;    // main shuttle 1..7 = 33..39
constexpr int Overlap = 64;
constexpr int ControlClear = 100;
constexpr int Elastic = 128;
constexpr int ControlSet = 255;
}

struct PatternData {
    int PatternWidth = 144;
    int PatternHeight = 500;
    int CanvasWidth() const { return PatternWidth + 16; }
    int CanvasHeight() const { return PatternHeight; }

    // Follow MachineType (SetMachineIndices).
    int MachineType = 7;
    int Index1F = 18;
    int IndexTuck = 19;
    int IndexR1 = 20;
    int FeederColorCount = 18;
    int BackgroundIndex = 18;

    Plane StitchPlane;    // bits 0-4 colour code, 32 terry, 64 overlap, 128 elastic
    Plane ShuttlePlane;   // 32 heel, other bits the main-shuttle code 1,2,4,8,16,64,128

    // Header data.
    uint8_t RoundsCount = 0;
    std::array<RoundEntry, 10> RoundsTable{};
    std::array<int, 2> ControlAreaSizes{50, 50};                 // Slow speed, Slow1 speed
    std::array<std::array<uint8_t, 4>, 8> BlendColorCodes{};
    std::array<MainShuttleEntry, 7> MainShuttleConfig{};
    std::array<uint8_t, 2> MainShuttleParams{};                  // lead, overlap
    std::array<uint8_t, 8> HeelParams{};

    bool ShuttlePlanePresent = false;
    // Palette entries 0..IndexR1 (feeder shades, "1F", tuck, "R1") and 24..31.
    std::array<QRgb, 21> FeederColors{};
    std::array<QRgb, 8> BlendColors{};

    // Index1F, IndexTuck, IndexR1, FeederColorCount, BackgroundIndex for t = 6 or 7
    // (does not change MachineType, remap codes or touch the palette).
    void SetMachineIndices(int t);
    // Both planes PatternHeight x (PatternWidth + 2), every byte 0.
    void SizePlanes();
    // Rounds, blend codes, main-shuttle data and heel parameters to 0.
    void ClearHeaderData();

    // A blend colour's membership table: byte s (0..17) feeder shade s, byte 21 "1F".
    using BlendSet = std::array<uint8_t, 32>;
    static BlendSet UnpackBlend(const std::array<uint8_t, 4>& code);
    static std::array<uint8_t, 4> PackBlend(const BlendSet& set);
    // Blend k (1..8) / main-shuttle colour i (1..7) has members.
    bool BlendDefined(int k) const;
    bool MainShuttleDefined(int i) const;
};

// Fixed display colour of blend k (1..8).
QRgb BlendDisplayColor(int k);

// A change of the picture made over several events (a stroke: press, moves,
// release), from PatternDocument::BeginEdit. Its undo step was taken when it
// began; Finish keeps what was written, Cancel takes it back. One that is
// dropped while open is finished. The document must outlive it.
class EditInProgress {
public:
    EditInProgress() = default;
    EditInProgress(EditInProgress&& other) noexcept;
    EditInProgress& operator=(EditInProgress&& other) noexcept;
    EditInProgress(const EditInProgress&) = delete;
    EditInProgress& operator=(const EditInProgress&) = delete;
    ~EditInProgress();

    bool IsOpen() const;
    // Cells of the canvas written so far; Finish reports their bounding box.
    void Touch(const QRect& cells);
    // Keeps the change. It counts as one (contentsChanged, modified) only
    // when a canvas cell differs from before; returns whether one does.
    bool Finish();
    // Takes back whatever was written: the document and the history as they
    // were before BeginEdit.
    void Cancel();

private:
    friend class PatternDocument;
    void ended();

    PatternDocument* m_doc = nullptr;
    uint64_t m_serial = 0;
    std::function<void()> m_ended;
};

// Changes of the picture go through Edit: one call takes the undo step,
// lets the change write, takes a refused change back, and tells the views
// (contentsChanged) and the windows (modifiedChanged). "Modified" comes from
// the history: the present state is not the saved one. Other changes from
// outside this folder go through the setters below. Windows subscribe to the
// signals with a context object, so a subscription ends with its subscriber.
class PatternDocument : public QObject, public PatternData {
    Q_OBJECT
public:
    PatternDocument(TPaletteManager& palette, TColorManager& colors);
    ~PatternDocument() override;
    PatternDocument(const PatternDocument&) = delete;
    PatternDocument& operator=(const PatternDocument&) = delete;

    TPaletteManager& Palette;
    TColorManager& ColorMan;

    // The canvas bitmap: CanvasWidth x CanvasHeight, Format_Indexed8, its colour
    // table always the 256 palette entries (kept in step by the document). 0 x 0
    // until the first document exists.
    QImage Canvas;

    int EditLayer = LayerColors;
    int ShownLayer = LayerColors;
    bool ShowPlating = true;
    bool ShowElastic = false;
    bool ShowOverlap = false;
    bool ShowTerry = false;

    bool EnglishInterface = false;
    std::array<QString, 256> IndexNames;

    bool DocumentOpen = false;
    bool DocumentModified = false;
    QString CurrentFileName;
    bool TwoColorPicture = false;
    bool LegalityPassed = false;
    // A pattern file was just read and the canvas not yet rebuilt from it:
    // ApplyFixedColors restores the file's colours, CreateBlankDocument keeps the planes.
    bool PatternFileJustRead = false;
    // A picture is being turned into the document (the colour configuration
    // it may open takes no undo step then).
    bool BuildingFromPicture = false;

    // --- the edit path ---
    // A change of the document: it writes what it changes and returns false
    // to refuse, which takes back whatever it wrote.
    using Change = std::function<bool(PatternDocument&)>;
    // Whether Edit first finishes the shape a tool still holds (a tool's own
    // edits do not).
    enum class Finish { PendingTool, None };
    // Finishes the pending tool (unless `finish` is None), takes the undo
    // step `name`, runs `change`; a refused change leaves the document and
    // the history as they were. A change made emits contentsChanged(cells)
    // (the whole canvas for an empty rectangle) and updates the modified
    // state. Returns whether the change was made.
    bool Edit(const QString& name, const QRect& cells, const Change& change, Finish finish = Finish::PendingTool);
    // A change that spans several events and writes only the canvas (a
    // pencil stroke, a drag of the selection): takes the undo step `name`
    // now, before the first cell is written; the change then writes and the
    // returned handle ends it. An edit still open is finished first, and so
    // is it by any Edit or BeginEdit that comes before its end. `ended` runs
    // after its end (the undo entries follow).
    EditInProgress BeginEdit(const QString& name, std::function<void()> ended = {});
    // The undo history the edits go through (none: a plain modified flag).
    void SetHistory(EditHistory* history);
    EditHistory* History() const { return m_history; }
    // What finishes the shape a tool still holds before an edit from elsewhere.
    void SetPendingToolFinisher(std::function<void()> finish) { m_finishPendingTool = std::move(finish); }
    // The modified state again from the history (after undo, redo or a tool's
    // press); emits modifiedChanged when it changed.
    void RefreshModified();

    // --- setters for what the editor's commands and dialogs change ---
    // false: the present state is the saved one. true: a change no undo step
    // holds (undo can no longer reach the saved state). Emits modifiedChanged
    // when the state changes.
    void SetModified(bool modified);
    void MarkModified() { SetModified(true); }
    void SetFileName(const QString& name) { CurrentFileName = name; }
    void SetEditLayer(int layer) { EditLayer = layer; }
    void SetShownLayer(int layer) { ShownLayer = layer; }
    // The layers the composite view shows ("添纱", "橡筋", "重色", "拉毛" check boxes).
    void SetLayerVisibility(bool plating, bool elastic, bool overlap, bool terry);
    void SetShuttlePlanePresent(bool present) { ShuttlePlanePresent = present; }
    void SetLegalityPassed(bool passed) { LegalityPassed = passed; }
    // The speeds that go with the Slow and Slow1 control signals.
    void SetControlAreaSizes(int slow, int slow1) { ControlAreaSizes = {slow, slow1}; }
    void SetRoundsTable(const std::array<RoundEntry, 10>& table) { RoundsTable = table; }
    // A shuttle plane of the pattern's size, made with stitch bytes `fill` when
    // it is missing or of another size (editing the heel or main-shuttle layer).
    void EnsureShuttlePlane(int fill);
    // A feeder colour (palette index 0 .. 20) chosen by the user, kept for the next save.
    void SetFeederColor(int index, QRgb rgb)
    {
        if (index >= 0 && index < int(FeederColors.size()))
            FeederColors[size_t(index)] = rgb;
    }
    // Sets a function bit (32 terry, 64 overlap) on every stitch of the cells
    // left <= x < right, top <= y < bottom whose colour code (bits 0-4) is
    // `colourCode`; cells outside the pattern are skipped. Returns the count.
    int MarkStitchFunction(int left, int top, int right, int bottom, int colourCode, uint8_t bit);
    // Size of the planes (a blank document is made in it; a restored snapshot sets it).
    void SetPatternSize(int width, int height);
    // The size and header data a new pattern starts from: 144 x 500, control
    // areas 50/50, no main-shuttle data.
    void ResetNewPatternDefaults();
    // Everything a new blank pattern of w x h (clamped to 1..5000) on machine 6 or 7
    // needs before CreateBlankDocument: colour layer, header cleared, machine indices.
    void PrepareNewPattern(int width, int height, int machineType);
    // No document: machine model `machineType`, fixed colours from config, no canvas,
    // not modified, unnamed.
    void ResetToNoDocument(int machineType, const ProfileFile& config);
    // After a picture was imported or a file read: the document as it stands is the saved state.
    void ClearBlendColorCodes() { BlendColorCodes = {}; }
    // Machine model t (6 or 7) and its indices for a document about to be built
    // (no remapping, unlike SetMachineType).
    void UseMachineModel(int t) { MachineType = t; SetMachineIndices(t); }
    // The planes were just filled from a file (or JSON): the next CreateBlankDocument keeps them.
    void SetPatternFileJustRead(bool read) { PatternFileJustRead = read; }

    // Display names of the 256 indices in the current language and machine type;
    // the blend (24..31) and main-shuttle (33..39) names follow their settings.
    void BuildIndexNames();
    // The names of the blend and main-shuttle colours from BlendColorCodes and
    // MainShuttleConfig (part of BuildIndexNames).
    void BuildBlendAndShuttleNames();

    // The blend colours dialog's store: the eight membership tables packed into
    // BlendColorCodes, the names rebuilt, and a defined blend shown in its fixed
    // colour, an empty one in silver (palette and BlendColors). Marks an open document modified.
    void SetBlendSets(const std::array<BlendSet, 8>& sets);
    // The main-shuttle colours dialog's store (names rebuilt, palette untouched). Marks an open document modified.
    void SetMainShuttleSettings(const std::array<MainShuttleEntry, 7>& config, const std::array<uint8_t, 2>& params);
    // The heel dialog's store: bytes 1..7 as given, byte 0 = 1 when any of them is set. Marks an open document modified.
    void SetHeelSettings(const std::array<uint8_t, 8>& params);
    // Stitches whose ShuttlePlane byte carries a main-shuttle code other than
    // colour 1 (what a save without main-shuttle configuration clears).
    int64_t MainShuttleStrokeCount() const;
    void SetEnglishInterface(bool english);

    uint8_t* CanvasLine(int y) { return Canvas.scanLine(y); }
    const uint8_t* CanvasLine(int y) const { return Canvas.constScanLine(y); }
    bool HasCanvas() const { return !Canvas.isNull() && Canvas.width() > 0; }

    // Canvas <-> planes.
    void ComposeLayer();
    void RenderLayer();
    void RenderAllLayers();
    void PackControlColumns();
    void ShowControlColumns();
    // The plane whose control bytes belong to a layer (StitchPlane for 0..3).
    Plane& ControlPlaneFor(int layer) { return layer >= LayerHeel ? ShuttlePlane : StitchPlane; }

    // Resizes the canvas to CanvasWidth x CanvasHeight (colour table = palette)
    // and clears it: stitch columns Index1F, control columns 100.
    void ResetCanvas();
    void ClearCanvas();

    void SetMachineType(int t);

    // Blank document of PatternWidth x PatternHeight (or, right after a pattern
    // file read, the planes just read), then finished like a built document.
    void CreateBlankDocument();
    // How NewDocument makes the document.
    struct NewDocumentRecipe {
        // Blank: width x height (clamped to 1..5000) on machine 6 or 7, header
        // cleared. JustRead: the planes and header just taken over (TakeData).
        enum class Source { Blank, JustRead } source = Source::Blank;
        int width = 144;
        int height = 500;
        int machineType = 7;
        // The fixed colours (ApplyFixedColors) from this profile; none keeps the palette.
        const ProfileFile* colours = nullptr;
        QString fileName;   // empty: unnamed
    };
    // The one way a new document comes about (a new pattern, a pattern file
    // or JSON just read): colour layer, colours, canvas, file name, not
    // modified, rebuilt.
    void NewDocument(const NewDocumentRecipe& recipe);
    // The document from an 8-bit or 1-bit picture (other depths are converted
    // by ImportPicture first). Asks the narrow-picture question and the
    // two-colour choice through `prompts`. Returns false when the picture is
    // unusable (null or too large); the document is then unchanged.
    bool BuildDocumentFromPicture(const QImage& picture, DocumentPrompts& prompts);
    // New size w x h (1..5000); scale = nearest-neighbour resampling of the planes.
    // The caller takes the undo snapshot first.
    void ResizeDocument(int w, int h, bool scale);

    // Palette (Part of the document so the canvas follows it).
    // Fixed colours; after a pattern read the file's colours, else config.ini "Color".
    void ApplyFixedColors(const ProfileFile& config);
    // The reduced form after a picture's own palette was taken over.
    void ApplyReducedFixedColors();
    // Feeder colour N (0..17) from config.ini "Color" with its default.
    static QRgb ConfigFeederColor(const ProfileFile& config, int n);
    static QRgb DefaultFeederColor(int n);
    // "配色保存": writes Red/Green/BlueN for N = 0 .. Index1F-1 from FeederColors.
    void SaveFeederColors(ProfileFile& config) const;
    // Copies palette entries 0..IndexR1 into FeederColors and 24..31 into BlendColors.
    void CaptureColorsFromPalette();

    // Takes over data read from a file (sizes, planes, header, colours).
    void TakeData(PatternData&& data);
    // Finishing steps shared by every rebuild (protected 100/255, flags, hooks).
    void FinishDocument();

    // The first pixel value of a picture that is not a legal stitch value
    // (0..32, 64, 128), -1 when all are legal.
    static int FirstIllegalPixelValue(const QImage& picture);

signals:
    // A rebuild (new, open, import, picture) starts: drop unfinished edits.
    void aboutToRebuild();
    // The document was rebuilt: whatever is bound to the canvas binds again.
    void rebuilt();
    void modifiedChanged(bool modified);
    // Cells of the canvas (x, y in canvas columns and rows) an edit changed.
    void contentsChanged(const QRect& cells);

private:
    friend class EditInProgress;
    void updateModified(bool modified);
    // The open multi-event edit `serial` (none when it ended already).
    void touchOpenEdit(uint64_t serial, const QRect& cells);
    bool finishOpenEdit(uint64_t serial);
    void cancelOpenEdit(uint64_t serial);
    void finishAnyOpenEdit();
    struct OpenEdit {
        uint64_t serial = 0;   // 0: none open
        bool stepped = false;
        QImage before;         // the canvas when it began
        QRect cells;
        bool changedCells = false;   // a touched cell was seen to differ
    } m_openEdit;
    uint64_t m_editSerial = 0;

    EditHistory* m_history = nullptr;
    std::function<void()> m_finishPendingTool;
    bool m_editing = false;    // an edit runs (its pending-tool finish included)
    bool m_inChange = false;   // an edit's change runs

    void syncColorTable();
    void renderShown();   // the canvas shows ShownLayer again, control columns included
};

// The pixel index a layer uses to mark its function (0 for the colour layer).
int LayerMarker(int layer);
