/*
 * Shows the indexed canvas magnified by an integer zoom from an origin cell, and forwards mouse
 * and key input to the PaintContext as cell coordinates. The picture is cached in an RGB32 view
 * buffer. SetNeedRender marks it stale and paintEvent rebuilds it through Render. InvalidateCells
 * redraws only the changed cells through renderCells. The rubber band, handles, selection frame
 * and cross-hair are painted over the buffer on each paint and never enter it. Signals carry
 * scroll requests, status texts and canvas changes out to the surrounding widgets.
 */
#include "ZoomPic.h"

#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/canvas/tools/untToolClass.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

const QColor kSilver(192, 192, 192);

// Folds Qt modifiers, held buttons and the double-click flag into one TShiftState bit set for the
// tool code.
TShiftState shiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, bool dbl)
{
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier)
        s |= ssShift;
    if (mods & Qt::AltModifier)
        s |= ssAlt;
    if (mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    if (dbl)
        s |= ssDouble;
    return s;
}

// Only left, right and middle map to a TMouseButton. Other buttons return false, so press and
// release ignore them.
bool buttonOf(Qt::MouseButton b, TMouseButton& out)
{
    switch (b) {
    case Qt::LeftButton: out = TMouseButton::Left; return true;
    case Qt::RightButton: out = TMouseButton::Right; return true;
    case Qt::MiddleButton: out = TMouseButton::Middle; return true;
    default: return false;
    }
}

} // namespace

TZoomImage::TZoomImage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZoomImage"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // paintEvent covers every exposed pixel, with the buffer or grey, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_coordLabel = new QLabel(this);
    m_coordLabel->setObjectName(QStringLiteral("Labgb"));
    m_coordLabel->setAutoFillBackground(true);
    // The coordinate label follows the pointer, so it lets mouse events through to the canvas
    // under it.
    m_coordLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_coordLabel->hide();
    m_emptyCanvas = QImage(0, 0, QImage::Format_Indexed8);
    ResetView();
}

TZoomImage::~TZoomImage()
{
    // The context is detached only if it still points at this view, so another view registered
    // since then is left alone.
    if (m_ctx && m_ctx->View() == this)
        m_ctx->SetView(nullptr);
}

void TZoomImage::SetContext(PaintContext* ctx)
{
    if (m_ctx && m_ctx->View() == this)
        m_ctx->SetView(nullptr);
    m_ctx = ctx;
    if (m_ctx) {
        m_ctx->SetView(this);
        // The context's operations keep a pointer to this member, so the view must outlive that
        // use or be replaced through SetContext.
        m_ctx->Operations().SetAuxBitmap(&m_auxBitmap);
    }
    SetNeedRender(true);
}

QImage* TZoomImage::Canvas() const
{
    // An override canvas wins over the document's. Without either, an empty 0 × 0 image stands in,
    // so Canvas never returns null.
    if (m_canvasOverride)
        return m_canvasOverride;
    if (m_ctx)
        return &m_ctx->Document().Canvas;
    return const_cast<QImage*>(&m_emptyCanvas);
}

void TZoomImage::ResetView()
{
    m_viewBuffer = QImage();
    m_auxBitmap = QImage(1, 1, QImage::Format_Indexed8);
    m_auxBitmap.setColorCount(256);
    m_showHandles = false;
    m_handles.clear();
    m_preview.clear();
    SetNeedRender(true);
}

void TZoomImage::SetZoom(int z)
{
    // Zooms of 0 or less are ignored, but a render is still scheduled.
    if (z > 0)
        m_zoom = z;
    SetNeedRender(true);
}

void TZoomImage::ScrollTo(const QPoint& p)
{
    // p is in view pixels. At zoom 8, (100, 40) gives origin cell (12, 5). A negative coordinate
    // leaves the origin unchanged.
    if (p.x() >= 0 && p.y() >= 0)
        m_origin = QPoint(p.x() / m_zoom, p.y() / m_zoom);
    SetNeedRender(true);
}

QPoint TZoomImage::ScreenToCell(const QPoint& pixel) const
{
    // Floor division so pixels left of or above the view map to negative cells.
    auto fdiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    return QPoint(fdiv(pixel.x(), m_zoom) + m_origin.x(), fdiv(pixel.y(), m_zoom) + m_origin.y());
}

