#pragma once
// What every fuzz target provides: the entry point libFuzzer calls, and the
// seed inputs, made by the project's own writers (no files from elsewhere).
#include <QByteArray>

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
