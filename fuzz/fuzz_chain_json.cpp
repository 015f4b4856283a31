// The chain program in JSON (socktool chain load).
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include "tools/socktool/ChainJson.h"
#include "tools/socktool/JsonText.h"

#include <QJsonDocument>

// Two compact seeds: a two-step program, and a default program with no steps filled.
std::vector<QByteArray> FuzzSeeds()
{
    return {QJsonDocument(chainjson::toJson(SeedProgram(2))).toJson(QJsonDocument::Compact),
            QJsonDocument(chainjson::toJson(ChainProgram())).toJson(QJsonDocument::Compact)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Text that does not parse to a JSON object is dropped before the converter sees it.
    const QJsonDocument json = jsontext::parse(FuzzBytes(data, size), nullptr);
    if (!json.isObject())
        return 0;
    ChainProgram p;
    QString error;
    // A refusal counts as correct only when it comes with a message in `error`.
    if (!chainjson::fromJson(json.object(), p, &error)) {
        if (error.isEmpty())
            FuzzFail("refused without a reason");
        return 0;
    }
    ChainProgram back;
    // The read program is dumped and read again, and the result must compare equal. The same
    // `error` string is reused.
    if (!chainjson::fromJson(chainjson::toJson(p), back, &error) || !(back == p))
        FuzzFail("a program that was read does not read back once dumped");
    return 0;
}
