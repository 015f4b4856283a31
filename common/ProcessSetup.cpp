/*
 * Sets SIGXFSZ to be ignored where the platform defines that signal.
 */
#include "ProcessSetup.h"

#include <csignal>

namespace ProcessSetup {
void IgnoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
}
