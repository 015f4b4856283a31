/*
 * TShapeTool runs the two-point cycle: a press starts a shape with both points on one cell, and
 * moves drag the end, a handle or, with shift, the whole shape. A release leaves the shape placed
 * with its handles shown. The preview is drawn by DrawShape(true) and removed by drawing it again,
 * so the points change only while it is hidden. Commit draws for real through ctx.Edit over the
 * dirty cells. Pencil and eraser open an edit with BeginEdit, Touch each move's cells and Finish
 * on release; TAddTool shifts rows or columns of canvas and planes in one edit.
 */
#include "DrawTools.h"

#include "PaintContext.h"
#include "ToolView.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/canvas/PointList.h"
#include "sockpaint/canvas/untGraphicPaint.h"
#include "sockpaint/document/PatternDocument.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

QRect boundsOf(const TPointList& pts)
{
    const int n = pts.PointCount();
    if (n == 0)
        return QRect();
    QPoint p = pts.Point(0);
    int l = p.x(), r = p.x(), t = p.y(), b = p.y();
    for (int i = 1; i < n; ++i) {
        p = pts.Point(i);
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    // QRect from two corners includes both, so a single point gives a 1 by 1 rectangle; no points
    // give a null rectangle.
    return QRect(QPoint(l, t), QPoint(r, b));
}

// The cells a thick pen can touch around a cell rectangle.
QRect withPen(const QRect& r, int penWidth)
{
    // Example: pen width 3 widens a 1 by 1 rectangle by 4 cells on each side, to 9 by 9.
    const int m = penWidth + 1;
    return r.adjusted(-m, -m, m, m);
}

// Pencil and eraser strokes start at the pressed cell itself. Storing a point
// clamps x to the stitch area, which would start a stroke pressed in the
// control columns at the last stitch column instead.
void startStroke(TPointList& pts, const QPoint& c)
{
    // Both slots are filled at the press so the first move can read point 1 and replace both.
    pts.ClearPoints();
    pts.AddPoint(c);
    pts.AddPoint(c);
    pts.ReplacePoint(0, c);
    pts.ReplacePoint(1, c);
}

} // namespace

// ---------------------------------------------------------------------------
// Shared two-point interaction

void TShapeTool::showPreview()
{
    // Guarding on m_previewShown keeps draws paired, since a second DrawShape(true) would erase
    // the overlay instead of showing it.
    if (m_previewShown || Points->PointCount() == 0)
        return;
    DrawShape(true);
    m_previewShown = true;
    ctx.SyncPreview();
}

void TShapeTool::hidePreview()
{
    if (!m_previewShown)
        return;
    DrawShape(true);   // the overlay is an XOR set: drawing again removes it
    m_previewShown = false;
    ctx.SyncPreview();
}

void TShapeTool::startShape(const QPoint& c)
{
    // Both points sit on the pressed cell, so CommitNeeded stays false until a move pulls them
    // apart.
    ToolState = tsDrawing;
    AnchorPoint = c;
    Points->ClearPoints();
    Points->AddPoint(c);
    Points->AddPoint(c);
    showPreview();
    ShowToolHandles();
}

bool TShapeTool::CommitNeeded() const
{
    return Points->PointCount() >= 2 && Points->Point(0) != Points->Point(1);
}

QRect TShapeTool::dirtyCells() const
{
    QRect r = boundsOf(*Points);
    // When BoundsMode is 0, point 0 is taken as a centre and its distance to point 1 as a radius.
    // Example: centre (10,10) and (13,14) give radius 5 + 1 = 6, so cells 4..16 on both axes
    // before the pen margin.
    if (Points->BoundsMode() == 0 && Points->PointCount() >= 2) {
        const QPoint c = Points->Point(0);
        const QPoint d = Points->Point(1) - c;
        const int rad = int(std::sqrt(double(d.x()) * d.x() + double(d.y()) * d.y())) + 1;
        r = QRect(c.x() - rad, c.y() - rad, 2 * rad + 1, 2 * rad + 1);
    }
    return withPen(r, ctx.LineWidth());
}

void TShapeTool::commitAndClear()
{
    Commit();
    Points->ClearPoints();
}

