/*
 * Holds a pattern as two byte planes plus an 8-bit indexed Canvas that shows one layer of them.
 * Each plane row has the pattern cells followed by two bytes of control-column bits. In a
 * StitchPlane byte, the low 5 bits are the colour code and bits 32, 64 and 128 are the terry,
 * overlap and elastic flags. RenderLayer and ShowControlColumns write the planes into the canvas,
 * and ComposeLayer and PackControlColumns read canvas edits back into the planes, so a composition
 * must come before planes are remapped or resized. Edits run through Edit (one call) or BeginEdit
 * with an EditInProgress handle (a stroke); both bracket an EditHistory step, and the modified
 * flag follows that history. Rebuilding a document emits aboutToRebuild, renders, and ends in
 * FinishDocument, which marks the document open and emits rebuilt.
 */
#include "PatternDocument.h"

#include "DocumentPrompts.h"
#include "EditHistory.h"
#include "LayerKernels.h"
#include "PaintMessages.h"
#include "PatternLimits.h"
#include "common/ProfileFile.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <QStringList>

namespace {
// Used to decide which picture values the plain conversion stores as they are. For example, 5, 64
// and 128 pass, while 40 and 100 do not.
bool isLegalStitch(int p) { return p <= 32 || p == 64 || p == 128; }

// What RenderAllLayers shows for a StitchPlane byte (layers 0..3).
std::array<uint8_t, 256> overlayTable(int layer, int index1F)
{
    // Builds, for every possible StitchPlane byte, the canvas index shown for it. The shown
    // layer's own flag wins. Otherwise a cell coloured 1F shows the first other flag set, checked
    // in the order elastic, overlap, terry, and any other cell shows its colour code. Example with
    // Index1F 18: on the colour layer, byte 82 (18|64) shows 64 and byte 131 (3|128) shows 3; on
    // the elastic layer, byte 133 (5|128) shows 128.
    std::array<uint8_t, 256> t{};
    for (int a = 0; a < 256; ++a) {
        const int d = a & 31;
        const bool el = a & 128, ov = a & 64, te = a & 32;
        int p = d;
        auto markers = [&](bool checkEl, bool checkOv, bool checkTe) {
            if (d != index1F)
                return d;
            if (checkEl && el) return 128;
            if (checkOv && ov) return 64;
            if (checkTe && te) return 32;
            return index1F;
        };
        switch (layer) {
        case LayerColors: p = markers(true, true, true); break;
        case LayerElastic: p = el ? 128 : markers(false, true, true); break;
        case LayerOverlap: p = ov ? 64 : markers(true, false, true); break;
        case LayerTerry: p = te ? 32 : markers(true, true, false); break;
        default: break;
        }
        t[size_t(a)] = uint8_t(p);
    }
    return t;
}

// Default colours of feeder indices 0..17, used when the configuration holds no value for a
// feeder.
const std::array<std::array<uint8_t, 3>, 18> kDefaultFeeders = {{
    {247, 0, 0}, {255, 0, 255}, {128, 0, 0}, {0, 128, 0}, {0, 255, 0}, {64, 128, 128},
    {0, 0, 128}, {0, 0, 255}, {0, 255, 255}, {253, 164, 66}, {255, 255, 0}, {187, 187, 0},
    {64, 0, 64}, {128, 0, 128}, {128, 0, 255}, {76, 76, 76}, {128, 128, 64}, {185, 133, 111},
}};
}

int LayerMarker(int layer)
{
    // The colour layer, and any layer not listed, yields 0.
    switch (layer) {
    case LayerElastic: return PaletteIndex::Elastic;
    case LayerOverlap: return PaletteIndex::Overlap;
    case LayerTerry: return PaletteIndex::Terry;
    case LayerHeel: return PaletteIndex::Heel;
    case LayerMainShuttle: return PaletteIndex::MainShuttleFirst;
    default: return 0;
    }
}

// ---------------------------------------------------------------- PatternData

void PatternData::SetMachineIndices(int t)
{
    // Machine type 6 places 1F, Tuck and R1 at 15..17 and keeps 15 feeder colours. Any other value
    // places them at 18..20 and keeps 18. The background always follows 1F.
    if (t == 6) {
        Index1F = 15;
        IndexTuck = 16;
        IndexR1 = 17;
        FeederColorCount = 15;
    } else {
        Index1F = 18;
        IndexTuck = 19;
        IndexR1 = 20;
        FeederColorCount = 18;
    }
    BackgroundIndex = Index1F;
}

void PatternData::SizePlanes()
{
    // The two extra bytes per row hold the control columns. assign fills everything with 0, so
    // callers fill the cells themselves.
    const size_t rowLen = size_t(PatternWidth) + 2;
    StitchPlane.assign(size_t(PatternHeight), PlaneRow(rowLen, 0));
    ShuttlePlane.assign(size_t(PatternHeight), PlaneRow(rowLen, 0));
}

void PatternData::ClearHeaderData()
{
    RoundsCount = 0;
    RoundsTable = {};
    BlendColorCodes = {};
    MainShuttleConfig = {};
    MainShuttleParams = {};
    HeelParams = {};
}

PatternData::BlendSet PatternData::UnpackBlend(const std::array<uint8_t, 4>& code)
{
    // Each of the 4 code bytes carries six flags: bits 0..2 go to slots 6j..6j+2 and bits 4..6 to
    // slots 6j+3..6j+5, while bits 3 and 7 are not read. Example: code[1] = 0x21 sets slots 6 and
    // 10.
    BlendSet set{};
    for (int j = 0; j < 4; ++j)
        for (int b = 0; b < 3; ++b) {
            set[size_t(6 * j + b)] = (code[size_t(j)] >> b) & 1;
            set[size_t(6 * j + 3 + b)] = (code[size_t(j)] >> (4 + b)) & 1;
        }
    return set;
}

std::array<uint8_t, 4> PatternData::PackBlend(const BlendSet& set)
{
    // The exact inverse of UnpackBlend for slots 0..23.
    std::array<uint8_t, 4> code{};
    for (int j = 0; j < 4; ++j)
        for (int b = 0; b < 3; ++b) {
            if (set[size_t(6 * j + b)])
                code[size_t(j)] |= uint8_t(1 << b);
            if (set[size_t(6 * j + 3 + b)])
                code[size_t(j)] |= uint8_t(1 << (4 + b));
        }
    return code;
}

bool PatternData::BlendDefined(int k) const
{
    // Blend k is defined when any feeder slot below Index1F (at most 18) is set, or slot 21 (named
    // "1F") is set. On machine type 6, slots 15..17 are therefore not counted.
    if (k < 1 || k > 8)
        return false;
    const BlendSet set = UnpackBlend(BlendColorCodes[size_t(k - 1)]);
    for (int s = 0; s < Index1F && s < 18; ++s)
        if (set[size_t(s)] == 1)
            return true;
    return set[21] == 1;
}

bool PatternData::MainShuttleDefined(int i) const
{
    // Entry i (1..7) is defined when its mask has any bit set or its R9 flag equals 1.
    if (i < 1 || i > 7)
        return false;
    const MainShuttleEntry& e = MainShuttleConfig[size_t(i - 1)];
    return e.Mask != 0 || e.R9 == 1;
}

