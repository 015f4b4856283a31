// socktool-pattern: the pattern commands of socktool (`socktool pattern ...`
// starts this program with the arguments after "pattern").
#include "SockTool.h"
#include "ToolCommon.h"
#include "common/FileNames.h"
#include "common/ProcessSetup.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOCK_TEARDOWN_AT_EXIT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOCK_TEARDOWN_AT_EXIT 1
#endif

int main(int argc, char** argv)
{
    ProcessSetup::IgnoreFileSizeSignal();
    qInstallMessageHandler(socktool::quietStartupNotices);
    // A GUI application on the offscreen platform: picture and font code needs one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // socktool's name, so that both programs use one per-user data folder.
    QGuiApplication::setApplicationName(QStringLiteral("socktool"));
    // Decoded here, not by Qt, so a file name that is not UTF-8 keeps its bytes.
    QStringList args = FileNames::arguments(argc, argv);
    args.removeFirst();
    const int status = socktool::runPattern(args);
#ifndef SOCK_TEARDOWN_AT_EXIT
    // Every file is written and closed by now. Tearing down the largest
    // pattern (hundreds of MB) and the offscreen platform (whose font
    // database loads the font configuration only to drop it) would add a
    // tenth to a large load; sanitizer builds still do it, so leaks show.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
#endif
    return status;
}
