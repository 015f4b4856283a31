#include "SockTool.h"

#include <cstdio>

int socktool::runPattern(const QStringList&)
{
    std::fputs("socktool pattern: not available yet\n", stderr);
    return 2;
}
