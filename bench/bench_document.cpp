// The pattern document's speed: file write/read, layer composition and
// rendering, and the 256-colour conversion, each beside its plain baseline;
// the slowest JPEGs of about 1 MB the picture reader accepts (target: each
// read within 1 s, the rule for any input up to 1 MB).
//   ./bench_document                 all figures
//   the picture used by BM_ConvertTo256 is left in the temp folder as
//   bench_photo_4000x3000.bmp so `convert -colors 20` can be timed on it.
#include "sockpaint/document/DocumentPrompts.h"
#include "common/AtomicFile.h"
#include "sockpaint/document/PaletteMan.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/document/PictureFile.h"
#include "common/ProfileFile.h"
#include "common/ScriptedPrompts.h"
#include "sockpaint/document/UntPixelFormatTransfer.h"
#include "sockpaint/document/untColorMan.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench/BusyPattern.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include "tests/JpegWriter.h"
#include <vector>

namespace {
struct BigDocument {
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc{palette, colors};
    ProfileFile config;

    explicit BigDocument(int w, int h) { MakeBusyPattern(doc, config, w, h); }
};

BigDocument& big()
{
    static BigDocument d(5000, 5000);
    return d;
}

void BM_PatternWriteRead5000(benchmark::State& state)
{
    BigDocument& b = big();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.cdf"));
    ScriptedPrompts scripted;
    DocumentPrompts prompts(scripted);
    for (auto _ : state) {
        // The whole save (composition, both checks, file) and the read back.
        if (!WritePatternFile(b.doc, path, prompts))
            state.SkipWithError("write failed");
        if (!ReadPatternFile(b.doc, path))
            state.SkipWithError("read failed");
        b.doc.SetPatternFileJustRead(false);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(path).size());
}
BENCHMARK(BM_PatternWriteRead5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PatternFileOnlyWriteRead5000(benchmark::State& state)
{
    BigDocument& b = big();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.cdf"));
    for (auto _ : state) {
        QString why;
        if (!AtomicFile::write(path, EncodePatternFile(b.doc, b.palette, path), &why))
            state.SkipWithError("write failed");
        if (!ReadPatternFile(b.doc, path))
            state.SkipWithError("read failed");
        b.doc.SetPatternFileJustRead(false);
    }
}
BENCHMARK(BM_PatternFileOnlyWriteRead5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: copying a file of the same size (read it and write it elsewhere).
void BM_FileCopySameSize(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from.bin"));
    const QString to = dir.filePath(QStringLiteral("to.bin"));
    {
        QFile f(from);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(768 + 2 * 5002 * 5000, '\x12'));
    }
    for (auto _ : state) {
        std::filesystem::copy_file(from.toStdString(), to.toStdString(), std::filesystem::copy_options::overwrite_existing);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FileCopySameSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline with the same durability as a save: read the file, write the copy
// through QSaveFile (which syncs it to disk before it replaces the target).
void BM_FileCopySynced(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from.bin"));
    const QString to = dir.filePath(QStringLiteral("to.bin"));
    {
        QFile f(from);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(768 + 2 * 5002 * 5000, '\x12'));
    }
    for (auto _ : state) {
        QFile in(from);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        QString why;
        if (!AtomicFile::write(to, bytes, &why))
            state.SkipWithError("copy failed");
    }
}
BENCHMARK(BM_FileCopySynced)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposeAndRender5000(benchmark::State& state)
{
    BigDocument& b = big();
    b.doc.SetEditLayer(int(state.range(0)));
    b.doc.SetShownLayer(int(state.range(0)));
    b.doc.RenderLayer();
    for (auto _ : state) {
        b.doc.ComposeLayer();
        b.doc.RenderLayer();
        benchmark::DoNotOptimize(b.doc.Canvas.constBits());
    }
    b.doc.SetEditLayer(0);
    b.doc.SetShownLayer(0);
    b.doc.RenderLayer();
}
BENCHMARK(BM_ComposeAndRender5000)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// Baseline: one memcpy of the canvas bitmap.
void BM_MemcpyCanvas5000(benchmark::State& state)
{
    const size_t n = size_t(5016) * 5000;
    std::vector<uint8_t> a(n, 18), b(n, 0);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyCanvas5000)->Unit(benchmark::kMillisecond);

QImage photo()
{
    // A photograph-like picture: smooth gradients, shapes and sensor noise.
    QImage img(4000, 3000, QImage::Format_RGB888);
    QRandomGenerator rng(3);
    for (int y = 0; y < img.height(); ++y) {
        uint8_t* p = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x, p += 3) {
            const int n = int(rng.generate() % 17) - 8;
            const bool disc = (x - 2000) * (x - 2000) + (y - 1500) * (y - 1500) < 900 * 900;
            p[0] = uint8_t(std::clamp((disc ? 220 : x * 255 / 4000) + n, 0, 255));
            p[1] = uint8_t(std::clamp((disc ? 120 : y * 255 / 3000) + n, 0, 255));
            p[2] = uint8_t(std::clamp(((x + y) * 255 / 7000) + n, 0, 255));
        }
    }
    return img;
}

void BM_ConvertTo256_4000x3000(benchmark::State& state)
{
    const QImage source = photo();
    source.save(QDir::temp().filePath(QStringLiteral("bench_photo_4000x3000.bmp")), "BMP");
    TPixelFormatTransfer t;
    for (auto _ : state) {
        QImage img = source;
        t.ConvertTo256(img, 20);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_ConvertTo256_4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();
// A JPEG written with libjpeg: a w x h picture (grey or colour) with noise of
// the given strength, progressive with libjpeg's scans or following `script`.
QByteArray jpegFile(int w, int h, int components, int noise, bool progressive,
                    const std::vector<jpeg_scan_info>& script = {})
{
    QRandomGenerator rng(5);
    return writeJpeg(w, h, components, progressive, script, [&](int y, std::vector<JSAMPLE>& row) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = JSAMPLE((int(i) / 5 + y / 3 + (noise ? int(rng.generate() % uint(noise)) : 0)) % 256);
    });
}

void decodeEach(benchmark::State& state, const QByteArray& file)
{
    state.counters["file_KB"] = double(file.size()) / 1024.0;
    for (auto _ : state) {
        PictureProblem problem = PictureProblem::None;
        const QImage img = DecodePicture(file, true, nullptr, nullptr, &problem);
        if (img.isNull()) {
            state.SkipWithError("the reader refused the file");
            return;
        }
        benchmark::DoNotOptimize(img.constBits());
    }
}

// The largest picture, progressive with libjpeg's scans, about 1 MB.
void BM_JpegProgressive5000(benchmark::State& state)
{
    static const QByteArray file = jpegFile(5000, 5000, 3, 0, true);
    decodeEach(state, file);
}
BENCHMARK(BM_JpegProgressive5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// As many passes as the reader allows a file of at most 1 MB: a noisy grey
// picture whose every coefficient comes one bit per scan (448 scans), as
// large as the block budget for its size allows.
void BM_JpegManyScansAtTheBudget(benchmark::State& state)
{
    static const QByteArray file = [] {
        std::vector<jpeg_scan_info> scans;
        for (int k = 0; k < 64; ++k) {
            scans.push_back(jpeg_scan_info{1, {0, 0, 0, 0}, k, k, 0, 6});
            for (int a = 6; a > 0; --a)
                scans.push_back(jpeg_scan_info{1, {0, 0, 0, 0}, k, k, a, a - 1});
        }
        const double perBlock = double(jpegFile(256, 256, 1, 255, false, scans).size()) / 1024.0;
        const double unpaid = double(scans.size()) - double(JpegBlockVisitsPerByte) * perBlock;
        double blocks = double(1 << 20) / perBlock;
        if (unpaid > 0)
            blocks = std::min(blocks, double(JpegFreeBlockVisits) / unpaid);
        const int side = int(std::sqrt(blocks * 0.95)) * 8;
        return jpegFile(side, side, 1, 255, false, scans);
    }();
    decodeEach(state, file);
}
BENCHMARK(BM_JpegManyScansAtTheBudget)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_MAIN();
