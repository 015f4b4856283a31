/*
 * Builds sample documents in memory for the seed corpora. One is a pattern whose planes and header
 * fields are filled with arithmetic patterns; the other is a chain program with steps, valve
 * actions, selection sets and circulation entries. SeedPattern's constructor must set the size
 * before CreateBlankDocument, because the planes are indexed straight after that call.
 */
#include "FuzzSeeds.h"

#include "common/ProfileFile.h"

SeedPattern::SeedPattern(int w, int h, int machine)
{
    ProfileFile none;
    doc.ResetToNoDocument(machine, none);
    doc.PatternWidth = w;
    doc.PatternHeight = h;
    doc.ApplyFixedColors(none);
    doc.CreateBlankDocument();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For x=3, y=4: (7 % 21) = 7, 12 % 7 is not 0 and 3 % 5 is not 0, so the byte is 7. At
            // x=0, y=0 all three parts apply: 0|128|64 = 192.
            doc.StitchPlane[size_t(y)][size_t(x)] = uint8_t(((x + y) % 21) | ((x * y) % 7 == 0 ? 128 : 0) | (x % 5 == 0 ? 64 : 0));
            // For x=2, y=3: 32 | (1 << 2) = 36.
            doc.ShuttlePlane[size_t(y)][size_t(x)] = uint8_t((y % 3 == 0 ? 32 : 0) | (1 << (x % 5)));
        }
    doc.RoundsCount = 2;
    doc.RoundsTable[0] = {1, 3, 2};
    doc.ControlAreaSizes = {5, 7};
    doc.MainShuttleConfig[0] = {3, 1};
    doc.HeelParams = {1, 2, 3, 4, 5, 6, 7, 8};
    doc.ShuttlePlanePresent = true;
}

// `steps` indexes p.steps directly, so it must not exceed that array's length.
ChainProgram SeedProgram(int steps)
{
    ChainProgram p;
    p.TotalNeedles = 144;
    p.StepCount = steps;
    for (int i = 0; i < steps; ++i) {
        ChainStep& s = p.steps[size_t(i)];
        // Actions cycle through 1..40, the same 40 actions filled below; step 40 gets action 1
        // again.
        s.setAction(uint8_t(1 + i % 40));
        s.setSize(uint16_t(100 + i));
        s.setSpeed(uint16_t(60 + i));
        for (int k = 0; k < 15; ++k)
            p.yarnSlots[size_t(i)][size_t(k)].low = uint8_t(k + i);
        for (int k = 0; k < 12; ++k)
            p.mainSlots[size_t(i)][size_t(k)].high = uint8_t(64 + k);
    }
    for (int a = 0; a < 40; ++a) {
        ValveAction& act = p.actions[size_t(a)];
        for (int k = 0; k < 5; ++k)
            act.operations[size_t(k)] = ValveOperation{uint8_t(1 + (a + k) % 80), uint8_t(k % 2), uint16_t(a * 9 + k)};
        act.count = uint8_t(act.countUsed());
    }
    for (int s = 0; s < 20; ++s)
        p.selectionSets[size_t(s)].bytes[size_t(s)] = 0xA5;
    for (int c = 0; c < 3; ++c)
        p.circulation[size_t(c)] = CirculationEntry{uint16_t(c + 1), uint16_t(c + 2), uint16_t(c + 3)};
    return p;
}