QPoint TZoomImage::CellToScreen(const QPoint& cell) const
{
    return QPoint((cell.x() - m_origin.x()) * m_zoom, (cell.y() - m_origin.y()) * m_zoom);
}

QRect TZoomImage::GetViewRect() const
{
    const QImage* canvas = Canvas();
    // Rounds the width up to the next multiple of the zoom above it, so the partial cell at the
    // edge gets buffer pixels. At zoom 8, widths of 100 and 96 both give 104. The result is capped
    // at the whole canvas.
    const int cw = width() + m_zoom - (width() % m_zoom);
    const int ch = height() + m_zoom - (height() % m_zoom);
    const int w = canvas->width() * m_zoom;
    const int h = canvas->height() * m_zoom;
    return QRect(0, 0, std::min(w, cw), std::min(h, ch));
}

QRect TZoomImage::GetVisibleCells()
{
    const QImage* canvas = Canvas();
    const QRect r = GetViewRect();
    const int cols = r.width() / m_zoom;
    const int rows = r.height() / m_zoom;
    // Moves the origin back so the view does not run past the canvas. If that makes it negative (a
    // canvas smaller than the view), the origin resets to 0 and the loop checks once more. For a
    // 200-column canvas, a 50-column view and origin 180, the origin becomes 150 and the result is
    // cells 150..199.
    for (;;) {
        int right = m_origin.x() + cols;
        int bottom = m_origin.y() + rows;
        if (right >= canvas->width()) {
            m_origin.setX(canvas->width() - cols);
            right = canvas->width();
        }
        if (bottom >= canvas->height()) {
            m_origin.setY(canvas->height() - rows);
            bottom = canvas->height();
        }
        if (m_origin.x() < 0 || m_origin.y() < 0) {
            m_origin = QPoint(0, 0);
            continue;
        }
        return QRect(QPoint(m_origin.x(), m_origin.y()), QPoint(right - 1, bottom - 1));
    }
}

void TZoomImage::SetShowGrid(bool on)
{
    m_showGrid = on;
    SetNeedRender(true);
}

void TZoomImage::SetMajorGridColor(const QColor& c)
{
    m_majorGridColor = c;
    SetNeedRender(true);
}

QColor TZoomImage::GridColor(int choice)
{
    static const std::array<QColor, 7> colours = {QColor(128, 0, 0),   QColor(0, 0, 0),   QColor(128, 0, 128),
                                                  QColor(128, 128, 128), QColor(128, 128, 0), QColor(0, 0, 128),
                                                  QColor(255, 255, 255)};
    // Only choices 0..6 have a colour; any other value gives an invalid QColor.
    if (choice < 0 || choice > 6)
        return QColor();
    return colours[size_t(choice)];
}

void TZoomImage::SetGridColorChoice(int choice)
{
    if (choice < 0 || choice > 6)
        return;
    m_gridColorChoice = choice;
    SetMajorGridColor(GridColor(choice));
    update();
}

void TZoomImage::SetBigCursor(bool on)
{
    m_bigCursor = on;
    // (−1, −1) means no cross cell, so the next moveCrossHair has no stale line to erase.
    m_crossCell = QPoint(-1, -1);
    m_coordLabel->setVisible(on);
    SetNeedRender(true);
    update();
}

void TZoomImage::SetNeedRender(bool need)
{
    m_needRender = need;
    if (need) {
        update();
        // Every full re-render is also reported as a canvas change, so the overview resamples.
        emit canvasChanged();
    }
}

QRect TZoomImage::cellsToPixels(const QRect& cells) const
{
    return QRect(CellToScreen(cells.topLeft()), QSize(cells.width() * m_zoom, cells.height() * m_zoom));
}

