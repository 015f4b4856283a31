/*
 * Turns shell actions and canvas events into work on the PaintContext. RunToolCommand looks up the
 * command's tool-table entry, makes its tool current, runs the shared BeginToolCommand steps, and
 * then applies the entry's cursor, canvas mode, selection frame and help text. Canvas presses
 * first run the active canvas mode (pick, fill, change colour) as its own edit and then reach the
 * current tool. All tool events pass through guarded, which turns a std::exception into an error
 * message. Undo and redo cancel the current tool before stepping the history; afterHistoryStep
 * then rebinds the canvas, updates the modified flag, redraws and reports the undo state.
 */
#include "ToolCommands.h"

#include "PaintContext.h"
#include "common/Prompts.h"
#include "ToolView.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/canvas/untGraphicPaint.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/untColorMan.h"

#include <stdexcept>

namespace {

// Misuse inside the drawing classes (a full point list, a bad index) ends the
// event with a message, never the program.
template <class F>
void guarded(PaintContext& ctx, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ctx.ShowError(QString::fromUtf8(e.what()));
    }
}

} // namespace

bool BeginToolCommand(PaintContext& ctx)
{
    // These defaults are set before the document check, so they hold even when false is returned;
    // RunToolCommand puts its entry's own values in only after a true return.
    ctx.ShowSelectionFrame = true;
    ctx.CanvasMode = cmNone;
    emit ctx.rowToolShown(false);
    if (!ctx.RequireDocument())
        return false;
    ctx.Colors().ProtectOnly(100, 255);
    return true;
}

bool RunToolCommand(PaintContext& ctx, ToolCommand c)
{
    const ToolDescriptor& d = ToolDescriptorOf(c);
    TToolManager& tools = ctx.Tools();

    // Without a document, an entry that needs one only shows the RequireDocument message and
    // returns its result. The tool is not switched and beforeSwitch is not run.
    if (d.needsDocumentFirst && !ctx.DocumentOpen())
        return ctx.RequireDocument();
    // beforeSwitch runs while the outgoing tool is still current, so commitCurrentTool can draw in
    // that tool's pending shape.
    if (d.beforeSwitch)
        d.beforeSwitch(ctx);
    tools.SetCurrentTool(d.toolId);

    // This runs after the switch, so with no document the new tool is already current while the
    // cursor and canvas mode keep their reset values.
    if (!BeginToolCommand(ctx))
        return false;
    if (ToolView* view = ctx.View()) {
        view->SetCanvasCursor(d.cursor);
        view->SetNeedRender(true);
    }
    // The entry's values replace the defaults BeginToolCommand set; activated runs afterwards and
    // may change them again.
    ctx.CanvasMode = d.canvasMode;
    ctx.ShowSelectionFrame = d.selectionFrame;
    if (d.activated)
        d.activated(ctx);
    // ShowSelectionFrame is read only after activated has run, so any change that hook makes
    // reaches the view.
    if (ToolView* view = ctx.View())
        view->SetShowSelectionFrame(ctx.ShowSelectionFrame);
    const QString help = ToolHelpText(c, ctx.EnglishInterface());
    // An entry with no text for the chosen language, such as Weave, leaves the current help text
    // as it is.
    if (!help.isEmpty())
        emit ctx.helpTextChanged(help);
    emit ctx.toolCommandChanged(int(c));
    return true;
}

