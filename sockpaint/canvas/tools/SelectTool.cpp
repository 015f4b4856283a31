/*
 * Implements the rectangle selection on the cell pattern: two points in Points mark the selection,
 * and a floating copy of its cells can be dragged, stepped with the arrows, scaled, mirrored,
 * rotated, recoloured or marked. FloatBitmap holds the floating content, UnderBitmap what lies
 * beneath it at FloatRect, and SourceRect with SourceSize the area a stretch reads from. Every
 * move puts UnderBitmap back, grabs the new ground and paints FloatBitmap over it. Mouse events
 * move ToolState between drawing, dragging and placed, while SelectMode decides what a drag or a
 * click inside does. Pattern changes go through ctx.Edit or an edit opened with BeginEdit so they
 * can be undone, and copy, cut and text also go to RegionClipboard.
 */
#include "SelectTool.h"

#include "PaintContext.h"
#include "RegionClipboard.h"
#include "ToolTable.h"
#include "ToolView.h"
#include "common/Prompts.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/canvas/untGraphicPaint.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PaletteMan.h"
#include "sockpaint/document/PatternDocument.h"

#include <algorithm>
#include <set>

namespace {

// Converts a TCellRect to a QRect covering the same cells, built from Left, Top, Width and Height.
QRect qrectOf(const TCellRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Shifts all four sides by d, keeping the size.
TCellRect moved(const TCellRect& r, QPoint d)
{
    return {r.Left + d.x(), r.Top + d.y(), r.Right + d.x(), r.Bottom + d.y()};
}

// True when img exists and covers exactly r's size; this is the test for whether a grabbed bitmap
// still fits the box.
bool sameSize(const QImage& img, const TCellRect& r)
{
    return !img.isNull() && img.width() == r.Width() && img.height() == r.Height();
}

} // namespace

TSelectTool::TSelectTool(PaintContext& c, int id) : TAbstractTool(c, id, 1) {}

// ---------------------------------------------------------------- helpers

bool TSelectTool::HasSelection() const
{
    // A selection needs two points that differ; a click without a drag leaves both points equal,
    // which counts as no selection.
    return Points->PointCount() >= 2 && Points->Point(0) != Points->Point(1);
}

TCellRect TSelectTool::SelectionBox() const
{
    return Points->BoundingBox();
}

QPoint TSelectTool::GetSize() const
{
    // Fewer than two points means no selection, reported as zero size.
    if (Points->PointCount() < 2)
        return {0, 0};
    const TCellRect b = SelectionBox();
    return {b.Width(), b.Height()};
}

bool TSelectTool::insidePattern(const TCellRect& r) const
{
    const PatternDocument& doc = ctx.Document();
    // The rectangle must lie in the pattern and not be empty; Right and Bottom may equal the
    // pattern size.
    return r.Left >= 0 && r.Top >= 0 && r.Right <= doc.PatternWidth && r.Bottom <= doc.PatternHeight
        && r.Width() > 0 && r.Height() > 0;
}

void TSelectTool::refresh(const TCellRect& r)
{
    ctx.CellsChanged(qrectOf(r));
}

void TSelectTool::refreshAll()
{
    if (ToolView* v = ctx.View())
        v->SetNeedRender(true);
}

// Points ends up holding a as point 0 and b as point 1.
void TSelectTool::setPoints(QPoint a, QPoint b)
{
    Points->ClearPoints();
    Points->AddPoint(a);
    Points->AddPoint(b);
    Points->ReplacePoint(0, a);
    Points->ReplacePoint(1, b);
}

// One undo step per drag: the first real move opens it, MouseDown resets the flag at each drag
// start, and MouseUp finishes the edit.
void TSelectTool::snapshotOnce()
{
    if (m_dragSnapshotTaken)
        return;
    m_dragSnapshotTaken = true;
    m_drag = ctx.BeginEdit(QStringLiteral("Drag selection"));
}

void TSelectTool::copySelection()
{
    TGraphOperation& ops = ctx.Operations();
    // Both bitmaps get the same cells, so putting UnderBitmap back at the source restores the
    // original; in copy mode a drag therefore leaves the source in place. SourceSize is the box
    // moved to (0,0), the area a later stretch reads.
    SourceRect = FloatRect = SelectionBox();
    ops.CopyRectToBitmap(FloatBitmap, SourceRect);
    ops.CopyRectToBitmap(UnderBitmap, FloatRect);
    SourceSize = TCellRect(0, 0, SourceRect.Width(), SourceRect.Height());
}

void TSelectTool::liftSelection()
{
    TGraphOperation& ops = ctx.Operations();
    copySelection();
    // The source becomes ground under the content, which is put straight
    // back: the picture looks the same, but a move leaves the ground behind.
    ops.ClearRect(SourceRect);
    ops.CopyRectToBitmap(UnderBitmap, FloatRect);
    ops.PutBitmap(FloatBitmap, FloatRect);
    Lifted = true;
}

// Grabs only when nothing floats at the box yet or a bitmap no longer matches its size, so
// repeated drags and arrow steps keep the content already lifted. Move mode lifts; the other modes
// copy.
void TSelectTool::ensureFloating()
{
    const TCellRect box = SelectionBox();
    if (FloatRect == box && sameSize(FloatBitmap, box) && sameSize(UnderBitmap, box))
        return;
    if (SelectMode == smMove)
        liftSelection();
    else
        copySelection();
}

// Limits a step so the floating box stays inside the pattern. For example Left 3, Right 10, width
// 12 and d.x -5 gives clamp(-5, -3, 2) = -3. An axis on which the box would still leave the
// pattern after clamping is not moved at all.
QPoint TSelectTool::clampMove(QPoint d) const
{
    const PatternDocument& doc = ctx.Document();
    int dx = d.x(), dy = d.y();
    dx = std::clamp(dx, -FloatRect.Left, doc.PatternWidth - FloatRect.Right);
    dy = std::clamp(dy, -FloatRect.Top, doc.PatternHeight - FloatRect.Bottom);
    if (FloatRect.Left + dx < 0 || FloatRect.Right + dx > doc.PatternWidth)
        dx = 0;
    if (FloatRect.Top + dy < 0 || FloatRect.Bottom + dy > doc.PatternHeight)
        dy = 0;
    return {dx, dy};
}

void TSelectTool::moveFloating(QPoint d, bool keepOld)
{
    // A zero step changes nothing and draws nothing.
    if (d.isNull())
        return;
    TGraphOperation& ops = ctx.Operations();
    const TCellRect old = FloatRect;
    // keepOld leaves the content drawn at the old place, as the arrows do in repeat mode;
    // otherwise the ground there is put back first.
    if (!keepOld)
        ops.PutBitmap(UnderBitmap, FloatRect);
    for (int i = 0; i < Points->PointCount(); ++i)
        Points->ReplacePoint(i, Points->Point(i) + d);
    FloatRect = moved(FloatRect, d);
    ops.CopyRectToBitmap(UnderBitmap, FloatRect);
    ops.PasteBitmap(FloatBitmap, UnderBitmap, FloatRect);
    // A step of a drag overlaps the last place: redraw both as one rectangle
    // instead of recomposing the shared cells twice.
    const QRect a = qrectOf(old), b = qrectOf(FloatRect);
    const QRect both = a.united(b);
    // Example: a 10x10 box moved by (1,0) gives a union of 11x10 = 110 cells against 200, so one
    // redraw. Moved by (20,0), the union is 30x10 = 300, so each rectangle is redrawn alone.
    if (qint64(both.width()) * both.height() <= qint64(a.width()) * a.height() + qint64(b.width()) * b.height()) {
        ctx.CellsChanged(both);
    } else {
        refresh(old);
        refresh(FloatRect);
    }
    ShowToolHandles();
}

// Hands the window the sorted, distinct colours of rows Top+1 to Bottom-2 and columns Left+1 to
// Right-2 of the box; negative pixel values are skipped.
void TSelectTool::collectColors()
{
    const TCellRect b = SelectionBox();
    std::set<int> found;
    TGraphOperation& ops = ctx.Operations();
    for (int y = b.Top + 1; y <= b.Bottom - 2; ++y)
        for (int x = b.Left + 1; x <= b.Right - 2; ++x) {
            const int v = ops.GetPixel(x, y);
            if (v >= 0)
                found.insert(v);
        }
    ctx.SetChosenColorList(std::vector<int>(found.begin(), found.end()));
}

// ---------------------------------------------------------------- events

void TSelectTool::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Only the left button acts.
    if (button != TMouseButton::Left)
        return;
    const QPoint c(x, y);
    // While a fixed scale is pending, a click ends the scaled selection instead of starting
    // anything.
    if (SelectMode == smScale && ctx.FixedScale) {
        Cancel();
        return;
    }
    const int h = HitTest(c);
    const bool sh = shift & ssShift;
    // HitTest's result sets the state. -3 starts a new selection, -2 commits the current one and
    // starts anew, Shift with -1 or more moves the frame alone, and -1 without Shift drags the
    // content. 0 or more grabs that handle unless a fixed scale is on; any other case keeps the
    // previous state.
    if (h == -3)
        ToolState = tsIdle;
    else if (h == -2)
        ToolState = tsCommit;
    else if (sh && h >= -1)
        ToolState = tsMoving;
    else if (!sh && h == -1)
        ToolState = tsDragSelection;
    else if (h >= 0 && !ctx.FixedScale) {
        ToolState = tsDragHandle;
        HandleIndex = h;
    }