void TZoomImage::Render()
{
    const QRect v = GetVisibleCells();
    const QRect r = GetViewRect();
    if (m_viewBuffer.size() != r.size() || m_viewBuffer.format() != QImage::Format_RGB32)
        m_viewBuffer = QImage(r.size(), QImage::Format_RGB32);
    // renderCells clips to this rectangle, so later partial redraws stay inside what the buffer
    // maps.
    m_renderedCells = v;
    ZoomInStep = false;
    if (Canvas()->size() != m_lastCanvasSize) {
        m_lastCanvasSize = Canvas()->size();
        emit canvasSizeChanged();
    }
    // A null buffer (an empty view) is not drawn into, but the render still counts as done.
    if (!m_viewBuffer.isNull())
        renderCells(v);
    m_needRender = false;
    emit rendered();
}

// Rebuilds the part of ViewBuffer that shows `cells`: the stretched pixels
// with the grid, then the layer marks. Only visible cells are touched, so
// the cost follows the view's size, never the document's. Each cell owns the
// grid pixels of its top and left edge, so any cell rectangle can be redone
// on its own.
void TZoomImage::renderCells(const QRect& cellsIn)
{
    const QImage* canvas = Canvas();
    const QRect cells = cellsIn.intersected(m_renderedCells).intersected(canvas->rect());
    if (cells.isEmpty() || m_viewBuffer.isNull())
        return;

    std::array<QRgb, 256> table;
    table.fill(qRgb(0, 0, 0));
    const QList<QRgb> ct = canvas->colorTable();
    // Missing palette entries stay black, and alpha is forced opaque for RGB32.
    for (int i = 0; i < std::min<int>(256, int(ct.size())); ++i)
        table[size_t(i)] = ct[i] | 0xff000000u;

    const int z = m_zoom;
    const int bufW = m_viewBuffer.width();
    const int bufH = m_viewBuffer.height();
    const int x0 = (cells.left() - m_origin.x()) * z;
    // The row is cut at the buffer's right edge, which can fall inside the last cell.
    const int rowPixels = std::min(cells.width() * z, bufW - x0);
    if (rowPixels <= 0)
        return;
    uchar* const bits = m_viewBuffer.bits();
    const qsizetype stride = m_viewBuffer.bytesPerLine();
    auto bufLine = [bits, stride](int y) { return reinterpret_cast<QRgb*>(bits + stride * y); };

    // Grid: the vertical line pixels of this rectangle (offset from x0,
    // colour); tenth lines take MajorGridColor over the stitch columns only.
    const bool grid = m_showGrid && z > 3;
    std::vector<std::pair<int, QRgb>> vlines;
    int patternWidth = canvas->width() - 16;
    if (m_ctx)
        patternWidth = m_ctx->Document().PatternWidth;
    // The pixel where major lines stop; columns at or past PatternWidth get silver lines only.
    const int stitchEnd = (patternWidth - m_origin.x()) * z;   // first pixel right of the stitch columns
    const QRgb silver = kSilver.rgb();
    const QRgb major = m_majorGridColor.rgb();
    if (grid) {
        const int quarter = patternWidth > 0 ? patternWidth / 4 : 0;
        for (int j = cells.left(); j <= cells.right(); ++j) {
            const int x = (j - m_origin.x()) * z;
            if (x - x0 >= rowPixels)
                break;
            QRgb c = silver;
            // Every tenth column's line takes the major colour, but only left of the stitch end.
            if (j % 10 == 0 && x < stitchEnd)
                c = major;
            // Columns that are non-zero multiples of a quarter of the pattern width get black
            // lines. With width 200, these are columns 50, 100, 150 and 200.
            if (quarter > 0 && j > 0 && j % quarter == 0)
                c = qRgb(0, 0, 0);
            vlines.emplace_back(x - x0, c);
        }
    }

    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        const int py = (y - m_origin.y()) * z;
        if (py >= bufH)
            break;
        const uchar* src = canvas->constScanLine(y) + cells.left();
        QRgb* dst = bufLine(py) + x0;
        // At zoom 1 each source byte maps to one pixel, unrolled by four.
        if (z == 1) {
            int i = 0;
            for (; i + 4 <= rowPixels; i += 4) {
                const QRgb a = table[src[i]], b = table[src[i + 1]], c = table[src[i + 2]], d = table[src[i + 3]];
                dst[i] = a;
                dst[i + 1] = b;
                dst[i + 2] = c;
                dst[i + 3] = d;
            }
            for (; i < rowPixels; ++i)
                dst[i] = table[src[i]];
        } else {
            QRgb* d = dst;
            QRgb* const end = dst + rowPixels;
            // Each source index is repeated z times, and the last repetition is cut at the row's
            // end.
            for (int i = 0; d < end; ++i) {
                const QRgb c = table[src[i]];
                const int n = int(std::min<ptrdiff_t>(z, end - d));
                for (int k = 0; k < n; ++k)
                    d[k] = c;
                d += n;
            }
        }
        // Vertical line pixels are set before the row is copied down, so every pixel row of the
        // cell carries them.
        for (const auto& [x, c] : vlines)
            dst[x] = c;
        const int lines = std::min(z, bufH - py);
        for (int k = 1; k < lines; ++k)
            std::memcpy(bufLine(py + k) + x0, dst, size_t(rowPixels) * 4);
        if (grid) {
            // The horizontal line on the cell row's top edge; vertical lines stay on top.
            std::fill(dst, dst + rowPixels, silver);
            if (y % 10 == 0) {
                const int majorEnd = std::min(rowPixels, stitchEnd - x0);
                if (majorEnd > 0)
                    std::fill(dst, dst + majorEnd, major);
            }
            for (const auto& [x, c] : vlines)
                dst[x] = c;
        }
    }

    // Layer marks need zoom 10 or more, to leave room for a mark inset 2 pixels on each side.
    if (grid && z > 9 && m_ctx && m_ctx->ShowLayerMarks)
        drawLayerMarks(cells);
}