void TShapeTool::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (m_leftOnly && button != TMouseButton::Left)
        return;
    const QPoint c(x, y);
    // HitTest results: 0 or more names a handle; -1 with shift moves the shape; -1 without shift,
    // or -2, commits it and starts a new one; -3 starts anew without a commit. Any other value
    // keeps the state set before.
    const int h = HitTest(c);
    const bool sh = shift & ssShift;
    // Shift is applied first, but a handle hit overrides it, so shift only moves the shape when
    // the press is at -1.
    if (sh && h >= -1)
        ToolState = tsMoving;
    if (h >= 0) {
        ToolState = tsDragHandle;
        HandleIndex = h;
    } else if ((h == -1 && !sh) || h == -2) {
        ToolState = tsCommit;
    } else if (h == -3) {
        ToolState = tsIdle;
    }

    switch (ToolState) {
    case tsDragHandle:
        ShowToolHandles();
        break;
    case tsMoving:
        ShowToolHandles();
        AnchorPoint = c;
        break;
    case tsCommit:
        // The placed shape is drawn into the document before the new one starts at the press cell.
        commitAndClear();
        startShape(c);
        break;
    case tsIdle:
        startShape(c);
        break;
    default:
        break;
    }
}

void TShapeTool::MouseMove(TShiftState shift, int x, int y)
{
    const QPoint c(x, y);
    switch (ToolState) {
    case tsDrawing:
        // The overlay is erased with the points it was drawn with before they change, then
        // redrawn.
        hidePreview();
        AnchorPoint = c;
        Points->ReplacePoint(1, Constrain(1, c));
        showPreview();
        ShowToolHandles();
        break;
    case tsDragHandle:
        // A handle index outside the current points is ignored rather than read.
        if (HandleIndex < 0 || HandleIndex >= Points->PointCount())
            break;
        hidePreview();
        Points->ReplacePoint(HandleIndex, Constrain(HandleIndex, c));
        showPreview();
        ShowToolHandles();
        break;
    case tsMoving: {
        if (!(shift & ssShift)) {
            ToolState = tsPlaced;   // releasing shift ends the move
            break;
        }
        hidePreview();
        // The shift is measured from the last mouse cell and the anchor follows, so a drag from
        // (2,2) to (5,3) moves every point by (3,1) in total.
        const QPoint d = c - AnchorPoint;
        for (int i = 0; i < Points->PointCount(); ++i)
            Points->ReplacePoint(i, Points->Point(i) + d);
        AnchorPoint = c;
        showPreview();
        ShowToolHandles();
        break;
    }
    default:
        break;
    }
}

void TShapeTool::MouseUp(TMouseButton, TShiftState, int, int)
{
    // Any active state ends as placed, with handles left for adjusting before the commit.
    if (ToolState != tsNothing) {
        ToolState = tsPlaced;
        ShowToolHandles();
    }
}

void TShapeTool::Cancel()
{
    if (Points->PointCount() > 0) {
        hidePreview();
        Points->ClearPoints();
    }
    // Nothing is pending any more: a drag that goes on after an undo (or
    // another cancelling command) must not reach for the cleared points.
    ToolState = tsIdle;
    HandleIndex = -1;
    // Cleared even when nothing was hidden, so the next showPreview draws afresh.
    m_previewShown = false;
    if (ToolView* view = ctx.View())
        view->SetHandles({}, false);
}

void TShapeTool::Commit()
{
    if (Points->PointCount() == 0)
        return;
    // The overlay is removed first so that only the committed shape remains on the canvas.
    hidePreview();
    if (CommitNeeded()) {
        ctx.Edit(QStringLiteral("Shape"), dirtyCells(), [this](PatternDocument&) {
            DrawShape(false);
            return true;
        });
    }
    Points->ClearPoints();
    // Nothing is pending any more, whoever asked for the commit (a save, a
    // tool switch): a drag still going on must not reach for the points.
    ToolState = tsIdle;
    HandleIndex = -1;
    if (ToolView* view = ctx.View())
        view->SetHandles({}, false);
}

QPoint TShapeTool::GetSize() const
{
    if (Points->PointCount() == 0)
        return {0, 0};
    const TCellRect b = Points->BoundingBox();
    int w = std::abs(b.Width());
    int h = std::abs(b.Height());
    if (Points->BoundsMode() != 1) {
        w = std::max(0, w - 6);
        h = std::max(0, h - 6);
    }
    return {w, h};
}

void TDrawLineTool::DrawShape(bool preview)
{
    ctx.Operations().DrawLine(Points->Point(0), Points->Point(1), preview);
}