QRgb BlendDisplayColor(int k)
{
    static const int c[8][3] = {{0, 0, 151}, {224, 134, 148}, {208, 118, 19}, {227, 0, 227},
                                {70, 0, 70}, {83, 128, 85},   {0, 108, 217},  {31, 97, 61}};
    // Blends outside 1..8 get the same grey that SetBlendSets gives to undefined blends.
    if (k < 1 || k > 8)
        return qRgb(192, 192, 192);
    return qRgb(c[k - 1][0], c[k - 1][1], c[k - 1][2]);
}

// ------------------------------------------------------------ PatternDocument

PatternDocument::PatternDocument(TPaletteManager& palette, TColorManager& colors)
    : Palette(palette), ColorMan(colors)
{
    // The indices must be set before the names, because names are placed at Index1F, IndexTuck and
    // IndexR1. The connection keeps the canvas colour table following every palette change.
    SetMachineIndices(MachineType);
    BuildIndexNames();
    connect(&Palette, &TPaletteManager::changed, this, &PatternDocument::syncColorTable);
}

PatternDocument::~PatternDocument() = default;

void PatternDocument::updateModified(bool modified)
{
    // Emits modifiedChanged only on an actual change of the flag.
    if (DocumentModified == modified)
        return;
    DocumentModified = modified;
    emit modifiedChanged(modified);
}

void PatternDocument::SetModified(bool modified)
{
    // Inside an edit the step itself counts the change (and undo takes it back).
    if (modified && m_inChange && m_history)
        return;
    // With a history, the history decides the flag: true records a change outside any step, and
    // false marks the current position clean. Without a history, the given value is taken as it
    // is.
    if (m_history) {
        if (modified)
            m_history->ChangedOutsideHistory();
        else
            m_history->SetClean();
    }
    updateModified(m_history ? m_history->Modified() : modified);
}

void PatternDocument::SetHistory(EditHistory* history)
{
    // A document that is not modified marks the history's current position clean, so Modified()
    // starts false.
    m_history = history;
    if (m_history && !DocumentModified)
        m_history->SetClean();
    RefreshModified();
}

void PatternDocument::RefreshModified()
{
    // A stroke under way that changed a cell is not in the history yet.
    if (m_history)
        updateModified(m_history->Modified() || (m_openEdit.serial != 0 && m_openEdit.changedCells));
}

bool PatternDocument::Edit(const QString& name, const QRect& cells, const Change& change, Finish finish)
{
    // A stroke still open is a step of its own, before this one.
    finishAnyOpenEdit();
    // m_editing keeps the tool's finisher from running again if it calls Edit itself. The catch
    // restores the flag before rethrowing.
    if (finish == Finish::PendingTool && m_finishPendingTool && !m_editing) {
        // The tool's own edit, when it has one, is a step of its own.
        m_editing = true;
        try {
            m_finishPendingTool();
        } catch (...) {
            m_editing = false;
            throw;
        }
        m_editing = false;
    }
    // BeginStep may refuse, for example when no snapshot can be taken. The change is then recorded
    // as outside the history.
    const bool stepped = m_history && m_history->BeginStep(name);
    auto changedAnyway = [&] {
        if (stepped)
            m_history->CommitStep();
        else if (m_history)
            m_history->ChangedOutsideHistory();
        updateModified(m_history ? m_history->Modified() : true);
    };
    // The previous flags are restored afterwards, so a nested Edit leaves the outer one still
    // marked as editing.
    const bool wasEditing = m_editing, wasInChange = m_inChange;
    m_editing = m_inChange = true;
    bool done = false;
    try {
        done = change(*this);
    } catch (...) {
        // Whatever it wrote before it failed stays: count it as a change.
        m_editing = wasEditing;
        m_inChange = wasInChange;
        changedAnyway();
        emit contentsChanged(QRect(0, 0, Canvas.width(), Canvas.height()));
        throw;
    }
    m_editing = wasEditing;
    m_inChange = wasInChange;
    const QRect whole(0, 0, Canvas.width(), Canvas.height());
    if (!done) {
        // A rollback may have restored any cell, so the whole canvas is reported. With no history
        // at all, nothing is reported and the flag does not change.
        if (stepped && m_history->RollbackStep()) {
            updateModified(m_history->Modified());
            emit contentsChanged(whole);
        } else if (m_history) {
            // Without a snapshot nothing can be taken back: what the change
            // wrote stays and is unsaved.
            m_history->ChangedOutsideHistory();
            updateModified(m_history->Modified());
            emit contentsChanged(whole);
        }
        return false;
    }
    changedAnyway();
    // An empty rectangle stands for the whole canvas.
    emit contentsChanged(cells.isEmpty() ? whole : cells);
    return true;
}

// ------------------------------------------------------- multi-event edits

namespace {
// The bytes of a canvas row that hold cells (not the row's padding).
size_t rowBytes(const QImage& image)
{
    // Only the bytes that hold cells are counted, because QImage pads each scanline and the
    // padding may differ. Example: width 160 at depth 8 gives 160 bytes; a mono image of width 10
    // gives 2.
    return size_t((qint64(image.width()) * image.depth() + 7) / 8);
}

// Whether the canvas differs from what it was (size or any cell).
bool canvasDiffers(const QImage& before, const QImage& now)
{
    // A change of size or format counts as a difference without comparing rows.
    if (before.size() != now.size() || before.format() != now.format())
        return true;
    const size_t bytes = rowBytes(now);
    for (int y = 0; y < now.height(); ++y)
        if (std::memcmp(before.constScanLine(y), now.constScanLine(y), bytes) != 0)
            return true;
    return false;
}
} // namespace

EditInProgress PatternDocument::BeginEdit(const QString& name, std::function<void()> ended)
{
    finishAnyOpenEdit();
    // The serial starts at 1, so 0 always means that no edit is open.
    m_openEdit.serial = ++m_editSerial;
    m_openEdit.stepped = m_history && m_history->BeginStep(name);
    // A deep copy: the canvas is written in place while the edit is open.
    m_openEdit.before = Canvas.copy();
    m_openEdit.cells = QRect();
    // Taking the step may drop a saved state that was on the redo list.
    RefreshModified();
    EditInProgress handle;
    handle.m_doc = this;
    handle.m_serial = m_openEdit.serial;
    handle.m_ended = std::move(ended);
    return handle;
}

void PatternDocument::touchOpenEdit(uint64_t serial, const QRect& cells)
{
    // Touches from a handle whose edit is no longer the open one are ignored.
    if (serial == 0 || serial != m_openEdit.serial)
        return;
    m_openEdit.cells = m_openEdit.cells.united(cells);
    // The title shows the change while the stroke goes on; its end decides.
    if (m_openEdit.changedCells || DocumentModified)
        return;
    // Only the rows of the touched rectangle are compared, and the loop stops at the first
    // differing row. Example: touching x 3..4, y 4..5 compares bytes 3..4 of rows 4 and 5.
    const QRect r = cells.intersected(Canvas.rect());
    const QImage& before = m_openEdit.before;
    if (r.isEmpty() || before.size() != Canvas.size() || before.format() != QImage::Format_Indexed8
        || Canvas.format() != QImage::Format_Indexed8)
        return;
    for (int y = r.top(); y <= r.bottom() && !m_openEdit.changedCells; ++y)
        m_openEdit.changedCells = std::memcmp(before.constScanLine(y) + r.left(), Canvas.constScanLine(y) + r.left(),
                                              size_t(r.width())) != 0;
    if (m_openEdit.changedCells)
        updateModified(true);
}