void TZoomImage::drawLayerMarks(const QRect& cells)
{
    if (!m_ctx)
        return;
    PatternDocument& doc = m_ctx->Document();
    const int z = m_zoom;
    // Marks are s = z − 4 pixels wide, inset by 2 pixels from the cell corner.
    const int s = z - 4;
    QPainter p(&m_viewBuffer);
    const QPen black(QColor(0, 0, 0));
    const QPen red(QColor(255, 0, 0));
    const QPen blue(QColor(0, 0, 255));
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        // Only rows the stitch plane has, and only stitch columns, can carry marks.
        if (y < 0 || y >= int(doc.StitchPlane.size()))
            continue;
        const PlaneRow& row = doc.StitchPlane[size_t(y)];
        const int xEnd = std::min({cells.right(), doc.PatternWidth - 1, int(row.size()) - 1});
        for (int x = cells.left(); x <= xEnd; ++x) {
            const uint8_t a = row[size_t(x)];
            // 224 covers bits 128, 64 and 32. Bit 128 gives a black cross, 64 a red square and 32
            // a blue plus, and one cell may show all three.
            if ((a & 224) == 0)
                continue;
            const QPoint c = CellToScreen(QPoint(x, y)) + QPoint(2, 2);
            const int X0 = c.x();
            const int Y0 = c.y();
            if (a & 128) {
                p.setPen(black);
                p.drawLine(X0, Y0, X0 + s, Y0 + s);
                p.drawLine(X0 + s, Y0, X0, Y0 + s);
            }
            if (a & 64) {
                p.setPen(red);
                p.drawRect(X0, Y0, s, s);
            }
            if (a & 32) {
                p.setPen(blue);
                p.drawLine(X0, Y0 + (z - 4) / 2, X0 + s, Y0 + (z - 4) / 2);
                p.drawLine(X0 + (z - 4) / 2, Y0, X0 + (z - 4) / 2, Y0 + s);
            }
        }
    }
}

void TZoomImage::InvalidateCells(const QRect& cells)
{
    // When a full render is already due, or the region is empty, a full render is scheduled
    // instead.
    if (m_needRender || cells.isEmpty()) {
        SetNeedRender(true);
        return;
    }
    // Grid lines and marks of neighbouring cells share the edge pixels.
    const QRect grown = cells.adjusted(-1, -1, 1, 1);
    renderCells(grown);
    update(cellsToPixels(grown));
    emit canvasChanged();
}

void TZoomImage::SetHandles(const QVector<QPoint>& cells, bool show)
{
    // Identical handles skip the repaint, since they may be set on every mouse move.
    if (cells == m_handles && show == m_showHandles)
        return;
    m_handles = cells;
    m_showHandles = show;
    update();
}

