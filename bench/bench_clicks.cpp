// Twenty pencil clicks on a 5000 x 5000 pattern in the real editor window,
// each timed from the press to the end of the repaint that shows it, then
// undo all the way back and compare the saved file with the original's
// bytes. Run it on a real X server with pencil_clicks_xvfb.sh.
//
// The history keeps 20 snapshots and the first undo after a change stores
// the present as one more, dropping the oldest: after 20 clicks 19 can be
// undone. So the 20 timed clicks are checked back to the state after the
// first click, and a second run of 19 clicks back to the original file.
#include "common/AppPaths.h"
#include "common/ScriptedPrompts.h"
#include "sockpaint/app/ShellCommands.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/document/DocumentPrompts.h"
#include "sockpaint/document/PaletteMan.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/document/untColorMan.h"
#include "sockpaint/shell/mainunt.h"
#include "common/ProfileFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Busy (photo-like, but harder to compress: random codes in every cell) or plain (one colour).
bool writeBusyPattern(const QString& path, int w, int h, bool photo = true)
{
    TPaletteManager palette;
    TColorManager colors;
    PatternDocument doc{palette, colors};
    ProfileFile config;
    doc.SetPatternSize(w, h);
    doc.ApplyFixedColors(config);
    doc.CreateBlankDocument();
    QRandomGenerator rng(5);
    for (int y = 0; y < h && photo; ++y)
        for (int x = 0; x < w; ++x)
            doc.StitchPlane[size_t(y)][size_t(x)] = uint8_t(18 + rng.generate() % 3);
    doc.RenderLayer();
    doc.ShowControlColumns();
    ScriptedPrompts scripted;
    DocumentPrompts prompts(scripted);
    return WritePatternFile(doc, path, prompts);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PaintSeen : public QObject {
public:
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

// This process's resident memory (VmRSS) or its peak (VmHWM) in MB.
double memoryMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Each click's time, the median and the slowest against the 50 ms target.
void printClicks(const QString& title, const std::vector<double>& times)
{
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s, ms from press to repaint:\n ", qPrintable(title));
    for (double t : times)
        std::printf(" %.1f", t);
    std::printf("\n  median %.1f, slowest %.1f (target: each <= 50: %s)\n", sorted[sorted.size() / 2], sorted.back(),
                sorted.back() <= 50 ? "met" : "MISSED");
}

struct Editor {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainfrm> w;
    PaintSeen painted;

    Editor()
    {
        AppPaths::setAppPathOverride(dir.path());
        w = std::make_unique<TMainfrm>(dir.path(), &prompts);
        w->resize(1600, 1000);
        w->show();
        w->ZoomImage()->installEventFilter(&painted);
        pause(300);
    }
    ~Editor()
    {
        w.reset();
        AppPaths::setAppPathOverride(QString());
    }
    QAction* action(const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }
    bool saveAs(const QString& path)
    {
        prompts.push(path);
        prompts.push(QStringLiteral("HLY (*.hly *.Hly *.HLY)"));
        return w->Shell().acSaveAsExecute();
    }
    // One click of the pencil; milliseconds until its repaint is done.
    double click(QPoint at)
    {
        QWidget* view = w->ZoomImage();
        painted.seen = false;
        QElapsedTimer t;
        t.start();
        QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(view, &release);
        while (!painted.seen && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::processEvents();   // the flush to the screen
        return double(t.nsecsElapsed()) / 1e6;
    }
    int undoAll()
    {
        int n = 0;
        QAction* undo = action("TBUndo");
        while (undo->isEnabled() && n < 100) {
            undo->trigger();
            ++n;
            QCoreApplication::processEvents();
        }
        return n;
    }
};
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb"))
        std::fprintf(stderr, "note: platform %s; run under Xvfb with QT_QPA_PLATFORM=xcb for the figures that count\n",
                     qPrintable(platform));
    QTemporaryDir files;
    const QString original = files.filePath(QStringLiteral("original.hly"));
    if (!writeBusyPattern(original, 5000, 5000)) {
        std::fprintf(stderr, "could not write the 5000 x 5000 pattern\n");
        return 1;
    }
    // Optional: one pattern ("plain" or "busy") and one pace (250 or 40), so
    // that a process of its own shows that case's memory.
    const QStringList args = QCoreApplication::arguments();
    const QString onlyKind = args.size() > 1 ? args[1] : QString();
    const int onlyGap = args.size() > 2 ? args[2].toInt() : 0;
    bool ok = true;
    for (const bool photo : {false, true}) {
        const char* kind = photo ? "busy" : "plain";
        if (!onlyKind.isEmpty() && onlyKind != QLatin1String(kind))
            continue;
        if (!writeBusyPattern(original, 5000, 5000, photo)) {
            std::fprintf(stderr, "could not write the 5000 x 5000 pattern\n");
            return 1;
        }
        // Two paces: a click every 250 ms, and a click 40 ms after the last one showed.
        for (const int gap : {250, -40}) {
            if (onlyGap != 0 && onlyGap != (gap > 0 ? gap : -gap))
                continue;
            for (int clicks : {20, 19}) {
                resetPeak();
                Editor e;
                pause(500);
                const double empty = memoryMb("VmRSS:");
                if (!e.w->OpenFromCommandLine(original)) {
                    std::fprintf(stderr, "could not open the pattern\n");
                    return 1;
                }
                pause(300);
                const double opened = memoryMb("VmRSS:");
                const QString reference = files.filePath(QStringLiteral("reference%1.hly").arg(clicks));
                const QString after1 = files.filePath(QStringLiteral("after-first%1.hly").arg(clicks));
                const QString undone = files.filePath(QStringLiteral("undone%1.hly").arg(clicks));
                for (const QString& f : {reference, after1, undone})
                    QFile::remove(f);
                if (!e.saveAs(reference)) {
                    std::fprintf(stderr, "could not save\n");
                    return 1;
                }
                e.w->findChild<QToolButton*>(QStringLiteral("TBDot"))->click();
                pause(200);
                std::vector<double> times;
                for (int i = 0; i < clicks; ++i) {
                    times.push_back(e.click(QPoint(40 + 25 * (i % 10), 40 + 25 * (i / 10))));
                    if (i == 0 && clicks == 20) {
                        // Outside the timed clicks: the state the undos must come back to.
                        e.saveAs(after1);
                        e.w->findChild<QToolButton*>(QStringLiteral("TBDot"))->click();
                        pause(200);
                    }
                    pause(gap > 0 ? gap : -gap);
                }
                pause(2000);   // the history's own writes settle
                const double clicked = memoryMb("VmRSS:");
                const double peak = memoryMb("VmHWM:");
                const int undos = e.undoAll();
                pause(200);
                e.saveAs(undone);
                const QByteArray want = bytesOf(clicks == 20 ? after1 : reference);
                const bool same = !want.isEmpty() && bytesOf(undone) == want;
                ok = ok && same;
                printClicks(QStringLiteral("%1 pencil clicks on 5000 x 5000 %2, %3 (platform %4)")
                                .arg(clicks)
                                .arg(QLatin1String(kind))
                                .arg(gap > 0 ? QStringLiteral("one every %1 ms").arg(gap)
                                             : QStringLiteral("each %1 ms after the last showed").arg(-gap))
                                .arg(platform),
                            times);
                std::printf("  %d undos; the saved file %s the %s's bytes\n", undos, same ? "equals" : "DIFFERS FROM",
                            clicks == 20 ? "state after the first click" : "original file");
                std::printf("  memory MB: empty editor %.0f, opened %.0f (+%.0f), after the clicks %.0f (+%.0f = %.2fx the "
                            "75 MB pattern), peak %.0f\n",
                            empty, opened, opened - empty, clicked, clicked - empty, (clicked - empty) / 75.1, peak);
                if (clicks == 19)
                    std::printf("  (the original as the editor saves it %s the file it opened)\n",
                                bytesOf(reference) == bytesOf(original) ? "equals" : "differs from");
            }
        }
    }
    if (onlyKind.isEmpty()) {
        // The same twenty clicks once the history is full, as in a longer
        // session: each snapshot then reuses the oldest one's files.
        Editor e;
        if (!e.w->OpenFromCommandLine(original))
            return 1;
        pause(300);
        e.w->findChild<QToolButton*>(QStringLiteral("TBDot"))->click();
        pause(200);
        for (int i = 0; i < 20; ++i) {
            e.click(QPoint(300 + 25 * (i % 10), 40 + 25 * (i / 10)));
            pause(250);
        }
        pause(3000);   // the history's own writes settle
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            times.push_back(e.click(QPoint(40 + 25 * (i % 10), 40 + 25 * (i / 10))));
            pause(250);
        }
        printClicks(QStringLiteral("20 pencil clicks with the history full"), times);
    }
    return ok ? 0 : 1;
}