void THorVerLineTool::DrawShape(bool preview)
{
    ctx.Operations().DrawLine(Points->Point(0), Points->Point(1), preview);
}

QPoint THorVerLineTool::Constrain(int index, const QPoint& c) const
{
    // Against the other end: the longer distance wins, a tie is vertical.
    const QPoint other = Points->Point(1 - std::clamp(index, 0, 1));
    const int dx = std::abs(c.x() - other.x());
    const int dy = std::abs(c.y() - other.y());
    if (dy < dx)
        return QPoint(c.x(), other.y());
    return QPoint(other.x(), c.y());
}

void TDrawRectTool::DrawShape(bool preview)
{
    ctx.Operations().DrawRectangle(Points->Point(0), Points->Point(1), preview);
}

void TDrawEclipseTool::DrawShape(bool preview)
{
    ctx.Operations().DrawEllipse(Points->Point(0), Points->Point(1), preview);
}

void TDrawCircleTool::DrawShape(bool preview)
{
    ctx.Operations().DrawCircle(Points->Point(0), Points->Point(1), preview);
}

// ---------------------------------------------------------------------------
// Bezier curve: two ends, then up to two control points added by presses
// inside the box.

void TDrawBezierTool::DrawShape(bool preview)
{
    const std::vector<QPoint> pts = Points->Points();
    ctx.Operations().DrawBezier(pts.data(), int(pts.size()), preview);
}

bool TDrawBezierTool::CommitNeeded() const
{
    // A curve only just begun by a press (all its points on one cell) shows
    // nothing yet: committing it would leave a stray dot, for instance when
    // the press that finished the last curve is followed by a save.
    const int n = Points->PointCount();
    // Example: points (4,4), (4,4), (4,4) commit nothing; (4,4), (4,4), (6,5) commit.
    if (n < 2)
        return false;
    for (int i = 1; i < n; ++i)
        if (Points->Point(i) != Points->Point(0))
            return true;
    return false;
}

void TDrawBezierTool::MouseDown(TMouseButton, TShiftState shift, int x, int y)
{
    const QPoint c(x, y);
    const int h = HitTest(c);
    const bool sh = shift & ssShift;
    // -3 starts a fresh curve at once, dropping the current points without a commit.
    if (h == -3) {
        startShape(c);
        return;
    }
    if (h >= 0) {
        ToolState = tsDragHandle;
        HandleIndex = h;
        ShowToolHandles();
        return;
    }
    if (h == -1 && sh) {
        ToolState = tsMoving;
        AnchorPoint = c;
        ShowToolHandles();
        return;
    }
    // Two ends plus two control points make four, so a press at -1 with four points falls through
    // to a commit.
    if (h == -1 && Points->PointCount() < 4) {
        // A new control point that follows the mouse while the button is held.
        hidePreview();
        Points->AddPoint(c);
        HandleIndex = Points->PointCount() - 1;
        ToolState = tsDragHandle;
        showPreview();
        ShowToolHandles();
        return;
    }
    commitAndClear();
    startShape(c);
}

void TDrawBezierTool::MouseMove(TShiftState shift, int x, int y)
{
    // While drawing, the newest point follows the mouse; every other state is handled as for any
    // shape.
    if (ToolState == tsDrawing) {
        hidePreview();
        AnchorPoint = QPoint(x, y);
        Points->ReplacePoint(Points->PointCount() - 1, QPoint(x, y));
        showPreview();
        ShowToolHandles();
        return;
    }
    TShapeTool::MouseMove(shift, x, y);
}

// ---------------------------------------------------------------------------
// Polygon: left presses add vertices, a right press (or Home/End) closes and
// opens it, a press while closed commits it.

void TDrawPolygonTool::DrawShape(bool preview)
{
    const std::vector<QPoint> pts = Points->Points();
    if (PolygonClosed)
        ctx.Operations().DrawPolygon(pts.data(), int(pts.size()), preview);
    else
        ctx.Operations().DrawPolyline(pts.data(), int(pts.size()), false, preview);
}

bool TDrawPolygonTool::CommitNeeded() const
{
    // One vertex shows no outline yet: nothing to keep.
    return Points->PointCount() > 1;
}

void TDrawPolygonTool::setClosed(bool closed)
{
    if (closed == PolygonClosed)
        return;
    // The overlay is removed with the old closed state and redrawn with the new one, since
    // DrawShape draws differently for each.
    hidePreview();
    PolygonClosed = closed;
    showPreview();
}

