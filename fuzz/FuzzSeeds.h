#pragma once
// Sample documents built in memory for the seed corpora.
#include "sockchain/chain/ChainProgram.h"
#include "sockpaint/document/PaletteMan.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/untColorMan.h"

#include <memory>

// A small pattern with something in every layer and header field.
struct SeedPattern {
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc{palette, colors};
    SeedPattern(int w, int h, int machine);
};

// A chain program with steps, valve operations and tables filled.
ChainProgram SeedProgram(int steps);