QRect TZoomImage::previewPixelBounds() const
{
    if (m_preview.isEmpty())
        return QRect();
    // Grown by one pixel on each side to cover the rounding at the rectangle's edges.
    return cellsToPixels(m_previewBounds).adjusted(-1, -1, 1, 1);
}

void TZoomImage::SetPreviewCells(const QVector<QPoint>& cells)
{
    // Repainting the union of the old and new bounds erases the previous rubber band and draws the
    // new one. An empty list leaves only the old bounds to repaint.
    const QRect before = previewPixelBounds();
    m_preview = cells;
    if (!cells.isEmpty()) {
        int l = cells[0].x(), r = l, t = cells[0].y(), b = t;
        for (const QPoint& c : cells) {
            l = std::min(l, c.x());
            r = std::max(r, c.x());
            t = std::min(t, c.y());
            b = std::max(b, c.y());
        }
        m_previewBounds = QRect(QPoint(l, t), QPoint(r, b));
    }
    const QRect after = previewPixelBounds();
    update(before.united(after).intersected(rect()));
}

void TZoomImage::SetShowSelectionFrame(bool show)
{
    m_showSelectionFrame = show;
    update();
}

void TZoomImage::LoadCursors(const QString& folder)
{
    for (const CanvasCursorFile& f : CanvasCursorFiles()) {
        // The vector grows to the highest id. Files that fail to load leave entries with a null
        // pixmap, and SetCanvasCursor treats those as missing.
        if (f.id >= m_cursors.size())
            m_cursors.resize(f.id + 1);
        const QString path = QDir(folder).filePath(QString::fromLatin1(f.name) + QStringLiteral(".png"));
        QPixmap pm(path);
        if (!pm.isNull())
            m_cursors[f.id] = QCursor(pm, f.hotX, f.hotY);
    }
}

void TZoomImage::SetCanvasCursor(int id)
{
    // −1 leaves the cursor unchanged. 0 and −2..−4 are standard shapes; other ids use loaded
    // cursors, and unknown or unloaded ids fall back to the cross.
    if (id == -1)
        return;
    if (id == 0)
        setCursor(Qt::ArrowCursor);
    else if (id == -2)
        setCursor(Qt::CrossCursor);
    else if (id == -3)
        setCursor(Qt::PointingHandCursor);
    else if (id == -4)
        setCursor(Qt::SplitVCursor);
    else if (id > 0 && id < m_cursors.size() && !m_cursors[id].pixmap().isNull())
        setCursor(m_cursors[id]);
    else
        setCursor(Qt::CrossCursor);
}

void TZoomImage::MovePointerToCell(const QPoint& cell)
{
    // The pointer follows the pencil's keyboard moves onto the cell's centre
    // wherever the window and the view are.
    QPoint px = CellToScreen(cell) + QPoint(m_zoom / 2, m_zoom / 2);
    // A cell outside the widget requests a scroll that brings it one cell inside the left or top
    // edge, or two cells inside the right or bottom edge.
    if (!rect().contains(px)) {
        // Keep the keyboard stroke in sight.
        int dx = 0, dy = 0;
        if (px.x() < 0)
            dx = px.x() - m_zoom;
        else if (px.x() >= width())
            dx = px.x() - width() + 2 * m_zoom;
        if (px.y() < 0)
            dy = px.y() - m_zoom;
        else if (px.y() >= height())
            dy = px.y() - height() + 2 * m_zoom;
        emit scrollByRequested(dx, dy);
        // The point is recomputed after the request. It lands inside only if a receiver scrolled
        // at once; otherwise the pointer stays where it is.
        px = CellToScreen(cell) + QPoint(m_zoom / 2, m_zoom / 2);
    }
    if (rect().contains(px))
        QCursor::setPos(mapToGlobal(px));
}

QString TZoomImage::CellText(const QPoint& c) const
{
    // Cells are shown 1-based.
    return QStringLiteral("%1, %2").arg(c.x() + 1).arg(c.y() + 1);
}

