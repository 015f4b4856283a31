/*
 * Builds and wires the shared editing state. The constructor creates the palette, colour sets,
 * document, raster primitives, image operations and undo history in dependency order. It then
 * hooks the history and the document's change and pending-tool callbacks back into the context and
 * binds everything to the canvas bitmap. The setters pass each editing setting on to the image
 * operations. The edit wrappers send changes through the document and then emit undoStateChanged,
 * so the shell's undo and redo entries follow every step. BindCanvas must run again whenever the
 * document's canvas is rebuilt, because the primitives, operations and history are given its
 * address and its width and height.
 */
#include "PaintContext.h"

#include "ToolView.h"
#include "common/Prompts.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/canvas/untGraphicPaint.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PaletteMan.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/untColorMan.h"

#include <algorithm>

PaintContext::PaintContext(Prompts* prompts, const QString& undoBase, QObject* parent)
    : QObject(parent), m_prompts(prompts)
{
    m_palette = std::make_unique<TPaletteManager>();
    m_colors = std::make_unique<TColorManager>();
    m_document = std::make_unique<PatternDocument>(*m_palette, *m_colors);
    m_paint = std::make_unique<TGraphicPaint>(*m_document);
    m_operations = std::make_unique<TGraphOperation>(*m_document, *m_paint);
    m_undo = std::make_unique<TUndoManager>(*m_document);
    m_undo->SetPrompts(prompts);
    // A snapshot that failed in the background ends the history: the undo
    // and redo commands follow at once, not at the next edit.
    m_undo->SetHistoryEndedHandler([this] {
        emit undoStateChanged(m_undo->CanUndo(), m_undo->CanRedo());
        m_document->RefreshModified();
    });
    m_operations->SetPrompts(prompts);
    if (!undoBase.isEmpty())
        m_undo->SetUndoFolder(undoBase);
    m_undo->ClearHistory();
    m_document->SetHistory(m_undo.get());
    // The canvas view repaints what an edit changed: the cells, or all of it.
    connect(m_document.get(), &PatternDocument::contentsChanged, this, [this](const QRect& cells) {
        if (!m_view)
            return;
        const QImage& canvas = m_document->Canvas;
        // A change covering the whole canvas, e.g. cells (0,0,40,30) or larger on a 40×30 canvas,
        // marks the view for a full render; any smaller rect only invalidates those cells.
        if (cells.contains(QRect(0, 0, canvas.width(), canvas.height())))
            m_view->SetNeedRender(true);
        else
            m_view->InvalidateCells(cells);
    });
    // An edit from a command or dialog first draws the shape a tool still
    // shows as an outline, as undo does.
    m_document->SetPendingToolFinisher([this] {
        // Before InstallTools, or with no document open, the finisher does nothing.
        if (m_tools && DocumentOpen())
            CommitPendingShape(*m_tools);
    });
    // m_view is still null here, so BindCanvas only sets the bitmap pointers, the size and the
    // overlay; its view part is skipped.
    BindCanvas();
}

PaintContext::~PaintContext()
{
    // Tools refer to the context while they are destroyed.
    m_tools.reset();
    // The document's callbacks capture this context, so they are removed before its members start
    // being destroyed.
    m_document->SetPendingToolFinisher({});
    m_document->SetHistory(nullptr);
}

void PaintContext::InstallTools(ToolManagerPtr tools)
{
    m_tools = std::move(tools);
}

void PaintContext::BindCanvas()
{
    QImage* canvas = &m_document->Canvas;
    m_paint->SetPaintBitmap(canvas);
    m_operations->SetTargetBitmap(canvas);
    m_operations->SetImageWidth(canvas->width());
    m_operations->SetImageHeight(canvas->height());
    // A preview drawn on the previous canvas is dropped, and the view's rubber band with it.
    m_operations->PreviewOverlay().Clear();
    m_undo->SetUndoBitmap(canvas);
    if (m_view) {
        m_view->SetPreviewCells({});
        m_view->SetNeedRender(true);
    }
}

bool PaintContext::DocumentOpen() const
{
    return m_document->DocumentOpen;
}

bool PaintContext::EnglishInterface() const
{
    return m_document->EnglishInterface;
}

void PaintContext::SetDrawingColor(int index)
{
    // Indices outside 0..255 are ignored: no signal is emitted and the previous colour stays.
    if (index < 0 || index > 255)
        return;
    m_drawingColor = index;
    m_operations->SetDrawRGB(m_palette->GetRgb(index));
    m_operations->SetDrawIndex(uint8_t(index));
    emit drawingColorChanged(index);
}

void PaintContext::SetLineWidth(int w)
{
    // A width of 0 becomes 1 and 15 becomes 10; the row tool's count follows the clamped width, so
    // a width of 3 makes the row tool insert or delete three rows or columns.
    m_lineWidth = std::clamp(w, 1, 10);
    m_operations->SetPenWidth(m_lineWidth);
    RowToolCount = m_lineWidth;
}

