// Repainting the canvas view: a 1600 x 1000 view at zoom 1, 5 and 30 on a
// 144 x 500 and a 5000 x 5000 pattern, against one plain QPainter::drawImage
// of a 1600 x 1000 picture. Every iteration rebuilds the view buffer (as
// after a scroll or zoom) and paints the whole widget into a screen-format
// image through the widget's own paint event. At zoom 1 and 5 the small
// pattern covers only part of the view (160 x 500 and 800 x 1000 pixels), so
// a 1600 x 1000 pattern that covers all of it is measured as well.
#include "common/ScriptedPrompts.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/document/PatternDocument.h"

#include <QApplication>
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

    ViewSetup(int w, int h)
    {
        ctx = MakePaintContext(&prompts, QString());
        PatternDocument& doc = ctx->Document();
        doc.SetPatternSize(w, h);
        doc.CreateBlankDocument();
        ctx->BindCanvas();
        // A busy picture, so nothing is a uniform fill.
        std::mt19937 rng(7);
        for (int y = 0; y < h; ++y) {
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

// A pencil stroke at zoom 30 on a 5000 x 5000 pattern: 20 moves, each
// refreshing only the cells it changed (the press's undo snapshot is the
// history's cost and is measured apart, with snapshots on).
void BM_PencilStrokeZoom30(benchmark::State& state)
{
    ViewSetup& s = setupFor(5000, 5000);
    s.view->SetZoom(30);
    s.view->ScrollTo(QPoint(2500 * 30, 2500 * 30));
    RunToolCommand(*s.ctx, ToolCommand::TBDot);
    s.view->Render();
    const QPoint o = s.view->Origin();
    CanvasMouseDown(*s.ctx, TMouseButton::Left, ssLeft, o + QPoint(2, 2));
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            ++step;
            CanvasMouseMove(*s.ctx, ssLeft, o + QPoint(2 + step % 40, 2 + (step / 40) % 20));
        }
        s.view->render(&s.target, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    CanvasMouseUp(*s.ctx, TMouseButton::Left, 0, o);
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
BENCHMARK(BM_PencilStrokeZoom30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewBufferOnly)->Args({5000, 5000, 1})->Args({5000, 5000, 5})->Args({5000, 5000, 30})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewRepaint)
    ->Args({144, 500, 1})
    ->Args({5000, 5000, 1})
    ->Args({144, 500, 5})
    ->Args({5000, 5000, 5})
    ->Args({144, 500, 30})
    ->Args({5000, 5000, 30})
    // A pattern that fills the view at every zoom, like the large one: the
    // same cost shows the document's size does not matter.
    ->Args({1600, 1000, 1})
    ->Args({1600, 1000, 5})
    ->Args({1600, 1000, 30})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