bool PatternDocument::finishOpenEdit(uint64_t serial)
{
    // Clears the open edit before talking to the history, so a second finish or cancel with the
    // same serial does nothing and returns false.
    if (serial == 0 || serial != m_openEdit.serial)
        return false;
    const OpenEdit open = std::exchange(m_openEdit, OpenEdit{});
    // The whole canvas is compared with the snapshot, because the touched rectangle is only used
    // for the repaint.
    const bool changed = canvasDiffers(open.before, Canvas);
    if (open.stepped) {
        if (changed)
            m_history->CommitStep();
        else
            m_history->CommitUnchangedStep();
    } else if (m_history && changed) {
        m_history->ChangedOutsideHistory();
    }
    // Without a history, the flag stays set once any change happened.
    updateModified(m_history ? m_history->Modified() : (DocumentModified || changed));
    if (changed)
        emit contentsChanged(open.cells.isEmpty() ? QRect(0, 0, Canvas.width(), Canvas.height()) : open.cells);
    return changed;
}

void PatternDocument::cancelOpenEdit(uint64_t serial)
{
    // Clears the open edit first, as finishOpenEdit does.
    if (serial == 0 || serial != m_openEdit.serial)
        return;
    const OpenEdit open = std::exchange(m_openEdit, OpenEdit{});
    if (!(open.stepped && m_history->RollbackStep())) {
        // No snapshot to go back to: the canvas as it was is enough, as an
        // open edit writes nothing else.
        if (open.before.size() == Canvas.size() && open.before.format() == Canvas.format()) {
            const size_t bytes = rowBytes(Canvas);
            for (int y = 0; y < Canvas.height(); ++y)
                if (std::memcmp(open.before.constScanLine(y), Canvas.constScanLine(y), bytes) != 0)
                    std::memcpy(Canvas.scanLine(y), open.before.constScanLine(y), bytes);
        }
    }
    if (m_history)
        updateModified(m_history->Modified());
    emit contentsChanged(QRect(0, 0, Canvas.width(), Canvas.height()));
}

void PatternDocument::finishAnyOpenEdit()
{
    // With no open edit the serial is 0, so this does nothing.
    finishOpenEdit(m_openEdit.serial);
}

// The source is left with no document and serial 0, so its destructor and IsOpen do nothing.
EditInProgress::EditInProgress(EditInProgress&& other) noexcept
    : m_doc(std::exchange(other.m_doc, nullptr)), m_serial(std::exchange(other.m_serial, 0)),
      m_ended(std::move(other.m_ended))
{
}

EditInProgress& EditInProgress::operator=(EditInProgress&& other) noexcept
{
    // An edit this handle still holds is finished, that is committed rather than cancelled, before
    // it takes over the other's.
    if (this != &other) {
        if (IsOpen())
            Finish();
        m_doc = std::exchange(other.m_doc, nullptr);
        m_serial = std::exchange(other.m_serial, 0);
        m_ended = std::move(other.m_ended);
    }
    return *this;
}

EditInProgress::~EditInProgress()
{
    // Dropping a handle that is still open commits its edit.
    if (IsOpen())
        Finish();
}

bool EditInProgress::IsOpen() const
{
    // Becomes false once the document has finished, cancelled or replaced this edit.
    return m_doc && m_serial != 0 && m_doc->m_openEdit.serial == m_serial;
}

void EditInProgress::Touch(const QRect& cells)
{
    // Forwarded even when the handle is closed; touchOpenEdit drops stale serials.
    if (m_doc)
        m_doc->touchOpenEdit(m_serial, cells);
}

bool EditInProgress::Finish()
{
    if (!IsOpen())
        return false;
    // The ended callback runs only for an edit that was open. The result tells whether the canvas
    // changed.
    const bool changed = m_doc->finishOpenEdit(m_serial);
    ended();
    return changed;
}

void EditInProgress::Cancel()
{
    if (!IsOpen())
        return;
    m_doc->cancelOpenEdit(m_serial);
    ended();
}

void EditInProgress::ended()
{
    // The serial is cleared before the callback runs, so IsOpen is already false inside it.
    m_serial = 0;
    if (m_ended)
        m_ended();
}

void PatternDocument::EnsureShuttlePlane(int fill)
{
    // A plane with the right number and length of rows is kept unchanged. Otherwise every row is
    // rebuilt with fill in the cells and 0 in the two control bytes; for example, width 144 gives
    // rows of 146 bytes.
    const size_t rowLen = size_t(PatternWidth) + 2;
    bool sized = ShuttlePlane.size() == size_t(PatternHeight);
    for (size_t y = 0; sized && y < ShuttlePlane.size(); ++y)
        sized = ShuttlePlane[y].size() == rowLen;
    if (sized)
        return;
    ShuttlePlane.assign(size_t(PatternHeight), PlaneRow(rowLen, 0));
    for (PlaneRow& row : ShuttlePlane)
        std::fill(row.begin(), row.begin() + PatternWidth, uint8_t(fill));
}

void PatternDocument::SetLayerVisibility(bool plating, bool elastic, bool overlap, bool terry)
{
    ShowPlating = plating;
    ShowElastic = elastic;
    ShowOverlap = overlap;
    ShowTerry = terry;
}

int PatternDocument::MarkStitchFunction(int left, int top, int right, int bottom, int colourCode, uint8_t bit)
{
    // The rectangle is half-open, left..right-1 by top..bottom-1, clipped to the pattern and the
    // plane. It sets bit on every cell whose colour code matches. The count includes cells that
    // already had the bit.
    int count = 0;
    const int y1 = std::min({bottom, PatternHeight, int(StitchPlane.size())});
    for (int y = std::max(top, 0); y < y1; ++y) {
        PlaneRow& row = StitchPlane[size_t(y)];
        const int x1 = std::min({right, PatternWidth, int(row.size())});
        for (int x = std::max(left, 0); x < x1; ++x) {
            uint8_t& a = row[size_t(x)];
            if ((a & 31) == colourCode) {
                a = uint8_t(a | bit);
                ++count;
            }
        }
    }
    return count;
}

void PatternDocument::SetPatternSize(int width, int height)
{
    // Only the dimensions change; the planes and the canvas keep their old sizes.
    PatternWidth = width;
    PatternHeight = height;
}

void PatternDocument::ResetNewPatternDefaults()
{
    PatternWidth = 144;
    PatternHeight = 500;
    ControlAreaSizes = {50, 50};
    MainShuttleConfig = {};
    MainShuttleParams = {};
}

