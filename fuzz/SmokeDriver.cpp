// Builds without libFuzzer (the normal test suite): every seed, then a fixed
// number of simple mutations of them (flipped bits, cut ends, repeated and
// deleted runs, extreme bytes), each handed to the target. The same inputs on
// every run; a file named on the command line is replayed instead.
#include "FuzzSupport.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

void FuzzFail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

namespace {
void run(const QByteArray& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
}

QByteArray mutate(QByteArray d, std::mt19937& rng)
{
    auto pick = [&](qsizetype n) { return n > 0 ? qsizetype(rng() % quint64(n)) : 0; };
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 7) {
        case 0:   // flip a bit
            if (!d.isEmpty())
                d[pick(d.size())] ^= char(1 << (rng() % 8));
            break;
        case 1:   // an extreme byte
            if (!d.isEmpty()) {
                static const char extremes[] = {'\0', '\x01', '\x7F', '\x80', '\xFF'};
                d[pick(d.size())] = extremes[rng() % sizeof extremes];
            }
            break;
        case 2:   // cut the end
            d.truncate(pick(d.size() + 1));
            break;
        case 3:   // repeat a run
            if (!d.isEmpty()) {
                const qsizetype at = pick(d.size());
                d.insert(at, d.mid(at, 1 + pick(64)));
            }
            break;
        case 4:   // delete a run
            if (!d.isEmpty())
                d.remove(pick(d.size()), 1 + pick(16));
            break;
        case 5:   // a large little-endian number where a size might be
            if (d.size() >= 4) {
                const qsizetype at = pick(d.size() - 3);
                d[at] = d[at + 1] = char(0xFF);
            }
            break;
        default:   // a random byte
            if (!d.isEmpty())
                d[pick(d.size())] = char(rng());
            break;
        }
    }
    return d;
}
}

int main(int argc, char** argv)
{
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            QFile f(QString::fromLocal8Bit(argv[i]));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 2;
            }
            run(f.readAll());
        }
        return 0;
    }
    const std::vector<QByteArray> seeds = FuzzSeeds();
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds\n");
        return 1;
    }
    for (const QByteArray& s : seeds)
        run(s);
    run(QByteArray());
    std::mt19937 rng(20261213);
    // Fewer under a slow checker (scripts/memcheck.sh): SOCK_FUZZ_ROUNDS.
    const char* wanted = std::getenv("SOCK_FUZZ_ROUNDS");
    const int rounds = wanted ? std::max(0, std::atoi(wanted)) : 1000;
    for (int i = 0; i < rounds; ++i)
        run(mutate(seeds[size_t(i) % seeds.size()], rng));
    std::printf("%zu seeds and %d mutations passed\n", seeds.size(), rounds);
    return 0;
}
