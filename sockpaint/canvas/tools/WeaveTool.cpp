/*
 * A press starts a two-corner frame in the tool's point list, and on release the mode decides what
 * the frame does. It may create a motif or grab a pattern, or lay a drag cover, previewed straight
 * into the canvas over a saved copy of the stitch area. It may also write control signals into the
 * framed rows, or stay as the frame of later click covers. Click covers fill the closed area or
 * the runs of the clicked colour. Every lasting change goes through ctx.Edit as one undo step, and
 * operations() points the shared image operations at this tool's motif and swatch before each use.
 */
#include "WeaveTool.h"

#include "PaintContext.h"
#include "ToolView.h"
#include "common/Prompts.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"

#include <algorithm>
#include <cstring>

TWeaveTool::TWeaveTool(PaintContext& c, int id) : TAbstractTool(c, id, 0) {}

// Called before every use, so the covers lay this tool's motif and swatch as they are at that
// moment.
TGraphOperation& TWeaveTool::operations()
{
    // The image operations lay whatever this tool holds.
    TGraphOperation& ops = ctx.Operations();
    ops.SetMotifImage(&m_motif);
    ops.SetSwatchImage(&m_swatch);
    return ops;
}

void TWeaveTool::SetMotif(const TMotif& m)
{
    m_motif = m;
    // An empty motif counts as not chosen, so the motif covers send the user to choose one first
    // (RunWeaveCommand).
    m_motifChosen = !m.IsEmpty();
}

QPoint TWeaveTool::cornerCell(QPoint cell) const
{
    // In control-area mode the band always spans the whole row of stitches.
    if (Mode == wmControlArea)
        return {ctx.Document().CanvasWidth(), cell.y()};
    return cell;
}

TCellRect TWeaveTool::ToolRect() const
{
    if (Points->PointCount() < 2)
        return {};
    const QPoint a = Points->Point(0), b = Points->Point(1);
    // Only left and top are held at 0: corners (-3, 4) and (2, 1) give Left 0, Top 1, Right 2,
    // Bottom 4.
    return {std::max(std::min(a.x(), b.x()), 0), std::max(std::min(a.y(), b.y()), 0), std::max(a.x(), b.x()),
            std::max(a.y(), b.y())};
}

QPoint TWeaveTool::GetSize() const
{
    if (Points->PointCount() < 2)
        return {0, 0};
    const QPoint a = Points->Point(0), b = Points->Point(1);
    return {std::abs(a.x() - b.x()), std::abs(a.y() - b.y())};
}

void TWeaveTool::repaint()
{
    if (ToolView* view = ctx.View())
        view->SetNeedRender(true);
}

void TWeaveTool::copyStitchArea()
{
    const PatternDocument& doc = ctx.Document();
    // Only the stitch area is saved; the columns right of PatternWidth are not.
    m_saved = doc.Canvas.copy(0, 0, doc.PatternWidth, doc.PatternHeight);
}

void TWeaveTool::restoreStitchArea()
{
    PatternDocument& doc = ctx.Document();
    // Nothing is restored when there is no saved copy or its size no longer matches the pattern;
    // each row goes back as one byte per cell.
    if (m_saved.isNull() || m_saved.width() != doc.PatternWidth || m_saved.height() != doc.PatternHeight)
        return;
    for (int y = 0; y < m_saved.height(); ++y)
        std::memcpy(doc.CanvasLine(y), m_saved.constScanLine(y), size_t(m_saved.width()));
}

void TWeaveTool::startFrame(QPoint cell, bool copyArea)
{
    Points->ClearPoints();
    // In control-area mode the first corner is at column 0 whatever cell was pressed.
    const QPoint p(Mode == wmControlArea ? 0 : cell.x(), cell.y());
    Points->PutPoint(p, 0);
    Points->PutPoint(p, 1);
    // This overrides the state MouseDown just set, so any press that starts a frame leaves the
    // tool drawing.
    ToolState = tsDrawing;
    m_pressCell = cell;
    m_dragged = false;
    if (ToolView* view = ctx.View())
        view->SetHandles(PointVector(), false);
    // Only a drag cover reads m_saved, so the copy is skipped in the other modes.
    if (copyArea && Mode == wmDragCover)
        copyStitchArea();
}

void TWeaveTool::setSecondCorner(QPoint cell)
{
    if (Points->PointCount() < 2)
        return;
    Points->DeletePoint(1);
    Points->PutPoint(cornerCell(cell), 1);
}