QString TZoomImage::SizeText() const
{
    if (!m_ctx || !m_ctx->Tools().CurrentTool())
        return QString();
    return m_ctx->Tools().CurrentTool()->SizeText();
}

QString TZoomImage::NameText(const QPoint& c) const
{
    const QImage* canvas = Canvas();
    if (!canvas->rect().contains(c))
        return QString();
    const int patternWidth = m_ctx ? m_ctx->Document().PatternWidth : canvas->width() - 16;
    // Stitch columns show the document's name for the colour index. A blank name falls back to the
    // index number, except index 33, which has its own fallback name.
    if (c.x() < patternWidth) {
        const int index = canvas->pixelIndex(c);
        QString name = m_ctx ? m_ctx->Document().IndexNames[size_t(index)] : QString();
        if (name.trimmed().isEmpty())
            name = index == 33 ? QStringLiteral("MScolor") : QString::number(index);
        return name;
    }
    static const char* const names[16] = {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8",
                                          "Slow", "PH1", "PH2", "PH3", "AIR", "Slow1", nullptr, "R9"};
    // The 16 columns right of the pattern are named from the table; column 14 has a name in each
    // interface language.
    const int k = c.x() - patternWidth;
    if (k < 0 || k > 15)
        return QString();
    if (k == 14)
        return (m_ctx && m_ctx->EnglishInterface()) ? QStringLiteral("Half position") : QStringLiteral("半位");
    return QString::fromLatin1(names[k]);
}

void TZoomImage::updateStatus(const QPoint& c)
{
    // Index 0 carries the cell, index 1 the current tool's size text and index 2 the cell's name.
    emit statusTextChanged(0, CellText(c));
    emit statusTextChanged(1, SizeText());
    emit statusTextChanged(2, NameText(c));
}

void TZoomImage::moveCrossHair(const QPoint& c)
{
    // With the cross-hair off, only the cell is recorded, so turning it on later starts from the
    // current cell.
    if (!m_bigCursor) {
        m_crossCell = c;
        return;
    }
    auto lines = [this](const QPoint& cell) {
        if (cell.x() < 0 && cell.y() < 0)
            return QRegion();
        const QPoint s = CellToScreen(cell) + QPoint(m_zoom / 2, m_zoom / 2);
        // Each line repaints a 5-pixel strip, enough for the 2-pixel pen on either side of the
        // centre.
        QRegion r(QRect(0, s.y() - 2, width(), 5));
        r += QRect(s.x() - 2, 0, 5, height());
        return r;
    };
    QRegion dirty = lines(m_crossCell);
    m_crossCell = c;
    dirty += lines(c);
    update(dirty);
}

void TZoomImage::updateCoordLabel(const QPoint& pixel, const QPoint& c)
{
    if (!m_bigCursor)
        return;
    m_coordLabel->setText(QStringLiteral(" X:%1 ,Y:%2").arg(c.x() + 1).arg(c.y() + 1));
    m_coordLabel->adjustSize();
    // The label sits down-right of the pointer so it does not cover the cell under it.
    m_coordLabel->move(pixel + QPoint(20, 10));
    m_coordLabel->raise();
    m_coordLabel->show();
}

