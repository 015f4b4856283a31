// Region editing on large patterns.
// - Moving a floating 1000 x 1000 selection across a 5000 x 5000 pattern, one
//   cell per pointer step, each step followed by the repaint the window would
//   do; against repainting the whole 1600 x 1000 view once at the same zoom.
// - Free rotation (30 degrees) of a 2000 x 2000 region, against a memcpy of
//   the region's bytes.
#include "common/ScriptedPrompts.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/tools/ToolTable.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/document/PatternDocument.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

struct RegionSetup {
    ScriptedPrompts prompts;
    std::unique_ptr<PaintContext> ctx;
    std::unique_ptr<TZoomImage> view;
    QImage target{1600, 1000, QImage::Format_ARGB32_Premultiplied};

    RegionSetup(int w, int h)
    {
        ctx = MakePaintContext(&prompts, QString());
        PatternDocument& doc = ctx->Document();
        doc.SetPatternSize(w, h);
        doc.CreateBlankDocument();
        ctx->BindCanvas();
        std::mt19937 rng(7);
        for (int y = 0; y < h; ++y) {
            uchar* line = doc.Canvas.scanLine(y);
            for (int x = 0; x < w; ++x)
                line[x] = uchar(rng() % 32);
        }
        view = std::make_unique<TZoomImage>();
        view->SetContext(ctx.get());
        view->resize(1600, 1000);
        view->SetShowGrid(true);
        view->SetZoom(1);
        view->ScrollTo(QPoint(1500, 1500));
        view->Render();
    }
};

RegionSetup& largePattern()
{
    static RegionSetup s(5000, 5000);
    return s;
}

void BM_ViewRepaintZoom1(benchmark::State& state)
{
    RegionSetup& s = largePattern();
    for (auto _ : state) {
        s.view->SetNeedRender(true);
        s.view->render(&s.target, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::DoNotOptimize(s.target.constBits());
    }
}

void BM_MoveFloatingSelectionStep(benchmark::State& state)
{
    RegionSetup& s = largePattern();
    PaintContext& ctx = *s.ctx;
    RunToolCommand(ctx, ToolCommand::TBSelect);
    const QPoint o = s.view->Origin();
    const QPoint a = o + QPoint(100, 0), b = a + QPoint(1000, 1000);
    CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, a);
    CanvasMouseMove(ctx, ssLeft, b);
    CanvasMouseUp(ctx, TMouseButton::Left, 0, b);
    // Grab the content and make the first step outside the timing: it lifts
    // the region and takes the drag's one undo snapshot.
    QPoint p = a + QPoint(500, 500);
    CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, p);
    p += QPoint(1, 0);
    CanvasMouseMove(ctx, ssLeft, p);
    s.view->render(&s.target, QPoint(), QRegion(), QWidget::RenderFlags());
    int step = 0;
    for (auto _ : state) {
        // Back and forth across 200 cells, so the region stays in view.
        p += QPoint((step++ / 200) % 2 ? -1 : 1, 0);
        CanvasMouseMove(ctx, ssLeft, p);
        s.view->render(&s.target, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::DoNotOptimize(s.target.constBits());
    }
    CanvasMouseUp(ctx, TMouseButton::Left, 0, p);
}

constexpr int kRegion = 2000;

void BM_MemcpyRegion2000(benchmark::State& state)
{
    std::vector<uchar> from(size_t(kRegion) * kRegion, 3), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

void BM_FreeRotateRegion2000(benchmark::State& state)
{
    static RegionSetup s(2500, 2500);
    TGraphOperation& ops = s.ctx->Operations();
    ops.TakeSnapshot();
    const int angle = int(state.range(0));
    for (auto _ : state) {
        ops.RotateRect(250, 250, kRegion, kRegion, angle, 3, -2);
        benchmark::ClobberMemory();
    }
    ops.DropSnapshot();
    state.SetLabel(std::to_string(angle) + " degrees");
}

} // namespace

BENCHMARK(BM_ViewRepaintZoom1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveFloatingSelectionStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyRegion2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeRotateRegion2000)->Arg(30)->Arg(45)->Arg(90)->Unit(benchmark::kMicrosecond);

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
