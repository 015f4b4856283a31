#pragma once
// The checks that run before a pattern is written.
#include "PatternDocument.h"


struct RowCheckResult {
    int Row = -1;   // first offending row, -1 when clean
    int Kind = 0;   // 1 distance < 20, 2 elastic and 1C, 3 overlap and tuck
};

// Every stitch pixel of the canvas must be 0..32, 64 or 128. Passes at once
// (LegalityPassed unchanged) while EditLayer is the main-shuttle layer.
bool CheckLegalColors(PatternDocument& doc);
RowCheckResult CheckRows(const PatternData& data);
