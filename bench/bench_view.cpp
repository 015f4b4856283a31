// Repainting the canvas view: a 1600 x 1000 view at zoom 1, 5 and 30 on a
// 144 x 500 and a 5000 x 5000 pattern, against one plain QPainter::drawImage
// of a 1600 x 1000 picture. Every iteration rebuilds the view buffer (as
// after a scroll or zoom) and paints the whole widget into a screen-format
// image through the widget's own paint event. At zoom 1 and 5 the small
// pattern covers only part of the view (160 x 500 and 800 x 1000 pixels), so
// a 1600 x 1000 pattern that covers all of it is measured as well. Each
// size's ratio to the plain drawImage is printed on its own: at zoom 1 the
// large pattern costs more than one that just fills the view.
#include "BenchRatios.h"
#include "common/ScriptedPrompts.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/document/PatternDocument.h"

#include "sockpaint/canvas/untundoman.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {

constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;

struct ViewSetup {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<PaintContext> ctx;
    std::unique_ptr<TZoomImage> view;
    QImage target{kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied};

    ViewSetup(int w, int h, const QString& undoBase = QString(), bool busy = true)
    {
        ctx = MakePaintContext(&prompts, undoBase);
        PatternDocument& doc = ctx->Document();
        doc.SetPatternSize(w, h);
        doc.CreateBlankDocument();
        ctx->BindCanvas();
        // A busy picture, so nothing is a uniform fill.
        std::mt19937 rng(7);
        for (int y = 0; busy && y < h; ++y) {
            uchar* line = doc.Canvas.scanLine(y);
            for (int x = 0; x < w; ++x)
                line[x] = uchar(rng() % 32);
        }
        view = std::make_unique<TZoomImage>();
        view->SetContext(ctx.get());
        view->resize(kViewWidth, kViewHeight);
        view->SetShowGrid(true);
    }
};

ViewSetup& setupFor(int w, int h)
{
    static std::map<std::pair<int, int>, std::unique_ptr<ViewSetup>> setups;
    auto& s = setups[{w, h}];
    if (!s)
        s = std::make_unique<ViewSetup>(w, h);
    return *s;
}