    // Starts a one-cell selection at the click and drops the operations' snapshot.
    auto startSelection = [&] {
        ToolState = tsDrawing;
        AnchorPoint = c;
        setPoints(c, c);
        ShowToolHandles();
        ctx.Operations().DropSnapshot();
        // Moving, copying or mirroring the new selection is undone with it;
        // a selection that changes nothing is no change of the pattern.
        ctx.SaveTentativeState();
    };

    TGraphOperation& ops = ctx.Operations();
    switch (ToolState) {
    case tsIdle:
        // A new selection starts with nothing lifted, so a later scale grabs its content afresh.
        Lifted = false;
        startSelection();
        break;
    case tsDragHandle:
        ShowToolHandles();
        break;
    case tsMoving:
        ShowToolHandles();
        AnchorPoint = c;
        break;
    case tsCommit:
        // Committing a scale re-arms it, so the Cancel below keeps smScale for the next selection.
        if (SelectMode == smScale && !ctx.FixedScale)
            ctx.ScaleArmed = true;
        Cancel();
        startSelection();
        break;
    case tsDragSelection:
        switch (SelectMode) {
        case smCopy:
        case smMove:
            ensureFloating();
            AnchorPoint = c;
            // Each drag opens its own undo step at its first real move.
            m_dragSnapshotTaken = false;
            break;
        case smRepeat:
            ensureFloating();
            // FloatRect is set to follow the current points before the ground under them is
            // grabbed.
            FloatRect = SelectionBox();
            // What lies under the copy now stays when the copy moves on.
            ops.CopyRectToBitmap(UnderBitmap, FloatRect);
            AnchorPoint = c;
            m_dragSnapshotTaken = false;
            break;
        case smRecolor:
            FloatRect = SelectionBox();
            // Hands the clicked cell to ReplaceColorInRect within the box, as one undo step over
            // the box.
            ctx.Edit(QStringLiteral("Recolour region"), qrectOf(FloatRect), [&](PatternDocument&) {
                ops.ReplaceColorInRect(FloatRect, x, y);
                return true;
            });
            ShowToolHandles();
            break;
        case smTerry:
        case smOverlap:
            // Terry and overlap marks ask first, then mark the clicked colour within the box.
            markFunction(SelectMode == smTerry, c);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void TSelectTool::MouseMove(TShiftState shift, int x, int y)
{
    const QPoint c(x, y);
    switch (ToolState) {
    case tsDrawing:
        // While drawing, point 1 follows the mouse and point 0 stays at the press.
        Points->ReplacePoint(1, c);
        AnchorPoint = c;
        ShowToolHandles();
        break;
    case tsDragHandle:
        if (HandleIndex >= 0 && HandleIndex < Points->PointCount()) {
            // A handle drag moves only that point; the box is recomputed from the points.
            Points->ReplacePoint(HandleIndex, c);
            ShowToolHandles();
        }
        break;
    case tsMoving:
        // Releasing Shift mid-move ends the frame move as placed; while Shift is held the points
        // shift by the mouse step and no cells change.
        if (!(shift & ssShift)) {
            ToolState = tsPlaced;
            break;
        }
        for (int i = 0; i < Points->PointCount(); ++i)
            Points->ReplacePoint(i, Points->Point(i) + (c - AnchorPoint));
        AnchorPoint = c;
        ShowToolHandles();
        break;
    case tsDragSelection:
        if (SelectMode == smCopy || SelectMode == smMove || SelectMode == smRepeat) {
            // Content drags move by whole clamped steps, and AnchorPoint advances only by the step
            // actually taken, so a blocked part of the motion is not carried over.
            const QPoint d = clampMove(c - AnchorPoint);
            if (!d.isNull()) {
                snapshotOnce();
                const QRect from = qrectOf(FloatRect);
                moveFloating(d, false);
                // The undo step records both the old and the new place.
                m_drag.Touch(from.united(qrectOf(FloatRect)));
                AnchorPoint += d;
            }
        }
        break;
    default:
        break;
    }
    // The cursor is the move cursor inside the box and the cross outside; it is set only when the
    // kind changes.
    if (Points->PointCount() == 2) {
        const TCellRect b = SelectionBox();
        const int kind = b.Left <= x && x < b.Right && b.Top <= y && y < b.Bottom ? 1 : 0;
        if (kind != ctx.Operations().CursorKind()) {
            ctx.Operations().SetCursorKind(kind);
            if (ToolView* v = ctx.View())
                v->SetCanvasCursor(kind ? crMove : crCross);
        }
    }
}

void TSelectTool::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    (void)button, (void)shift, (void)x, (void)y;
    // A press that did nothing, or a content drag, ends here: the drag's undo step is finished and
    // the state returns to tsNothing.
    if (ToolState == tsNothing || ToolState == tsDragSelection) {
        m_drag.Finish();
        ShowToolHandles();
        ToolState = tsNothing;
        return;
    }
    // With colour choice on, a fresh selection whose points differ in x reports its colours.
    if (ctx.ColorChoiceOn() && ToolState != tsPlaced && Points->PointCount() >= 2
        && Points->Point(0).x() != Points->Point(1).x())
        collectColors();
    // Every other release leaves the tool placed; an empty selection stops here.
    ToolState = tsPlaced;
    if (!HasSelection())
        return;
    TGraphOperation& ops = ctx.Operations();
    switch (SelectMode) {
    case smCopy:
    case smRepeat:
        // Copy and repeat grab the box, so a later drag starts from these cells.
        copySelection();
        break;
    case smMove:
        liftSelection();
        refresh(FloatRect);
        break;
    case smScale:
        // The first release in scale mode grabs the content. Each later release puts the ground
        // back at the old place and stretches the grabbed SourceSize area into the new box.
        if (Lifted) {
            const TCellRect box = SelectionBox();
            const TCellRect old = FloatRect;
            ops.PutBitmap(UnderBitmap, FloatRect);
            FloatRect = box;
            ops.CopyRectToBitmap(UnderBitmap, FloatRect);
            ops.Paint().StretchPixels(*ops.TargetBitmap(), FloatRect.Left, FloatRect.Top, FloatRect.Width(),
                                      FloatRect.Height(), FloatBitmap, SourceSize.Left, SourceSize.Top,
                                      SourceSize.Width(), SourceSize.Height(), true, ops.TransparentCopy());
            refresh(old);
            refresh(FloatRect);
        } else {
            copySelection();
            Lifted = true;
        }
        break;
    default:
        break;
    }
    ShowToolHandles();
}

void TSelectTool::KeyDown(int& key)
{
    // Arrows act only in copy, move and repeat mode, and only with a selection.
    if (!HasSelection() || (SelectMode != smCopy && SelectMode != smMove && SelectMode != smRepeat))
        return;
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN)
        return;
    ensureFloating();
    const bool repeat = SelectMode == smRepeat;
    // Repeat mode steps by a whole box so that copies tile: an 8x5 box moves 8 cells on Right and
    // leaves the copy behind. The other modes step one cell.
    const int sx = repeat ? FloatRect.Width() : 1;
    const int sy = repeat ? FloatRect.Height() : 1;
    QPoint d;
    switch (key) {
    case VK_LEFT: d = QPoint(-sx, 0); break;
    case VK_RIGHT: d = QPoint(sx, 0); break;
    case VK_UP: d = QPoint(0, -sy); break;
    default: d = QPoint(0, sy); break;
    }
    key = 0;   // used, also when the edge stops it
    // A step that would leave the pattern is dropped, not shortened.
    if (!insidePattern(moved(FloatRect, d)))
        return;
    const QRect cells = qrectOf(FloatRect).united(qrectOf(moved(FloatRect, d)));
    // Each arrow step is its own undo step, covering the old and the new place.
    ctx.Edit(QStringLiteral("Move selection"), cells, [&](PatternDocument&) {
        moveFloating(d, repeat);
        return true;
    });
}

void TSelectTool::Cancel()
{
    // What a rotation or a drag drew stays, as the picture shows it.
    m_rotation.Finish();
    m_drag.Finish();
    // With no points there is nothing more to end.
    if (Points->PointCount() == 0)
        return;
    if (ToolView* v = ctx.View())
        v->SetHandles({}, false);
    // A fixed scale ends as placed with its flag cleared; an unarmed scale falls back to move
    // mode, so the next drag moves.
    if (SelectMode == smScale && ctx.FixedScale) {
        ToolState = tsPlaced;
        ctx.FixedScale = false;
    }
    if (SelectMode == smScale && !ctx.ScaleArmed && !ctx.FixedScale)
        SelectMode = smMove;
    ctx.Operations().DropSnapshot();
    refreshAll();
    emit ctx.colorPanelHidden();
    // The points are cleared last, so HasSelection is false afterwards.
    Points->ClearPoints();
}

// ---------------------------------------------------------------- modes

void TSelectTool::SetSelectMode(int m)
{
    // The mode is set first; the cases below may act on the selection at once and change the mode
    // again.
    SelectMode = m;
    const bool twoDistinct = HasSelection();
    // both needs a width and a height, while twoDistinct only needs the two points to differ.
    const bool both = Points->PointCount() >= 2 && Points->Point(0).x() != Points->Point(1).x()
        && Points->Point(0).y() != Points->Point(1).y();
    switch (m) {
    case smScale:
        if (ctx.FixedScale) {
            if (twoDistinct)
                ApplyFixedScale();
            else
                SelectMode = smMove;
        }
        break;
    case smInvert:
        if (twoDistinct) {
            const TCellRect box = SelectionBox();
            QImage copy;
            ctx.Operations().CopyRectToBitmap(copy, box);
            std::set<uint8_t> colours;
            // Counting stops at three colours, the most the decision below needs.
            for (int y = 0; y < copy.height() && colours.size() <= 2; ++y)
                for (int x = 0; x < copy.width() && colours.size() <= 2; ++x)
                    colours.insert(copy.constScanLine(y)[x]);
            // Only a real swap is an undo step; more colours get the refusal.
            if (colours.size() == 2) {
                ctx.Edit(QStringLiteral("Invert"), qrectOf(box), [&](PatternDocument&) {
                    ctx.Operations().InvertTwoColors(box);
                    return true;
                });
            } else {
                // A single colour calls nothing and only redraws the box.
                if (colours.size() > 2)
                    ctx.Operations().InvertTwoColors(box);
                refresh(box);
            }
            ShowToolHandles();
        }
        break;
    case smMirror:
        // Mirror acts once, then returns to move mode; without both a width and a height the mode
        // stays smMirror.
        if (both) {
            mirror();
            SelectMode = smMove;
        }
        break;
    case smRotate:
        // Rotation opens its undo step and takes its snapshot here; RotateSelection then reuses
        // them.
        if (both) {
            m_rotation = ctx.BeginEdit(QStringLiteral("Rotate"));
            ctx.Operations().TakeSnapshot();
        }
        break;
    default:
        break;
    }
}

void TSelectTool::mirror()
{
    TGraphOperation& ops = ctx.Operations();
    const PatternDocument& doc = ctx.Document();
    const int kind = ops.MirrorKind();
    const TCellRect box = SelectionBox();
    const int w = box.Width(), h = box.Height();
    // Kinds 1 and 2 make a mirrored copy next to the selection; any other kind mirrors the box in
    // place.
    if (kind == 1 || kind == 2) {
        // The mirrored copy lies against the selection on the side the
        // direction box names, sharing its last row or column below and right.
        TCellRect target;
        switch (ctx.MirrorDirection) {
        // Example: a 4x4 box with columns 2..6 and rows 5..9. Direction 0 puts the copy at rows
        // 1..5 above; direction 1 puts it at rows 8..12, sharing row 8.
        case 0: target = TCellRect(box.Left, box.Top - h, box.Right, box.Top); break;
        case 1: target = TCellRect(box.Left, box.Bottom - 1, box.Right, box.Bottom - 1 + h); break;
        case 2: target = TCellRect(box.Left - w, box.Top, box.Left, box.Bottom); break;
        default: target = TCellRect(box.Right - 1, box.Top, box.Right - 1 + w, box.Bottom); break;
        }
        // A copy that would leave the pattern is refused with a message, and nothing changes.
        if (target.Left < 0 || target.Top < 0 || target.Right > doc.PatternWidth || target.Bottom > doc.PatternHeight) {
            ctx.Ask().message(PaintText(PaintMsg::CaptionInformation, ctx.EnglishInterface()),
                              PaintText(PaintMsg::MirrorOutsidePattern, ctx.EnglishInterface()));
            return;
        }
        FloatRect = box;
        ctx.Edit(QStringLiteral("Mirrored copy"), qrectOf(target), [&](PatternDocument&) {
            ops.CopyRectToBitmap(FloatBitmap, box);
            QImage under;
            ops.CopyRectToBitmap(under, target);
            ops.PasteBitmap(FloatBitmap, under, target);
            // Kind 1 turns the copy upside down, kind 2 left to right.
            ops.SetMirrorKind(ctx.MirrorDirection <= 1 ? 1 : 2);
            ops.MirrorRect(target);
            // The stored kind is restored, so the next mirror uses the command's kind again.
            ops.SetMirrorKind(kind);
            return true;
        });
    } else {
        ctx.Edit(QStringLiteral("Mirror"), qrectOf(box), [&](PatternDocument&) {
            ops.MirrorRect(box);
            return true;
        });
        // The mirrored cells become the floating content.
        FloatRect = box;
        ops.CopyRectToBitmap(FloatBitmap, box);
    }
    ShowToolHandles();
}

void TSelectTool::markFunction(bool terry, QPoint c)
{
    const bool en = ctx.EnglishInterface();
    // Nothing is marked unless the answer is Yes.
    const Prompts::Answer a = ctx.Ask().ask(
        PaintText(PaintMsg::CaptionInformation, en),
        PaintText(terry ? PaintMsg::RegionTerryQuestion : PaintMsg::RegionOverlapQuestion, en),
        Prompts::Buttons::YesNo);
    if (a != Prompts::Answer::Yes)
        return;
    PatternDocument& doc = ctx.Document();
    // The colour under the click is the one marked; a negative value stops here.
    const int k = ctx.Operations().GetPixel(c.x(), c.y());
    if (k < 0)
        return;
    FloatRect = SelectionBox();
    ctx.Edit(terry ? QStringLiteral("Region terry") : QStringLiteral("Region overlap"), qrectOf(FloatRect),
             [&](PatternDocument& d) {
                 // The planes must hold what the canvas shows before they are marked.
                 d.ComposeLayer();
                 // Terry and overlap differ only in the value passed along with the colour.
                 d.MarkStitchFunction(FloatRect.Left, FloatRect.Top, FloatRect.Right, FloatRect.Bottom, k, terry ? 32 : 64);
                 return true;
             });
    ShowToolHandles();
    refreshAll();
    // The marks are invisible on the colour layer: show the layer they went
    // to, as the marks by colour do (the window's layer button ends the selection).
    const int layer = terry ? LayerTerry : LayerOverlap;
    if (doc.ShownLayer == layer) {
        doc.RenderLayer();
        doc.ShowControlColumns();
        refreshAll();
    } else {
        emit ctx.layerButtonRequested(layer);
    }
}

// ---------------------------------------------------------------- commands

bool TSelectTool::CopyRegion()
{
    if (!HasSelection())
        return false;
    const TCellRect box = SelectionBox();
    QImage region;
    ctx.Operations().CopyRectToBitmap(region, box);
    RegionClipboard::Put(region);
    // Regions under 3000 cells are also grabbed as pattern: 50x59 = 2950 is grabbed, 50x60 = 3000
    // is not. GrabPattern gets Right and Bottom one less than the box.
    if (qint64(box.Width()) * box.Height() < 3000)
        ctx.Operations().GrabPattern(TCellRect(box.Left, box.Top, box.Right - 1, box.Bottom - 1));
    return true;
}

bool TSelectTool::CutRegion()
{
    if (!HasSelection())
        return false;
    const TCellRect box = SelectionBox();
    QImage region;
    ctx.Operations().CopyRectToBitmap(region, box);
    RegionClipboard::Put(region);
    // Clearing the cells is one undo step, and the floating content is dropped so no later move
    // puts it back.
    ctx.Edit(QStringLiteral("Cut"), qrectOf(box), [&](PatternDocument&) {
        ctx.Operations().ClearRect(box);
        return true;
    });
    FloatBitmap = QImage();
    return true;
}

bool TSelectTool::DeleteRegion()
{
    if (!HasSelection())
        return false;
    const TCellRect box = SelectionBox();
    ctx.Edit(QStringLiteral("Delete"), qrectOf(box), [&](PatternDocument&) {
        ctx.Operations().ClearRect(box);
        return true;
    });
    FloatBitmap = QImage();
    return true;
}

void TSelectTool::SelectAll()
{
    const PatternDocument& doc = ctx.Document();
    // An empty pattern has nothing to select.
    if (doc.PatternWidth <= 0 || doc.PatternHeight <= 0)
        return;
    setPoints(QPoint(0, 0), QPoint(doc.PatternWidth - 1, doc.PatternHeight - 1));
    FloatRect = SelectionBox();
    FloatBitmap = QImage();
    Lifted = false;
    // Selecting everything is saved as a tentative state, as a new selection in MouseDown is.
    ctx.SaveTentativeState();
    SetSelectMode(smMove);
    ToolState = tsPlaced;
    ShowToolHandles();
}

bool TSelectTool::PasteClipboard(QPoint at)
{
    // Pictures from other programs map only onto the first max(IndexR1, Index1F) + 1 palette
    // entries; for example IndexR1 5 and Index1F 7 give 8.
    const QImage picture = RegionClipboard::Take(ctx.Palette().ColorTable(),
                                                 std::max(ctx.Document().IndexR1, ctx.Document().Index1F) + 1);
    // Without a picture the current selection stays, because Cancel runs only after this check.
    if (picture.isNull())
        return false;
    Cancel();
    const PatternDocument& doc = ctx.Document();
    if (picture.width() > doc.PatternWidth || picture.height() > doc.PatternHeight) {
        ctx.Ask().message(PaintText(PaintMsg::CaptionInformation, ctx.EnglishInterface()),
                          PaintText(PaintMsg::PasteLargerThanPattern, ctx.EnglishInterface())
                              .arg(picture.width())
                              .arg(picture.height())
                              .arg(doc.PatternWidth)
                              .arg(doc.PatternHeight));
        return false;
    }
    // The picture is pushed inside the pattern: a width of 100, a picture 30 wide and at.x 90 give
    // 70.
    const QPoint p(std::clamp(at.x(), 0, doc.PatternWidth - picture.width()),
                   std::clamp(at.y(), 0, doc.PatternHeight - picture.height()));
    FloatBitmap = picture;
    setPoints(p, p + QPoint(picture.width() - 1, picture.height() - 1));
    SourceRect = FloatRect = TCellRect(p.x(), p.y(), p.x() + picture.width(), p.y() + picture.height());
    SourceSize = TCellRect(0, 0, picture.width(), picture.height());
    TGraphOperation& ops = ctx.Operations();
    ctx.Edit(QStringLiteral("Paste"), qrectOf(FloatRect), [&](PatternDocument&) {
        ops.CopyRectToBitmap(UnderBitmap, FloatRect);
        // Grabbing the ground and putting the picture down form one undo step; the picture goes
        // down masked, unlike PastePicture's plain PutBitmap.
        ops.PutBitmapMasked(FloatBitmap, FloatRect);
        return true;
    });
    Lifted = true;
    SelectMode = smMove;
    ToolState = tsPlaced;
    ShowToolHandles();
    return true;
}

bool TSelectTool::PastePicture(QPoint at, const QImage& bitmap)
{
    // Only 8-bit indexed bitmaps are pasted. The size check comes before Cancel, so a refused
    // picture keeps the current selection.
    if (bitmap.isNull() || bitmap.format() != QImage::Format_Indexed8)
        return false;
    const PatternDocument& doc = ctx.Document();
    if (bitmap.width() > doc.PatternWidth || bitmap.height() > doc.PatternHeight) {
        ctx.Ask().message(PaintText(PaintMsg::CaptionInformation, ctx.EnglishInterface()),
                          PaintText(PaintMsg::PasteLargerThanPattern, ctx.EnglishInterface())
                              .arg(bitmap.width())
                              .arg(bitmap.height())
                              .arg(doc.PatternWidth)
                              .arg(doc.PatternHeight));
        return false;
    }
    Cancel();
    const QPoint p(std::clamp(at.x(), 0, doc.PatternWidth - bitmap.width()),
                   std::clamp(at.y(), 0, doc.PatternHeight - bitmap.height()));
    setPoints(p, p + QPoint(bitmap.width() - 1, bitmap.height() - 1));
    FloatBitmap = bitmap.copy();
    // The copy takes the current palette as its colour table, replacing whatever the bitmap
    // carried.
    FloatBitmap.setColorTable(ctx.Palette().ColorTable());
    SourceRect = FloatRect = TCellRect(p.x(), p.y(), p.x() + bitmap.width(), p.y() + bitmap.height());
    SourceSize = TCellRect(0, 0, bitmap.width(), bitmap.height());
    TGraphOperation& ops = ctx.Operations();
    ctx.Edit(QStringLiteral("Paste picture"), qrectOf(FloatRect), [&](PatternDocument&) {
        ops.CopyRectToBitmap(UnderBitmap, FloatRect);
        ops.PutBitmap(FloatBitmap, FloatRect);
        return true;
    });
    Lifted = true;
    SelectMode = smMove;
    // Unlike a clipboard paste, the picture is left with ToolState tsNothing.
    ToolState = tsNothing;
    ShowToolHandles();
    return true;
}

bool TSelectTool::CopySelectionTo(QImage& bitmap)
{
    if (!HasSelection())
        return false;
    ctx.Operations().CopyRectToBitmap(bitmap, SelectionBox());
    return !bitmap.isNull();
}

bool TSelectTool::RotateSelection(int dx, int dy, double angle)
{
    if (!HasSelection())
        return false;
    const TCellRect box = SelectionBox();
    // A box reaching outside the pattern is refused with a message.
    if (!insidePattern(box)) {
        ctx.Ask().message(PaintText(PaintMsg::CaptionInformation, ctx.EnglishInterface()),
                          PaintText(PaintMsg::RotationOutsidePattern, ctx.EnglishInterface()));
        return false;
    }
    TGraphOperation& ops = ctx.Operations();
    // Without a snapshot, a new undo step is opened and a snapshot taken before turning.
    if (!ops.HasSnapshot()) {
        m_rotation = ctx.BeginEdit(QStringLiteral("Rotate"));
        ops.TakeSnapshot();
    } else if (!m_rotation.IsOpen()) {
        // Turning on from the snapshot of a rotation that ended is a step too.
        m_rotation = ctx.BeginEdit(QStringLiteral("Rotate"));
    }
    ops.RotateRect(box.Left, box.Top, box.Width(), box.Height(), angle, dx, dy);
    m_rotation.Touch(qrectOf(box));
    FloatRect = box;
    ops.CopyRectToBitmap(FloatBitmap, box);
    // UnderBitmap is filled with the background index only when it does not already match the box.
    if (!sameSize(UnderBitmap, box)) {
        // Moving the turned content afterwards leaves ground behind.
        UnderBitmap = FloatBitmap.copy();
        UnderBitmap.fill(uint(ctx.Document().BackgroundIndex));
    }
    // After a turn, the content floats in move mode.
    SelectMode = smMove;
    refresh(box);
    ShowToolHandles();
    return true;
}

void TSelectTool::FinishRotation()
{
    m_rotation.Finish();
}

void TSelectTool::CancelRotation()
{
    // Only an open rotation step is taken back.
    if (!m_rotation.IsOpen())
        return;
    m_rotation.Cancel();
    // The rotation snapshot belonged to the step taken back.
    ctx.Operations().DropSnapshot();
}

bool TSelectTool::ApplyFixedScale()
{
    // Without a selection the mode falls back to move, and nothing is scaled.
    if (!HasSelection()) {
        SelectMode = smMove;
        return false;
    }
    const PatternDocument& doc = ctx.Document();
    // The selection is lifted again when nothing floats, or when the floating bitmap no longer
    // matches SourceRect.
    if (!Lifted || FloatBitmap.isNull() || !sameSize(FloatBitmap, SourceRect))
        liftSelection();
    const int percent = ctx.FixedScalePercent;
    // The new size is computed in 64 bits and rounded down: 40 cells at 150% give 60, while 3
    // cells at 33% give 0 and are refused.
    const qint64 nw = qint64(SourceRect.Width()) * percent / 100;
    const qint64 nh = qint64(SourceRect.Height()) * percent / 100;
    // Refused when the percentage or a new side is not positive, or when the result would leave
    // the pattern from SourceRect's corner. Example: width 100, Left 50 and 60 new cells reach
    // 110, which is too far here, but 60 fits the pattern, so the does-not-fit-here message shows
    // 60.
    if (percent <= 0 || nw <= 0 || nh <= 0 || SourceRect.Left + nw > doc.PatternWidth
        || SourceRect.Top + nh > doc.PatternHeight) {
        // Only what is really larger than the pattern is called so; a region
        // that merely sticks out at its place could fit elsewhere.
        const bool fitsElsewhere = percent > 0 && nw > 0 && nh > 0 && nw <= doc.PatternWidth && nh <= doc.PatternHeight;
        const bool en = ctx.EnglishInterface();
        ctx.Ask().message(PaintText(PaintMsg::CaptionInformation, en),
                          fitsElsewhere ? PaintText(PaintMsg::ScaleDoesNotFitHere, en).arg(nw).arg(nh)
                                        : PaintText(PaintMsg::ScaleOutOfRange, en));
        ctx.FixedScale = false;
        SelectMode = smMove;
        return false;
    }
    TGraphOperation& ops = ctx.Operations();
    const TCellRect old = FloatRect;
    const TCellRect scaled(SourceRect.Left, SourceRect.Top, SourceRect.Left + int(nw), SourceRect.Top + int(nh));
    // Putting the ground back, grabbing the new ground and stretching the content form one undo
    // step over both rectangles; the stretch reads FloatBitmap from (0,0) over SourceRect's size.
    ctx.Edit(QStringLiteral("Scale"), qrectOf(old).united(qrectOf(scaled)), [&](PatternDocument&) {
        ops.PutBitmap(UnderBitmap, FloatRect);
        SourceSize = TCellRect(0, 0, SourceRect.Width(), SourceRect.Height());
        FloatRect = scaled;
        ops.CopyRectToBitmap(UnderBitmap, FloatRect);
        ops.Paint().StretchPixels(*ops.TargetBitmap(), FloatRect.Left, FloatRect.Top, FloatRect.Width(),
                                  FloatRect.Height(), FloatBitmap, 0, 0, SourceSize.Width(), SourceSize.Height(), true,
                                  ops.TransparentCopy());
        return true;
    });
    // The points become the first and last cell of the scaled box.
    setPoints(QPoint(FloatRect.Left, FloatRect.Top), QPoint(FloatRect.Right - 1, FloatRect.Bottom - 1));
    // The scaled content floats from here like a moved selection.
    ops.CopyRectToBitmap(FloatBitmap, FloatRect);
    // SourceRect now is the scaled box, so the next fixed scale works from this result.
    SourceRect = FloatRect;
    // The next release goes through MouseUp's drag ending, which finishes any drag step and sets
    // tsNothing.
    ToolState = tsDragSelection;
    ShowToolHandles();
    return true;
}

bool TSelectTool::PlaceText(QPoint at, const QImage& textBitmap)
{
    // Only an 8-bit indexed text bitmap is placed; one larger than the pattern gets a message
    // before any selection is ended.
    if (textBitmap.isNull() || textBitmap.format() != QImage::Format_Indexed8)
        return false;
    const PatternDocument& doc = ctx.Document();
    if (textBitmap.width() > doc.PatternWidth || textBitmap.height() > doc.PatternHeight) {
        ctx.Ask().message(PaintText(PaintMsg::CaptionInformation, ctx.EnglishInterface()),
                          PaintText(PaintMsg::TextLargerThanPattern, ctx.EnglishInterface())
                              .arg(textBitmap.width())
                              .arg(textBitmap.height())
                              .arg(doc.PatternWidth)
                              .arg(doc.PatternHeight));
        return false;
    }
    Cancel();
    const QPoint p(std::clamp(at.x(), 0, doc.PatternWidth - textBitmap.width()),
                   std::clamp(at.y(), 0, doc.PatternHeight - textBitmap.height()));
    const TCellRect r(p.x(), p.y(), p.x() + textBitmap.width(), p.y() + textBitmap.height());
    TGraphOperation& ops = ctx.Operations();
    FloatBitmap = textBitmap.copy();
    // The copy goes through StampText before it reaches the clipboard and the canvas.
    ops.StampText(FloatBitmap, r);
    // The text is also put on the clipboard, so it can be pasted again.
    RegionClipboard::Put(FloatBitmap);
    setPoints(p, QPoint(r.Right - 1, r.Bottom - 1));
    SourceRect = FloatRect = r;
    SourceSize = TCellRect(0, 0, r.Width(), r.Height());
    ctx.Edit(QStringLiteral("Text"), qrectOf(r), [&](PatternDocument&) {
        ops.CopyRectToBitmap(UnderBitmap, FloatRect);
        ops.PutBitmap(FloatBitmap, FloatRect);
        return true;
    });
    Lifted = true;
    SelectMode = smMove;
    ToolState = tsPlaced;
    ShowToolHandles();
    return true;
}
