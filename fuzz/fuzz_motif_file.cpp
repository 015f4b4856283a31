// Motif files (.wv) of the pattern library.
#include "FuzzSupport.h"

#include "sockpaint/canvas/MotifFile.h"

// A 13×6 motif with every cell where (x+y) is a multiple of 3 set, plus blank 1×1 and 64×2 motifs.
std::vector<QByteArray> FuzzSeeds()
{
    TMotif m = TMotif::Blank(13, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 13; ++x)
            m.SetBit(x, y, (x + y) % 3 == 0);
    return {m.ToBytes(), TMotif::Blank(1, 1).ToBytes(), TMotif::Blank(64, 2).ToBytes()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<TMotif> m = TMotif::FromBytes(FuzzBytes(data, size));
    if (!m)
        return 0;
    // Whatever the reader accepts must have at least one bit set.
    if (m->IsEmpty())
        FuzzFail("an empty motif accepted");
    // Reading every bit inside Width×Height lets a memory checker report bits that were left
    // unset.
    for (int y = 0; y < m->Height; ++y)
        for (int x = 0; x < m->Width; ++x)
            (void)m->Bit(x, y);
    // Writing and reading again must keep the width, the height and the bits.
    const std::optional<TMotif> back = TMotif::FromBytes(m->ToBytes());
    if (!back || back->Width != m->Width || back->Height != m->Height || back->Bits != m->Bits)
        FuzzFail("a motif that was read does not read back once written");
    return 0;
}