void TDrawPolygonTool::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    const QPoint c(x, y);
    if (button == TMouseButton::Right) {
        // Closing needs at least three vertices, and a right press never adds one.
        if (Points->PointCount() >= 3)
            setClosed(!PolygonClosed);
        return;
    }
    if (button != TMouseButton::Left)
        return;
    const int h = HitTest(c);
    const bool sh = shift & ssShift;
    if (h >= 0) {
        ToolState = tsDragHandle;
        HandleIndex = h;
        ShowToolHandles();
        return;
    }
    if (h == -1 && sh) {
        ToolState = tsMoving;
        AnchorPoint = c;
        ShowToolHandles();
        return;
    }
    // Any other left press on a closed polygon commits it, and Commit also reopens it for the next
    // one.
    if (PolygonClosed) {
        Commit();
        ToolState = tsIdle;
        return;
    }
    // Open (or empty): one more vertex.
    hidePreview();
    // Restoring the overlay before the rethrow keeps it in step with the unchanged points.
    try {
        Points->AddPoint(c);
    } catch (const EDrawError&) {
        showPreview();   // the list is full: the polygon stays as it was
        throw;
    }
    // A lone vertex shows nothing, matching CommitNeeded.
    if (Points->PointCount() > 1)
        showPreview();
    ToolState = tsPlaced;
    ShowToolHandles();
}

void TDrawPolygonTool::KeyDown(int& key)
{
    // Home and End act only with at least three vertices, as the right press does.
    if (Points->PointCount() <= 2)
        return;
    if (key == VK_HOME)
        setClosed(true);
    else if (key == VK_END)
        setClosed(false);
}

void TDrawPolygonTool::Cancel()
{
    TShapeTool::Cancel();
    // Reset only after the base call, whose hidePreview must draw the polygon as it was shown,
    // closed or open.
    PolygonClosed = false;
}

void TDrawPolygonTool::Commit()
{
    TShapeTool::Commit();
    // As in Cancel, the committed shape is drawn still closed if it was shown closed.
    PolygonClosed = false;
}

// ---------------------------------------------------------------------------
// Pencil

void TDotTool::MouseDown(TMouseButton button, TShiftState, int x, int y)
{
    const QPoint c(x, y);
    // Each press opens one edit; moves Touch its cells, the release or Commit finishes it, and
    // Cancel drops it.
    m_stroke = ctx.BeginEdit(QStringLiteral("Pencil"));
    AnchorPoint = c;
    startStroke(*Points, c);
    // A press plots one pixel: the pen width applies to strokes only.
    if (button == TMouseButton::Left)
        ctx.Operations().PlotDrawColor(x, y);
    else if (button == TMouseButton::Right)
        ctx.Operations().PlotBackground(x, y);
    // The pressed cell is touched whichever button was used, including the middle one that plots
    // nothing.
    m_stroke.Touch(QRect(c, QSize(1, 1)));
    ctx.CellsChanged(QRect(c, QSize(1, 1)));
}

void TDotTool::MouseMove(TShiftState shift, int x, int y)
{
    // Moves draw only while a button is held and after a press has filled both points.
    if (Points->PointCount() < 2 || !(shift & (ssLeft | ssRight)))
        return;
    const QPoint c(x, y);
    // Each move draws from the previous end to the mouse, so fast moves still leave a joined line.
    const QPoint p0 = Points->Point(1);
    Points->ReplacePoint(0, p0);
    Points->ReplacePoint(1, c);
    if (shift & ssLeft)
        ctx.Operations().DrawLine(p0, c, false);
    else
        ctx.Operations().EraseLine(p0, c, false);
    // normalized makes leftward and upward segments valid, and the pen margin covers the widened
    // line.
    const QRect cells = withPen(QRect(p0, c).normalized(), ctx.LineWidth());
    m_stroke.Touch(cells);
    ctx.CellsChanged(cells);
}

void TDotTool::MouseUp(TMouseButton, TShiftState, int, int)
{
    // Clearing the points stops later moves from drawing until the next press.
    Points->ClearPoints();
    m_stroke.Finish();
}

void TDotTool::Cancel()
{
    Points->ClearPoints();
    m_stroke.Cancel();
}

void TDotTool::Commit()
{
    m_stroke.Finish();
}

