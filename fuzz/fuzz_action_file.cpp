// Action module files (.Dzf).
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include "sockchain/chain/ActionFile.h"

// Seeds are actions 0 and 7, which the loop over all 40 actions fills, plus an empty default
// action.
std::vector<QByteArray> FuzzSeeds()
{
    const ChainProgram p = SeedProgram(1);
    return {ActionFile::encode(p.actions[0]), ActionFile::encode(p.actions[7]), ActionFile::encode(ValveAction())};
}

// Refused input is ignored; accepted input must come back equal after being encoded and decoded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ValveAction a;
    if (!ActionFile::decode(FuzzBytes(data, size), a))
        return 0;
    ValveAction back;
    if (!ActionFile::decode(ActionFile::encode(a), back) || !(back == a))
        FuzzFail("a module that was read does not read back once written");
    return 0;
}
