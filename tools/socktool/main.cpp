// socktool: the command-line companion of both editors.
// Exit status: 0 success, 1 a check refused, 2 usage error or unreadable file.
//
// This program runs on Qt Core alone, so that the chain, action and valve
// commands start as fast as any small tool. The pattern commands draw
// pictures and need Qt's GUI libraries: they live in socktool-pattern beside
// this program, which `socktool pattern ...` hands over to.
#include "SockTool.h"
#include "ToolCommon.h"
#include "common/FileNames.h"
#include "common/ProcessSetup.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

static int usage()
{
    std::fputs("usage: socktool pattern new|import|export|dump|load|check|render ...\n"
               "       socktool chain dump|load|resample ...\n"
               "       socktool action export|import ...\n"
               "       socktool valves CFG [--english]\n"
               "       socktool help [GROUP [COMMAND]] | --version\n",
               stderr);
    return 2;
}

// The folder this program was started from, with a trailing slash.
static std::string ownFolder(const char* argv0)
{
    std::string path;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0)
        path.assign(buf, size_t(n));
    else if (argv0 && std::strchr(argv0, '/'))
        path = argv0;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Replaces this process with socktool-pattern and the arguments after "pattern".
static int runPatternProgram(int argc, char** argv)
{
    // Beside this program in a build or portable folder; in <prefix>/libexec/socksuite
    // when installed, since it is no command of its own.
    const std::string own = ownFolder(argv[0]);
    std::string helper = own + "socktool-pattern";
    const std::string installed = own + "../libexec/socksuite/socktool-pattern";
    if (::access(helper.c_str(), X_OK) != 0 && ::access(installed.c_str(), X_OK) == 0)
        helper = installed;
    std::vector<char*> args;
    args.push_back(const_cast<char*>(helper.c_str()));
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execv(helper.c_str(), args.data());
    std::fprintf(stderr, "socktool: cannot start the pattern commands (%s): %s\n", helper.c_str(), std::strerror(errno));
    return socktool::ExitError;
}

static int run(const QStringList& arguments)
{
    QStringList args = arguments;
    args.removeFirst();
    if (args.isEmpty())
        return usage();
    const QString group = args.takeFirst();
    if (group == QLatin1String("--version"))
        return socktool::printVersion();
    if (group == QLatin1String("help") || group == QLatin1String("--help") || group == QLatin1String("-h"))
        return socktool::runHelp(args);
    if (group == QLatin1String("chain"))
        return socktool::runChain(args);
    if (group == QLatin1String("action"))
        return socktool::runAction(args);
    if (group == QLatin1String("valves"))
        return socktool::runValves(args);
    return usage();
}

int main(int argc, char** argv)
{
    ProcessSetup::IgnoreFileSizeSignal();
    if (argc > 1 && std::strcmp(argv[1], "pattern") == 0)
        return runPatternProgram(argc, argv);
    qInstallMessageHandler(socktool::quietStartupNotices);
    QCoreApplication app(argc, argv);
    // Decoded here, not by Qt, so a file name that is not UTF-8 keeps its bytes.
    return run(FileNames::arguments(argc, argv));
}
