/*
 * Sets up each tool test: a paint context built with scripted prompts and a temporary folder, the
 * fake view attached, and a blank 20 by 12 pattern drawn in colour 3. The helpers speak in cells
 * and turn them into the context's mouse-down, move and release calls, so tests read as presses on
 * a grid. Call newDocument to start over on another size within a test.
 */
#pragma once
// A fresh context with a small blank pattern, a fake view and a temporary
// undo folder; helpers send presses, drags and releases in cells.
#include "FakeToolView.h"

#include "common/ScriptedPrompts.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/canvas/untGraphicPaint.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/canvas/tools/DrawTools.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/document/PatternDocument.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

class ToolTest : public ::testing::Test {
protected:
    static constexpr int kDraw = 3;   // drawing colour used by the tests

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ctx = MakePaintContext(&prompts, dir.path());
        ctx->SetView(&view);
        newDocument(20, 12);
    }

    void newDocument(int w, int h)
    {
        // Width and height must be set before CreateBlankDocument, which builds the pattern from
        // them.
        PatternDocument& d = doc();
        d.PatternWidth = w;
        d.PatternHeight = h;
        d.CreateBlankDocument();
        ctx->BindCanvas();
        // History is cleared after binding, so each test starts with nothing to undo.
        ctx->Undo().ClearHistory();
        ctx->SetDrawingColor(kDraw);
    }

    PatternDocument& doc() { return ctx->Document(); }
    int px(int x, int y) { return doc().Canvas.pixelIndex(x, y); }
    int bg() { return doc().Index1F; }

    // A refused command fails the test, but the ASSERT only leaves this helper; the calling test
    // keeps running.
    void tool(ToolCommand c) { ASSERT_TRUE(RunToolCommand(*ctx, c)); }
    void press(int x, int y, TMouseButton b = TMouseButton::Left, TShiftState s = 0)
    {
        // Set before the mouse-down so a tool reading PressPixel sees the cell's middle: zoom 4
        // and origin (0,0) turn cell (2,3) into pixel (10,14).
        view.pressPixel = view.pixelOf(QPoint(x, y));
        // The button's own bit is added to the shift state, as a held button would report it.
        CanvasMouseDown(*ctx, b, s | (b == TMouseButton::Left ? ssLeft : ssRight), QPoint(x, y));
    }
    void move(int x, int y, TShiftState s = ssLeft) { CanvasMouseMove(*ctx, s, QPoint(x, y)); }
    void release(int x, int y, TMouseButton b = TMouseButton::Left, TShiftState s = 0)
    {
        CanvasMouseUp(*ctx, b, s, QPoint(x, y));
    }
    void drag(QPoint from, QPoint to, TMouseButton b = TMouseButton::Left)
    {
        press(from.x(), from.y(), b);
        move(to.x(), to.y(), b == TMouseButton::Left ? ssLeft : ssRight);
        release(to.x(), to.y(), b);
    }

    // The cells that hold `index` in the stitch area.
    std::set<std::pair<int, int>> cellsOf(int index)
    {
        std::set<std::pair<int, int>> s;
        // Only stitch columns are scanned, so control columns at PatternWidth and beyond never
        // count.
        for (int y = 0; y < doc().PatternHeight; ++y)
            for (int x = 0; x < doc().PatternWidth; ++x)
                if (px(x, y) == index)
                    s.insert({x, y});
        return s;
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    FakeToolView view;
    std::unique_ptr<PaintContext> ctx;
};
