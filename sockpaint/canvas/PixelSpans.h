#pragma once
// Inner loops over runs of 8-bit pixels, shared by the primitives, the flood
// fill and the covers. They work 16 pixels at a time where the CPU allows it;
// the results are the same as the plain per-pixel loops.
#include <array>
#include <cstdint>

namespace PixelSpans {
// p[0..len) := pen, except pixels whose index is protected.
void FillUnprotected(uint8_t* p, int len, uint8_t pen, const std::array<bool, 256>& prot);
// Index of the first pixel in p[from..len) that differs from v (len when none).
int FindNotEqual(const uint8_t* p, int from, int len, uint8_t v);
// Index of the first pixel in p[from..len) equal to v (len when none).
int FindEqual(const uint8_t* p, int from, int len, uint8_t v);
// Index of the last pixel at or left of `from` that differs from v going left
// (-1 when p[0..from] are all v).
int FindNotEqualLeft(const uint8_t* p, int from, uint8_t v);
}
