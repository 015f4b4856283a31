// Drawing engine speed against the plain memory/file operations it competes
// with. Targets: flood fill within 10x of memset, a snapshot within 2x of
// writing the same bytes, filled shapes within 10x of memset of their box.
#include "BenchRatios.h"
#include "sockpaint/canvas/GraphOperation.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/canvas/untGraphicPaint.h"
#include "sockpaint/canvas/untundoman.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {
QImage indexed(int w, int h, uint8_t fill)
{
    QImage img(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(i, i, i));
    img.setColorTable(table);
    img.fill(uint(fill));
    return img;
}

struct SmallDoc {
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc{palette, colors};
    explicit SmallDoc(int w = 16, int h = 16)
    {
        doc.SetPatternSize(w, h);
        doc.CreateBlankDocument();
    }
};

void BM_Memset5000x5000(benchmark::State& state)
{
    std::vector<uint8_t> buf(size_t(5000) * 5000);
    uint8_t v = 1;
    for (auto _ : state) {
        std::memset(buf.data(), v++, buf.size());
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_Memset5000x5000)->Unit(benchmark::kMillisecond);

void BM_FloodFillOpen5000x5000(benchmark::State& state)
{
    SmallDoc d;
    TGraphicPaint paint(d.doc);
    TGraphOperation ops(d.doc, paint);
    QImage img = indexed(5000, 5000, 18);
    uint8_t from = 18, to = 19;
    for (auto _ : state) {
        ops.FloodFill(img, to, from, 2500, 2500);
        std::swap(from, to);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 5000 * 5000);
}
BENCHMARK(BM_FloodFillOpen5000x5000)->Unit(benchmark::kMillisecond);

// The worst case for a span fill: one-cell stripes, every other column a
// wall, all joined by the top row, so every span is one cell long.
void BM_FloodFillStripes5000x5000(benchmark::State& state)
{
    SmallDoc d;
    TGraphicPaint paint(d.doc);
    TGraphOperation ops(d.doc, paint);
    QImage img = indexed(5000, 5000, 18);
    for (int y = 1; y < 5000; ++y) {
        uint8_t* line = img.scanLine(y);
        for (int x = 1; x < 5000; x += 2)
            line[x] = 200;
    }
    uint8_t from = 18, to = 19;
    for (auto _ : state) {
        ops.FloodFill(img, to, from, 0, 2500);
        std::swap(from, to);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 5000 * 5000);
}
BENCHMARK(BM_FloodFillStripes5000x5000)->Unit(benchmark::kMillisecond);

void BM_Memset4000x4000(benchmark::State& state)
{
    QImage img = indexed(4000, 4000, 0);
    uint8_t v = 1;
    for (auto _ : state) {
        for (int y = 0; y < 4000; ++y)
            std::memset(img.scanLine(y), v, 4000);
        ++v;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memset4000x4000)->Unit(benchmark::kMillisecond);

// A 4000 x 4000 picture; with argument 1 the control colours 100 and 255
// are protected and a few of them scattered in, as in a real document.
struct ShapeFixture {
    TColorManager colors;
    QImage img = indexed(4000, 4000, 18);
    TGraphicPaint paint{&img, colors};
    explicit ShapeFixture(bool protect)
    {
        if (protect) {
            colors.AddProtected(100);
            colors.AddProtected(255);
        }
        for (int y = 0; y < 4000; y += 97)
            img.scanLine(y)[y] = 100;
        paint.SetFilled(true);
    }
};

void BM_FilledPolygon4000x4000(benchmark::State& state)
{
    ShapeFixture f(state.range(0) != 0);
    const std::vector<QPoint> box = {{0, 0}, {3999, 0}, {3999, 3999}, {0, 3999}};
    uint8_t c = 1;
    for (auto _ : state) {
        f.paint.SetPenColor(c++ % 32);
        f.paint.DrawPolygon(box);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FilledPolygon4000x4000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FilledEllipse4000x4000(benchmark::State& state)
{
    ShapeFixture f(state.range(0) != 0);
    uint8_t c = 1;
    for (auto _ : state) {
        f.paint.SetPenColor(c++ % 32);
        f.paint.DrawEllipse({0, 0}, {3999, 3999});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FilledEllipse4000x4000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Snapshots are written next to the benchmark (a real disk, not a RAM folder).
QString benchFolder()
{
    const QString dir = QDir::current().filePath(QStringLiteral("bench_canvas_tmp"));
    QDir().mkpath(dir);
    return dir;
}

// The raw bytes of one snapshot of a 5000 x 5000 document as it was kept
// uncompressed: the BMP of the 5016 x 5000 canvas and the planes file.
constexpr qint64 kRawSnapshotBytes = (14 + 40 + 1024 + qint64(5016) * 5000) + (1 + 2 * qint64(5000) * 5000);

// A 5000 x 5000 document: 0 plain (one colour); 1 photo-like (shades that
// drift across the picture, dithered: a quarter of the cells one shade off,
// as a picture reduced to the feeder colours looks); 2 noise (a random shade
// in every cell and random main-shuttle codes: the worst case to compress).
struct BigDoc : SmallDoc {
    explicit BigDoc(int kind) : SmallDoc(5000, 5000)
    {
        if (kind == 0)
            return;
        QRandomGenerator rng(3);
        for (int y = 0; y < 5000; ++y) {
            uint8_t* stitch = doc.StitchPlane[size_t(y)].data();
            uint8_t* shuttle = doc.ShuttlePlane[size_t(y)].data();
            for (int x = 0; x < 5000; ++x) {
                const uint32_t r = rng.generate();
                if (kind == 1) {
                    stitch[x] = uint8_t(1 + (x / 40 + y / 60 + ((r & 3) == 0 ? 1 : 0)) % 24);
                } else {
                    stitch[x] = uint8_t(1 + (x / 40 + y / 60 + (r & 3)) % 24);
                    shuttle[x] = uint8_t(1 << ((r >> 8) % 5));
                }
            }
        }
        doc.RenderLayer();
    }
    // A pencil click: one cell, somewhere else each time.
    void click(int i) { doc.Canvas.scanLine(37 * i % 5000)[16 + (53 * i) % 5000] ^= 1; }
    // A change of every row (a whole-picture operation).
    void everything()
    {
        for (int y = 0; y < 5000; ++y) {
            uint8_t* line = doc.Canvas.scanLine(y);
            for (int x = 16; x < 5016; ++x)
                line[x] = uint8_t(1 + line[x] % 24);
        }
    }
};
const char* kinds[3] = {"plain", "photo-like", "noise"};

void BM_WriteSnapshotBytes5000x5000(benchmark::State& state)
{
    // The bytes of one uncompressed snapshot written to a new file, with the
    // last 20 such files kept like a full history, so that both sides see the
    // same amount of data waiting for the disk.
    std::vector<char> buf(size_t(kRawSnapshotBytes), 7);
    const QDir dir(benchFolder());
    auto write = [&](int n) {
        const QString path = dir.filePath(QStringLiteral("plain%1.bin").arg(n % 20));
        QFile::remove(path);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
        f.write(buf.data(), kRawSnapshotBytes);
    };
    int n = 0;
    for (; n < 20; ++n)
        write(n);
    for (auto _ : state)
        write(n++);
    for (int i = 0; i < 20; ++i)
        QFile::remove(dir.filePath(QStringLiteral("plain%1.bin").arg(i)));
    QDir().rmdir(benchFolder());
    state.SetBytesProcessed(int64_t(state.iterations()) * kRawSnapshotBytes);
}
BENCHMARK(BM_WriteSnapshotBytes5000x5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pencil click's snapshot with the history full, as in a long session
// (every further snapshot drops the oldest). Argument: 0 plain, 1 photo-like;
// second argument 1 waits until the snapshot's files are written (the
// sustained pace), 0 does not (what the interface thread spends: its CPU
// time is the main thread's alone).
void BM_SaveUndoState5000x5000(benchmark::State& state)
{
    BigDoc d(int(state.range(0)));
    const bool written = state.range(1) != 0;
    TUndoManager undo(d.doc);
    undo.SetUndoFolder(benchFolder());
    undo.ClearHistory();
    int i = 0;
    for (; i < TUndoManager::MaxSnapshots; ++i) {
        undo.SaveUndoState();
        d.click(i);
    }
    undo.BitmapFile(1);
    for (auto _ : state) {
        undo.SaveUndoState();
        d.click(i++);
        if (written)
            undo.BitmapFile(1);
    }
    undo.ReleaseUndoFolder();   // its folder and lock first, then the bench's
    QDir(benchFolder()).removeRecursively();
    state.SetLabel(kinds[state.range(0)]);
}
BENCHMARK(BM_SaveUndoState5000x5000)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The first snapshot of a freshly opened document (it holds every block), as
// the interface thread sees it, and (second argument 1) until it is written.
void BM_FirstSnapshot5000x5000(benchmark::State& state)
{
    BigDoc d(int(state.range(0)));
    const bool written = state.range(1) != 0;
    TUndoManager undo(d.doc);
    undo.SetUndoFolder(benchFolder());
    for (auto _ : state) {
        state.PauseTiming();
        undo.ClearHistory();
        state.ResumeTiming();
        undo.SaveUndoState();
        if (written)
            undo.BitmapFile(1);
        state.PauseTiming();
        undo.BitmapFile(1);
        state.ResumeTiming();
    }
    undo.ReleaseUndoFolder();
    QDir(benchFolder()).removeRecursively();
    state.SetLabel(kinds[state.range(0)]);
}
BENCHMARK(BM_FirstSnapshot5000x5000)->Args({0, 0})->Args({1, 0})->Args({2, 0})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Undo and redo on a 5000 x 5000 document, one step each, against reading
// an uncompressed snapshot's bytes once into memory that is already there.
// Arguments: plain / photo-like; the step is a pencil click (0) or a change
// of every row (1). The counter peak_MB is the most memory an undo took
// above what the process held before it (the pattern's raw size, canvas and
// both planes, is 75 MB).
long rssKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

void BM_UndoRedo5000x5000(benchmark::State& state)
{
    BigDoc d(int(state.range(0)));
    TUndoManager undo(d.doc);
    undo.SetUndoFolder(benchFolder());
    undo.ClearHistory();
    undo.SaveUndoState();
    d.click(1);
    undo.SaveUndoState();
    if (state.range(1) != 0)
        d.everything();
    else
        d.click(2);
    undo.Undo();   // stores the present: three snapshots, the cursor on the second
    double peakMb = 0;
    bool back = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Give freed memory back and reset the peak, so that it shows this step alone.
        malloc_trim(0);
        if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
            clear.write("5");
        const long before = rssKb("VmRSS:");
        state.ResumeTiming();
        const bool ok = back ? undo.Undo() : undo.Redo();
        state.PauseTiming();
        peakMb = std::max(peakMb, double(rssKb("VmHWM:") - before) / 1024.0);
        state.ResumeTiming();
        if (!ok)
            state.SkipWithError("undo or redo failed");
        back = !back;
    }
    state.counters["peak_MB"] = peakMb;
    undo.ReleaseUndoFolder();   // its folder and lock first, then the bench's
    QDir(benchFolder()).removeRecursively();
    state.SetLabel(std::string(kinds[state.range(0)]) + (state.range(1) ? ", every row" : ", a click"));
}
BENCHMARK(BM_UndoRedo5000x5000)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Args({2, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSnapshotBytes5000x5000(benchmark::State& state)
{
    // One uncompressed snapshot's bytes (as the history kept them before),
    // from the page cache.
    const QString path = QDir(benchFolder()).filePath(QStringLiteral("raw.bin"));
    {
        std::vector<char> bytes(size_t(kRawSnapshotBytes), 5);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes.data(), kRawSnapshotBytes);
    }
    std::vector<char> buf(static_cast<size_t>(kRawSnapshotBytes));
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        f.read(buf.data(), kRawSnapshotBytes);
        benchmark::DoNotOptimize(buf.data());
    }
    QDir(benchFolder()).removeRecursively();
}
BENCHMARK(BM_ReadSnapshotBytes5000x5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A full history on disk: 21 snapshots (20 kept) of a 5000 x 5000 document
// after pencil clicks (second argument 0) or after changes of every row (1).
// Counters: the folder's size in MB and its share of 20 uncompressed
// snapshots (1.5 GB).
void BM_HistoryOnDisk5000x5000(benchmark::State& state)
{
    BigDoc d(int(state.range(0)));
    double mb = 0;
    for (auto _ : state) {
        TUndoManager undo(d.doc);
        undo.SetUndoFolder(benchFolder());
        undo.ClearHistory();
        for (int i = 0; i <= TUndoManager::MaxSnapshots; ++i) {
            undo.SaveUndoState();
            if (state.range(1) != 0)
                d.everything();
            else
                d.click(i);
        }
        const QDir folder(undo.UndoFolder());
        qint64 bytes = 0;
        for (const QFileInfo& f : folder.entryInfoList(QDir::Files))
            bytes += f.size();
        mb = double(bytes) / (1 << 20);
        undo.ReleaseUndoFolder();
    }
    QDir(benchFolder()).removeRecursively();
    state.counters["disk_MB"] = mb;
    state.counters["of_raw_pct"] = 100.0 * mb * (1 << 20) / (20.0 * double(kRawSnapshotBytes));
    state.SetLabel(std::string(kinds[state.range(0)]) + (state.range(1) ? ", every row changed" : ", clicks"));
}
BENCHMARK(BM_HistoryOnDisk5000x5000)->Args({0, 0})->Args({1, 0})->Args({2, 0})->Args({0, 1})->Args({1, 1})->Args({2, 1})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    return RunWithRatios(argc, argv, {
        {"flood fill, open area / memset", "BM_FloodFillOpen5000x5000", "BM_Memset5000x5000", 10},
        {"flood fill, one-cell stripes / memset", "BM_FloodFillStripes5000x5000", "BM_Memset5000x5000"},
        {"filled polygon / memset", "BM_FilledPolygon4000x4000/0", "BM_Memset4000x4000", 10},
        {"filled polygon, 2 protected colours / memset", "BM_FilledPolygon4000x4000/1", "BM_Memset4000x4000"},
        {"filled ellipse / memset", "BM_FilledEllipse4000x4000/0", "BM_Memset4000x4000", 10},
        {"filled ellipse, 2 protected colours / memset", "BM_FilledEllipse4000x4000/1", "BM_Memset4000x4000"},
        {"click snapshot written, wall, plain / writing raw bytes", "BM_SaveUndoState5000x5000/0/1", "BM_WriteSnapshotBytes5000x5000", 2, true},
        {"click snapshot written, wall, photo / writing raw bytes", "BM_SaveUndoState5000x5000/1/1", "BM_WriteSnapshotBytes5000x5000", 2, true},
        {"click snapshot, interface CPU, plain / 16 ms frame", "BM_SaveUndoState5000x5000/0/0", "", 1, false, 16},
        {"click snapshot, interface CPU, photo / 16 ms frame", "BM_SaveUndoState5000x5000/1/0", "", 1, false, 16},
        {"click snapshot, interface wall, photo / 16 ms frame", "BM_SaveUndoState5000x5000/1/0", "", 1, true, 16},
        {"first snapshot, interface CPU, photo / 16 ms frame", "BM_FirstSnapshot5000x5000/1/0", "", 1, false, 16},
        {"first snapshot, interface wall, photo / 16 ms frame", "BM_FirstSnapshot5000x5000/1/0", "", 1, true, 16},
        {"undo/redo a click, plain / reading raw bytes", "BM_UndoRedo5000x5000/0/0", "BM_ReadSnapshotBytes5000x5000", 2, true},
        {"undo/redo a click, photo / reading raw bytes", "BM_UndoRedo5000x5000/1/0", "BM_ReadSnapshotBytes5000x5000", 2, true},
        {"undo/redo every row, plain / reading raw bytes", "BM_UndoRedo5000x5000/0/1", "BM_ReadSnapshotBytes5000x5000", 2, true},
        {"undo/redo every row, photo / reading raw bytes", "BM_UndoRedo5000x5000/1/1", "BM_ReadSnapshotBytes5000x5000", 2, true},
        {"undo/redo every row, noise / reading raw bytes", "BM_UndoRedo5000x5000/2/1", "BM_ReadSnapshotBytes5000x5000", 2, true},
    });
}
