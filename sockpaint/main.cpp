#include "sockpaint/shell/mainunt.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sockpaint"));

    TMainfrm w;
    if (!w.StartupOk())
        return 1;
    w.show();
    // A pattern given on the command line (a file manager's "open with").
    const QStringList args = QApplication::arguments();
    if (args.size() > 1 && !args.at(1).isEmpty())
        w.OpenFromCommandLine(args.at(1));
    return app.exec();
}