void BM_ViewRepaint(benchmark::State& state)
{
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    const int zoom = int(state.range(2));
    ViewSetup& s = setupFor(w, h);
    s.view->SetZoom(zoom);
    // Somewhere in the middle of the pattern.
    s.view->ScrollTo(QPoint(w / 3 * zoom, h / 3 * zoom));
    for (auto _ : state) {
        s.view->SetNeedRender(true);
        s.view->render(&s.target, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::DoNotOptimize(s.target.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2 zoom %3").arg(w).arg(h).arg(zoom).toStdString());
}

// The buffer rebuild alone (what a scroll or zoom costs before the copy to the screen).
void BM_ViewBufferOnly(benchmark::State& state)
{
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    const int zoom = int(state.range(2));
    ViewSetup& s = setupFor(w, h);
    s.view->SetZoom(zoom);
    s.view->ScrollTo(QPoint(w / 3 * zoom, h / 3 * zoom));
    for (auto _ : state) {
        s.view->Render();
        benchmark::DoNotOptimize(s.view->ViewBuffer().constBits());
    }
}

// A pencil stroke at zoom 30 on a 5000 x 5000 pattern as the user makes it:
// the press with its undo snapshot (the history already full, as in a long
// session; the snapshots go to a folder beside the benchmark, a real disk),
// 20 moves, each refreshing only the cells it changed, the release and the
// repaint.
void BM_PencilStrokeZoom30(benchmark::State& state)
{
    const QString base = QDir::current().filePath(QStringLiteral("bench_view_tmp"));
    QDir().mkpath(base);
    {
        ViewSetup s(5000, 5000, base);
        s.ctx->Undo().ClearHistory();
        for (int i = 0; i < TUndoManager::MaxSnapshots; ++i)
            s.ctx->SaveUndoState();
        s.view->SetZoom(30);
        s.view->ScrollTo(QPoint(2500 * 30, 2500 * 30));
        RunToolCommand(*s.ctx, ToolCommand::TBDot);
        s.view->Render();
        const QPoint o = s.view->Origin();
        int step = 0;
        for (auto _ : state) {
            CanvasMouseDown(*s.ctx, TMouseButton::Left, ssLeft, o + QPoint(2 + step % 40, 2));
            for (int i = 0; i < 20; ++i) {
                ++step;
                CanvasMouseMove(*s.ctx, ssLeft, o + QPoint(2 + step % 40, 2 + (step / 40) % 20));
            }
            CanvasMouseUp(*s.ctx, TMouseButton::Left, 0, o + QPoint(2 + step % 40, 2 + (step / 40) % 20));
            s.view->render(&s.target, QPoint(), QRegion(), QWidget::RenderFlags());
        }
        s.ctx->Undo().ClearHistory();
    }
    QDir(base).removeRecursively();
}

// One edit on a blank 5000 x 5000 pattern, as the interface thread pays for
// it: the press with its undo snapshot (the history full), the release that
// commits it, and the repaint of a 1600 x 1000 view at zoom 1.
// 0: a pencil click; 1: a fill of the whole open area; 2: a 1000 x 1000
// rectangle (press, drag, release).
void BM_EditWithSnapshot(benchmark::State& state)
{
    const QString base = QDir::current().filePath(QStringLiteral("bench_view_tmp"));
    QDir().mkpath(base);
    {
        ViewSetup s(5000, 5000, base, false);
        s.ctx->Undo().ClearHistory();
        for (int i = 0; i < TUndoManager::MaxSnapshots; ++i)
            s.ctx->SaveUndoState();
        s.view->SetZoom(1);
        s.view->ScrollTo(QPoint(0, 0));
        const int kind = int(state.range(0));
        RunToolCommand(*s.ctx, kind == 0 ? ToolCommand::TBDot : kind == 1 ? ToolCommand::TBFill : ToolCommand::TBRectangle);
        s.view->Render();
        const QPoint o = s.view->Origin();
        int n = 0;
        for (auto _ : state) {
            ++n;
            s.ctx->SetDrawingColor(n % 2 ? 1 : 2);
            const QPoint at = o + QPoint(10 + n % 50, 10 + n % 40);
            CanvasMouseDown(*s.ctx, TMouseButton::Left, ssLeft, at);
            if (kind == 2)
                CanvasMouseMove(*s.ctx, ssLeft, at + QPoint(1000, 1000));
            CanvasMouseUp(*s.ctx, TMouseButton::Left, 0, kind == 2 ? at + QPoint(1000, 1000) : at);
            s.view->render(&s.target, QPoint(), QRegion(), QWidget::RenderFlags());
        }
        s.ctx->Undo().ClearHistory();
    }
    QDir(base).removeRecursively();
}

void BM_PlainDrawImage(benchmark::State& state)
{
    QImage picture(kViewWidth, kViewHeight, QImage::Format_RGB32);
    std::mt19937 rng(7);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = 0xff000000u | (rng() & 0xffffffu);
    }
    QImage target(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        p.drawImage(0, 0, picture);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

} // namespace

BENCHMARK(BM_PlainDrawImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditWithSnapshot)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PencilStrokeZoom30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewBufferOnly)->Args({5000, 5000, 1})->Args({5000, 5000, 5})->Args({5000, 5000, 30})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewRepaint)
    ->Args({144, 500, 1})
    ->Args({5000, 5000, 1})
    ->Args({144, 500, 5})
    ->Args({5000, 5000, 5})
    ->Args({144, 500, 30})
    ->Args({5000, 5000, 30})
    // A pattern that fills the view at every zoom, like the large one.
    ->Args({1600, 1000, 1})
    ->Args({1600, 1000, 5})
    ->Args({1600, 1000, 30})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<BenchRatio> ratios;
    for (const char* size : {"144/500", "1600/1000", "5000/5000"})
        for (const char* zoom : {"1", "5", "30"}) {
            const std::string args = std::string(size) + "/" + zoom;
            ratios.push_back({"repaint " + args + " / plain drawImage", "BM_ViewRepaint/" + args, "BM_PlainDrawImage"});
        }
    for (const char* zoom : {"1", "5", "30"})
        ratios.push_back({std::string("repaint 5000x5000 / 1600x1000, zoom ") + zoom,
                          std::string("BM_ViewRepaint/5000/5000/") + zoom, std::string("BM_ViewRepaint/1600/1000/") + zoom});
    // One frame at 60 Hz is 16.7 ms: the stroke with its snapshot against it.
    for (const char* kind : {"0", "1", "2"}) {
        const std::string what = std::string(kind) == "0" ? "pencil click" : std::string(kind) == "1" ? "fill of the open area" : "rectangle";
        ratios.push_back({what + " with snapshot, CPU / 16 ms frame", std::string("BM_EditWithSnapshot/") + kind, "", 1, false, 16});
    }
    ratios.push_back({"pencil stroke with snapshot, CPU / 16 ms frame", "BM_PencilStrokeZoom30", "", 1, false, 16});
    ratios.push_back({"pencil stroke with snapshot, wall / 16 ms frame", "BM_PencilStrokeZoom30", "", 0, true, 16});
    return RunWithRatios(argc, argv, ratios);
}