void PatternDocument::PrepareNewPattern(int width, int height, int machineType)
{
    // Any machine type other than 6 becomes 7. The planes are sized later by CreateBlankDocument,
    // since PatternFileJustRead is cleared here.
    PatternWidth = std::clamp(width, PatternLimits::MinSize, PatternLimits::MaxSize);
    PatternHeight = std::clamp(height, PatternLimits::MinSize, PatternLimits::MaxSize);
    ShownLayer = LayerColors;
    EditLayer = LayerColors;
    ClearHeaderData();
    MachineType = machineType == 6 ? 6 : 7;
    SetMachineIndices(MachineType);
    BuildIndexNames();
    PatternFileJustRead = false;
}

void PatternDocument::ResetToNoDocument(int machineType, const ProfileFile& config)
{
    // Forcing type 7 first makes SetMachineType(6) take its full path, copying the palette and
    // feeder colours of 18..20 to 15..17. It is also done before the configuration colours are
    // applied.
    MachineType = 7;
    SetMachineIndices(7);
    SetMachineType(machineType);
    BuildIndexNames();
    ApplyFixedColors(config);
    Canvas = QImage();
    DocumentOpen = false;
    SetModified(false);
    CurrentFileName.clear();
    BlendColorCodes = {};
}

void PatternDocument::syncColorTable()
{
    // Runs on every palette change notification.
    if (!Canvas.isNull())
        Canvas.setColorTable(Palette.ColorTable());
}

void PatternDocument::SetEnglishInterface(bool english)
{
    EnglishInterface = english;
    BuildIndexNames();
}

void PatternDocument::BuildIndexNames()
{
    const bool en = EnglishInterface;
    // All names are cleared first, so indices without a name stay empty. Feeders 0..17 are named
    // "nC-m"; for example, index 4 is "2C-2". On type 6, the 1F, Tuck and R1 names written
    // afterwards replace those at 15..17.
    for (QString& s : IndexNames)
        s.clear();
    for (int i = 0; i < 18; ++i)
        IndexNames[size_t(i)] = QStringLiteral("%1C-%2").arg(i / 3 + 1).arg(i % 3 + 1);
    if (MachineType == 6)
        for (int i = 18; i <= 20; ++i)
            IndexNames[size_t(i)] = QString::number(i);
    IndexNames[size_t(Index1F)] = QStringLiteral("1F");
    IndexNames[size_t(IndexTuck)] = en ? QStringLiteral("Tuck") : QStringLiteral("集圈");
    IndexNames[size_t(IndexR1)] = QStringLiteral("R1");
    IndexNames[23] = en ? QStringLiteral("Heel") : QStringLiteral("后跟");
    for (int k = 1; k <= 8; ++k)
        IndexNames[size_t(23 + k)] = (en ? QStringLiteral("Blend Color") : QStringLiteral("混合色")) + QString::number(k);
    IndexNames[32] = en ? QStringLiteral("Terry") : QStringLiteral("拉毛");
    IndexNames[64] = en ? QStringLiteral("Overlap") : QStringLiteral("重色");
    IndexNames[100] = en ? QStringLiteral("Control Data") : QStringLiteral("控制区域");
    IndexNames[128] = en ? QStringLiteral("Elastic") : QStringLiteral("橡筋");
    BuildBlendAndShuttleNames();
}

void PatternDocument::BuildBlendAndShuttleNames()
{
    // A defined blend is named from its feeders' names without dashes, joined by "-". For example,
    // slots 0 and 4 give "1C1-2C2", and slot 21 adds "1F". An undefined blend keeps its numbered
    // default name.
    for (int k = 1; k <= 8; ++k) {
        QStringList parts;
        const BlendSet set = UnpackBlend(BlendColorCodes[size_t(k - 1)]);
        for (int s = 0; s < Index1F && s < 18; ++s)
            if (set[size_t(s)] == 1)
                parts << QString(IndexNames[size_t(s)]).remove(QLatin1Char('-'));
        if (set[21] == 1)
            parts << QStringLiteral("1F");
        IndexNames[size_t(23 + k)] = parts.isEmpty()
            ? (EnglishInterface ? QStringLiteral("Blend Color") : QStringLiteral("混合色")) + QString::number(k)
            : parts.join(QLatin1Char('-'));
    }
    // Main-shuttle names go to indices 33..39, built from the mask bits R1..R8 plus R9. For
    // example, mask 0b101 gives "R1-R3".
    for (int i = 1; i <= 7; ++i) {
        const MainShuttleEntry& e = MainShuttleConfig[size_t(i - 1)];
        QStringList parts;
        for (int b = 0; b < 8; ++b)
            if (e.Mask & (1 << b))
                parts << QStringLiteral("R") + QString::number(b + 1);
        if (e.R9 == 1)
            parts << QStringLiteral("R9");
        IndexNames[size_t(32 + i)] = parts.isEmpty() ? QStringLiteral("MScolor") + QString::number(i)
                                                     : parts.join(QLatin1Char('-'));
    }
}

void PatternDocument::SetBlendSets(const std::array<BlendSet, 8>& sets)
{
    for (int k = 0; k < 8; ++k)
        BlendColorCodes[size_t(k)] = PackBlend(sets[size_t(k)]);
    BuildBlendAndShuttleNames();
    // Entries 24..31 are recoloured under one notification: a defined blend gets its fixed display
    // colour, and an undefined one gets grey. The document counts as modified only when it is
    // open.
    Palette.BeginUpdate();
    for (int k = 1; k <= 8; ++k) {
        const QRgb c = BlendDefined(k) ? BlendDisplayColor(k) : qRgb(192, 192, 192);
        Palette.SetRgb(23 + k, c);
        BlendColors[size_t(k - 1)] = c;
    }
    Palette.EndUpdate();
    if (DocumentOpen)
        MarkModified();
}

void PatternDocument::SetMainShuttleSettings(const std::array<MainShuttleEntry, 7>& config,
                                             const std::array<uint8_t, 2>& params)
{
    MainShuttleConfig = config;
    for (MainShuttleEntry& e : MainShuttleConfig)
        e.R9 = e.R9 ? 1 : 0;
    MainShuttleParams = params;
    BuildBlendAndShuttleNames();
    if (DocumentOpen)
        MarkModified();
}

void PatternDocument::SetHeelSettings(const std::array<uint8_t, 8>& params)
{
    HeelParams = params;
    // The passed entry 0 is ignored and derived instead: it becomes 1 when any of entries 1..7 is
    // non-zero. Example: {0,0,3,0,0,0,0,0} stores entry 0 as 1.
    int sum = 0;
    for (int i = 1; i < 8; ++i)
        sum += params[size_t(i)];
    HeelParams[0] = sum > 0 ? 1 : 0;
    if (DocumentOpen)
        MarkModified();
}

int64_t PatternDocument::MainShuttleStrokeCount() const
{
    int64_t n = 0;
    for (const PlaneRow& row : ShuttlePlane)
        for (int x = 0; x < PatternWidth && x < int(row.size()); ++x) {
            // 223 masks off bit 32; a cell counts when what remains is above 1. Example: 0x21
            // leaves 1 and is not counted, while 0x22 leaves 2 and is. Control bytes are never
            // read.
            const int code = row[size_t(x)] & 223;
            if (code > 1)
                ++n;
        }
    return n;
}

