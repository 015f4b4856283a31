// sockchain: the chain-program editor. An optional argument names a chain
// file to open at start-up.
#include "sockchain/editor/mainUt.h"

#include "common/AppPaths.h"
#include "common/FileNames.h"
#include "common/InterfaceLanguage.h"
#include "common/ProcessSetup.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>

int main(int argc, char** argv)
{
    ProcessSetup::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sockchain"));
    // The desktop finds the menu entry, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("sockchain"));
    QApplication::setOrganizationName(QStringLiteral("socksuite"));
    // Our icon on the window too, where no desktop entry is matched (a portable copy).
    QApplication::setWindowIcon(QIcon(AppPaths::shippedFile(QStringLiteral("icons/apps/sockchain.png"))));
    // A first start (no language in ZAraduvidi.ini) speaks the system's language.
    InterfaceLanguage::followSystem();
    TfrmMain w;
    w.show();
    // Decoded here, not by Qt, so a name that is not UTF-8 keeps its bytes.
    const QStringList args = FileNames::arguments(argc, argv);
    if (args.size() > 1 && !args.at(1).isEmpty())
        w.openFileAtStart(args.at(1));
    return app.exec();
}
