// Start-up of the pattern editor as the user waits for it: the whole process,
// from exec to the first paint of its main window, timed by the parent, on a
// real X server. Run it under Xvfb:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb ./bench_startup [--runs N]
//
// Three kinds of child process, interleaved so that all see the same load:
//   --bare    an empty QMainWindow
//   --menus   a QMainWindow with the editor's own menu bar (every menu and
//             entry text, read from the editor once) and its font
//   --paint   the sockpaint main window, made as sockpaint's main() makes it
// Each child writes one line when its window is first painted and then quits.
// Target: the editor within 1.5x of the window with the same menus and font.
#include "sockpaint/shell/mainunt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() && !m_done) {
            m_done = true;
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool m_done = false;
};

void placeLikeTheEditor(QMainWindow& w)
{
    if (const QScreen* screen = w.screen()) {
        const QRect avail = screen->availableGeometry();
        w.setGeometry(QRect(avail.topLeft(), QSize(std::min(avail.width(), 1600), std::min(avail.height(), 1000))));
    }
}

void dumpMenu(QTextStream& out, const QList<QAction*>& actions, int depth)
{
    for (QAction* a : actions) {
        out << depth << '\t' << (a->isSeparator() ? QStringLiteral("-") : a->text()) << '\n';
        if (a->menu())
            dumpMenu(out, a->menu()->actions(), depth + 1);
    }
}

// The editor's menu bar and font, written to `path` (one line per entry:
// depth, tab, text; the first line is the font).
int listMenus(int argc, char** argv, const QString& path)
{
    QApplication app(argc, argv);
    TMainfrm w;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    QTextStream out(&f);
    out << w.font().toString() << '\n';
    dumpMenu(out, w.menuBar()->actions(), 0);
    return 0;
}

void buildMenus(QMainWindow& w, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QTextStream in(&f);
    QFont font;
    if (font.fromString(in.readLine()))
        w.setFont(font);
    std::vector<std::pair<int, QString>> items;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            items.emplace_back(line.left(tab).toInt(), line.mid(tab + 1));
    }
    std::vector<QMenu*> stack;   // stack[d]: the menu that entries of depth d + 1 go into
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& [depth, text] = items[i];
        stack.resize(size_t(depth));
        const bool submenu = i + 1 < items.size() && items[i + 1].first > depth;
        if (depth == 0) {
            stack.push_back(w.menuBar()->addMenu(text));
            continue;
        }
        QMenu* parent = stack[size_t(depth) - 1];
        if (!parent)
            stack.push_back(nullptr);
        else if (text == QLatin1String("-")) {
            parent->addSeparator();
            stack.push_back(nullptr);
        } else if (submenu) {
            stack.push_back(parent->addMenu(text));
        } else {
            parent->addAction(text);
            stack.push_back(nullptr);
        }
    }
    w.statusBar()->showMessage(QStringLiteral("花型编辑器"));
}

int runOne(int argc, char** argv, const std::string& mode, const QString& menus)
{
    QApplication app(argc, argv);
    FirstPaint watcher;
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    if (mode == "--paint") {
        QApplication::setApplicationName(QStringLiteral("sockpaint"));
        TMainfrm w;
        placeLikeTheEditor(w);
        w.installEventFilter(&watcher);
        w.show();
        return app.exec();
    }
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("bare"));
    if (mode == "--menus")
        buildMenus(w, menus);
    placeLikeTheEditor(w);
    w.installEventFilter(&watcher);
    w.show();
    return app.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
}

int main(int argc, char** argv)
{
    if (argc > 1) {
        const std::string mode = argv[1];
        if (mode == "--list-menus" && argc > 2)
            return listMenus(argc, argv, QString::fromLocal8Bit(argv[2]));
        if (mode == "--bare" || mode == "--paint" || mode == "--menus")
            return runOne(argc, argv, mode, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    }

    QCoreApplication app(argc, argv);
    int runs = 15;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default"));
    if (platform != QLatin1String("xcb"))
        std::fprintf(stderr, "note: platform %s; the figures that count are taken under Xvfb with QT_QPA_PLATFORM=xcb\n",
                     qPrintable(platform));
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    const QString menus = dir.filePath(QStringLiteral("menus.txt"));
    if (QProcess::execute(self, {QStringLiteral("--list-menus"), menus}) != 0) {
        std::fprintf(stderr, "could not read the editor's menus\n");
        return 1;
    }

    std::vector<double> times[3];
    const QStringList modes[3] = {{QStringLiteral("--bare")}, {QStringLiteral("--menus"), menus}, {QStringLiteral("--paint")}};
    for (int i = 0; i < runs * 3; ++i) {
        const int mode = i % 3;
        QProcess p;
        p.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(self, modes[mode]);
        double ms = -1;
        while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
            if (p.canReadLine() && p.readLine().startsWith("painted")) {
                ms = double(t.nsecsElapsed()) / 1e6;
                break;
            }
            if (!p.waitForReadyRead(30000) && p.state() == QProcess::NotRunning && !p.canReadLine())
                break;
        }
        p.waitForFinished(30000);
        if (ms < 0) {
            std::fprintf(stderr, "a run (%s) never painted\n", qPrintable(modes[mode].first()));
            return 1;
        }
        times[mode].push_back(ms);
    }
    const double b = median(times[0]), m = median(times[1]), s = median(times[2]);
    std::printf("whole process, exec to first paint, median of %d interleaved runs (platform %s)\n", runs,
                qPrintable(platform));
    std::printf("  bare QMainWindow           : %8.2f ms\n", b);
    std::printf("  with the editor's menus    : %8.2f ms\n", m);
    std::printf("  sockpaint main window      : %8.2f ms\n", s);
    std::printf("  ratio to the same menus    : %8.2f (target <= 1.5: %s)\n", m > 0 ? s / m : 0.0,
                m > 0 && s / m <= 1.5 ? "met" : "MISSED");
    std::printf("  ratio to bare              : %8.2f\n", b > 0 ? s / b : 0.0);
    return 0;
}
