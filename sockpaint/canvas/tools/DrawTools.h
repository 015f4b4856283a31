#pragma once
// The drawing tools: pencil, eraser, row/column tool and the shape tools
// (line, horizontal/vertical line, rectangle, ellipse, circle, Bezier curve,
// polygon). Previews go to the image operations' overlay, commits into the
// canvas bitmap, each change after an undo snapshot.
#include "untToolClass.h"

#include "sockpaint/document/PatternDocument.h"

// Shared press/drag/handle/move/commit interaction of the two-point shapes.
class TShapeTool : public TAbstractTool {
public:
    TShapeTool(PaintContext& ctx, int id, int boundsMode, bool leftOnly)
        : TAbstractTool(ctx, id, boundsMode), m_leftOnly(leftOnly) {}
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Cancel() override;
    void Commit() override;
    QPoint GetSize() const override;

protected:
    // Toggles the shape's preview (draw it or, drawn already, erase it).
    virtual void DrawShape(bool preview) = 0;
    // Where the point being moved goes when the mouse is at c.
    virtual QPoint Constrain(int index, const QPoint& c) const { (void)index; return c; }
    // Whether a commit of these points takes a snapshot and draws.
    virtual bool CommitNeeded() const;
    void showPreview();
    void hidePreview();
    void startShape(const QPoint& c);
    void commitAndClear();
    QRect dirtyCells() const;
    bool m_previewShown = false;
    bool m_leftOnly;
};

class TDrawLineTool : public TShapeTool {
public:
    TDrawLineTool(PaintContext& ctx, int id) : TShapeTool(ctx, id, 2, true) {}
protected:
    void DrawShape(bool preview) override;
};

class THorVerLineTool : public TShapeTool {
public:
    THorVerLineTool(PaintContext& ctx, int id) : TShapeTool(ctx, id, 2, true) {}
protected:
    void DrawShape(bool preview) override;
    QPoint Constrain(int index, const QPoint& c) const override;
};

class TDrawRectTool : public TShapeTool {
public:
    TDrawRectTool(PaintContext& ctx, int id) : TShapeTool(ctx, id, 2, false) {}
protected:
    void DrawShape(bool preview) override;
};

class TDrawEclipseTool : public TShapeTool {
public:
    TDrawEclipseTool(PaintContext& ctx, int id) : TShapeTool(ctx, id, 1, false) {}
protected:
    void DrawShape(bool preview) override;
};

class TDrawCircleTool : public TShapeTool {
public:
    TDrawCircleTool(PaintContext& ctx, int id) : TShapeTool(ctx, id, 0, false) {}
protected:
    void DrawShape(bool preview) override;
};

class TDrawBezierTool : public TShapeTool {
public:
    TDrawBezierTool(PaintContext& ctx, int id) : TShapeTool(ctx, id, 2, false) {}
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
protected:
    void DrawShape(bool preview) override;
    bool CommitNeeded() const override;
};

class TDrawPolygonTool : public TShapeTool {
public:
    TDrawPolygonTool(PaintContext& ctx, int id) : TShapeTool(ctx, id, 2, false) {}
    void KeyDown(int& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Cancel() override;
    void Commit() override;
    bool PolygonClosed = false;
protected:
    void DrawShape(bool preview) override;
    bool CommitNeeded() const override;
    void setClosed(bool closed);
};

// Pencil: every press and drag draws at once; arrow keys extend the stroke.
class TDotTool : public TAbstractTool {
public:
    TDotTool(PaintContext& ctx, int id) : TAbstractTool(ctx, id, 1) {}
    void KeyDown(int& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Cancel takes the stroke under way back; Commit keeps it.
    void Cancel() override;
    void Commit() override;

private:
    EditInProgress m_stroke;
};

// Eraser: like the pencil, but pixels get the colour beneath the edited layer.
class TclearTool : public TAbstractTool {
public:
    TclearTool(PaintContext& ctx, int id) : TAbstractTool(ctx, id, 1) {}
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Cancel() override;
    void Commit() override;

private:
    EditInProgress m_stroke;
};

// Rows and columns: left press inserts, right press deletes, RowToolCount times.
class TAddTool : public TAbstractTool {
public:
    TAddTool(PaintContext& ctx, int id) : TAbstractTool(ctx, id, 1) {}
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Cancel() override { Points->ClearPoints(); }
};