void TDotTool::KeyDown(int& key)
{
    QPoint d;
    switch (key) {
    case VK_UP: case VK_NUMPAD8: d = {0, -1}; break;
    case VK_DOWN: case VK_NUMPAD2: d = {0, 1}; break;
    case VK_LEFT: case VK_NUMPAD4: d = {-1, 0}; break;
    case VK_RIGHT: case VK_NUMPAD6: d = {1, 0}; break;
    case VK_PRIOR: case VK_NUMPAD9: d = {1, -1}; break;
    case VK_NEXT: case VK_NUMPAD3: d = {1, 1}; break;
    case VK_END: case VK_NUMPAD1: d = {-1, 1}; break;
    case VK_HOME: case VK_NUMPAD7: d = {-1, -1}; break;
    default: return;   // other keys (Ctrl+Z ...) are no stroke and leave the history alone
    }
    const QImage& canvas = ctx.Document().Canvas;
    // Key steps continue from the last pressed or stepped cell.
    const QPoint next = AnchorPoint + d;
    // A step off the canvas is dropped and the anchor stays where it was.
    if (!canvas.rect().contains(next))
        return;
    AnchorPoint = next;
    // Each step is its own one-cell edit in the history, and the pointer follows the new cell.
    ctx.Edit(QStringLiteral("Pencil step"), QRect(next, QSize(1, 1)), [&](PatternDocument&) {
        ctx.Operations().PlotDrawColor(next.x(), next.y());
        return true;
    });
    if (ToolView* view = ctx.View())
        view->MovePointerToCell(next);
}

// ---------------------------------------------------------------------------
// Eraser

void TclearTool::MouseDown(TMouseButton, TShiftState, int x, int y)
{
    const QPoint c(x, y);
    m_stroke = ctx.BeginEdit(QStringLiteral("Eraser"));
    startStroke(*Points, c);
    ctx.Operations().ErasePixel(x, y);
    m_stroke.Touch(QRect(c, QSize(1, 1)));
    ctx.CellsChanged(QRect(c, QSize(1, 1)));
}

void TclearTool::MouseMove(TShiftState shift, int x, int y)
{
    // Only a left drag erases; other buttons do nothing after the press.
    if (Points->PointCount() < 2 || !(shift & ssLeft))
        return;
    const QPoint c(x, y);
    const QPoint p0 = Points->Point(1);
    Points->ReplacePoint(0, p0);
    Points->ReplacePoint(1, c);
    // EraserMode makes the line write the colour beneath the edited layer.
    // Undo, redo and the other cancelling commands end it through Cancel
    // while the eraser stays current, so the eraser turns it on again.
    ctx.Paint().SetEraserMode(true);
    ctx.Operations().DrawLine(p0, c, false);
    const QRect cells = withPen(QRect(p0, c).normalized(), ctx.LineWidth());
    m_stroke.Touch(cells);
    ctx.CellsChanged(cells);
}

void TclearTool::MouseUp(TMouseButton, TShiftState, int, int)
{
    Points->ClearPoints();
    m_stroke.Finish();
}

void TclearTool::Cancel()
{
    // Turned off here; the next eraser move turns it back on.
    ctx.Paint().SetEraserMode(false);
    Points->ClearPoints();
    m_stroke.Cancel();
}

void TclearTool::Commit()
{
    m_stroke.Finish();
}

// ---------------------------------------------------------------------------
// Rows and columns