void CanvasMouseDown(PaintContext& ctx, TMouseButton button, TShiftState shift, const QPoint& c)
{
    if (!ctx.DocumentOpen())
        return;
    PatternDocument& doc = ctx.Document();
    TGraphOperation& ops = ctx.Operations();
    // The canvas mode acts before the tool sees the press, so a mode edit is already in the
    // document when the tool runs.
    switch (ctx.CanvasMode) {
    case cmPick: {
        const int index = ops.GetPixel(c.x(), c.y());
        if (index >= 0) {
            ctx.SetDrawingColor(index);
            // The pencil takes over and plots the picked colour with this press.
            RunToolCommand(ctx, ToolCommand::TBDot);
        }
        break;
    }
    case cmFill: {
        const int old = ops.GetPixel(c.x(), c.y());
        // A negative index means there is no cell to fill, and a cell already in the drawing
        // colour needs no fill, so neither case records an undo step.
        if (old >= 0 && old != ctx.DrawingColor()) {
            ctx.Edit(QStringLiteral("Fill"), QRect(), [&](PatternDocument& d) {
                // FloodFill takes the row before the column, hence c.y() and then c.x().
                ops.FloodFill(d.Canvas, uint8_t(ctx.DrawingColor()), uint8_t(old), c.y(), c.x());
                return true;
            });
        }
        break;
    }
    case cmChangeColor:
        if (ops.GetPixel(c.x(), c.y()) >= 0) {
            ctx.Edit(QStringLiteral("Change colour"), QRect(), [&](PatternDocument& d) {
                // The rectangle covers the whole canvas, so every cell of the pressed cell's
                // colour is changed.
                ops.ReplaceColorInRect(TCellRect(0, 0, d.Canvas.width(), d.Canvas.height()), c.x(), c.y());
                return true;
            });
        }
        break;
    default:
        break;
    }
    guarded(ctx, [&] { ctx.Tools().MouseDown(button, shift, c.x(), c.y()); });
    // Emitted after every press, since the canvas mode or the tool may have added a history step.
    emit ctx.undoStateChanged(ctx.Undo().CanUndo(), ctx.Undo().CanRedo());
    doc.RefreshModified();
}

void CanvasMouseMove(PaintContext& ctx, TShiftState shift, const QPoint& cell)
{
    if (!ctx.DocumentOpen())
        return;
    guarded(ctx, [&] { ctx.Tools().MouseMove(shift, cell.x(), cell.y()); });
}

void CanvasMouseUp(PaintContext& ctx, TMouseButton button, TShiftState shift, const QPoint& cell)
{
    if (!ctx.DocumentOpen())
        return;
    guarded(ctx, [&] { ctx.Tools().MouseUp(button, shift, cell.x(), cell.y()); });
    // A tool may write the canvas on release (a scaled selection).
    ctx.Document().RefreshModified();
}

void CanvasKeyDown(PaintContext& ctx, int& key)
{
    if (!ctx.DocumentOpen())
        return;
    // Undo availability is compared before and after the key, so the signal is sent only when it
    // changed.
    const bool before = ctx.Undo().CanUndo();
    guarded(ctx, [&] { ctx.Tools().KeyDown(key); });
    if (ctx.Undo().CanUndo() != before)
        emit ctx.undoStateChanged(ctx.Undo().CanUndo(), ctx.Undo().CanRedo());
    ctx.Document().RefreshModified();
}

namespace {

// changed is false when the history had no step to take; the modified flag, redraw and undo state
// are refreshed anyway.
void afterHistoryStep(PaintContext& ctx, bool changed)
{
    PatternDocument& doc = ctx.Document();
    if (changed) {
        // The snapshot may hold another size: everything bound to the canvas follows.
        ctx.BindCanvas();
    }
    // Back at the saved state is unmodified, away from it modified.
    doc.RefreshModified();
    if (ToolView* view = ctx.View())
        view->SetNeedRender(true);
    emit ctx.undoStateChanged(ctx.Undo().CanUndo(), ctx.Undo().CanRedo());
    // If the restored edit layer is not the one shown, that layer is shown and its button is
    // pressed.
    if (doc.EditLayer != doc.ShownLayer) {
        doc.SetShownLayer(doc.EditLayer);
        emit ctx.layerButtonRequested(doc.EditLayer);
    }
}

} // namespace

void UndoCommand(PaintContext& ctx)
{
    // A shape still pending is the last thing drawn: undo takes back that
    // shape alone (redo brings it again), not the step before it as well.
    if (ctx.DocumentOpen())
        ctx.Tools().CommitPending();
    // The tool is cancelled only after the pending shape has been committed, so the Undo below
    // removes that shape as its own step.
    if (TAbstractTool* t = ctx.Tools().CurrentTool())
        t->Cancel();
    afterHistoryStep(ctx, ctx.Undo().Undo());
}

void RedoCommand(PaintContext& ctx)
{
    // Redo does not commit a pending shape first; it only cancels the current tool.
    if (TAbstractTool* t = ctx.Tools().CurrentTool())
        t->Cancel();
    afterHistoryStep(ctx, ctx.Undo().Redo());
}
