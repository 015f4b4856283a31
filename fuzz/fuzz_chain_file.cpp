// Chain files: CA7, 7F-CAT, 6F-CAT and older CAT (enciphered ones included),
// whole and cut short; whatever is read must be written and read back.
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include "sockchain/chain/ChainFile.h"

std::vector<QByteArray> FuzzSeeds()
{
    const ChainProgram p = SeedProgram(3);
    const ChainFileSettings settings;
    std::vector<QByteArray> out = {
        ChainFile::encode(p, ChainWriteKind::Ca7Save, settings),
        ChainFile::encode(p, ChainWriteKind::Ca7SaveAs, settings),
        ChainFile::encode(p, ChainWriteKind::Cat7F, settings),
        ChainFile::encode(SeedProgram(0), ChainWriteKind::Ca7SaveAs, settings),
    };
    // An enciphered older file: bytes 48 and 49 set, the rest in DES blocks.
    QByteArray old = ChainFile::encode(p, ChainWriteKind::Cat7F, settings);
    old[48] = 1;
    old[49] = 1;
    out.push_back(ChainFile::encipher(old, settings.key));
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const ChainFileSettings settings;
    for (ChainFormat format : {ChainFormat::Ca7, ChainFormat::Cat7F, ChainFormat::Cat6F, ChainFormat::CatOld}) {
        for (bool partial : {false, true}) {
            ChainProgram p;
            int read = 0;
            if (!ChainFile::decode(bytes, format, format != ChainFormat::Ca7, p, nullptr, settings, false,
                                   partial ? &read : nullptr))
                continue;
            if (p.StepCount < 0 || p.StepCount > chain::MaxSteps || (partial && (read < 0 || read > p.StepCount)))
                FuzzFail("step count outside the program");
            ChainProgram back;
            if (!ChainFile::decode(ChainFile::encode(p, ChainWriteKind::Ca7SaveAs, settings), ChainFormat::Ca7, false,
                                   back, nullptr, settings))
                FuzzFail("a program that was read does not read back once written");
        }
    }
    return 0;
}
