// Auto-map of a photograph against ImageMagick's palette remap, whole
// processes as a user meets them, interleaved so that both see the same load.
//
//   bench_automap PHOTO.jpg [--runs N]
//
// PHOTO is cut or scaled to 4000 x 3000 first (untimed). Then:
// 1. `socktool pattern import photo.jpg out.hly --auto-map --yarns 6` against
//    `convert photo.jpg +dither -remap yarns.png out.bmp`, yarns.png holding
//    the six yarn colours socktool chose (the same palette). Target: <= 1.
// 2. The same with `--dither diffusion` against `-dither FloydSteinberg`.
//    Target: <= 1.
#include "common/AtomicFile.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Sorts a copy and takes the upper middle for an even count: {3, 1, 4, 2} sorts to {1, 2, 3, 4}
// and index 2 gives 3. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// One process to start: the program and its arguments. The plan below replays a list of these.
struct Run {
    QString program;
    QStringList args;
};

// Returns wall milliseconds from start to exit, process start-up included. It returns -1 when the
// process is still running after 600000 ms, crashes or exits non-zero. Standard error is
// discarded, and standard output is read only when out is given.
double timeProcess(const Run& r, QByteArray* out = nullptr)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(r.program, r.args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    // The time is taken before standard output is read, so reading it is not counted.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (out)
        *out = p.readAllStandardOutput();
    return ms;
}
}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int runs = 5;
    QString photo;
    // "--runs N" sets the count, and a value below 1 or a non-number becomes 1. Any other argument
    // is taken as the photo, and the last one wins.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else
            photo = args[i];
    }
    if (photo.isEmpty()) {
        std::fprintf(stderr, "usage: bench_automap PHOTO.jpg [--runs N]\n");
        return 2;
    }
    // The folder and every file made in it are removed when dir goes out of scope at the end of
    // main.
    QTemporaryDir dir;
    const QString tool = QStringLiteral(SOCKTOOL_PATH), convert = QStringLiteral("convert");
    const QString big = dir.filePath(QStringLiteral("photo.jpg"));
    // "4000x3000^" scales until both sides at least fill the box, and -extent then crops the
    // centre to exactly 4000 x 3000. Only failure is checked here; the time is ignored.
    if (timeProcess({convert, {photo, QStringLiteral("-resize"), QStringLiteral("4000x3000^"), QStringLiteral("-gravity"),
                               QStringLiteral("center"), QStringLiteral("-extent"), QStringLiteral("4000x3000"),
                               QStringLiteral("-quality"), QStringLiteral("90"), big}})
        < 0) {
        std::fprintf(stderr, "convert could not make the 4000 x 3000 photograph\n");
        return 1;
    }
    const QString hly = dir.filePath(QStringLiteral("out.hly")), bmp = dir.filePath(QStringLiteral("out.bmp"));
    const QStringList mapArgs = {QStringLiteral("pattern"), QStringLiteral("import"), big, hly,
                                 QStringLiteral("--auto-map"), QStringLiteral("--yarns"), QStringLiteral("6")};
    // The yarns socktool picks make the palette ImageMagick remaps to.
    QByteArray json;
    // This untimed run exists for its JSON on standard output, which names the yarn colours.
    if (timeProcess({tool, mapArgs}, &json) < 0) {
        std::fprintf(stderr, "socktool pattern import --auto-map failed\n");
        return 1;
    }
    // The colours are read from autoMap.colours[i].yarnColour. Missing keys give an empty array.
    const QJsonArray colours = QJsonDocument::fromJson(json).object().value(QStringLiteral("autoMap")).toObject()
                                   .value(QStringLiteral("colours")).toArray();
    // The width is at least 1, so the image is never null even with no colours.
    QImage strip(std::max<int>(1, int(colours.size())), 1, QImage::Format_RGB32);
    for (int i = 0; i < colours.size(); ++i) {
        strip.setPixel(i, 0, QColor(colours[i].toObject().value(QStringLiteral("yarnColour")).toString()).rgb());
    }
    const QString yarns = dir.filePath(QStringLiteral("yarns.png"));
    QString why;
    if (!AtomicFile::writeImage(yarns, strip, "PNG", &why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    std::printf("photo %s as 4000 x 3000, %d yarn colours, %d runs each\n", qPrintable(photo), int(colours.size()), runs);

    // socktool and convert alternate, so each pair runs close together under the same load.
    const std::vector<Run> plan = {
        {tool, mapArgs},
        {convert, {big, QStringLiteral("+dither"), QStringLiteral("-remap"), yarns, bmp}},
        {tool, mapArgs + QStringList{QStringLiteral("--dither"), QStringLiteral("diffusion")}},
        {convert, {big, QStringLiteral("-dither"), QStringLiteral("FloydSteinberg"), QStringLiteral("-remap"), yarns, bmp}},
    };
    std::vector<std::vector<double>> times(plan.size());
    // Every round runs all four steps in plan order. Any failure stops the benchmark with exit
    // code 1.
    for (int i = 0; i < runs; ++i)
        for (size_t k = 0; k < plan.size(); ++k) {
            const double ms = timeProcess(plan[k]);
            if (ms < 0) {
                std::fprintf(stderr, "failed: %s %s\n", qPrintable(plan[k].program),
                             qPrintable(plan[k].args.join(QLatin1Char(' '))));
                return 1;
            }
            times[k].push_back(ms);
        }
    // The medians are taken per step. A target is met when socktool's median is not above
    // convert's, that is, when the printed ratio is at most 1.
    const double a = median(times[0]), b = median(times[1]), c = median(times[2]), d = median(times[3]);
    std::printf("no dithering:    socktool %8.1f ms / convert +dither -remap          %8.1f ms = %5.2f (target <= 1: %s)\n",
                a, b, a / b, a <= b ? "met" : "MISSED");
    std::printf("error diffusion: socktool %8.1f ms / convert -dither FloydSteinberg  %8.1f ms = %5.2f (target <= 1: %s)\n",
                c, d, c / d, c <= d ? "met" : "MISSED");
    return 0;
}
