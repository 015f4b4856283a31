// The undo snapshot's bitmap reader.
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include "sockpaint/canvas/untundoman.h"

std::vector<QByteArray> FuzzSeeds()
{
    SeedPattern s(10, 4, 7);
    SeedPattern t(33, 3, 6);
    return {TUndoManager::EncodeBmp(s.doc.Canvas), TUndoManager::EncodeBmp(t.doc.Canvas)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString why;
    const QImage img = TUndoManager::DecodeBmp(FuzzBytes(data, size), &why);
    if (!img.isNull() && TUndoManager::EncodeBmp(img).isEmpty())
        FuzzFail("a decoded snapshot does not encode");
    return 0;
}