void TZoomImage::paintEvent(QPaintEvent* e)
{
    // The buffer is rebuilt lazily here, so many SetNeedRender calls between paints cost one
    // render.
    if (m_needRender)
        Render();
    QPainter p(this);
    const QRect area = e->rect();
    const QRect buf = m_viewBuffer.rect().intersected(area);
    if (!buf.isEmpty())
        p.drawImage(buf.topLeft(), m_viewBuffer, buf);
    // Outside the picture.
    const QRegion rest = QRegion(area) - QRegion(m_viewBuffer.rect());
    for (const QRect& r : rest)
        p.fillRect(r, QColor(128, 128, 128));

    const int z = m_zoom;
    // Rubber band: the cells the shape would cover, inverted in MainColor so
    // it shows on every colour and vanishes without touching the bitmap.
    if (!m_preview.isEmpty() && area.intersects(previewPixelBounds())) {
        const QColor mainColor = m_ctx ? m_ctx->MainColor : QColor(0, 0, 255);
        // XOR drawing is used because drawing the same cells twice restores them. Only cells
        // inside the rendered rectangle are drawn.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const QRect visible = m_renderedCells;
        for (const QPoint& c : m_preview) {
            if (!visible.contains(c))
                continue;
            const QRect r(CellToScreen(c), QSize(z, z));
            if (r.intersects(area))
                p.fillRect(r, mainColor);
        }
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    // Handles (unless the first two points coincide: a shape not started).
    if (m_showHandles && !m_handles.isEmpty() && !(m_handles.size() >= 2 && m_handles[0] == m_handles[1])) {
        for (const QPoint& h : m_handles) {
            const QPoint s = CellToScreen(h);
            // The square is one pixel larger than the cell. Its inside is filled grey and its
            // outline inverts what lies under it, so it shows on any colour.
            const QRect r(s, QSize(z + 1, z + 1));
            p.fillRect(r.adjusted(1, 1, 0, 0), QColor(128, 128, 128));
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }

    // Selection frame between the two points of the current tool.
    if (m_showSelectionFrame && m_ctx && m_ctx->ShowSelectionFrame && m_handles.size() == 2) {
        const QPoint a = m_handles[0];
        const QPoint b = m_handles[1];
        // The frame is drawn only when the two points are at least 8 cells apart on one axis.
        // Adding z to one corner makes the normalized rectangle enclose both end cells.
        if (std::abs(a.x() - b.x()) >= 8 || std::abs(a.y() - b.y()) >= 8) {
            QPoint p1, p2;
            if (a.x() < b.x()) {
                p1 = CellToScreen(a);
                p2 = CellToScreen(b) + QPoint(z, z);
            } else {
                p1 = CellToScreen(a) + QPoint(z, z);
                p2 = CellToScreen(b);
            }
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(p1, p2).normalized());
        }
    }

    // Cross-hair through the centre of the cross cell.
    if (m_bigCursor && m_crossCell.x() >= 0 && m_crossCell.y() >= 0) {
        const QPoint s = CellToScreen(m_crossCell) + QPoint(z / 2, z / 2);
        // Drawn last, so this composition mode needs no reset.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setPen(QPen(QColor(0, 255, 0), 2));
        p.drawLine(0, s.y(), width(), s.y());
        p.drawLine(s.x(), 0, s.x(), height());
    }
}

void TZoomImage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    SetNeedRender(true);
}

void TZoomImage::press(QMouseEvent* e, bool dbl)
{
    // With no open document, presses are ignored.
    if (!m_ctx || !m_ctx->DocumentOpen())
        return;
    TMouseButton button;
    if (!buttonOf(e->button(), button))
        return;
    const QPoint pixel = e->position().toPoint();
    m_pressPixel = pixel;
    // The hand anchor starts at the press point, so the first drag step scrolls by the distance
    // moved since the press.
    m_handAnchor = pixel;
    if (e->button() == Qt::LeftButton) {
        m_leftHeld = true;
        // In hand mode, the pressed-hand cursor replaces the current one only if it loaded.
        if (m_ctx->CanvasMode == cmHand && crMoveMouseDown < m_cursors.size()
            && !m_cursors[crMoveMouseDown].pixmap().isNull())
            setCursor(m_cursors[crMoveMouseDown]);
    }
    const QPoint c = ScreenToCell(pixel);
    CanvasMouseDown(*m_ctx, button, shiftOf(e->modifiers(), e->buttons(), dbl), c);
    moveCrossHair(c);
    updateCoordLabel(pixel, c);
    updateStatus(c);
    update();
}

void TZoomImage::mousePressEvent(QMouseEvent* e)
{
    press(e, false);
}

void TZoomImage::mouseDoubleClickEvent(QMouseEvent* e)
{
    press(e, true);
}