static bool planesFit(const PatternData& d)
{
    // True when both planes have PatternHeight rows, each of PatternWidth + 2 bytes.
    const size_t rowLen = size_t(d.PatternWidth) + 2;
    if (d.StitchPlane.size() != size_t(d.PatternHeight) || d.ShuttlePlane.size() != size_t(d.PatternHeight))
        return false;
    for (size_t y = 0; y < d.StitchPlane.size(); ++y)
        if (d.StitchPlane[y].size() != rowLen || d.ShuttlePlane[y].size() != rowLen)
            return false;
    return true;
}

void PatternDocument::ComposeLayer()
{
    // Returns silently when the canvas or the planes do not match the pattern size.
    if (!HasCanvas() || Canvas.width() != CanvasWidth() || Canvas.height() != CanvasHeight()
        || StitchPlane.size() != size_t(PatternHeight) || ShuttlePlane.size() != size_t(PatternHeight))
        return;
    // The heel layer and the layers after it live in ShuttlePlane; the others live in StitchPlane.
    Plane& plane = ShownLayer >= LayerHeel ? ShuttlePlane : StitchPlane;
    for (int y = 0; y < PatternHeight; ++y)
        layerkernels::ComposeRow(ShownLayer, Index1F, CanvasLine(y), plane[size_t(y)].data(), PatternWidth);
    PackControlColumns();
}

void PatternDocument::PackControlColumns()
{
    if (!HasCanvas() || Canvas.width() != CanvasWidth() || Canvas.height() != CanvasHeight())
        return;
    Plane& plane = ControlPlaneFor(ShownLayer);
    if (plane.size() != size_t(PatternHeight))
        return;
    const int w = PatternWidth;
    // The 16 canvas columns after the cells become two bytes per row, and only value 255 counts as
    // set. Example: 255 in the first and third control columns gives byte 5.
    for (int y = 0; y < PatternHeight; ++y) {
        const uint8_t* src = CanvasLine(y) + w;
        uint8_t* dst = plane[size_t(y)].data() + w;
        for (int g = 0; g < 2; ++g) {
            uint8_t b = 0;
            for (int c = 0; c < 8; ++c)
                if (src[8 * g + c] == 255)
                    b |= uint8_t(1 << c);
            dst[g] = b;
        }
    }
}

void PatternDocument::ShowControlColumns()
{
    if (!HasCanvas() || Canvas.width() != CanvasWidth() || Canvas.height() != CanvasHeight())
        return;
    const Plane& plane = ControlPlaneFor(ShownLayer);
    if (plane.size() != size_t(PatternHeight))
        return;
    const int w = PatternWidth;
    for (int y = 0; y < PatternHeight; ++y) {
        uint8_t* dst = CanvasLine(y) + w;
        const uint8_t* src = plane[size_t(y)].data() + w;
        // The inverse of PackControlColumns: a set bit is shown as 255 and a clear bit as 100.
        for (int k = 0; k < 16; ++k)
            dst[k] = ((src[k / 8] >> (k % 8)) & 1) ? 255 : 100;
    }
}

void PatternDocument::RenderLayer()
{
    // The show flags follow the edit layer even when nothing can be rendered.
    ShownLayer = EditLayer;
    ShowPlating = EditLayer == LayerColors;
    ShowElastic = EditLayer == LayerElastic;
    ShowOverlap = EditLayer == LayerOverlap;
    ShowTerry = EditLayer == LayerTerry;
    if (!HasCanvas() || Canvas.width() != CanvasWidth() || Canvas.height() != CanvasHeight()
        || StitchPlane.size() != size_t(PatternHeight) || ShuttlePlane.size() != size_t(PatternHeight))
        return;
    const Plane& plane = EditLayer >= LayerHeel ? ShuttlePlane : StitchPlane;
    for (int y = 0; y < PatternHeight; ++y)
        layerkernels::RenderRow(EditLayer, Index1F, plane[size_t(y)].data(), CanvasLine(y), PatternWidth);
}

void PatternDocument::RenderAllLayers()
{
    ShownLayer = EditLayer;
    ShowPlating = ShowElastic = ShowOverlap = ShowTerry = true;
    if (!HasCanvas() || Canvas.width() != CanvasWidth() || Canvas.height() != CanvasHeight()
        || StitchPlane.size() != size_t(PatternHeight) || ShuttlePlane.size() != size_t(PatternHeight))
        return;
    // Heel and later layers have no overlay: the layer alone is rendered, but all show flags stay
    // on.
    if (EditLayer >= LayerHeel) {
        const int keep = EditLayer;
        RenderLayer();
        ShowPlating = ShowElastic = ShowOverlap = ShowTerry = true;
        ShownLayer = keep;
        return;
    }
    const auto t = overlayTable(EditLayer, Index1F);
    const int w = PatternWidth;
    for (int y = 0; y < PatternHeight; ++y) {
        const uint8_t* src = StitchPlane[size_t(y)].data();
        uint8_t* dst = CanvasLine(y);
        for (int x = 0; x < w; ++x)
            dst[x] = t[src[x]];
    }
}

// A new image is allocated only when size or format differ. The colour table is always reapplied
// and the canvas cleared.
void PatternDocument::ResetCanvas()
{
    if (Canvas.width() != CanvasWidth() || Canvas.height() != CanvasHeight() || Canvas.format() != QImage::Format_Indexed8) {
        Canvas = QImage(CanvasWidth(), CanvasHeight(), QImage::Format_Indexed8);
    }
    Canvas.setColorTable(Palette.ColorTable());
    ClearCanvas();
}

void PatternDocument::ClearCanvas()
{
    if (Canvas.isNull())
        return;
    // Cells get the background, and the columns after them get ControlClear. The min guards a
    // canvas narrower than the pattern.
    const int w = std::min(PatternWidth, Canvas.width());
    for (int y = 0; y < Canvas.height(); ++y) {
        uint8_t* line = CanvasLine(y);
        std::memset(line, BackgroundIndex, size_t(w));
        if (Canvas.width() > w)
            std::memset(line + w, PaletteIndex::ControlClear, size_t(Canvas.width() - w));
    }
}

void PatternDocument::SetMachineType(int t)
{
    // Only types 6 and 7 are accepted. The same type only refreshes the indices and names.
    if (t != 6 && t != 7)
        return;
    if (t == MachineType) {
        SetMachineIndices(t);
        BuildIndexNames();
        return;
    }
    // Order matters: compose with the old indices, copy the three palette entries and feeder
    // colours from the old block to the new one, recode the planes, then switch the indices.
    const bool canvasReady = HasCanvas() && Canvas.width() == CanvasWidth() && Canvas.height() == CanvasHeight();
    // Compose with the indices the canvas was drawn with.
    if (canvasReady)
        ComposeLayer();
    const int from = t == 7 ? 15 : 18;
    const int to = t == 7 ? 18 : 15;
    Palette.BeginUpdate();
    for (int k = 0; k < 3; ++k)
        Palette.SetColor(to + k, Palette.GetColor(from + k));
    Palette.EndUpdate();
    for (int k = 0; k < 3; ++k)
        FeederColors[size_t(to + k)] = FeederColors[size_t(from + k)];
    const int w = PatternWidth;
    for (size_t y = 0; y < StitchPlane.size(); ++y) {
        uint8_t* row = StitchPlane[y].data();
        const int n = std::min<int>(w, int(StitchPlane[y].size()));
        for (int x = 0; x < n; ++x) {
            // Only codes of the old 1F/Tuck/R1 block move, and the flag bits are kept. Example
            // 7→6: byte 147 (128|19, Tuck) becomes 144 (128|16).
            const int code = row[x] & 31;
            if (code >= from && code <= from + 2)
                row[x] = uint8_t((row[x] & 224) | (code - from + to));
        }
    }
    MachineType = t;
    SetMachineIndices(t);
    BuildIndexNames();
    // The canvas still holds the old codes: show the remapped planes so the
    // next composition does not write the old codes back.
    if (canvasReady && DocumentOpen)
        renderShown();
}

