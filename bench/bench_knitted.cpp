// The knitted view in a 1600 x 1000 window: a full flat draw of a typical
// 200 x 600 sock and of a 5000 x 5000 pattern (at the default stitch width
// 8 and at width 2, where most stitches are visible), the update after one
// pencil click, and one turn step of the tube. The baseline is what the
// plain editor does for the same area: the cells drawn with one scaled
// QPainter::drawImage of the palette picture.
#include "BenchRatios.h"
#include "sockpaint/knitting/KnittedView.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {

constexpr QSize kWindow(1600, 1000);

// A busy pattern: random colours, some terry, overlap and elastic, a heel
// patch, a round and control signals on every tenth row.
struct Busy {
    Plane stitches, shuttle;
    KnitSource src;
    Busy(int w, int h)
    {
        std::mt19937 rng(7);
        stitches.assign(size_t(h), PlaneRow(size_t(w) + 2, 0));
        shuttle.assign(size_t(h), PlaneRow(size_t(w) + 2, 1));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t r = rng();
                stitches[size_t(y)][size_t(x)] = uint8_t((r % 21) | ((r >> 8) % 9 == 0 ? 32 : 0)
                                                         | ((r >> 12) % 11 == 0 ? 64 : 0) | (y < h / 20 ? 128 : 0));
                if (y > h / 2 && y < h / 2 + h / 10 && x < w / 2)
                    shuttle[size_t(y)][size_t(x)] |= 32;
            }
            if (y % 10 == 0)
                stitches[size_t(y)][size_t(w) + 1] = 1;   // Slow
        }
        src.Width = w;
        src.Height = h;
        src.Stitches = &stitches;
        src.Shuttle = &shuttle;
        for (int i = 0; i < 256; ++i)
            src.Palette[size_t(i)] = qRgb((i * 67) & 255, (i * 131) & 255, (i * 29) & 255);
        src.Rounds[0] = {h / 10, h / 10 + 19, 4};
    }
};

Busy& busy(int w, int h)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Busy>> all;
    auto& b = all[{w, h}];
    if (!b)
        b = std::make_unique<Busy>(w, h);
    return *b;
}

void BM_KnittedFullDraw(benchmark::State& state)
{
    Busy& b = busy(int(state.range(0)), int(state.range(1)));
    KnittedSettings s;
    s.StitchWidth = int(state.range(2));
    KnittedPicture p;
    p.SetSettings(s);
    p.SetSize(kWindow);
    p.SetOrigin(b.src.Height / 3, 0);
    for (auto _ : state) {
        p.SetOrigin(b.src.Height / 3, 0);
        p.SetSettings(s);   // everything drawn again
        p.Draw(b.src);
        benchmark::DoNotOptimize(p.Image().constBits());
    }
}

// One stitch changed, then the update that finds and redraws its rows.
void BM_KnittedClickUpdate(benchmark::State& state)
{
    Busy& b = busy(int(state.range(0)), int(state.range(1)));
    KnittedPicture p;
    p.SetSettings(KnittedSettings());
    p.SetSize(kWindow);
    p.SetOrigin(b.src.Height / 3, 0);
    p.Draw(b.src);
    const int y = b.src.Height / 3 + 20;
    int n = 0;
    for (auto _ : state) {
        uint8_t& a = b.stitches[size_t(y)][size_t(++n % 100)];
        a = uint8_t((a + 1) % 21);
        benchmark::DoNotOptimize(p.Update(b.src));
    }
}

void BM_KnittedTubeTurn(benchmark::State& state)
{
    Busy& b = busy(int(state.range(0)), int(state.range(1)));
    KnittedSettings s;
    s.Tube = true;
    KnittedPicture p;
    p.SetSettings(s);
    p.SetSize(kWindow);
    p.SetOrigin(b.src.Height / 3, 0);
    for (auto _ : state) {
        s.TubeAngle += 2;
        p.SetSettings(s);
        p.Update(b.src);
        benchmark::DoNotOptimize(p.Image().constBits());
    }
}

// The plain cells of the same area (stitch width 8, 4:3 stitches): the
// palette picture of the visible stitches, drawn scaled into the window.
void BM_PlainCellsDrawImage(benchmark::State& state)
{
    Busy& b = busy(int(state.range(0)), int(state.range(1)));
    const int cols = std::min(b.src.Width, kWindow.width() / 8), rows = kWindow.height() / 6;
    QImage cells(cols, rows, QImage::Format_Indexed8);
    QVector<QRgb> table(b.src.Palette.begin(), b.src.Palette.end());
    cells.setColorTable(table);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            cells.scanLine(y)[x] = uchar(b.stitches[size_t(y % b.src.Height)][size_t(x)] & 31);
    QImage target(kWindow, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(QRect(0, 0, cols * 8, rows * 6), cells);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

} // namespace

BENCHMARK(BM_PlainCellsDrawImage)->Args({200, 600})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KnittedFullDraw)->Args({200, 600, 8})->Args({5000, 5000, 8})->Args({5000, 5000, 2})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KnittedClickUpdate)->Args({200, 600})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KnittedTubeTurn)->Args({200, 600})->Args({5000, 5000})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<BenchRatio> ratios = {
        {"flat full draw 200x600 / plain cells drawImage", "BM_KnittedFullDraw/200/600/8", "BM_PlainCellsDrawImage/200/600"},
        {"flat full draw 200x600 / 16 ms", "BM_KnittedFullDraw/200/600/8", "", 1, false, 16},
        {"update after a pencil click 200x600 / 4 ms", "BM_KnittedClickUpdate/200/600", "", 1, false, 4},
        {"flat full draw 5000x5000, width 8 / 50 ms", "BM_KnittedFullDraw/5000/5000/8", "", 1, false, 50},
        {"flat full draw 5000x5000, width 2 / 50 ms", "BM_KnittedFullDraw/5000/5000/2", "", 1, false, 50},
        {"tube turn step 200x600 / 33 ms", "BM_KnittedTubeTurn/200/600", "", 1, false, 33},
        {"tube turn step 5000x5000 / 33 ms", "BM_KnittedTubeTurn/5000/5000", "", 1, false, 33},
        {"tube turn step 200x600 / plain cells drawImage", "BM_KnittedTubeTurn/200/600", "BM_PlainCellsDrawImage/200/600"},
    };
    return RunWithRatios(argc, argv, ratios);
}
