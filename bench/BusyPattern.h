#pragma once
// The large, busy pattern several benchmarks work on: random colour codes
// with layer bits in the stitch plane, main-shuttle codes in the other, and
// one main shuttle configured so that saving keeps them.
#include "common/ProfileFile.h"
#include "sockpaint/document/PatternDocument.h"

#include <QRandomGenerator>

inline void MakeBusyPattern(PatternDocument& doc, const ProfileFile& config, int w, int h)
{
    doc.SetPatternSize(w, h);
    doc.ApplyFixedColors(config);
    doc.CreateBlankDocument();
    QRandomGenerator rng(1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            doc.StitchPlane[size_t(y)][size_t(x)] = uint8_t(((rng.generate() & 1) ? 18 : 20) | ((x ^ y) & 0xE0));
            doc.ShuttlePlane[size_t(y)][size_t(x)] = uint8_t(1 << (rng.generate() % 5));
        }
    doc.MainShuttleConfig[0] = {1, 0};
    doc.RenderLayer();
    doc.ShowControlColumns();
}