void TAddTool::MouseDown(TMouseButton button, TShiftState, int x, int y)
{
    PatternDocument& doc = ctx.Document();
    QImage& canvas = doc.Canvas;
    const int pw = doc.PatternWidth;
    const int ph = doc.PatternHeight;
    // The press row must lie within both the pattern and the canvas; x is checked against pw only
    // for columns.
    if (canvas.isNull() || x < 0 || y < 0 || y >= ph || y >= canvas.height() || pw <= 0)
        return;
    const bool columns = ctx.RowDirection == 1;
    if (columns && x >= pw)
        return;   // control columns never move
    if (button == TMouseButton::Middle)
        return;
    const bool insert = button == TMouseButton::Left;

    const QString name = columns ? (insert ? QStringLiteral("Insert columns") : QStringLiteral("Delete columns"))
                                 : (insert ? QStringLiteral("Insert rows") : QStringLiteral("Delete rows"));
    // Everything from the press on moves: the whole canvas is redrawn.
    ctx.Edit(name, QRect(), [&](PatternDocument&) {
        // Layers up to LayerTerry edit the stitch plane and the others the shuttle plane; the
        // blank pixel and blank byte are chosen per layer.
        Plane& plane = doc.EditLayer <= LayerTerry ? doc.StitchPlane : doc.ShuttlePlane;
        const uint8_t blankPixel = uint8_t(doc.EditLayer == LayerMainShuttle ? PaletteIndex::MainShuttleFirst : doc.Index1F);
        const uint8_t blankByte = uint8_t(doc.EditLayer <= LayerTerry ? doc.Index1F : 1);
        // Stitch bytes move only when SingleLayer is off and the plane covers every pattern row.
        const bool planes = !ctx.SingleLayer && int(plane.size()) >= ph;
        // Example: RowToolCount 3 repeats the one-step shift three times at the same x or y,
        // moving three rows or columns.
        const int count = std::clamp(ctx.RowToolCount, 1, 10);
        const int cw = canvas.width();

        for (int n = 0; n < count; ++n) {
            if (columns) {
                // Example: pw 100 and x 40 give tail 59. Insert moves stitches 40..98 to 41..99,
                // losing column 99, and blanks 40; delete moves 41..99 to 40..98 and blanks 99.
                // Control columns from pw on never move.
                const int tail = pw - 1 - x;   // stitches right of x that move
                for (int r = 0; r < ph; ++r) {
                    uchar* line = canvas.scanLine(r);
                    // A row's bytes are moved only if they reach pw; shorter rows shift their
                    // pixels alone.
                    uint8_t* bytes = planes && int(plane[size_t(r)].size()) >= pw ? plane[size_t(r)].data() : nullptr;
                    if (insert) {
                        std::memmove(line + x + 1, line + x, size_t(tail));
                        line[x] = blankPixel;
                        if (bytes) {
                            std::memmove(bytes + x + 1, bytes + x, size_t(tail));
                            bytes[x] = blankByte;
                        }
                    } else {
                        std::memmove(line + x, line + x + 1, size_t(tail));
                        line[pw - 1] = blankPixel;
                        if (bytes) {
                            std::memmove(bytes + x, bytes + x + 1, size_t(tail));
                            bytes[pw - 1] = blankByte;
                        }
                    }
                }
                continue;
            }
            // Rows move whole: stitch pixels, control pixels, the control bytes
            // and (unless only the picture shifts) the stitch bytes.
            auto moveRow = [&](int to, int from) {
                std::memcpy(canvas.scanLine(to), canvas.constScanLine(from), size_t(cw));
                if (int(plane.size()) < ph)
                    return;
                PlaneRow& dst = plane[size_t(to)];
                const PlaneRow& src = plane[size_t(from)];
                if (int(dst.size()) < pw + 2 || int(src.size()) < pw + 2)
                    return;
                // The two control bytes at pw and pw+1 travel with the row whenever both rows are
                // long enough, even when only pixels move.
                dst[size_t(pw)] = src[size_t(pw)];
                dst[size_t(pw) + 1] = src[size_t(pw) + 1];
                if (planes)
                    std::copy(src.begin(), src.begin() + pw, dst.begin());
            };
            auto blankRow = [&](int r) {
                uchar* line = canvas.scanLine(r);
                std::memset(line, blankPixel, size_t(pw));
                // Control pixels right of the pattern are cleared to ControlClear, and the row's
                // two control bytes to 0.
                std::memset(line + pw, PaletteIndex::ControlClear, size_t(std::max(0, cw - pw)));
                if (int(plane.size()) < ph)
                    return;
                PlaneRow& row = plane[size_t(r)];
                if (int(row.size()) < pw + 2)
                    return;
                row[size_t(pw)] = 0;
                row[size_t(pw) + 1] = 0;
                if (planes)
                    std::fill(row.begin(), row.begin() + pw, blankByte);
            };
            if (insert) {
                // Bottom up so each row is copied before it is overwritten: ph 50 and y 10 move
                // rows 10..48 to 11..49, drop the old row 49 and blank row 10.
                for (int r = ph - 1; r > y; --r)
                    moveRow(r, r - 1);
                blankRow(y);
            } else {
                // Top down for the same reason: rows y+1..ph-1 move up one, then row ph-1 is
                // blanked.
                for (int r = y; r < ph - 1; ++r)
                    moveRow(r, r + 1);
                blankRow(ph - 1);
            }
        }
        return true;
    });
}
