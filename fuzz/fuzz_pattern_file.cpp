// Pattern files (.cdf / .hly), old pattern files (.hmy) and elastic files
// (.els): every decoder on the same bytes; what one reads, the writer writes
// and the reader takes back.
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include "sockpaint/document/PatternFile.h"

namespace {
// Rows may be wider than PatternWidth but not narrower. Both planes must have exactly
// PatternHeight rows.
void checkPlanes(const PatternData& d)
{
    if (!PatternLimits::sizeFits(d.PatternWidth, d.PatternHeight))
        FuzzFail("size outside 1..5000 accepted");
    for (const Plane* p : {&d.StitchPlane, &d.ShuttlePlane}) {
        if (int(p->size()) != d.PatternHeight)
            FuzzFail("plane height differs from the header");
        for (const PlaneRow& row : *p)
            if (int(row.size()) < d.PatternWidth)
                FuzzFail("plane row shorter than the width");
    }
}
}

std::vector<QByteArray> FuzzSeeds()
{
    std::vector<QByteArray> out;
    // For machines 7 and 6, the same pattern is saved twice: with a shuttle plane as .cdf, and
    // without one as .hly.
    for (int machine : {7, 6}) {
        SeedPattern s(12, 5, machine);
        out.push_back(EncodePatternFile(s.doc, s.palette, QStringLiteral("seed.cdf")));
        s.doc.ShuttlePlanePresent = false;
        out.push_back(EncodePatternFile(s.doc, s.palette, QStringLiteral("seed.hly")));
    }
    SeedPattern e(9, 4, 7);
    // The elastic seed reuses the stitch plane of a 9×4 pattern.
    out.push_back(EncodeElasticFile(e.doc.StitchPlane, 9, 4, QStringLiteral("seed.els")));
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    // Each decoder starts from a copy of base.doc's data. After a successful pattern read,
    // base.doc holds that pattern, so the later decoders start from it.
    SeedPattern base(3, 2, 7);
    {
        PatternData d = base.doc;
        if (DecodePatternFile(bytes, d, nullptr, false)) {
            checkPlanes(d);
            // The document takes it as the editor does, and saves it again.
            base.doc.TakeData(std::move(d));
            base.doc.SetPatternFileJustRead(true);
            base.doc.CreateBlankDocument();
            const QByteArray again = EncodePatternFile(base.doc, base.palette, QStringLiteral("again.cdf"));
            PatternData back = base.doc;
            if (!DecodePatternFile(again, back, nullptr, false))
                FuzzFail("a written pattern does not read back");
        }
    }
    {
        PatternData d = base.doc;
        // Old pattern files are checked only for their planes, not written back.
        if (DecodeOldPatternFile(bytes, d, nullptr, false))
            checkPlanes(d);
    }
    {
        PatternData d = base.doc;
        if (DecodeElasticFile(bytes, d, nullptr, false))
            checkPlanes(d);
    }
    return 0;
}
