#pragma once
// The selection tool: marks a rectangle of cells and works on it. The
// content of a selection floats: it is always written into the canvas
// bitmap already, and UnderBitmap remembers what it covers so that it can
// move on. SelectMode says what a press inside does (move, copy, repeat
// copy, recolour, terry, overlap) and what a release does (lift, scale).
#include "untToolClass.h"

#include "sockpaint/canvas/CanvasTypes.h"
#include "sockpaint/document/PatternDocument.h"

#include <QImage>

class TSelectTool : public TAbstractTool {
public:
    enum Mode {
        smPlain = 0,
        smCopy = 1,
        smMove = 2,
        smMirror = 3,
        smRecolor = 4,
        smScale = 6,
        smRepeat = 7,
        smRotate = 10,
        smTerry = 11,
        smInvert = 13,
        smOverlap = 15,
    };

    TSelectTool(PaintContext& ctx, int id);

    void KeyDown(int& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Cancel() override;
    QPoint GetSize() const override;

    void SetSelectMode(int mode);
    // Two distinct points.
    bool HasSelection() const;
    // The box of the two points (right and bottom exclusive).
    TCellRect SelectionBox() const;

    // Clipboard and files. Each returns false when it changed nothing.
    bool CopyRegion();
    bool CutRegion();
    bool DeleteRegion();
    void SelectAll();
    bool PasteClipboard(QPoint at);
    // An 8-bit picture at a cell; a picture larger than the pattern is
    // refused with a message, one that only sticks out is moved inside.
    bool PastePicture(QPoint at, const QImage& bitmap);
    // The selection box into `bitmap` (palette colours).
    bool CopySelectionTo(QImage& bitmap);
    // Turns the selection by `angle` degrees and shifts it, always from the
    // rotation snapshot taken when the rotation started.
    bool RotateSelection(int dx, int dy, double angle);
    // A rotation under way is one undo step: kept (OK), or taken back with
    // the step (the rotate dialog's Cancel).
    void FinishRotation();
    void CancelRotation();
    // Scales the lifted content by FixedScalePercent (the scale dialog's OK).
    bool ApplyFixedScale();
    // The text command: the text bitmap (non-zero = ink) floats at `at` as a
    // two-colour region, drawing colour on 1F, one undo step.
    bool PlaceText(QPoint at, const QImage& textBitmap);

    int SelectMode = smPlain;
    QImage FloatBitmap;
    QImage UnderBitmap;
    TCellRect FloatRect;
    TCellRect SourceRect;
    TCellRect SourceSize;
    bool Lifted = false;

private:
    void refresh(const TCellRect& r);
    void refreshAll();
    void setPoints(QPoint a, QPoint b);
    void liftSelection();
    void copySelection();
    // Keeps the floating content consistent with the box before it moves.
    void ensureFloating();
    // Moves the floating content by d; keepOld leaves a copy behind.
    void moveFloating(QPoint d, bool keepOld);
    // d limited so that the floating content stays inside the pattern.
    QPoint clampMove(QPoint d) const;
    void collectColors();
    void mirror();
    void markFunction(bool terry, QPoint c);
    bool insidePattern(const TCellRect& r) const;
    // One undo step for the drag that is under way, at its first real move;
    // the release ends it.
    void snapshotOnce();

    bool m_dragSnapshotTaken = true;
    EditInProgress m_rotation;
    EditInProgress m_drag;
};
