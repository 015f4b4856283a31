#include "SaveChecks.h"

#include "LayerKernels.h"

#include <algorithm>

bool CheckLegalColors(PatternDocument& doc)
{
    if (doc.EditLayer == LayerMainShuttle)
        return true;
    const int w = std::min(doc.PatternWidth, doc.Canvas.width());
    const int h = std::min(doc.PatternHeight, doc.Canvas.height());
    for (int y = 0; y < h; ++y) {
        if (layerkernels::FirstIllegal(doc.CanvasLine(y), w) >= 0) {
            doc.LegalityPassed = false;
            return false;
        }
    }
    doc.LegalityPassed = true;
    return true;
}

RowCheckResult CheckRows(const PatternData& data)
{
    const int w = data.PatternWidth;
    const int index1F = data.Index1F, tuck = data.IndexTuck;
    for (int y = 0; y < int(data.StitchPlane.size()); ++y) {
        const PlaneRow& rowv = data.StitchPlane[size_t(y)];
        const int n = std::min<int>(w, int(rowv.size()));
        const uint8_t* row = rowv.data();
        // Kind 1, right to left: the leftmost shade with another shade of the
        // same feeder among the next 20 needles.
        int first1 = INT32_MAX;
        int nearest[18];
        std::fill(std::begin(nearest), std::end(nearest), INT32_MAX / 2);
        int last1C = -1;   // rightmost needle with a 1C colour code (kind 2 looks right)
        for (int x = n - 1; x >= 0; --x) {
            const uint8_t b = row[x];
            if ((b & 31) <= 2 && last1C < 0)
                last1C = x;
            if (b >= 18)
                continue;
            if (b < index1F) {
                const int g = 3 * (b / 3);
                const int limit = x + 20;
                if ((g != b && nearest[g] <= limit) || (g + 1 != b && nearest[g + 1] <= limit)
                    || (g + 2 != b && nearest[g + 2] <= limit))
                    first1 = x;
            }
            nearest[b] = x;
        }
        // Kinds 2 and 3, left to right, as far as the first kind-1 needle
        // (at the same needle they are tested first).
        const int end = std::min(n - 1, first1);
        for (int x = 0; x <= end; ++x) {
            const uint8_t b = row[x];
            if ((b & 128) && last1C > x)
                return {y, 2};
            if ((b & 64) && (b & 31) == tuck)
                return {y, 3};
        }
        if (first1 != INT32_MAX)
            return {y, 1};
    }
    return {};
}
