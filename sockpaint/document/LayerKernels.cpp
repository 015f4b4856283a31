/*
 * Applies each layer's per-stitch rules to whole rows of a plane in which one byte holds all
 * layers of a stitch: the low five bits are layer 0's colour code, bits 128, 64 and 32 mark layers
 * 1, 2 and 3 (layer 4 shares bit 32), and layer 5 keeps bit 32 and rewrites the rest with a
 * shuttle code. ComposeRow folds canvas values into the plane and RenderRow turns plane bytes back
 * into one layer's canvas values. Each kernel runs an SSSE3 pass (layer 5 only, when the CPU
 * reports it), then SSE2 over the remaining full 16-byte blocks, then the scalar forms for the
 * tail, each continuing at the index the previous one reached.
 */
#include "LayerKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
// Only marks that the SSSE3 code is compiled in; whether it runs is decided by kSsse3 when the
// program starts.
#define SOCK_HAVE_SSSE3_PATH 1
#endif

#include <array>

namespace {
// Scalar forms, also the reference for the vector forms.
inline uint8_t composeOne(int layer, int index1F, uint8_t p, uint8_t a)
{
    // Layer 0 writes canvas codes 0..31 into the low five bits and keeps the top three; a marker
    // 32, 64 or 128 puts index1F there instead; any other canvas value leaves the byte as it was.
    switch (layer) {
    case 0:
        if (p < 32)
            return uint8_t((a & 224) + p);
        if (p == 128 || p == 64 || p == 32)
            return uint8_t((a & 224) + index1F);
        return a;
    // Layers 1 to 4 set their bit when the canvas shows their marker (23 for layer 4) and clear it
    // for every other value, so layers 3 and 4 overwrite the same bit.
    case 1: return p == 128 ? uint8_t(a | 128) : uint8_t(a & 127);
    case 2: return p == 64 ? uint8_t(a | 64) : uint8_t(a & 191);
    case 3: return p == 32 ? uint8_t(a | 32) : uint8_t(a & 223);
    case 4: return p == 23 ? uint8_t(a | 32) : uint8_t(a & 223);
    case 5: {
        static const uint8_t codes[7] = {1, 2, 4, 8, 16, 64, 128};
        // Canvas values 33..39 pick the codes in order, e.g. 35 gives 4; any other value adds 33.
        // Only bit 32 of the old byte survives.
        const uint8_t add = (p >= 33 && p <= 39) ? codes[p - 33] : 33;
        return uint8_t((a & 32) + add);
    }
    default: return a;
    }
}

inline uint8_t renderOne(int layer, int index1F, uint8_t a)
{
    // The views of layers 1 to 4 show the marker where the bit is set and index1F everywhere else.
    switch (layer) {
    case 0: return uint8_t(a & 31);
    case 1: return (a & 128) ? 128 : uint8_t(index1F);
    case 2: return (a & 64) ? 64 : uint8_t(index1F);
    case 3: return (a & 32) ? 32 : uint8_t(index1F);
    case 4: return (a & 32) ? 23 : uint8_t(index1F);
    case 5:
        // Bit 32 is masked off so a layer 3 or 4 mark does not change the shuttle shown; code 1
        // and every unlisted byte show 33, which composes back to code 1.
        switch (a & 223) {
        case 2: return 34;
        case 4: return 35;
        case 8: return 36;
        case 16: return 37;
        case 64: return 38;
        case 128: return 39;
        default: return 33;
        }
    default: return a;
    }
}

#if defined(__SSE2__)
// Takes `a` where the mask byte is 0xFF and `b` where it is 0x00; masks here come from byte
// compares, so they hold only those two values.
inline __m128i sel(__m128i mask, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
inline __m128i set(int v) { return _mm_set1_epi8(char(v)); }
inline __m128i eq(__m128i a, int v) { return _mm_cmpeq_epi8(a, set(v)); }
#endif

#if defined(SOCK_HAVE_SSSE3_PATH)
// The main-shuttle layer maps codes through small tables: one byte shuffle
// instead of seven compare-and-select steps, where the CPU has it.
const bool kSsse3 = [] {
    // __builtin_cpu_init has to run before __builtin_cpu_supports when the check happens in a
    // static initializer, which may run before the runtime has filled in its CPU data.
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}();

__attribute__((target("ssse3"))) int composeMainShuttleSsse3(const uint8_t* pixels, uint8_t* plane, int n)
{
    const __m128i table = _mm_setr_epi8(1, 2, 4, 8, 16, 64, char(128), 33, 33, 33, 33, 33, 33, 33, 33, 33);
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + x));
        // The byte subtraction wraps: 33..39 give 0..6, values below 33 wrap to 224..255 and
        // values above 39 give 7 or more, so the minimum with 7 sends all of those to entry 7
        // (33). E.g. p = 10 gives 233, then 7. The clamp also keeps each index's high bit clear,
        // which the shuffle would otherwise turn into zero.
        const __m128i k = _mm_min_epu8(_mm_sub_epi8(p, _mm_set1_epi8(33)), _mm_set1_epi8(7));
        const __m128i r = _mm_add_epi8(_mm_and_si128(a, _mm_set1_epi8(32)), _mm_shuffle_epi8(table, k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(plane + x), r);
    }
    // Returns how many bytes it handled, a multiple of 16; the caller carries on from there.
    return x;
}