void TWeaveTool::MouseDown(TMouseButton, TShiftState shift, int x, int y)
{
    const QPoint cell(x, y);
    // HitTest codes: 0 or more is a handle, -1 is inside the frame, -2 is outside it, and -3 means
    // there is no frame yet.
    const int h = HitTest(cell);
    unsigned char state;
    // Shift on a handle or inside the frame moves the whole frame. The mode overrides below then
    // win: an unframed click cover always covers at once, and create and control-area presses
    // always start a new frame.
    if ((shift & ssShift) && h >= -1)
        state = tsMoving;
    else if (h >= 0) {
        state = tsDragHandle;
        HandleIndex = h;
    } else if (h == -1)
        state = tsDragSelection;
    else if (h == -2)
        state = tsCommit;
    else
        state = tsIdle;
    if (Mode == wmClickCover && !Framed)
        state = tsDragSelection;
    if (Mode == wmCreate || Mode == wmControlArea)
        state = tsIdle;
    ToolState = state;

    switch (state) {
    case tsIdle:
        startFrame(cell, true);
        break;
    case tsDragHandle:
        ShowToolHandles();
        break;
    case tsMoving:
        ShowToolHandles();
        AnchorPoint = cornerCell(cell);
        break;
    case tsCommit:
        // A new frame; a drag cover needs the picture under it as well, or
        // the preview would put back what an earlier drag saw.
        startFrame(cell, true);
        break;
    case tsDragSelection:
        // In the other modes a press inside the frame does nothing. Here the cover is laid on the
        // press, and tsNothing makes the following MouseUp return at once.
        if (Mode == wmClickCover) {
            ClickCover(cell);
            Points->ClearPoints();
            if (ToolView* view = ctx.View())
                view->SetHandles({}, false);
            ToolState = tsNothing;
        }
        break;
    default:
        break;
    }
    if (state == tsIdle || state == tsCommit || state == tsDragSelection)
        repaint();
}

void TWeaveTool::MouseMove(TShiftState shift, int x, int y)
{
    const QPoint cell(x, y);
    switch (ToolState) {
    case tsDrawing:
        // m_dragged is set only here, so control-area mode can tell a drag from a plain click on
        // release.
        if (cell != m_pressCell)
            m_dragged = true;
        setSecondCorner(cell);
        // Each move restores the saved area and lays the cover again, so the preview follows the
        // frame without earlier previews piling up.
        if (Mode == wmDragCover)
            dragCover(true);
        break;
    case tsDragHandle:
        if (HandleIndex >= 0 && HandleIndex < Points->PointCount())
            Points->ReplacePoint(HandleIndex, cell);
        break;
    case tsMoving:
        if (!(shift & ssShift)) {
            ToolState = tsPlaced;
        } else {
            const QPoint to = cornerCell(cell);
            const QPoint d = to - AnchorPoint;
            // All points shift by the step since the last move: with the anchor at (4, 4) and the
            // pointer at (6, 3), every corner moves by (2, -1).
            for (int i = 0; i < Points->PointCount(); ++i)
                Points->ReplacePoint(i, Points->Point(i) + d);
            AnchorPoint = to;
        }
        break;
    default:
        return;
    }
    if (ToolView* view = ctx.View())
        view->SetHandles(PointVector(), ToolState != tsDrawing);
    repaint();
}

void TWeaveTool::MouseUp(TMouseButton, TShiftState, int, int)
{
    if (ToolState == tsNothing)
        return;
    ToolState = tsPlaced;
    ShowToolHandles();
    switch (Mode) {
    case wmCreate:
        // createFromRect switches the mode to click cover, so the next press lays what was just
        // made.
        createFromRect();
        Cancel();
        break;
    case wmDragCover:
        dragCover(false);
        Cancel();
        break;
    case wmControlArea: {
        // A plain click (no drag) is no request to overwrite a row's signals.
        const TCellRect r = ToolRect();
        if (Points->PointCount() >= 2 && m_dragged)
            WriteControlRows(r.Top, r.Bottom);
        Cancel();
        break;
    }
    default:
        // The corners stay as the frame of the next click.
        break;
    }
    repaint();
}

void TWeaveTool::Cancel()
{
    if (Points->PointCount() > 0) {
        Points->ClearPoints();
        if (ToolView* view = ctx.View())
            view->SetHandles({}, false);
    }
    m_saved = QImage();
}

void TWeaveTool::createFromRect()
{
    if (Points->PointCount() < 2)
        return;
    const TCellRect r = ToolRect();
    TGraphOperation& ops = operations();
    if (CoverSource == csMotif) {
        if (ops.SaveMotifFile(r) && MotifCreated)
            MotifCreated();
    } else if (ops.GrabPattern(r)) {
        // The copy kept in m_swatch feeds the live drag preview; the final cover lays the
        // operations' own grabbed pattern.
        m_swatch = ops.GrabbedPattern();
        if (PatternGrabbed)
            PatternGrabbed();
    }
    Mode = wmClickCover;
}