void PatternDocument::CreateBlankDocument()
{
    // A stroke open on the old picture ends with it (its history goes too).
    m_openEdit = OpenEdit{};
    emit aboutToRebuild();
    if (!PatternFileJustRead || !planesFit(*this)) {
        SizePlanes();
        for (int y = 0; y < PatternHeight; ++y) {
            std::memset(StitchPlane[size_t(y)].data(), Index1F, size_t(PatternWidth));
            std::memset(ShuttlePlane[size_t(y)].data(), 1, size_t(PatternWidth));
        }
    }
    // Cleared so the next call builds fresh planes unless a file is read again.
    PatternFileJustRead = false;
    ResetCanvas();
    // Rendered before the hooks run: they may compose the canvas (layer switch).
    ShownLayer = EditLayer;
    RenderLayer();
    ShowControlColumns();
    FinishDocument();
}

void PatternDocument::NewDocument(const NewDocumentRecipe& recipe)
{
    // For other sources, PatternFileJustRead makes CreateBlankDocument keep the read planes and
    // makes ApplyFixedColors take the feeder colours read with the file. The colours are applied
    // before the rebuild, and the file name is set only after rebuilt has been emitted.
    if (recipe.source == NewDocumentRecipe::Source::Blank) {
        PrepareNewPattern(recipe.width, recipe.height, recipe.machineType);
    } else {
        EditLayer = LayerColors;
        ShownLayer = LayerColors;
        PatternFileJustRead = true;
    }
    if (recipe.colours)
        ApplyFixedColors(*recipe.colours);
    CreateBlankDocument();
    CurrentFileName = recipe.fileName;
}

void PatternDocument::FinishDocument()
{
    // The control-column indices are protected in the colour manager, and the document is marked
    // clean before it is opened and announced.
    ColorMan.AddProtected(PaletteIndex::ControlClear);
    ColorMan.AddProtected(PaletteIndex::ControlSet);
    SetModified(false);
    DocumentOpen = true;
    emit rebuilt();
}

bool PatternDocument::BuildDocumentFromPicture(const QImage& source, DocumentPrompts& prompts)
{
    // Takes only 8-bit indexed or mono pictures; mono ones are converted with their own colour
    // table. Empty pictures and other formats return false without any message.
    if (source.isNull() || source.width() < 1 || source.height() < 1)
        return false;
    if (source.width() > PatternLimits::MaxSize || source.height() > PatternLimits::MaxSize) {
        prompts.message(PaintText(PaintMsg::CaptionInformation, EnglishInterface),
                        PaintText(PaintMsg::PictureTooLarge, EnglishInterface), Prompts::Icon::Error);
        return false;
    }
    QImage picture;
    if (source.format() == QImage::Format_Indexed8)
        picture = source;
    else if (source.format() == QImage::Format_Mono || source.format() == QImage::Format_MonoLSB)
        picture = source.convertToFormat(QImage::Format_Indexed8, source.colorTable());
    else
        return false;

    // 1.
    // A stroke open on the old picture ends with it (its history goes too).
    m_openEdit = OpenEdit{};
    emit aboutToRebuild();
    BuildingFromPicture = true;
    EditLayer = LayerColors;
    ControlAreaSizes = {50, 50};
    PatternFileJustRead = false;
    // A new document as New makes it: rounds, blend, main-shuttle and heel
    // settings of the pattern open before do not belong to the picture.
    ClearHeaderData();
    BuildBlendAndShuttleNames();
    Palette.BeginUpdate();
    for (int i = 0; i < 8; ++i) {
        Palette.SetRgb(24 + i, 192, 192, 192);
        BlendColors[size_t(i)] = qRgb(192, 192, 192);
    }
    Palette.EndUpdate();

    // 2. Distinct values of the picture.
    const int pw = picture.width(), ph = picture.height();
    // Counts distinct index values. More than two take the picture's colour table as the palette
    // and then reapply the fixed colours, leaving entries 33..39 as the picture's.
    std::array<bool, 256> seen{};
    int distinct = 0;
    for (int y = 0; y < ph; ++y) {
        const uint8_t* line = picture.constScanLine(y);
        for (int x = 0; x < pw; ++x)
            if (!seen[line[x]]) {
                seen[line[x]] = true;
                ++distinct;
            }
    }
    if (distinct > 2) {
        Palette.BeginUpdate();
        Palette.SetAllRgb(picture.colorTable());
        ApplyReducedFixedColors();
        Palette.EndUpdate();
        TwoColorPicture = false;
    } else {
        TwoColorPicture = true;
    }

    // 3.
    bool centre = false;
    // A picture narrower than the pattern may be centred. Otherwise, narrower or wider, the width
    // becomes the picture's. Example: width 144 with a 100-wide picture, answered Yes, gives x0 =
    // 22.
    if (pw < PatternWidth) {
        centre = prompts.ask(PaintText(PaintMsg::CaptionInformation, EnglishInterface),
                             PaintText(PaintMsg::NarrowPicture, EnglishInterface), Prompts::Buttons::YesNo,
                             Prompts::Icon::Question)
            == Prompts::Answer::Yes;
    }
    if (!centre)
        PatternWidth = pw;
    PatternHeight = ph;

    // 4.
    ResetCanvas();
    const int x0 = centre ? (PatternWidth - pw) / 2 : 0;
    for (int y = 0; y < ph; ++y)
        std::memcpy(CanvasLine(y) + x0, picture.constScanLine(y), size_t(pw));

    // 5.
    SizePlanes();

    // 6.
    if (FirstIllegalPixelValue(picture) >= 0 && !TwoColorPicture)
        prompts.openColorConfiguration();
    BuildingFromPicture = false;

    // 7. Distinct values of the stitch columns, ascending.
    std::array<bool, 256> used{};
    for (int y = 0; y < PatternHeight; ++y) {
        const uint8_t* line = CanvasLine(y);
        for (int x = 0; x < PatternWidth; ++x)
            used[line[x]] = true;
    }
    std::vector<int> values;
    for (int v = 0; v < 256; ++v)
        if (used[size_t(v)])
            values.push_back(v);
    // Exactly two values in the stitch columns also make a two-colour picture.
    if (values.size() == 2)
        TwoColorPicture = true;
    if (!TwoColorPicture) {
        Palette.BeginUpdate();
        // Feeder indices 0..17 that no cell uses are greyed in the palette and in FeederColors.
        for (int k = 0; k <= 17; ++k)
            if (!used[size_t(k)]) {
                Palette.SetRgb(k, 192, 192, 192);
                FeederColors[size_t(k)] = qRgb(192, 192, 192);
            }
        Palette.EndUpdate();
    }

    // 8.
    DocumentPrompts::TwoColorChoice choice;
    int first = -1, second = -1;
    // first is the top-left cell's value and second the other value. Without the question, choice
    // stays default-constructed.
    if (TwoColorPicture && values.size() == 2) {
        first = CanvasLine(0)[0];
        second = first == values[0] ? values[1] : values[0];
        choice = prompts.chooseTwoColor(first, second, Index1F, EnglishInterface);
    }

    // 9.
    const int w = PatternWidth;
    bool render = true;
    switch (choice.kind) {
    case DocumentPrompts::TwoColorChoice::Elastic:
    case DocumentPrompts::TwoColorChoice::Overlap:
    case DocumentPrompts::TwoColorChoice::Terry: {
        // A returned colour that is neither of the two falls back to second.
        const int mark = choice.MarkColor == first || choice.MarkColor == second ? choice.MarkColor : second;
        const uint8_t bit = choice.kind == DocumentPrompts::TwoColorChoice::Elastic ? 128
            : choice.kind == DocumentPrompts::TwoColorChoice::Overlap            ? 64
                                                                                 : 32;
        // The colour layer gets "1F" everywhere: fresh planes hold 0, which is "1C-1".
        const uint8_t background = uint8_t(Index1F & 31);
        for (int y = 0; y < PatternHeight; ++y) {
            const uint8_t* src = CanvasLine(y);
            uint8_t* a = StitchPlane[size_t(y)].data();
            for (int x = 0; x < w; ++x)
                a[x] = uint8_t(((src[x] == mark ? a[x] | bit : a[x] & ~bit) & 224) | background);
        }
        EditLayer = bit == 128 ? LayerElastic : bit == 64 ? LayerOverlap : LayerTerry;
        break;
    }
    case DocumentPrompts::TwoColorChoice::Colors: {
        // Cells equal to first get IndexFor1F and every other cell gets IndexFor1C, both masked to
        // 5 bits.
        const uint8_t c1F = uint8_t(choice.IndexFor1F & 31), c1C = uint8_t(choice.IndexFor1C & 31);
        for (int y = 0; y < PatternHeight; ++y) {
            const uint8_t* src = CanvasLine(y);
            uint8_t* a = StitchPlane[size_t(y)].data();
            for (int x = 0; x < w; ++x)
                a[x] = uint8_t((a[x] & 224) | (src[x] == first ? c1F : c1C));
        }
        EditLayer = LayerColors;
        break;
    }
    case DocumentPrompts::TwoColorChoice::Cancel:
        // Plain conversion. The canvas keeps the picture as drawn: stitch
        // values that are no colour code are stored as "1F" and stay visible,
        // so the save's legality check stops until they are reassigned
        // (stored as they are they would turn into stray layer bits).
        for (int y = 0; y < PatternHeight; ++y) {
            const uint8_t* src = CanvasLine(y);
            uint8_t* a = StitchPlane[size_t(y)].data();
            for (int x = 0; x < w; ++x) {
                const uint8_t p = src[x];
                // The planes are fresh, so the kept flag bits are 0 and a legal value is stored as
                // is. Example: 5 stays 5, while 40 becomes Index1F.
                a[x] = isLegalStitch(p) ? uint8_t(p + (a[x] & 224)) : uint8_t(Index1F);
            }
        }
        // Not rendered: the canvas keeps the picture's pixels, so only plating is marked as shown.
        render = false;
        break;
    }
    // ShuttlePlane stitch bytes stay 0 (fresh planes).

    // 11, 12. Rendered before the hooks run: they may compose the canvas.
    ShownLayer = EditLayer;
    if (render)
        RenderLayer();
    else {
        ShowPlating = true;
        ShowElastic = ShowOverlap = ShowTerry = false;
    }
    ShowControlColumns();
    FinishDocument();
    return true;
}

