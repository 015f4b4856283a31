#pragma once
// One entry per command group; each returns the process exit status.
#include <QStringList>

namespace socktool {
int runPattern(const QStringList& args);  // PatternCommands.cpp
int runChain(const QStringList& args);    // ChainCommands.cpp
int runAction(const QStringList& args);   // ChainCommands.cpp
int runValves(const QStringList& args);   // ChainCommands.cpp
int runHelp(const QStringList& args);     // Help.cpp
int printVersion();                       // Help.cpp
}
