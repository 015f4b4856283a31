/*
 * The base of every tool and the registry that runs them. Each tool owns a point list bound to the
 * document. HitTest turns a press into a handle index or an inside/outside code, which the tools
 * map to drag states. The manager owns the tools by id and keeps one current; on a switch it
 * commits and cancels the old tool before resetting the new one. It forwards keys and mouse events
 * to the current tool only.
 */
#include "untToolClass.h"

#include "PaintContext.h"
#include "ToolView.h"
#include "sockpaint/canvas/PointList.h"
#include "sockpaint/document/PatternDocument.h"

#include <stdexcept>

TAbstractTool::TAbstractTool(PaintContext& c, int toolId, int boundsMode)
    : Points(std::make_unique<TPointList>()), ToolId(toolId), ctx(c)
{
    Points->SetBoundsMode(boundsMode);
    Points->SetDocument(&ctx.Document());
}

TAbstractTool::~TAbstractTool() = default;

QString TAbstractTool::SizeText() const
{
    const QPoint s = GetSize();
    return QStringLiteral("%1 × %2").arg(s.x()).arg(s.y());
}

void TAbstractTool::ResetTool()
{
    ToolState = tsIdle;
    Points->ClearPoints();
    HandleIndex = -1;
}

int TAbstractTool::HitTest(const QPoint& c) const
{
    const int n = Points->PointCount();
    if (n == 0)
        return -3;
    const ToolView* view = ctx.View();
    const int z = view ? view->Zoom() : 1;
    const QPoint origin = view ? view->Origin() : QPoint();
    // Without a view the zoom is 1, the origin is (0, 0), and the press pixel is worked out from
    // the cell.
    const QPoint press = view ? view->PressPixel() : QPoint(c.x() - origin.x(), c.y() - origin.y()) * z;
    for (int i = 0; i < n; ++i) {
        const QPoint p = Points->Point(i);
        const int X = (p.x() - origin.x()) * z;
        const int Y = (p.y() - origin.y()) * z;
        // A handle is the zoomed square of its cell, edges excluded: at zoom 4 and origin (0, 0),
        // point (2, 3) is hit by press pixels x 9..12, y 13..16.
        if (X < press.x() && press.x() < X + z + 1 && Y < press.y() && press.y() < Y + z + 1)
            return i;
    }
    const TCellRect box = Points->BoundingBox();
    // The test is strictly inside the bounding box, so a press on its edge counts as outside (-2).
    if (box.Left < c.x() && c.x() < box.Right && box.Top < c.y() && c.y() < box.Bottom)
        return -1;
    return -2;
}

QVector<QPoint> TAbstractTool::PointVector() const
{
    QVector<QPoint> v;
    for (int i = 0; i < Points->PointCount(); ++i)
        v.append(Points->Point(i));
    return v;
}

void TAbstractTool::ShowToolHandles()
{
    if (ToolView* view = ctx.View())
        view->SetHandles(PointVector(), true);
}

// ---------------------------------------------------------------------------

TToolManager::TToolManager(PaintContext& c) : ctx(c) {}

TToolManager::~TToolManager() = default;

void ToolManagerDeleter::operator()(TToolManager* tools) const
{
    delete tools;
}

void CommitPendingShape(TToolManager& tools)
{
    tools.CommitPending();
}

void TToolManager::RegisterTool(std::unique_ptr<TAbstractTool> tool)
{
    if (tool)
        m_tools.push_back(std::move(tool));
}

void TToolManager::ReplaceTool(std::unique_ptr<TAbstractTool> tool)
{
    if (!tool)
        return;
    for (auto& t : m_tools) {
        // A tool with the same id is replaced in place. If it was current, the old one is
        // cancelled and the new one becomes current, reset.
        if (t->ToolId == tool->ToolId) {
            if (m_current == t.get()) {
                t->Cancel();
                m_current = tool.get();
                m_current->ResetTool();
            }
            t = std::move(tool);
            return;
        }
    }
    m_tools.push_back(std::move(tool));
}

TAbstractTool& TToolManager::FindTool(int id) const
{
    for (const auto& t : m_tools)
        if (t->ToolId == id)
            return *t;
    // Any lookup of an unregistered id throws, SetDefaultTool included when ToolNone was never
    // registered.
    throw std::logic_error(QStringLiteral("Wrong ToolID %1").arg(id).toStdString());
}

void TToolManager::SetDefaultTool()
{
    m_current = &FindTool(ToolNone);
}

void TToolManager::SetCurrentTool(int id)
{
    if (ctx.ToolSwitchLocked)
        return;
    // Unless switching is locked, layer marks are hidden even when the same tool is chosen again.
    ctx.ShowLayerMarks = false;
    if (m_current && m_current->ToolId == id)
        return;
    // What the user sees is kept: an unfinished shape is drawn in (one undo
    // step) before the other tool takes over.
    if (m_current) {
        m_current->Commit();
        m_current->Cancel();
    }
    for (const auto& t : m_tools) {
        if (t->ToolId == id) {
            m_current = t.get();
            m_current->ResetTool();
            return;
        }
    }
}

bool TToolManager::CommitPending()
{
    // Returns whether there was a shape to commit; a current tool with no points is left alone.
    if (!m_current || m_current->Points->PointCount() == 0)
        return false;
    m_current->Commit();
    return true;
}

void TToolManager::KeyDown(int& key)
{
    // With no current tool the event is dropped; the key is passed by reference, so the tool may
    // change it.
    if (m_current)
        m_current->KeyDown(key);
}

void TToolManager::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (m_current)
        m_current->MouseDown(button, shift, x, y);
}

void TToolManager::MouseMove(TShiftState shift, int x, int y)
{
    if (m_current)
        m_current->MouseMove(shift, x, y);
}

void TToolManager::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (m_current)
        m_current->MouseUp(button, shift, x, y);
}
