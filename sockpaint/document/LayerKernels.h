#pragma once
// Row kernels behind ComposeLayer and RenderLayer: the per-stitch rules of
// each layer applied to whole rows, 16 stitches at a time where the CPU can.
#include <cstdint>

namespace layerkernels {
// plane[x] = new byte for canvas pixel pixels[x], by layer (0..5).
void ComposeRow(int layer, int index1F, const uint8_t* pixels, uint8_t* plane, int n);
// pixels[x] = picture of plane byte plane[x] in the single-layer view of layer (0..5).
void RenderRow(int layer, int index1F, const uint8_t* plane, uint8_t* pixels, int n);
// Index of the first byte that is not a legal stitch value (0..32, 64, 128), -1 if none.
int FirstIllegal(const uint8_t* p, int n);
// Sum of n bytes (the pattern file checksum).
uint32_t SumBytes(const uint8_t* p, int64_t n);
}
