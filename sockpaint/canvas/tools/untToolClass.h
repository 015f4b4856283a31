#pragma once
// The tool base class and the registry. Every press, move, release and key on
// the canvas goes to the current tool of the TToolManager; each tool turns
// them into changes of the canvas bitmap through the image operations. The
// registry knows no tool but the empty one: the tool table (ToolTable.h)
// makes the tools and fills it.
#include <QPoint>
#include <QString>
#include <QRect>
#include <QVector>
#include <memory>
#include <vector>

class PaintContext;
#include "sockpaint/canvas/PointList.h"

// Registry ids; the order and numbers stay fixed (8, 10 and 12 are
// placeholders that behave like the empty tool).
enum ToolId {
    ToolSelect = 1,
    ToolNone = 2,
    ToolLine = 3,
    ToolRect = 4,
    ToolCircle = 5,
    ToolBezier = 6,
    ToolEllipse = 7,
    ToolCurve = 8,
    ToolPolygon = 9,
    ToolBSpline = 10,
    ToolDot = 11,
    ToolText = 12,
    ToolWeave = 13,
    ToolHorVerLine = 14,
    ToolClear = 15,
    ToolAdd = 16,
};

enum class TMouseButton { Left, Right, Middle };

// Modifier and button flags that come with every event.
enum TShiftFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = unsigned;

// Key codes the tools understand (the widget maps Qt keys to these).
enum TVirtualKey {
    VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
    VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
    VK_NUMPAD1 = 97, VK_NUMPAD2 = 98, VK_NUMPAD3 = 99, VK_NUMPAD4 = 100,
    VK_NUMPAD6 = 102, VK_NUMPAD7 = 103, VK_NUMPAD8 = 104, VK_NUMPAD9 = 105,
};

// Shape interaction states shared by the shape tools.
enum TToolStateValue : unsigned char {
    tsNothing = 0,
    tsIdle = 1,
    tsDrawing = 2,
    tsDragHandle = 3,
    tsMoving = 4,
    tsPlaced = 5,
    tsCommit = 6,
    tsDragSelection = 7,
};

class TAbstractTool {
public:
    // boundsMode: how the point list's bounding box widens the points
    // (0 circle, 1 exact, 2 widened by 3 cells).
    TAbstractTool(PaintContext& ctx, int toolId, int boundsMode);
    virtual ~TAbstractTool();
    TAbstractTool(const TAbstractTool&) = delete;
    TAbstractTool& operator=(const TAbstractTool&) = delete;

    // Every event has a no-op default: a tool overrides only what it does.
    virtual void Notify() {}
    virtual void KeyDown(int& key) { (void)key; }
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y) { (void)button, (void)shift, (void)x, (void)y; }
    virtual void MouseMove(TShiftState shift, int x, int y) { (void)shift, (void)x, (void)y; }
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y) { (void)button, (void)shift, (void)x, (void)y; }
    // Abandon the unfinished shape: remove its preview, clear the points.
    virtual void Cancel() {}
    // Draw the unfinished shape into the canvas bitmap and clear the points.
    virtual void Commit() {}
    // Extent of the shape in cells (status panel 1).
    virtual QPoint GetSize() const { return {0, 0}; }
    // Text of status panel 1 for this tool ("w × h").
    QString SizeText() const;

    void ResetTool();
    // -3 no points, -2 outside the box, -1 inside the box, else the handle index.
    int HitTest(const QPoint& cell) const;
    void SetToolState(unsigned char s) { ToolState = s; }
    // Show this tool's points as the view's handles.
    void ShowToolHandles();
    QVector<QPoint> PointVector() const;

    int HandleIndex = -1;
    unsigned char ToolState = tsIdle;
    QPoint AnchorPoint;
    std::unique_ptr<TPointList> Points;
    int ToolId;

protected:
    PaintContext& ctx;
};

// Does nothing: the hand, pick, fill and change-colour modes run with it.
class TNoneTool : public TAbstractTool {
public:
    TNoneTool(PaintContext& ctx, int id) : TAbstractTool(ctx, id, 1) {}
};

class TToolManager {
public:
    // Empty until the tool table registers the tools (RegisterPaintTools).
    explicit TToolManager(PaintContext& ctx);
    ~TToolManager();

    void RegisterTool(std::unique_ptr<TAbstractTool> tool);
    // Puts a tool in place of the registered one with the same id (the
    // selection, text and pattern tools of other parts of the editor).
    void ReplaceTool(std::unique_ptr<TAbstractTool> tool);
    // Throws std::logic_error "Wrong ToolID %d" for an unknown id.
    TAbstractTool& FindTool(int id) const;
    // Makes the empty tool (ToolNone) current.
    void SetDefaultTool();
    // Leaves the current tool (drawing its unfinished shape in first) unless
    // it is already current; nothing while ToolSwitchLocked.
    void SetCurrentTool(int id);
    TAbstractTool* CurrentTool() const { return m_current; }
    // Draws the current tool's unfinished shape in (one undo step); false
    // when nothing was pending.
    bool CommitPending();
    int CurrentToolId() const { return m_current ? m_current->ToolId : 0; }
    const std::vector<std::unique_ptr<TAbstractTool>>& Tools() const { return m_tools; }

    void KeyDown(int& key);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

private:
    PaintContext& ctx;
    std::vector<std::unique_ptr<TAbstractTool>> m_tools;
    TAbstractTool* m_current = nullptr;
};
