// Start-up time of the pattern editor up to its first painted main window,
// against a bare QMainWindow program measured the same way.
//
//   bench_startup            runs both modes as child processes and prints the medians
//   bench_startup --bare     one run: an empty QMainWindow
//   bench_startup --text     one run: a QMainWindow with a Chinese menu and status text
//   bench_startup --paint    one run: the sockpaint main window
// Each child prints the milliseconds from its start to the first paint.
#include "sockpaint/shell/mainunt.h"

#include "common/AppPaths.h"
#include "common/ScriptedPrompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Milliseconds since the process started (taken as early as possible).
const auto g_start = std::chrono::steady_clock::now();

double sinceStart()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start).count();
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
            std::printf("%.3f\n", sinceStart());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

int runOne(int argc, char** argv, bool paint, bool text)
{
    QApplication app(argc, argv);
    FirstPaint watcher;
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    if (paint) {
        QTemporaryDir dir;
        AppPaths::setAppPathOverride(dir.path());
        ScriptedPrompts prompts;
        TMainfrm w(dir.path(), &prompts);
        w.installEventFilter(&watcher);
        w.show();
        return app.exec();
    }
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("bare"));
    if (text) {
        // The least any real window shows: text, which loads the font database.
        w.menuBar()->addMenu(QStringLiteral("文件(&F)"));
        w.statusBar()->showMessage(QStringLiteral("花型编辑器"));
    }
    w.resize(1280, 860);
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
        if (mode == "--bare" || mode == "--paint" || mode == "--text")
            return runOne(argc, argv, mode == "--paint", mode == "--text");
    }

    QCoreApplication app(argc, argv);
    const int runs = 15;
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> bare, text, paint;
    const QString modes[] = {QStringLiteral("--bare"), QStringLiteral("--text"), QStringLiteral("--paint")};
    for (int i = 0; i < runs * 3; ++i) {
        const int mode = i % 3;   // interleaved, so all see the same machine load
        QProcess p;
        p.start(self, {modes[mode]});
        if (!p.waitForFinished(20000)) {
            std::fprintf(stderr, "a run did not finish\n");
            return 1;
        }
        bool ok = false;
        const double ms = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble(&ok);
        if (!ok) {
            std::fprintf(stderr, "a run printed no time\n");
            return 1;
        }
        (mode == 0 ? bare : mode == 1 ? text : paint).push_back(ms);
    }
    const double b = median(bare), t = median(text), s = median(paint);
    std::printf("start-up to first paint, median of %d runs (platform %s)\n", runs,
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default")).toLatin1().constData());
    std::printf("  bare QMainWindow : %8.2f ms\n", b);
    std::printf("  with menu text   : %8.2f ms\n", t);
    std::printf("  sockpaint window : %8.2f ms\n", s);
    std::printf("  ratio to bare    : %8.2f (target <= 1.5)\n", b > 0 ? s / b : 0.0);
    std::printf("  ratio to text    : %8.2f\n", t > 0 ? s / t : 0.0);
    return 0;
}
