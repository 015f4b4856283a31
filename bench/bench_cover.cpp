// The closed-area motif cover on a large pattern against memset of the same
// area. Target: a cover of a closed 2000 x 2000 area with a 10 x 10 motif
// (fill of the area, then the motif laid over its runs) within 10x a memset.
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/canvas/MotifFile.h"
#include "sockpaint/canvas/untGraphicPaint.h"
#include "sockpaint/document/PatternDocument.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 2000;

struct CoverRig {
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc{palette, colors};
    std::unique_ptr<TGraphicPaint> paint;
    std::unique_ptr<TGraphOperation> ops;
    TMotif motif = TMotif::Blank(10, 10);
    QImage clean;

    CoverRig()
    {
        doc.SetPatternSize(kSide, kSide);
        doc.CreateBlankDocument();
        paint = std::make_unique<TGraphicPaint>(doc);
        paint->SetPaintBitmap(&doc.Canvas);
        ops = std::make_unique<TGraphOperation>(doc, *paint);
        ops->SetTargetBitmap(&doc.Canvas);
        ops->SetDrawIndex(3);
        for (int i = 0; i < 10; ++i) {
            motif.SetBit(i, i, true);
            motif.SetBit(9 - i, i, true);
        }
        ops->SetMotifImage(&motif);
        ops->SetCoverMargins(2, 2);
        clean = doc.Canvas.copy();
    }
    void restore()
    {
        for (int y = 0; y < clean.height(); ++y)
            std::memcpy(doc.Canvas.scanLine(y), clean.constScanLine(y), size_t(clean.width()));
    }
};

// The click cover of a closed area on the whole image: the area (every stitch
// of the pattern, closed by the control columns) is marked, then covered.
void BM_ClosedAreaMotifCover(benchmark::State& state)
{
    CoverRig rig;
    const uint8_t c = uint8_t(rig.doc.Index1F);
    const TCellRect canvas(0, 0, rig.doc.Canvas.width() - 1, rig.doc.Canvas.height() - 1);
    for (auto _ : state) {
        state.PauseTiming();
        rig.restore();
        state.ResumeTiming();
        rig.ops->FloodFill(rig.doc.Canvas, TGraphOperation::ClosedAreaMarker, c, 1000, 1000);
        rig.ops->CoverRunsWithMotifEdges(canvas, TGraphOperation::ClosedAreaMarker, c);
        benchmark::DoNotOptimize(rig.doc.Canvas.constBits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_ClosedAreaMotifCover)->Unit(benchmark::kMillisecond);

// The yardstick: memset of the same 2000 x 2000 area, row by row like the canvas.
void BM_MemsetArea(benchmark::State& state)
{
    CoverRig rig;
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            std::memset(rig.doc.Canvas.scanLine(y), 7, kSide);
        benchmark::DoNotOptimize(rig.doc.Canvas.constBits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_MemsetArea)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
