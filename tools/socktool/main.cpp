// socktool: the command-line companion of both editors.
// Exit status: 0 success, 1 a check refused, 2 usage error or unreadable file.
#include "SockTool.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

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

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietStartupNotices);
    // A GUI application on the offscreen platform: picture and font code needs one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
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