void TWeaveTool::dragCover(bool preview)
{
    if (Points->PointCount() < 2 || m_saved.isNull())
        return;
    restoreStitchArea();
    const TCellRect r = ToolRect();
    TGraphOperation& ops = operations();
    if (preview) {
        if (CoverSource == csMotif)
            ops.CoverRectWithMotif(r);
        else
            ops.CoverRectWithSwatch(r);
        return;
    }
    // The picture is as it was before the drag: that is the undo step.
    ctx.Edit(QStringLiteral("Cover"), QRect(), [&](PatternDocument&) {
        if (CoverSource == csMotif)
            ops.CoverRectWithMotif(r);
        else
            ops.CoverRectWithPattern(r);
        return true;
    });
}

void TWeaveTool::WriteControlRows(int top, int bottom)
{
    PatternDocument& doc = ctx.Document();
    // Rows are put in order and clipped to the pattern: top 7 and bottom 3 on a 5-row pattern
    // write rows 3 and 4. An empty range or a canvas narrower than CanvasWidth writes nothing.
    const int y0 = std::max(std::min(top, bottom), 0);
    const int y1 = std::min(std::max(top, bottom), doc.PatternHeight - 1);
    if (y0 > y1 || doc.Canvas.width() < doc.CanvasWidth())
        return;
    uint8_t row[16];
    for (int k = 0; k < 16; ++k)
        row[k] = uint8_t(ControlSelection[size_t(k)] ? PaletteIndex::ControlSet : PaletteIndex::ControlClear);
    // The edit rectangle is the 16 columns right of the stitch area over the written rows, the
    // same cells the memcpy fills.
    ctx.Edit(QStringLiteral("Control rows"), QRect(doc.PatternWidth, y0, 16, y1 - y0 + 1), [&](PatternDocument& d) {
        for (int y = y0; y <= y1; ++y)
            std::memcpy(d.CanvasLine(y) + d.PatternWidth, row, sizeof row);
        return true;
    });
}

void TWeaveTool::ClickCover(QPoint cell)
{
    PatternDocument& doc = ctx.Document();
    // Covers lay stitches: a click on the control columns would turn signals
    // into stitch colours.
    if (cell.x() < 0 || cell.y() < 0 || cell.x() >= doc.PatternWidth || cell.y() >= doc.PatternHeight)
        return;
    TGraphOperation& ops = operations();
    if (CoverSource == csPattern && ops.GrabbedPattern().IsEmpty()) {
        ctx.Ask().message(PaintText(PaintMsg::CaptionInformation, doc.EnglishInterface),
                          PaintText(PaintMsg::CopyPatternFirst, doc.EnglishInterface), Prompts::Icon::Information);
        return;
    }
    const int pixel = ops.GetPixel(cell.x(), cell.y());
    if (pixel < 0)
        return;
    const uint8_t c = uint8_t(pixel);
    const uint8_t marker = TGraphOperation::ClosedAreaMarker;
    // The frame counts only with two corners; otherwise the cover works on the whole stitch area
    // or the whole canvas.
    const bool framed = Framed && Points->PointCount() >= 2;
    const TCellRect frame = framed ? ToolRect() : TCellRect();
    const TCellRect stitches(0, 0, doc.PatternWidth - 1, doc.PatternHeight - 1);
    const TCellRect canvas(0, 0, doc.Canvas.width() - 1, doc.Canvas.height() - 1);

    ctx.Edit(QStringLiteral("Cover"), QRect(), [&](PatternDocument&) {
        // ClosedArea is not read for the pattern source. Framed, it covers the runs of the clicked
        // colour inside the frame; unframed, it covers the closed area under the click.
        if (CoverSource == csPattern) {
            if (framed) {
                ops.CoverRunsWithPattern(frame, c);
            } else {
                // FloodFill takes the row before the column. It marks the area with the marker
                // value, and the edge cover then works with that marker over the whole canvas.
                ops.FloodFill(doc.Canvas, marker, c, cell.y(), cell.x());
                ops.CoverRunsWithPatternEdges(canvas, marker, c);
            }
        } else if (!ClosedArea) {
            ops.CoverRunsWithMotif(framed ? frame : stitches, c);
        } else if (framed) {
            // The fill stays inside the frame: it runs on a copy of it.
            const int w = std::min(frame.Right, doc.Canvas.width() - 1) - frame.Left + 1;
            const int h = std::min(frame.Bottom, doc.Canvas.height() - 1) - frame.Top + 1;
            if (w > 0 && h > 0) {
                QImage part = doc.Canvas.copy(frame.Left, frame.Top, w, h);
                ops.FloodFill(part, marker, c, cell.y() - frame.Top, cell.x() - frame.Left);
                // The filled copy goes back row by row, one byte per cell, before the edge cover
                // looks for the marker in the frame.
                for (int y = 0; y < h; ++y)
                    std::memcpy(doc.CanvasLine(frame.Top + y) + frame.Left, part.constScanLine(y), size_t(w));
                ops.CoverRunsWithMotifEdges(frame, marker, c);
            }
        } else {
            ops.FloodFill(doc.Canvas, marker, c, cell.y(), cell.x());
            ops.CoverRunsWithMotifEdges(canvas, marker, c);
        }
        return true;
    });
}