__attribute__((target("ssse3"))) int renderMainShuttleSsse3(const uint8_t* plane, uint8_t* pixels, int n)
{
    // Low nibble 2, 4, 8 -> 34..36; high nibble 1, 4, 8 (16, 64, 128) -> 37..39; all else 33.
    const __m128i lowMap = _mm_setr_epi8(33, 33, 34, 33, 35, 33, 33, 33, 36, 33, 33, 33, 33, 33, 33, 33);
    const __m128i highMap = _mm_setr_epi8(33, 37, 33, 33, 38, 33, 33, 33, 39, 33, 33, 33, 33, 33, 33, 33);
    const __m128i nibble = _mm_set1_epi8(15);
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m128i t = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + x)), _mm_set1_epi8(char(223)));
        const __m128i lo = _mm_and_si128(t, nibble);
        // The 16-bit shift pulls bits of the neighbouring byte into the top nibble; the mask drops
        // them again.
        const __m128i hi = _mm_and_si128(_mm_srli_epi16(t, 4), nibble);
        const __m128i fromLow = _mm_shuffle_epi8(lowMap, lo);
        // A byte with only low-nibble bits uses lowMap, one with only high-nibble bits uses
        // highMap, one with both gives 33. E.g. 64 has low 0, high 4, giving 38; 72 has both,
        // giving 33, as the scalar form does.
        const __m128i fromHigh = sel(_mm_cmpeq_epi8(lo, zero), _mm_shuffle_epi8(highMap, hi), _mm_set1_epi8(33));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), sel(_mm_cmpeq_epi8(hi, zero), fromLow, fromHigh));
    }
    return x;
}
#endif
}

void layerkernels::ComposeRow(int layer, int index1F, const uint8_t* pixels, uint8_t* plane, int n)
{
    int x = 0;
#if defined(SOCK_HAVE_SSSE3_PATH)
    // This pass consumes every full block, so the SSE2 loop below does nothing afterwards and only
    // the tail remains.
    if (layer == 5 && kSsse3)
        x = composeMainShuttleSsse3(pixels, plane, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Each block reads the old plane bytes before overwriting them, so both pointers must reach n
    // bytes and the plane's earlier contents shape the result.
    for (; x + 16 <= n; x += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + x));
        __m128i r;
        switch (layer) {
        case 0: {
            const __m128i layerBits = _mm_and_si128(a, set(224));
            const __m128i isCode = _mm_cmpeq_epi8(_mm_and_si128(p, set(224)), zero);
            const __m128i isMarker = _mm_or_si128(_mm_or_si128(eq(p, 32), eq(p, 64)), eq(p, 128));
            // OR with the kept layer bits equals the scalar addition, since a code below 32 shares
            // no bit with them.
            r = sel(isCode, _mm_or_si128(layerBits, p), sel(isMarker, _mm_or_si128(layerBits, set(index1F)), a));
            break;
        }
        case 1: r = _mm_or_si128(_mm_and_si128(a, set(127)), _mm_and_si128(eq(p, 128), set(128))); break;
        case 2: r = _mm_or_si128(_mm_and_si128(a, set(191)), _mm_and_si128(eq(p, 64), set(64))); break;
        case 3: r = _mm_or_si128(_mm_and_si128(a, set(223)), _mm_and_si128(eq(p, 32), set(32))); break;
        case 4: r = _mm_or_si128(_mm_and_si128(a, set(223)), _mm_and_si128(eq(p, 23), set(32))); break;
        case 5: {
            static const int codes[7] = {1, 2, 4, 8, 16, 64, 128};
            __m128i add = set(33);
            for (int k = 0; k < 7; ++k)
                add = sel(eq(p, 33 + k), set(codes[k]), add);
            r = _mm_add_epi8(_mm_and_si128(a, set(32)), add);
            break;
        }
        default: r = a; break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(plane + x), r);
    }