int PatternDocument::FirstIllegalPixelValue(const QImage& picture)
{
    // Returns the value, not the position, of the first illegal pixel in row order, or -1 when
    // there is none.
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* line = picture.constScanLine(y);
        const int x = layerkernels::FirstIllegal(line, picture.width());
        if (x >= 0)
            return line[x];
    }
    return -1;
}

void PatternDocument::ResizeDocument(int w, int h, bool scale)
{
    // Sizes that do not fit are ignored. The composition comes first so canvas edits reach the
    // planes, and an unchanged size with planes that fit (canvas width w + 16) returns early.
    if (!PatternLimits::sizeFits(w, h))
        return;
    ComposeLayer();
    if (Canvas.width() == w + 16 && Canvas.height() == h && planesFit(*this))
        return;
    const int w0 = PatternWidth, h0 = PatternHeight;
    if (!planesFit(*this)) {
        // Nothing consistent to carry over: start from a blank document of the new size.
        PatternWidth = w;
        PatternHeight = h;
        PatternFileJustRead = false;
        CreateBlankDocument();
        return;
    }
    Plane stitch(size_t(h), PlaneRow(size_t(w) + 2, 0));
    Plane shuttle(size_t(h), PlaneRow(size_t(w) + 2, 0));
    // In ShuttlePlane only the overlapping cells are copied, and the two control bytes go to the
    // new row end. New cells stay 0 here.
    const int keepRows = std::min(h, h0), keepCols = std::min(w, w0);
    // ShuttlePlane: positions kept, control bytes carried to the new row end
    // like StitchPlane's so the heel and main-shuttle flags survive.
    for (int y = 0; y < keepRows; ++y) {
        std::memcpy(shuttle[size_t(y)].data(), ShuttlePlane[size_t(y)].data(), size_t(keepCols));
        shuttle[size_t(y)][size_t(w)] = ShuttlePlane[size_t(y)][size_t(w0)];
        shuttle[size_t(y)][size_t(w) + 1] = ShuttlePlane[size_t(y)][size_t(w0) + 1];
    }
    if (scale) {
        std::vector<int> srcCol(static_cast<size_t>(w)), srcRow(static_cast<size_t>(h));
        for (int i = 0; i < w; ++i) {
            // Each target cell takes the nearest lower source index. Example: growing 100 to 150,
            // column 149 reads 99; shrinking 100 to 50, column 49 reads 98.
            const double v = w > w0 ? double(i) / (double(w) / double(w0)) : double(i) * (double(w0) / double(w));
            srcCol[size_t(i)] = std::clamp(int(v), 0, w0 - 1);
        }
        for (int i = 0; i < h; ++i) {
            const double v = h > h0 ? double(i) / (double(h) / double(h0)) : double(i) * (double(h0) / double(h));
            srcRow[size_t(i)] = std::clamp(int(v), 0, h0 - 1);
        }
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = StitchPlane[size_t(srcRow[size_t(y)])].data();
            uint8_t* dst = stitch[size_t(y)].data();
            for (int x = 0; x < w; ++x)
                dst[x] = src[srcCol[size_t(x)]];
        }
        // Control bytes carry over only for the kept rows; added rows have clear flags.
        for (int y = 0; y < keepRows; ++y) {
            stitch[size_t(y)][size_t(w)] = StitchPlane[size_t(y)][size_t(w0)];
            stitch[size_t(y)][size_t(w) + 1] = StitchPlane[size_t(y)][size_t(w0) + 1];
        }
    } else {
        for (int y = 0; y < h; ++y) {
            uint8_t* a = stitch[size_t(y)].data();
            uint8_t* b = shuttle[size_t(y)].data();
            if (y < h0) {
                std::memcpy(a, StitchPlane[size_t(y)].data(), size_t(keepCols));
                for (int x = keepCols; x < w; ++x)
                    a[x] = uint8_t(Index1F);   // new columns; B stays 0
                a[w] = StitchPlane[size_t(y)][size_t(w0)];
                a[w + 1] = StitchPlane[size_t(y)][size_t(w0) + 1];
            } else {
                // New rows: "1F" stitches, clear control flags.
                std::memset(a, Index1F, size_t(w));
                // New rows get shuttle cells of 1 only when the width did not grow; otherwise they
                // stay 0.
                if (w <= w0)
                    std::memset(b, 1, size_t(w));
            }
        }
    }
    StitchPlane = std::move(stitch);
    ShuttlePlane = std::move(shuttle);
    PatternWidth = w;
    PatternHeight = h;
    // The canvas is rebuilt at the new size, and the layer on show is drawn into it again.
    ResetCanvas();
    renderShown();
}