void TZoomImage::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_ctx || !m_ctx->DocumentOpen())
        return;
    const QPoint pixel = e->position().toPoint();
    const bool left = e->buttons() & Qt::LeftButton;
    // Hand dragging with no tool scrolls by anchor − pointer, so the picture follows the pointer,
    // and tools get no move event.
    if (m_ctx->CanvasMode == cmHand && left && m_ctx->Tools().CurrentToolId() == ToolNone) {
        const QPoint d = m_handAnchor - pixel;
        m_handAnchor = pixel;
        emit scrollByRequested(d.x(), d.y());
        return;
    }
    const QImage* canvas = Canvas();
    QPoint c = ScreenToCell(pixel);
    // The cell is clamped into the canvas, so tools never get cells outside it while dragging past
    // the edges.
    c.setX(std::clamp(c.x(), 0, std::max(0, canvas->width() - 1)));
    c.setY(std::clamp(c.y(), 0, std::max(0, canvas->height() - 1)));
    if (left && m_leftHeld) {
        // Auto-scroll while drawing near or past the edges.
        const int z = m_zoom;
        const QPoint pos(m_origin.x() * z, m_origin.y() * z);
        int dx = 0, dy = 0;
        // While the left button held since a press on this view is down, a cell at or past an edge
        // requests a 10-pixel scroll toward it.
        if (c.x() * z < pos.x())
            dx = -10;
        else if (c.x() * z > pos.x() + width() - z)
            dx = 10;
        if (c.y() * z < pos.y())
            dy = -10;
        else if (c.y() * z > pos.y() + height())
            dy = 10;
        if (dx || dy)
            emit scrollByRequested(dx, dy);
    }
    CanvasMouseMove(*m_ctx, shiftOf(e->modifiers(), e->buttons(), false), c);
    updateStatus(c);
    moveCrossHair(c);
    updateCoordLabel(pixel, c);
    m_mouseCell = c;
}

void TZoomImage::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // The held flag and the hand cursor are reset even without a document, so a release after
        // closing one leaves no stale state.
        m_leftHeld = false;
        if (m_ctx && m_ctx->CanvasMode == cmHand)
            SetCanvasCursor(crPointingHand);
    }
    if (!m_ctx || !m_ctx->DocumentOpen())
        return;
    TMouseButton button;
    if (!buttonOf(e->button(), button))
        return;
    const QPoint c = ScreenToCell(e->position().toPoint());
    CanvasMouseUp(*m_ctx, button, shiftOf(e->modifiers(), e->buttons(), false), c);
    moveCrossHair(c);
    update();
}

void TZoomImage::wheelEvent(QWheelEvent* e)
{
    // Events with no angle delta are ignored so they reach the parent; others go out as
    // wheelTurned for a receiver to zoom or scroll.
    if (e->angleDelta().isNull()) {
        e->ignore();
        return;
    }
    emit wheelTurned(e->angleDelta(), e->modifiers(), e->position().toPoint());
    e->accept();
}

bool TZoomImage::DispatchKey(int qtKey, Qt::KeyboardModifiers mods)
{
    if (!m_ctx || !m_ctx->DocumentOpen())
        return false;
    int vk = 0;
    // Keypad digits 1..9 map to the numpad codes in order; other keys map only if they are
    // navigation keys.
    if (mods & Qt::KeypadModifier && qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        vk = VK_NUMPAD1 + (qtKey - Qt::Key_1);
    else {
        switch (qtKey) {
        case Qt::Key_PageUp: vk = VK_PRIOR; break;
        case Qt::Key_PageDown: vk = VK_NEXT; break;
        case Qt::Key_End: vk = VK_END; break;
        case Qt::Key_Home: vk = VK_HOME; break;
        case Qt::Key_Left: vk = VK_LEFT; break;
        case Qt::Key_Up: vk = VK_UP; break;
        case Qt::Key_Right: vk = VK_RIGHT; break;
        case Qt::Key_Down: vk = VK_DOWN; break;
        default: break;
        }
    }
    if (vk == 0)
        return false;
    const int before = vk;
    CanvasKeyDown(*m_ctx, vk);
    // The key counts as used when CanvasKeyDown changed vk, or when the current tool takes the
    // move keys.
    return vk != before || ToolTakesMoveKeys(m_ctx->Tools().CurrentToolId());
}

void TZoomImage::keyPressEvent(QKeyEvent* e)
{
    // Unused keys go to the base handler, so they reach the parent widgets.
    if (!DispatchKey(e->key(), e->modifiers()))
        QWidget::keyPressEvent(e);
}
