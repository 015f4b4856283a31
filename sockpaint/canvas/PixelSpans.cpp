/*
 * Span helpers over rows of 8-bit pixels: a fill that skips protected indices, and three scans for
 * the next pixel that equals or differs from a value. With SSE2 each one handles 16 bytes per
 * step, and a scalar loop finishes what is left, so the result does not depend on which path ran.
 */
#include "PixelSpans.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PixelSpans {

void FillUnprotected(uint8_t* p, int len, uint8_t pen, const std::array<bool, 256>& prot)
{
    if (len <= 0)
        return;
    uint8_t vals[256];
    int n = 0;
#if defined(__SSE2__)
    // The table is scanned once per span: 16 entries at a time, since most are off.
    static_assert(sizeof(bool) == 1);
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 256; i += 16) {
        // Each group of 16 table entries is compared with zero. The inverted movemask has one bit
        // per protected index, and peeling the lowest bit first leaves vals in ascending order.
        unsigned bits = unsigned(~_mm_movemask_epi8(_mm_cmpeq_epi8(
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(prot.data() + i)), zero)))
            & 0xFFFFu;
        while (bits) {
            vals[n++] = uint8_t(i + __builtin_ctz(bits));
            bits &= bits - 1;
        }
    }
#else
    for (int i = 0; i < 256; ++i)
        if (prot[size_t(i)])
            vals[n++] = uint8_t(i);
#endif
    if (n == 0) {
        std::memset(p, pen, size_t(len));
        return;
    }
    int x = 0;
#if defined(__SSE2__)
    // Each pixel is compared with every protected index, so this path runs only for up to 8 of
    // them and at least one full block. With n = 2 and len = 20, one block of 16 is done here and
    // the loop below does the last 4.
    if (n <= 8 && len >= 16) {
        __m128i pv[8];
        for (int k = 0; k < n; ++k)
            pv[k] = _mm_set1_epi8(char(vals[k]));
        const __m128i penv = _mm_set1_epi8(char(pen));
        for (; x + 16 <= len; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
            __m128i keep = _mm_cmpeq_epi8(v, pv[0]);
            for (int k = 1; k < n; ++k)
                keep = _mm_or_si128(keep, _mm_cmpeq_epi8(v, pv[k]));
            const __m128i out = _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, penv));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x), out);
        }
    }
#endif
    for (; x < len; ++x)
        if (!prot[p[x]])
            p[x] = pen;
}

int FindNotEqual(const uint8_t* p, int from, int len, uint8_t v)
{
    int x = from;
#if defined(__SSE2__)
    const __m128i vv = _mm_set1_epi8(char(v));
    for (; x + 16 <= len; x += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(d, vv));
        if (mask != 0xFFFF)
            return x + __builtin_ctz(unsigned(~mask) & 0xFFFFu);
    }
#endif
    for (; x < len; ++x)
        if (p[x] != v)
            return x;
    return len;
}

int FindEqual(const uint8_t* p, int from, int len, uint8_t v)
{
    if (from >= len)
        return len;
    const void* hit = std::memchr(p + from, v, size_t(len - from));
    return hit ? int(static_cast<const uint8_t*>(hit) - p) : len;
}

int FindNotEqualLeft(const uint8_t* p, int from, uint8_t v)
{
    int x = from;
#if defined(__SSE2__)
    const __m128i vv = _mm_set1_epi8(char(v));
    while (x >= 15) {
        // Loads the 16 bytes that end at x. The highest unequal bit (31 - clz) gives the rightmost
        // differing pixel.
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x - 15));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(d, vv));
        if (mask != 0xFFFF)
            return x - 15 + (31 - __builtin_clz(unsigned(~mask) & 0xFFFFu));
        x -= 16;
    }
#endif
    for (; x >= 0; --x)
        if (p[x] != v)
            return x;
    return -1;
}
}