#endif
    // Handles the last n % 16 bytes, or the whole row where SSE2 is not compiled in.
    for (; x < n; ++x)
        plane[x] = composeOne(layer, index1F, pixels[x], plane[x]);
}

void layerkernels::RenderRow(int layer, int index1F, const uint8_t* plane, uint8_t* pixels, int n)
{
    int x = 0;
#if defined(SOCK_HAVE_SSSE3_PATH)
    if (layer == 5 && kSsse3)
        x = renderMainShuttleSsse3(plane, pixels, n);
#endif
#if defined(__SSE2__)
    const __m128i background = set(index1F);
    for (; x + 16 <= n; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + x));
        __m128i r;
        switch (layer) {
        case 0: r = _mm_and_si128(a, set(31)); break;
        case 1: r = sel(eq(_mm_and_si128(a, set(128)), 128), set(128), background); break;
        case 2: r = sel(eq(_mm_and_si128(a, set(64)), 64), set(64), background); break;
        case 3: r = sel(eq(_mm_and_si128(a, set(32)), 32), set(32), background); break;
        case 4: r = sel(eq(_mm_and_si128(a, set(32)), 32), set(23), background); break;
        case 5: {
            const __m128i t = _mm_and_si128(a, set(223));
            r = set(33);
            static const int codes[6][2] = {{2, 34}, {4, 35}, {8, 36}, {16, 37}, {64, 38}, {128, 39}};
            for (const auto& c : codes)
                r = sel(eq(t, c[0]), set(c[1]), r);
            break;
        }
        default: r = a; break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), r);
    }
#endif
    for (; x < n; ++x)
        pixels[x] = renderOne(layer, index1F, plane[x]);
}

uint32_t layerkernels::SumBytes(const uint8_t* p, int64_t n)
{
    uint64_t total = 0;
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = zero;
    // Summing absolute differences against zero adds each half's eight bytes into a 64-bit lane,
    // at most 2040 per block, so the accumulator cannot overflow for any int64 length of real
    // memory.
    for (; i + 16 <= n; i += 16)
        acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero));
    alignas(16) uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
    total = lanes[0] + lanes[1];
#endif
    for (; i < n; ++i)
        total += p[i];
    // The checksum is the byte total modulo 2^32.
    return uint32_t(total);
}

int layerkernels::FirstIllegal(const uint8_t* p, int n)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        // Unsigned minimum: min(v, 32) equals v exactly when v is at most 32.
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, set(32)), v);   // v <= 32
        const __m128i legal = _mm_or_si128(low, _mm_or_si128(eq(v, 64), eq(v, 128)));
        // x still points at the start of the failing block, so the scalar loop rescans those 16
        // bytes and returns the exact index.
        if (_mm_movemask_epi8(legal) != 0xFFFF)
            break;   // the scalar loop finds the exact needle
    }
#endif
    for (; x < n; ++x)
        if (!(p[x] <= 32 || p[x] == 64 || p[x] == 128))
            return x;
    // Also the result when n is zero or negative.
    return -1;
}
