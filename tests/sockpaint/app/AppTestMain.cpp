// The file-command tests need no widgets: a QGuiApplication (text drawing) is enough.
#include "AppTestSupport.h"

#include <QGuiApplication>

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_pattern_app";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}
