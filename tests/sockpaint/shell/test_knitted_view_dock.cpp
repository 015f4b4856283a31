// The knitted view in the main window: its command in the knitting menu and
// tool bar, the view following canvas edits row by row, and the saved picture.
#include "common/AppPaths.h"
#include "common/ScriptedPrompts.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/knitting/widgets/KnittedViewPane.h"
#include "sockpaint/shell/mainunt.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

void EnsureApplication();

namespace {

struct DockRig {
    DockRig()
    {
        EnsureApplication();
        AppPaths::setAppPathOverride(dir.path());
        w = std::make_unique<TMainfrm>(dir.path(), &prompts);
    }
    ~DockRig()
    {
        w.reset();
        AppPaths::setAppPathOverride(QString());
    }
    PatternDocument& doc() { return w->Shell().Document(); }
    template <class T> T* find(const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
    // Runs the event loop until `done` or ten seconds passed (a loaded machine, a sanitizer build).
    template <class F> bool waitFor(F done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainfrm> w;
};

TEST(KnittedViewDock, CommandShowsALiveViewThatRedrawsOnlyEditedRowsAndSavesThePiece)
{
    DockRig r;
    QAction* a = r.find<QAction>("acKnittedView");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QStringLiteral("编织效果"));
    EXPECT_TRUE(r.find<QMenu>("dxBarSubItemKnit")->actions().contains(a));
    EXPECT_TRUE(r.find<QToolBar>("KnittingBar")->actions().contains(a));
    auto* dock = r.find<QDockWidget>("KnittedViewDock");
    auto* pane = r.find<TKnittedViewPane>("KnittedViewPane");
    ASSERT_NE(dock, nullptr);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(dock->isHidden());

    // Without a pattern the save says so and writes nothing.
    r.find<QPushButton>("btnKnitSave")->click();
    EXPECT_EQ(r.prompts.messages(), QStringList{QStringLiteral("请先打开文件或新建花型！")});

    PatternDocument& d = r.doc();
    d.PatternWidth = 40;
    d.PatternHeight = 60;
    d.CreateBlankDocument();
    r.w->Shell().Context().BindCanvas();
    r.w->Shell().SelectColourLayer();
    d.SetRoundsTable({RoundEntry{10, 19, 3}});
    r.w->resize(1400, 900);
    r.w->show();
    a->trigger();
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(dock->isHidden());
    ASSERT_TRUE(r.waitFor([&] { return pane->UpdateCount() > 0 && !pane->Picture().Image().isNull(); }));
    // Let the dock settle at its first width (each resize is a full draw).
    for (int last = -1; last != pane->UpdateCount();) {
        last = pane->UpdateCount();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 150)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(pane->Picture().Rows().Count(), 80);   // 60 rows, rows 10..19 knitted 3 times

    // A stitch drawn on the canvas (as the pencil does) reaches the view at
    // once, one row drawn again, though the planes do not hold it yet.
    const int before = pane->UpdateCount();
    d.CanvasLine(2)[5] = 0;
    r.w->ZoomImage()->InvalidateCells(QRect(5, 2, 1, 1));
    ASSERT_TRUE(r.waitFor([&] { return pane->UpdateCount() > before; }));
    EXPECT_EQ(pane->LastRowsDrawn(), 1);
    EXPECT_EQ(d.StitchPlane[2][5], d.Index1F);
    KnittedPicture fresh;
    fresh.SetSettings(pane->Settings());
    fresh.SetSize(pane->Picture().Image().size());
    fresh.SetOrigin(pane->Picture().FirstRow(), pane->Picture().FirstNeedle());
    fresh.Draw(KnitSource::FromDocument(d));
    EXPECT_EQ(pane->Picture().Image(), fresh.Image());

    // "保存效果图" writes the whole piece as the renderer draws it.
    const QString out = r.dir.filePath(QStringLiteral("knitted"));
    r.prompts.push(out);
    r.find<QPushButton>("btnKnitSave")->click();
    const QImage saved(out + QStringLiteral(".png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              RenderKnittedPiece(KnitSource::FromDocument(d), pane->Settings()).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(saved.height(), 80 * pane->Settings().StitchHeight());

    a->trigger();
    EXPECT_TRUE(dock->isHidden());
}

} // namespace
