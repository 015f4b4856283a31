#pragma once
// What every fuzz target provides: the entry point libFuzzer calls, and the
// seed inputs, made by the project's own writers (no files from elsewhere).
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<QByteArray> FuzzSeeds();
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

inline QByteArray FuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Stops the run at once: a reader broke a promise the fuzzer cannot see.
[[noreturn]] void FuzzFail(const char* what);

// Reads every pixel and acts on the result: under a memory checker
// (scripts/memcheck.sh) a pixel the decoder left unset is reported here.
inline volatile unsigned FuzzPixelSink;
inline void FuzzTouchPixels(const QImage& img)
{
    unsigned sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += img.pixel(x, y);
    if (sum & 1)
        FuzzPixelSink = sum;
}
