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
//
// With --open FILE (a large pattern, e.g. 5000 x 5000) it also times the editor
// started with that file, as a file manager starts it, up to the first paint
// of the pattern in the canvas, against the empty editor; with --old-ms N it
// prints the ratio to an earlier figure, and with --bmp PICTURE and mtPaint
// installed, the ratio to mtPaint opening the same picture (mtPaint is timed
// until the screen last changed, grabbed every few ms).
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/shell/mainunt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QImage>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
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

// The first paint of the canvas: reported once the whole window pass it
// belongs to is done and flushed.
class FirstCanvasPaint : public QObject {
public:
    explicit FirstCanvasPaint(QWidget* canvas) : m_canvas(canvas) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o == m_canvas && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget* m_canvas;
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
    if (mode == "--open") {
        // As sockpaint's main() does with a file on its command line.
        QApplication::setApplicationName(QStringLiteral("sockpaint"));
        TMainfrm w;
        placeLikeTheEditor(w);
        auto* canvas = w.findChild<TZoomImage*>();
        if (!canvas)
            return 1;
        FirstCanvasPaint watcher(canvas);
        canvas->installEventFilter(&watcher);
        w.show();
        if (!w.OpenFromCommandLine(menus))
            return 1;
        return app.exec();
    }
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

// One child from exec until it says it painted; -1 when it never does.
double timeChild(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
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
    return ms;
}

// mtPaint with `picture` (or none) until the screen shows its final picture:
// the root window is grabbed every few ms and the time of the last change
// counts, once nothing has changed for 1.5 s. -1 when nothing ever showed.
double timeMtPaint(const QString& mtpaint, const QString& picture)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return -1;
    QImage last = screen->grabWindow(0).toImage();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(mtpaint, picture.isEmpty() ? QStringList() : QStringList{picture});
    double changed = -1;
    while (t.elapsed() < 20000 && p.state() != QProcess::NotRunning) {
        QImage now = screen->grabWindow(0).toImage();
        const double at = double(t.nsecsElapsed()) / 1e6;
        if (now != last) {
            changed = at;
            last = std::move(now);
        } else if (changed > 0 && at - changed > 1500) {
            break;
        }
        QThread::msleep(2);
    }
    p.kill();
    p.waitForFinished(5000);
    return changed;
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
        if (mode == "--bare" || mode == "--paint" || mode == "--menus" || mode == "--open")
            return runOne(argc, argv, mode, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    }

    // A GUI application only to grab the screen while mtPaint starts.
    QGuiApplication app(argc, argv);
    int runs = 15;
    QString openFile, bmpFile;
    double oldMs = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--open")
            openFile = QString::fromLocal8Bit(argv[i + 1]);
        else if (a == "--bmp")
            bmpFile = QString::fromLocal8Bit(argv[i + 1]);
        else if (a == "--old-ms")
            oldMs = std::atof(argv[i + 1]);
    }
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
        const double ms = timeChild(self, modes[mode]);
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
    if (openFile.isEmpty())
        return 0;

    // The editor with a pattern, the empty editor and (when installed) mtPaint
    // with and without the same picture, interleaved.
    const QString mtpaint = QStandardPaths::findExecutable(QStringLiteral("mtpaint"));
    const bool withMt = !mtpaint.isEmpty() && !bmpFile.isEmpty();
    std::vector<double> open, empty, mtOpen, mtEmpty;
    for (int i = 0; i < runs; ++i) {
        const double o = timeChild(self, {QStringLiteral("--open"), openFile});
        const double e = timeChild(self, {QStringLiteral("--paint")});
        if (o < 0 || e < 0) {
            std::fprintf(stderr, "a run never painted (%s)\n", qPrintable(openFile));
            return 1;
        }
        open.push_back(o);
        empty.push_back(e);
        if (withMt) {
            mtOpen.push_back(timeMtPaint(mtpaint, bmpFile));
            mtEmpty.push_back(timeMtPaint(mtpaint, QString()));
        }
    }
    const double o = median(open), e = median(empty);
    std::printf("sockpaint with %s, exec to the pattern's first paint, median of %d:\n", qPrintable(openFile), runs);
    std::printf("  sockpaint with the pattern : %8.2f ms (min %.2f, max %.2f)\n", o,
                *std::min_element(open.begin(), open.end()), *std::max_element(open.begin(), open.end()));
    std::printf("  sockpaint empty            : %8.2f ms\n", e);
    if (oldMs > 0)
        std::printf("  ratio to the old figure    : %8.2f (old %.2f ms)\n", o / oldMs, oldMs);
    if (withMt) {
        const double mo = median(mtOpen), me = median(mtEmpty);
        std::printf("  mtPaint with %s (screen settled): %8.2f ms, empty %8.2f ms\n", qPrintable(bmpFile), mo, me);
        if (mo > 0)
            std::printf("  ratio open to mtPaint      : %8.2f\n", o / mo);
        if (me > 0)
            std::printf("  ratio empty to mtPaint     : %8.2f\n", e / me);
    }
    return 0;
}
