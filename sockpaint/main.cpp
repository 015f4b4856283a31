#include "sockpaint/shell/mainunt.h"

#include "common/AppPaths.h"
#include "common/FileNames.h"
#include "common/InterfaceLanguage.h"
#include "common/ProcessSetup.h"

#include <QApplication>
#include <QIcon>
#include <QFileInfo>
#include <QScreen>

#include <algorithm>
#include <QStringList>

int main(int argc, char** argv)
{
    ProcessSetup::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sockpaint"));
    // The desktop finds the menu entry, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("sockpaint"));
    // Our icon on the window too, where no desktop entry is matched (a portable copy).
    QApplication::setWindowIcon(QIcon(AppPaths::shippedFile(QStringLiteral("icons/apps/sockpaint.png"))));

    // A first start (no language in config.ini) speaks the system's language.
    InterfaceLanguage::followSystem();
    TMainfrm w;
    if (!w.StartupOk())
        return 1;
    // Use the screen, up to the size the layout was made for.
    if (const QScreen* screen = w.screen()) {
        const QRect avail = screen->availableGeometry();
        w.setGeometry(QRect(avail.topLeft(), QSize(std::min(avail.width(), 1600), std::min(avail.height(), 1000))));
    }
    w.show();
    // A pattern given on the command line (a file manager's "open with").
    // Decoded here, not by Qt, so a name that is not UTF-8 keeps its bytes.
    const QStringList args = FileNames::arguments(argc, argv);
    if (args.size() > 1 && !args.at(1).isEmpty())
        w.OpenFromCommandLine(args.at(1));
    return app.exec();
}
