#include "SockTool.h"

#include <cstdio>

int socktool::runChain(const QStringList&)
{
    std::fputs("socktool chain: not available yet\n", stderr);
    return 2;
}
int socktool::runAction(const QStringList&) { return runChain({}); }
int socktool::runValves(const QStringList&) { return runChain({}); }
