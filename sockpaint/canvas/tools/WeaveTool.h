#pragma once
// The pattern tool: creates motifs and grabbed patterns from a dragged
// rectangle, lays them by drag, by a click over a closed area or over the
// runs of one colour, and writes the per-row control signals (control-area
// mode). It keeps the current motif of the library panel and the signals the
// next control-area drag writes.
#include "untToolClass.h"

#include "sockpaint/canvas/CanvasTypes.h"
#include "sockpaint/canvas/MotifFile.h"

#include <QImage>

#include <array>
#include <functional>

class TGraphOperation;

class TWeaveTool : public TAbstractTool {
public:
    enum Mode { wmCreate = 0, wmDragCover = 1, wmClickCover = 2, wmControlArea = 3 };
    enum Source { csMotif = 0, csPattern = 1 };

    TWeaveTool(PaintContext& ctx, int id);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Cancel() override;
    QPoint GetSize() const override;

    // The rectangle between the two corners, bounds included.
    TCellRect ToolRect() const;

    // The motif the covers lay (the one the library panel shows).
    const TMotif& Motif() const { return m_motif; }
    void SetMotif(const TMotif& m);
    bool MotifChosen() const { return m_motifChosen; }

    // Control-area mode: every row top..bottom (inclusive, clipped to the
    // pattern) gets exactly the chosen signals. One undo step.
    void WriteControlRows(int top, int bottom);
    // The click cover at a cell of the stitch area (one undo step).
    void ClickCover(QPoint cell);

    int Mode = wmCreate;
    Source CoverSource = csMotif;
    // Click covers: the closed area under the click, or the runs of its colour.
    bool ClosedArea = true;
    // "全铺/框选": covers act inside a dragged frame instead of the whole image.
    bool Framed = false;
    // The signals the next control-area drag switches on (R1 .. R9 order of the columns).
    std::array<bool, 16> ControlSelection{};

    // Called after a motif was written to the scratch file (the window asks
    // for its name) and after a pattern was grabbed (the window shows it).
    std::function<void()> MotifCreated;
    std::function<void()> PatternGrabbed;

private:
    void startFrame(QPoint cell, bool copyArea);
    void setSecondCorner(QPoint cell);
    void copyStitchArea();
    void restoreStitchArea();
    void createFromRect();
    void dragCover(bool preview);
    void repaint();
    TGraphOperation& operations();
    QPoint cornerCell(QPoint cell) const;

    QPoint m_pressCell;
    bool m_dragged = false;   // the pointer left the pressed cell since the press
    TMotif m_motif;
    bool m_motifChosen = false;
    TSwatch m_swatch;   // the grabbed pattern as the live preview shows it
    QImage m_saved;     // the stitch area when a drag cover started
};
