// The pattern in JSON (socktool pattern load).
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include "tools/socktool/PatternJson.h"
#include "tools/socktool/JsonText.h"

#include <QJsonDocument>

// Two seeds: a 6×3 machine-7 pattern as `dump` gives it, and a 4×2 machine-6 pattern re-indented,
// so the parser sees both layouts.
std::vector<QByteArray> FuzzSeeds()
{
    SeedPattern a(6, 3, 7);
    SeedPattern b(4, 2, 6);
    return {patternjson::dump(a.doc),
            QJsonDocument::fromJson(patternjson::dump(b.doc)).toJson(QJsonDocument::Indented)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument json = jsontext::parse(FuzzBytes(data, size), nullptr);
    if (!json.isObject())
        return 0;
    // A fresh 2×2 pattern supplies the starting data that fromJson fills.
    SeedPattern base(2, 2, 7);
    PatternData d = base.doc;
    QString error;
    // A refusal must carry a message.
    if (!patternjson::fromJson(json.object(), d, &error)) {
        if (error.isEmpty())
            FuzzFail("refused without a reason");
        return 0;
    }
    // Only the row counts are checked here; there is no width check and no round trip.
    if (int(d.StitchPlane.size()) != d.PatternHeight || int(d.ShuttlePlane.size()) != d.PatternHeight)
        FuzzFail("planes differ from the size");
    return 0;
}
