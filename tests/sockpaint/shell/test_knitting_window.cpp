// The knitting-data commands through the window: the control-area and rounds
// dialogs answered as a user would, and what they leave in the document.
#include "common/AppPaths.h"
#include "common/ScriptedPrompts.h"
#include "common/widgets/Cell.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/tools/WeaveTool.h"
#include "sockpaint/canvas/tools/WeaveCommands.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/knitting/widgets/KzqyUt.h"
#include "sockpaint/knitting/widgets/XhszUt.h"
#include "sockpaint/knitting/widgets/untQssz.h"
#include "sockpaint/shell/KnittingActions.h"
#include "sockpaint/shell/mainunt.h"

#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

void EnsureApplication();

namespace {

struct KnitRig {
    KnitRig()
    {
        EnsureApplication();
        AppPaths::setAppPathOverride(dir.path());
        w = std::make_unique<TMainfrm>(dir.path(), &prompts);
    }
    ~KnitRig()
    {
        w.reset();
        AppPaths::setAppPathOverride(QString());
    }
    void newPattern(int width = 20, int height = 30)
    {
        PatternDocument& d = w->Shell().Document();
        d.PatternWidth = width;
        d.PatternHeight = height;
        d.CreateBlankDocument();
        w->Shell().Context().BindCanvas();
        w->Shell().SelectColourLayer();
    }
    PatternDocument& doc() { return w->Shell().Document(); }
    template <class T> T* find(const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainfrm> w;
};

TEST(KnittingWindow, ControlAreaDialogThenDragSetsSignalsAndSpeed)
{
    KnitRig r;
    // Without a pattern the command does nothing at all.
    int shown = 0;
    r.w->Knitting()->ExecDialog = [&](QDialog&) { return ++shown, int(QDialog::Rejected); };
    r.find<QAction>("dxBarButton73")->trigger();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(r.prompts.messages().isEmpty());

    r.newPattern();
    r.w->Knitting()->ExecDialog = [&](QDialog& d) {
        auto& k = dynamic_cast<Tfrmkzqy&>(d);
        EXPECT_EQ(k.windowTitle(), QStringLiteral("控制区域设置"));
        k.Box(0)->setChecked(true);    // R1
        k.Box(8)->setChecked(true);    // Slow
        k.findChild<QSpinBox*>(QStringLiteral("edtslow"))->setValue(80);
        return int(QDialog::Accepted);
    };
    r.find<QAction>("btnkzqysz")->trigger();
    PaintContext& ctx = r.w->Context();
    EXPECT_EQ(ctx.Tools().CurrentToolId(), int(ToolWeave));
    EXPECT_EQ(WeaveToolOf(ctx).Mode, int(TWeaveTool::wmControlArea));
    EXPECT_EQ(r.doc().ControlAreaSizes[0], 80);
    CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(5, 10));
    CanvasMouseMove(ctx, ssLeft, QPoint(9, 20));
    CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(9, 20));
    r.doc().ComposeLayer();
    for (int y = 0; y < 30; ++y) {
        const bool in = y >= 10 && y <= 20;
        EXPECT_EQ(r.doc().StitchPlane[size_t(y)][20], in ? 0x01 : 0x00) << y;
        EXPECT_EQ(r.doc().StitchPlane[size_t(y)][21], in ? 0x01 : 0x00) << y;
    }

    // Reopened, the dialog shows the stored choice; Cancel keeps it.
    r.w->Knitting()->ExecDialog = [&](QDialog& d) {
        auto& k = dynamic_cast<Tfrmkzqy&>(d);
        EXPECT_TRUE(k.Box(0)->isChecked());
        EXPECT_TRUE(k.Box(8)->isChecked());
        EXPECT_FALSE(k.Box(1)->isChecked());
        k.Box(1)->setChecked(true);
        return int(QDialog::Rejected);
    };
    r.find<QAction>("dxBarButton73")->trigger();
    EXPECT_FALSE(WeaveToolOf(ctx).ControlSelection[1]);
    EXPECT_EQ(WeaveToolOf(ctx).Mode, int(TWeaveTool::wmControlArea));
}

TEST(KnittingWindow, RoundsDialogEditsARowAndCancelDiscards)
{
    KnitRig r;
    r.newPattern();
    // Edit row 1 through the round dialog, then OK.
    r.w->Knitting()->ExecDialog = [&](QDialog& d) {
        auto& q = dynamic_cast<TfrmQssz&>(d);
        EXPECT_EQ(q.Grid()->TextAt(1, 0), QStringLiteral("开始"));
        q.ExecRoundDialog = [](TfrmXhsz& x) {
            EXPECT_EQ(x.Values(), (std::array<int, 3>{0, 0, 0}));
            x.SetValues(5, 10, 3);
            return int(QDialog::Accepted);
        };
        EXPECT_TRUE(q.EditRow(1));
        q.ExecRoundDialog = [](TfrmXhsz& x) {
            x.SetValues(7, 8, 0);
            return int(QDialog::Accepted);
        };
        q.Grid()->MoveCursor(1, 2);
        EXPECT_TRUE(q.EditRow(2));
        return int(QDialog::Accepted);
    };
    r.find<QAction>("dxBarButton70")->trigger();
    EXPECT_EQ(r.doc().RoundsTable[0], (RoundEntry{4, 9, 3}));
    EXPECT_EQ(r.doc().RoundsTable[1], (RoundEntry{6, 7, 0}));
    EXPECT_TRUE(r.doc().DocumentModified);

    // Shown again: 5, 10, 3 and 6, 7, 0; edits then Cancel change nothing.
    r.w->Knitting()->ExecDialog = [&](QDialog& d) {
        auto& q = dynamic_cast<TfrmQssz&>(d);
        EXPECT_EQ(q.Grid()->NumberAt(1, 1), 5);
        EXPECT_EQ(q.Grid()->NumberAt(2, 1), 10);
        EXPECT_EQ(q.Grid()->NumberAt(1, 2), 6);
        q.ExecRoundDialog = [](TfrmXhsz& x) {
            x.SetValues(1, 2, 3);
            return int(QDialog::Accepted);
        };
        q.EditRow(3);
        return int(QDialog::Rejected);
    };
    r.find<QAction>("btnqusz")->trigger();
    EXPECT_EQ(r.doc().RoundsTable[2], RoundEntry{});
}

} // namespace
