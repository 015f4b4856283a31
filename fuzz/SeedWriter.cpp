// libFuzzer builds: with SOCK_FUZZ_SEEDS_TO=DIR in the environment the target
// writes its seed inputs into DIR and ends, instead of fuzzing.
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

void FuzzFail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* dir = std::getenv("SOCK_FUZZ_SEEDS_TO");
    if (!dir)
        return 0;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    int n = 0;
    for (const QByteArray& seed : FuzzSeeds()) {
        QFile f(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("seed-%1").arg(++n, 3, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(seed) != seed.size())
            std::exit(1);
    }
    std::printf("%d seeds written to %s\n", n, dir);
    std::exit(0);
}
