// socktool as a user meets it: whole processes, timed from start to exit.
//
//   bench_socktool [--runs N] [--skip-big]
//
// 1. Start-up: `socktool valves`, `socktool chain dump` and `socktool help`
//    against a QCoreApplication program that exits at once (bench_bare_core),
//    interleaved so that all see the same machine load. Target: <= 1.5x.
// 2. A busy 5000 x 5000 pattern: `socktool pattern dump` into a file and
//    `socktool pattern load` of that JSON, against `python3 -c json.load`
//    of the same JSON. Target: neither slower than Python.
#include "common/ScriptedPrompts.h"
#include "sockpaint/document/DocumentPrompts.h"
#include "sockpaint/document/PaletteMan.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/document/untColorMan.h"
#include "common/ProfileFile.h"

#include "bench/BusyPattern.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Run {
    QString program;
    QStringList args;
    QString stdoutFile;   // empty: discarded
};

// Wall time of one whole process in milliseconds; negative when it failed.
double timeProcess(const Run& r)
{
    QProcess p;
    if (r.stdoutFile.isEmpty())
        p.setStandardOutputFile(QProcess::nullDevice());
    else
        p.setStandardOutputFile(r.stdoutFile);
    p.setStandardErrorFile(QProcess::nullDevice());
    // Each process starts with nothing left to write: the 100 MB that one
    // run wrote are not charged to the next one (untimed).
    ::sync();
    QElapsedTimer t;
    t.start();
    p.start(r.program, r.args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs every entry `runs` times, interleaved; the median of each.
bool medians(const std::vector<Run>& runsOf, int runs, std::vector<double>& out)
{
    std::vector<std::vector<double>> times(runsOf.size());
    for (int i = 0; i < runs; ++i)
        for (size_t k = 0; k < runsOf.size(); ++k) {
            const double ms = timeProcess(runsOf[k]);
            if (ms < 0) {
                std::fprintf(stderr, "failed: %s %s\n", qPrintable(runsOf[k].program),
                             qPrintable(runsOf[k].args.join(QLatin1Char(' '))));
                return false;
            }
            times[k].push_back(ms);
        }
    out.clear();
    for (auto& t : times)
        out.push_back(median(t));
    return true;
}

// One whole process with its peak resident memory (MB) and wall time (ms),
// measured by a helper process; the exit code, -1 when it did not exit
// normally.
struct Peak {
    int exitCode = -1;
    double mb = 0, ms = 0;
};
Peak peakOf(const QString& program, const QStringList& args, const QString& report)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    ::sync();
    Peak r;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(PEAK_RSS_PATH), QStringList{report, program} + args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return r;
    r.ms = double(t.nsecsElapsed()) / 1e6;
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QList<QByteArray> fields = f.readAll().trimmed().split(' ');
    if (fields.size() == 2) {
        r.exitCode = fields[0].toInt();
        r.mb = fields[1].toDouble() / 1024.0;
    }
    return r;
}

bool writeBusyPattern(const QString& path)
{
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc{palette, colors};
    ProfileFile config;
    MakeBusyPattern(doc, config, 5000, 5000);
    ScriptedPrompts scripted;
    DocumentPrompts prompts(scripted);
    return WritePatternFile(doc, path, prompts);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 15;
    bool big = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--skip-big"))
            big = false;
    }
    QTemporaryDir dir;
    const QString tool = QStringLiteral(SOCKTOOL_PATH), bare = QStringLiteral(BARE_CORE_PATH);

    // Files for the chain commands.
    QByteArray cfg(137 + 52 * 79 + 24, '\0');
    for (int i = 0; i < 80; ++i) {
        const QByteArray zh = QString::fromUtf8("阀%1").arg(i + 1).toUtf8();
        const QByteArray en = "V" + QByteArray::number(i + 1);
        cfg.replace(113 + 52 * i, int(zh.size()), zh);
        cfg.replace(137 + 52 * i, int(en.size()), en);
    }
    {
        QFile f(dir.filePath(QStringLiteral("temp7.CFG")));
        f.open(QIODevice::WriteOnly);
        f.write(cfg);
        QFile j(dir.filePath(QStringLiteral("chain.json")));
        j.open(QIODevice::WriteOnly);
        j.write(R"({"totalNeedles":144,"steps":[{"partCode":6,"action":1,"size":10,"speed":50}]})");
    }
    const QString ca7 = dir.filePath(QStringLiteral("chain.Ca7"));
    if (timeProcess({tool, {QStringLiteral("chain"), QStringLiteral("load"), dir.filePath(QStringLiteral("chain.json")), ca7}, {}}) < 0) {
        std::fprintf(stderr, "socktool chain load failed\n");
        return 1;
    }

    std::vector<double> m;
    const std::vector<Run> startup = {
        {bare, {}, {}},
        {tool, {QStringLiteral("valves"), dir.filePath(QStringLiteral("temp7.CFG"))}, {}},
        {tool, {QStringLiteral("chain"), QStringLiteral("dump"), ca7}, {}},
        {tool, {QStringLiteral("help")}, {}},
    };
    if (!medians(startup, runs, m))
        return 1;
    std::printf("whole processes, median of %d interleaved runs (ms)\n", runs);
    std::printf("  bare QCoreApplication : %8.2f\n", m[0]);
    std::printf("  socktool valves       : %8.2f  ratio %.2f (target <= 1.5)\n", m[1], m[1] / m[0]);
    std::printf("  socktool chain dump   : %8.2f  ratio %.2f (target <= 1.5)\n", m[2], m[2] / m[0]);
    std::printf("  socktool help         : %8.2f  ratio %.2f\n", m[3], m[3] / m[0]);
    std::fflush(stdout);
    if (!big)
        return 0;

    const QString cdf = dir.filePath(QStringLiteral("big.cdf")), json = dir.filePath(QStringLiteral("big.json"));
    if (!writeBusyPattern(cdf) || timeProcess({tool, {QStringLiteral("pattern"), QStringLiteral("dump"), cdf}, json}) < 0) {
        std::fprintf(stderr, "could not make the 5000 x 5000 pattern\n");
        return 1;
    }
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        std::fprintf(stderr, "python3 not found\n");
        return 1;
    }
    const int bigRuns = std::max(1, std::min(runs, 5));
    const std::vector<Run> patterns = {
        {python, {QStringLiteral("-c"), QStringLiteral("import json,sys; json.load(open(sys.argv[1]))"), json}, {}},
        {tool, {QStringLiteral("pattern"), QStringLiteral("dump"), cdf}, dir.filePath(QStringLiteral("again.json"))},
        {tool, {QStringLiteral("pattern"), QStringLiteral("load"), json, dir.filePath(QStringLiteral("out.cdf")), QStringLiteral("--yes")}, {}},
    };
    if (!medians(patterns, bigRuns, m))
        return 1;
    std::printf("5000 x 5000 pattern, JSON of %.1f MB, median of %d interleaved runs (ms)\n",
                double(QFile(json).size()) / 1e6, bigRuns);
    std::printf("  python3 json.load     : %8.1f\n", m[0]);
    std::printf("  socktool pattern dump : %8.1f  ratio %.2f (target <= 1)\n", m[1], m[1] / m[0]);
    std::printf("  socktool pattern load : %8.1f  ratio %.2f (target <= 1)\n", m[2], m[2] / m[0]);

    // Peak memory of a load against its input: the dump above, and as much
    // text of small numbers ("0,0,..."), which is refused.
    const QString numbers = dir.filePath(QStringLiteral("numbers.json"));
    {
        QFile f(numbers);
        f.open(QIODevice::WriteOnly);
        QByteArray chunk;
        for (int i = 0; i < (1 << 19); ++i)
            chunk += "0,";
        f.write("{\"stitchPlane\":[");
        for (int i = 0; i < 127; ++i)
            f.write(chunk);
        f.write("0]}");
    }
    // Above the process's own memory: a load of a one-byte file.
    const QString tiny = dir.filePath(QStringLiteral("tiny.json"));
    {
        QFile f(tiny);
        f.open(QIODevice::WriteOnly);
        f.write("{");
    }
    auto load = [&](const QString& in) {
        return peakOf(tool, {QStringLiteral("pattern"), QStringLiteral("load"), in,
                             dir.filePath(QStringLiteral("out.cdf")), QStringLiteral("--yes")},
                      dir.filePath(QStringLiteral("peak.txt")));
    };
    const double base = load(tiny).mb;
    std::printf("peak memory of socktool pattern load above a load of 1 byte (%.1f MB)\n", base);
    for (const QString& in : {json, numbers}) {
        const double inMb = double(QFile(in).size()) / (1 << 20);
        const Peak p = load(in);
        std::printf("  %-15s %6.1f MB in: %7.1f MB more, ratio %.2f (target <= 2), %.0f ms, exit %d\n",
                    qPrintable(QFileInfo(in).fileName()), inMb, p.mb - base, (p.mb - base) / inMb, p.ms, p.exitCode);
    }
    return 0;
}