void PatternDocument::renderShown()
{
    // RenderLayer draws EditLayer, so ShownLayer is put there for the call and EditLayer is
    // restored afterwards.
    const int edit = EditLayer;
    EditLayer = ShownLayer;
    RenderLayer();
    EditLayer = edit;
    ShowControlColumns();
}

// -------------------------------------------------------------------- colours

QRgb PatternDocument::DefaultFeederColor(int n)
{
    // Out-of-range numbers take the nearest end entry.
    const auto& c = kDefaultFeeders[size_t(std::clamp(n, 0, 17))];
    return qRgb(c[0], c[1], c[2]);
}

QRgb PatternDocument::ConfigFeederColor(const ProfileFile& config, int n)
{
    const QRgb def = DefaultFeederColor(n);
    const QString section = QStringLiteral("Color");
    const QString num = QString::number(n);
    // Reads "Red<n>", "Green<n>" and "Blue<n>" in section Color. A missing key uses the default,
    // and values are clamped; for example, Red3 = 300 gives 255.
    auto part = [&](const char* key, int d) {
        return std::clamp(config.readInteger(section, QString::fromLatin1(key) + num, d), 0, 255);
    };
    return qRgb(part("Red", qRed(def)), part("Green", qGreen(def)), part("Blue", qBlue(def)));
}

void PatternDocument::SaveFeederColors(ProfileFile& config) const
{
    const QString section = QStringLiteral("Color");
    // Only entries below Index1F are written: 18 on type 7 and 15 on type 6.
    for (int n = 0; n < Index1F; ++n) {
        const QRgb c = FeederColors[size_t(n)];
        config.writeInteger(section, QStringLiteral("Red") + QString::number(n), qRed(c));
        config.writeInteger(section, QStringLiteral("Green") + QString::number(n), qGreen(c));
        config.writeInteger(section, QStringLiteral("Blue") + QString::number(n), qBlue(c));
    }
}

void PatternDocument::CaptureColorsFromPalette()
{
    // Feeder colours are taken up to R1, and blend colours from entries 24..31.
    for (int i = 0; i <= IndexR1; ++i)
        FeederColors[size_t(i)] = Palette.GetRgb(i);
    for (int i = 0; i < 8; ++i)
        BlendColors[size_t(i)] = Palette.GetRgb(24 + i);
}

static void setFixedColors(TPaletteManager& pal, int indexTuck, bool reduced)
{
    // Fixed colours for the entries named Elastic, Overlap, Terry, Heel and Control Data, plus 255
    // and Tuck. The reduced form leaves the main-shuttle entries 33..39 unchanged.
    pal.SetRgb(128, 0, 0, 0);
    pal.SetRgb(64, 255, 128, 255);
    pal.SetRgb(32, 128, 255, 0);
    pal.SetRgb(23, 64, 0, 128);
    pal.SetRgb(100, 255, 255, 255);
    pal.SetRgb(255, 0, 0, 0);
    if (!reduced) {
        static const int shuttle[7][3] = {{255, 255, 255}, {247, 0, 0}, {255, 0, 255}, {128, 0, 0},
                                          {0, 128, 0},     {0, 255, 0}, {64, 128, 128}};
        for (int k = 0; k < 7; ++k)
            pal.SetRgb(33 + k, shuttle[k][0], shuttle[k][1], shuttle[k][2]);
    }
    pal.SetRgb(indexTuck, 159, 159, 255);
}

void PatternDocument::ApplyFixedColors(const ProfileFile& config)
{
    Palette.BeginUpdate();
    setFixedColors(Palette, IndexTuck, false);
    FeederColors[size_t(IndexTuck)] = qRgb(159, 159, 255);
    // A file just read supplies its own feeder colours for 0..1F and R1. The configuration is then
    // not read and the blends are not greyed.
    if (PatternFileJustRead) {
        for (int i = 0; i <= Index1F; ++i)
            Palette.SetRgb(i, FeederColors[size_t(i)]);
        Palette.SetRgb(IndexR1, FeederColors[size_t(IndexR1)]);
        Palette.EndUpdate();
        return;
    }
    // Feeder colours come from the configuration; then 1F, R1 and the eight blends get fixed
    // colours, all under one notification.
    const int feeders = MachineType == 7 ? 18 : 15;
    for (int n = 0; n < feeders; ++n) {
        const QRgb c = ConfigFeederColor(config, n);
        Palette.SetRgb(n, c);
        FeederColors[size_t(n)] = c;
    }
    Palette.SetRgb(Index1F, 255, 255, 255);
    FeederColors[size_t(Index1F)] = qRgb(255, 255, 255);
    Palette.SetRgb(IndexR1, 0, 128, 255);
    FeederColors[size_t(IndexR1)] = qRgb(0, 128, 255);
    for (int i = 0; i < 8; ++i) {
        Palette.SetRgb(24 + i, 192, 192, 192);
        BlendColors[size_t(i)] = qRgb(192, 192, 192);
    }
    Palette.EndUpdate();
}

void PatternDocument::ApplyReducedFixedColors()
{
    // Used after a picture's palette has replaced all entries: only the fixed colours and 1F are
    // set again.
    Palette.BeginUpdate();
    setFixedColors(Palette, IndexTuck, true);
    Palette.SetRgb(Index1F, 255, 255, 255);
    Palette.EndUpdate();
}

void PatternDocument::TakeData(PatternData&& data)
{
    // Replaces only the PatternData part. The indices and names are rebuilt from the new
    // MachineType, while the canvas is left untouched.
    static_cast<PatternData&>(*this) = std::move(data);
    SetMachineIndices(MachineType);
    BuildIndexNames();
}
