// socktool: the command-line companion of both editors.
// Exit status: 0 success, 1 a check refused, 2 usage error or unreadable file.
#include "SockTool.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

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

// Qt's start-up notices (a missing XDG_RUNTIME_DIR on a server, say) are not
// the tool's output: keep standard error for the commands' own messages.
static void quietStartupNotices(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtDebugMsg || type == QtInfoMsg || msg.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(msg));
}

// Only the pattern commands draw pictures and text; every other group runs
// on a plain core application, which starts several times faster.
static bool needsGui(int argc, char** argv)
{
    return argc > 1 && std::strcmp(argv[1], "pattern") == 0;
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
    if (group == QLatin1String("pattern"))
        return socktool::runPattern(args);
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
    qInstallMessageHandler(quietStartupNotices);
    if (!needsGui(argc, argv)) {
        QCoreApplication app(argc, argv);
        return run(app.arguments());
    }
    // A GUI application on the offscreen platform: picture and font code needs one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return run(app.arguments());
}
