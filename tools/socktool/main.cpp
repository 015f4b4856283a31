// socktool: the command-line companion of both editors.
// Exit status: 0 success, 1 a check refused, 2 usage error or unreadable file.
#include "SockTool.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

static int usage()
{
    std::fputs("usage: socktool pattern new|import|export|dump|load|check ...\n"
               "       socktool chain dump|load|resample ...\n"
               "       socktool action export|import ...\n"
               "       socktool valves CFG [--english]\n",
               stderr);
    return 2;
}

int main(int argc, char** argv)
{
    // A GUI application on the offscreen platform: picture and font code needs one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty())
        return usage();
    const QString group = args.takeFirst();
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