void PaintContext::SetFilled(bool on)
{
    m_filled = on;
    m_operations->SetFilled(on);
}

QString PaintContext::Text(const char* chinese, const char* english) const
{
    return EnglishInterface() ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

bool PaintContext::DocumentReady() const
{
    // Open and with a picture: every command that needs a document reads or
    // writes the canvas, and an open document without one has nothing to edit.
    return DocumentOpen() && m_document->HasCanvas();
}

bool PaintContext::RequireDocument()
{
    if (DocumentReady())
        return true;
    // Without prompts it only returns false, so no box is shown.
    if (m_prompts)
        m_prompts->message(PaintText(PaintMsg::CaptionInformation, EnglishInterface()),
                           PaintText(PaintMsg::OpenOrCreateFirst, EnglishInterface()),
                           Prompts::Icon::Information);
    return false;
}

void PaintContext::ShowError(const QString& text)
{
    if (m_prompts)
        m_prompts->message(PaintText(PaintMsg::CaptionError, EnglishInterface()), text, Prompts::Icon::Error);
}

void PaintContext::MarkModified()
{
    m_document->MarkModified();
}

bool PaintContext::Edit(const QString& name, const QRect& cells, const std::function<bool(PatternDocument&)>& change,
                        bool pendingTool)
{
    const bool done = m_document->Edit(name, cells, change,
                                       pendingTool ? PatternDocument::Finish::PendingTool : PatternDocument::Finish::None);
    // Undo state is announced again whether or not the change was done.
    emit undoStateChanged(m_undo->CanUndo(), m_undo->CanRedo());
    return done;
}

EditInProgress PaintContext::BeginEdit(const QString& name)
{
    // The document calls this back when the edit in progress ends; the emit below covers its
    // start.
    EditInProgress edit = m_document->BeginEdit(name, [this] {
        emit undoStateChanged(m_undo->CanUndo(), m_undo->CanRedo());
    });
    emit undoStateChanged(m_undo->CanUndo(), m_undo->CanRedo());
    return edit;
}

void PaintContext::SaveUndoState()
{
    m_undo->SaveUndoState();
    // The modified flag is recomputed after the snapshot, so it reflects the new step.
    m_document->RefreshModified();
    // Whoever took the step, the undo and redo entries follow it.
    emit undoStateChanged(m_undo->CanUndo(), m_undo->CanRedo());
}

void PaintContext::SaveTentativeState()
{
    m_undo->SaveTentativeState();
    m_document->RefreshModified();
    emit undoStateChanged(m_undo->CanUndo(), m_undo->CanRedo());
}

void PaintContext::SyncPreview()
{
    if (!m_view)
        return;
    const std::vector<QPoint> cells = m_operations->PreviewOverlay().Cells();
    // The overlay's cells are copied into the container type the view takes.
    m_view->SetPreviewCells(QVector<QPoint>(cells.begin(), cells.end()));
}

void PaintContext::CellsChanged(const QRect& cells)
{
    if (m_view)
        m_view->InvalidateCells(cells);
}

bool PaintContext::TransparentCopy() const
{
    return m_operations->TransparentCopy();
}

void PaintContext::SetTransparentCopy(bool on)
{
    // Checking the box makes 1F transparent; unchecking clears every transparent colour.
    if (on)
        m_colors->AddTransparent(uint8_t(m_document->Index1F));
    else
        m_colors->ClearTransparent();
    // The image operations are told last, after the transparent set has been updated.
    m_operations->SetTransparentCopy(on);
}

bool PaintContext::ColorChoiceOn() const
{
    return m_paint->ColorChoiceOn;
}

void PaintContext::SetColorChoiceOn(bool on)
{
    m_paint->ColorChoiceOn = on;
}

void PaintContext::SetChosenColorList(const std::vector<int>& colors)
{
    m_chosenColors = colors;
    // m_chosenOriginal keeps each entry's collected colour, so ToggleChosenColor can restore it
    // after an exclusion.
    m_chosenOriginal = colors;
    // The flag table is rebuilt from scratch; entries outside 0..254 set no flag, so 255
    // (excluded) and negative values never mark a colour.
    m_paint->ChosenColors.fill(false);
    for (int c : m_chosenColors)
        if (c >= 0 && c < 255)
            m_paint->ChosenColors[size_t(c)] = true;
    emit chosenColorsChanged();
}

void PaintContext::ToggleChosenColor(int i)
{
    // An index that is valid in only one of the two lists is ignored.
    if (i < 0 || i >= int(m_chosenColors.size()) || i >= int(m_chosenOriginal.size()))
        return;
    int& c = m_chosenColors[size_t(i)];
    // E.g. entry 2 holding 17 becomes 255, and a second toggle restores 17 from the original list.
    c = c == 255 ? m_chosenOriginal[size_t(i)] : 255;
    m_paint->ChosenColors.fill(false);
    for (int k : m_chosenColors)
        if (k >= 0 && k < 255)
            m_paint->ChosenColors[size_t(k)] = true;
    emit chosenColorsChanged();
}
