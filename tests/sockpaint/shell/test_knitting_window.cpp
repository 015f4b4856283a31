// The knitting-data commands through the window: the control-area and rounds
// dialogs answered as a user would, and what they leave in the document.
#include "common/AppPaths.h"
#include "common/ScriptedPrompts.h"
#include "common/widgets/Cell.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/tools/WeaveTool.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/canvas/tools/WeaveCommands.h"
#include "sockpaint/document/PatternDocument.h"
#include "sockpaint/document/PatternFile.h"
#include "sockpaint/knitting/widgets/KzqyUt.h"
#include "sockpaint/knitting/widgets/XhszUt.h"
#include "sockpaint/knitting/widgets/untQssz.h"
#include "sockpaint/knitting/widgets/untWeaveMan.h"
#include "sockpaint/knitting/widgets/WeaveImage.h"
#include "sockpaint/knitting/MotifLibrary.h"
#include "sockpaint/shell/MotifPanel.h"
#include "sockpaint/shell/KnittingActions.h"
#include "sockpaint/shell/mainunt.h"
#include "sockpaint/canvas/widgets/ZoomPic.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// Declared here and defined elsewhere in the test program; each rig calls it before it builds the
// window.
void EnsureApplication();

namespace {

// Each test gets its own main window over a fresh temporary folder. The folder is set as the
// application path override, so whatever the window writes, such as the motif library under
// Weave/Pattern, lands inside it. dir and prompts are declared before w, so they are destroyed
// after it; the window holds the folder path and a pointer to prompts.
struct KnitRig {
    KnitRig()
    {
        EnsureApplication();
        AppPaths::setAppPathOverride(dir.path());
        w = std::make_unique<TMainfrm>(dir.path(), &prompts);
    }
    // w is reset before the override is cleared, so the window never runs against the real
    // application path.
    ~KnitRig()
    {
        w.reset();
        AppPaths::setAppPathOverride(QString());
    }
    // Gives the window a blank width x height pattern (20 x 30 unless given), binds the canvas to
    // it and selects the colour layer. The canvas mouse calls in the tests below act on that bound
    // canvas.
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
    // ExecDialog stands in for running a dialog modally: it receives the dialog and returns its
    // result, so a test answers a dialog by setting its widgets. Here it only counts calls, and
    // zero calls prove that the command without a pattern neither builds the dialog nor speaks.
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
    // Accepting the control-area dialog switches to the weave tool in control-area mode and stores
    // the Slow speed, 80, in ControlAreaSizes[0].
    r.find<QAction>("btnkzqysz")->trigger();
    PaintContext& ctx = r.w->Context();
    EXPECT_EQ(ctx.Tools().CurrentToolId(), int(ToolWeave));
    EXPECT_EQ(WeaveToolOf(ctx).Mode, int(TWeaveTool::wmControlArea));
    EXPECT_EQ(r.doc().ControlAreaSizes[0], 80);
    // The drag from row 10 to row 20 writes rows 10 through 20 inclusive. The columns written are
    // 20 and 21, just past the 20-wide pattern, whatever x the drag used.
    CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(5, 10));
    CanvasMouseMove(ctx, ssLeft, QPoint(9, 20));
    CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(9, 20));
    // StitchPlane is read only after ComposeLayer has rebuilt it.
    r.doc().ComposeLayer();
    for (int y = 0; y < 30; ++y) {
        const bool in = y >= 10 && y <= 20;
        // Box 0 shows as bit 0 (0x01) of column 20, and Box 8 as bit 0 of column 21. Column 20
        // therefore holds signals 0 to 7 and column 21 holds signals 8 to 15.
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
    // Reopened with Rejected, the Box(1) tick is discarded, so ControlSelection[1] stays false,
    // while the control-area mode stays armed.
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
            // An empty row opens its round dialog at 0, 0, 0.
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
    // btnqusz opens the same rounds dialog. Its Rejected result drops the edit of row 3, so
    // RoundsTable[2] stays empty.
    r.find<QAction>("btnqusz")->trigger();
    EXPECT_EQ(r.doc().RoundsTable[2], RoundEntry{});
}

TEST(KnittingWindow, ControlAreaModeIsShownAndOnlyADragWritesRows)
{
    KnitRig r;
    r.w->show();
    r.newPattern();
    PaintContext& ctx = r.w->Context();
    // Rebuilds the planes, then joins column 20 as the low byte and column 21 as the high byte, so
    // signal n reads as bit n of the result.
    auto rowBits = [&](int y) {
        r.doc().ComposeLayer();
        return r.doc().StitchPlane[size_t(y)][20] | (r.doc().StitchPlane[size_t(y)][21] << 8);
    };
    // Cancel still arms the mode (with the signals chosen before: PH1 and R9).
    WeaveToolOf(ctx).ControlSelection[9] = true;
    WeaveToolOf(ctx).ControlSelection[15] = true;
    r.w->Knitting()->ExecDialog = [](QDialog&) { return int(QDialog::Rejected); };
    // Even the Rejected answer leaves the weave tool in control-area mode.
    r.find<QAction>("btnkzqysz")->trigger();
    ASSERT_EQ(WeaveToolOf(ctx).Mode, int(TWeaveTool::wmControlArea));
    // The tool box no longer claims the hand; the help panel and the cursor say what a drag does.
    for (const char* b : {"TBMove", "TBSelect", "TBDot"})
        EXPECT_FALSE(r.find<QToolButton>(b)->isChecked()) << b;
    EXPECT_EQ(r.find<QLabel>("StatusPanel4")->text(), QStringLiteral(" 提示：选针器动作控制"));
    EXPECT_EQ(r.w->ZoomImage()->cursor().shape(), Qt::SplitVCursor);

    // Stray clicks write nothing.
    for (QPoint p : {QPoint(5, 3), QPoint(9, 7)}) {
        CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, p);
        CanvasMouseUp(ctx, TMouseButton::Left, 0, p);
    }
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(rowBits(y), 0) << y;
    EXPECT_FALSE(ctx.Undo().CanUndo());
    // A drag, even along one row, does.
    CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(5, 3));
    CanvasMouseMove(ctx, ssLeft, QPoint(8, 3));
    CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(8, 3));
    // Signals 9 and 15 give bits 9 (0x0200) and 15 (0x8000). The drag never left row 3, so only
    // row 3 is written and row 4 stays 0.
    EXPECT_EQ(rowBits(3), 0x0200 | 0x8000);
    EXPECT_EQ(rowBits(4), 0);

    // Esc leaves the mode: back to the hand, and a drag writes nothing more.
    QTest::keyClick(r.w.get(), Qt::Key_Escape);
    EXPECT_TRUE(r.find<QToolButton>("TBMove")->isChecked());
    EXPECT_NE(ctx.Tools().CurrentToolId(), int(ToolWeave));
    CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(5, 10));
    CanvasMouseMove(ctx, ssLeft, QPoint(8, 12));
    CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(8, 12));
    EXPECT_EQ(rowBits(11), 0);
    // Any tool leaves it as well.
    r.find<QAction>("btnkzqysz")->trigger();
    r.find<QToolButton>("TBDot")->click();
    EXPECT_NE(ctx.Tools().CurrentToolId(), int(ToolWeave));
}

TEST(KnittingWindow, RoundsOkWithoutEditsChangesNothingAndEditsAreChecked)
{
    KnitRig r;
    r.newPattern(20, 30);
    // Row 0 covers rows 0 to 19 with count 0, and row 1 covers 4 to 9 with count 3. The modified
    // flag is cleared so that any change would show. Three accepted dialogs with no edits must
    // leave the table, the flag and the undo stack as they were.
    std::array<RoundEntry, 10> stored{};
    stored[0] = {0, 19, 0};
    stored[1] = {4, 9, 3};
    r.doc().SetRoundsTable(stored);
    r.doc().SetModified(false);
    PaintContext& ctx = r.w->Context();
    r.w->Knitting()->ExecDialog = [](QDialog&) { return int(QDialog::Accepted); };
    for (int i = 0; i < 3; ++i) {
        r.find<QAction>("dxBarButton70")->trigger();
        EXPECT_EQ(r.doc().RoundsTable, stored) << i;
    }
    EXPECT_FALSE(r.doc().DocumentModified);
    EXPECT_FALSE(ctx.Undo().CanUndo());

    // Edited rows are checked before they reach the grid; a refused one keeps the row.
    const struct {
        std::array<int, 3> typed;
        const char* message;
    } cases[] = {
        {{10, 5, 1}, "开始不能大于结束！"},
        {{5, 31, 1}, "开始和结束必须在花型的第1至30行之内！"},
        {{0, 0, 0}, nullptr},    // clears the row
        {{1, 30, 2}, nullptr},   // the whole pattern
    };
    for (const auto& c : cases) {
        r.prompts.clear();
        r.w->Knitting()->ExecDialog = [&](QDialog& d) {
            auto& q = dynamic_cast<TfrmQssz&>(d);
            q.ExecRoundDialog = [&](TfrmXhsz& x) {
                x.SetValues(c.typed[0], c.typed[1], c.typed[2]);
                return int(QDialog::Accepted);
            };
            EXPECT_EQ(q.EditRow(2), c.message == nullptr);
            return int(QDialog::Accepted);
        };
        r.find<QAction>("dxBarButton70")->trigger();
        if (c.message) {
            EXPECT_EQ(r.prompts.messages(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(r.doc().RoundsTable[1], stored[1]);
        } else {
            EXPECT_TRUE(r.prompts.messages().isEmpty());
            EXPECT_EQ(r.doc().RoundsTable[1], RoundFromShown(c.typed[0], c.typed[1], c.typed[2]));
        }
        EXPECT_EQ(r.doc().RoundsTable[0], stored[0]);   // never edited
    }
    EXPECT_EQ(r.doc().RoundsTable[1], (RoundEntry{0, 29, 2}));
}

TEST(KnittingWindow, MotifSaveSaysWhyAndKeepsTheDialogOpen)
{
    KnitRig r;
    TWeaveManager* lib = r.w->Knitting()->Library();
    // scratch.wv is saved in the temporary folder's root and given to Activate as the path. Each
    // bad name must give one message and keep the dialog open with the name still typed and no
    // SavedPath.
    const QString scratch = QDir(r.dir.path()).filePath(QStringLiteral("scratch.wv"));
    {
        MotifLibrary here(r.dir.path());
        ASSERT_TRUE(here.Save(QStringLiteral("scratch.wv"), TMotif::Blank(3, 2)));
    }
    const struct {
        QString name;
        const char* message;   // the start of what is said
    } cases[] = {
        {QStringLiteral("   "), "请输入模子名称"},
        {QStringLiteral("../up"), "名称不能包含"},
        {QStringLiteral(".."), "名称不能包含"},
        {QString(300, QLatin1Char('n')), "无法写入文件"},
    };
    for (const auto& c : cases) {
        lib->Activate(TWeaveManager::SaveMode, scratch);
        lib->show();
        r.prompts.clear();
        lib->SetName(c.name);
        lib->Ok();
        ASSERT_EQ(r.prompts.messages().size(), 1) << c.message;
        EXPECT_TRUE(r.prompts.messages()[0].startsWith(QString::fromUtf8(c.message)))
            << r.prompts.messages()[0].toStdString();
        // Still open, with what was typed: the motif is not lost.
        EXPECT_TRUE(lib->isVisible()) << c.message;
        EXPECT_EQ(lib->findChild<QLineEdit*>(QStringLiteral("EdtName"))->text(), c.name);
        EXPECT_TRUE(lib->SavedPath().isEmpty());
    }
    // Another name then saves it.
    r.prompts.clear();
    // A valid name saves into Weave/Pattern under the application folder and closes the dialog.
    lib->SetName(QStringLiteral("kept"));
    lib->Ok();
    EXPECT_TRUE(r.prompts.messages().isEmpty());
    EXPECT_FALSE(lib->isVisible());
    EXPECT_TRUE(QFile::exists(QDir(r.dir.path()).filePath(QStringLiteral("Weave/Pattern/kept.wv"))));
}

TEST(MotifLibrary, RoundTripNamesAndDamagedFiles)
{
    QTemporaryDir dir;
    MotifLibrary lib(dir.filePath(QStringLiteral("Pattern")));
    // The file is a 32-byte header followed by whole bytes for each row. A 9-stitch row needs 2
    // bytes, so a 9 x 2 motif is 32 + 4 = 36 bytes. Byte 32 + 3 is the second row's second byte,
    // and stitch 8 is its bit 0.
    TMotif m = TMotif::Blank(9, 2);
    m.SetBit(8, 1, true);   // stitch 8 is bit 0 of the second byte
    // FileNameFor adds ".wv" to "b" and keeps "A.WV" as typed. For "../x" it returns an empty
    // name.
    ASSERT_TRUE(lib.Save(MotifLibrary::FileNameFor(QStringLiteral("b")), m));
    ASSERT_TRUE(lib.Save(MotifLibrary::FileNameFor(QStringLiteral("A.WV")), m));
    EXPECT_EQ(MotifLibrary::FileNameFor(QStringLiteral("../x")), QString());
    QFile f(lib.PathOf(QStringLiteral("b.wv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), 32 + 2 * 2);
    EXPECT_EQ(uint8_t(bytes[32 + 3]), 1);
    const std::optional<TMotif> back = lib.Load(QStringLiteral("b.wv"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Bit(8, 1));
    EXPECT_FALSE(back->Bit(7, 1));
    // A short file and one claiming 30000 data bytes are refused.
    for (const QByteArray& bad : {QByteArray("\x08\x00\x08\x00", 4), QByteArray("\x10\x00\x30\x75") + QByteArray(28, '\0')}) {
        QFile d(lib.PathOf(QStringLiteral("bad.wv")));
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(bad);
        d.close();
        EXPECT_FALSE(lib.Load(QStringLiteral("bad.wv")));
    }
    // The list still holds bad.wv, which Load refuses, so listing a file does not depend on its
    // content being valid.
    EXPECT_EQ(lib.Entries(), (QStringList{QStringLiteral("A.WV"), QStringLiteral("b.wv"), QStringLiteral("bad.wv")}));
}

TEST(KnittingWindow, MotifFromTheImageIsKeptChosenAndLaidOverAClosedArea)
{
    KnitRig r;
    r.newPattern(20, 12);
    PaintContext& ctx = r.w->Context();
    // Colour 3 is set on the diagonal (2, 1), (3, 2), (4, 3). In ToolButton1's mode, the drag over
    // that 3 x 3 box opens the library once, in save mode, with a 3-wide motif. The name "abc"
    // becomes abc.wv of 32 + 3 bytes: three rows of one byte each.
    ctx.SetDrawingColor(3);
    for (int i = 0; i < 3; ++i)
        r.doc().Canvas.setPixel(2 + i, 1 + i, 3);
    TWeaveManager* lib = r.w->Knitting()->Library();
    int dialogs = 0;
    r.w->Knitting()->ExecDialog = [&](QDialog& d) {
        ++dialogs;
        EXPECT_EQ(&d, lib);
        EXPECT_EQ(lib->CurrentMode(), TWeaveManager::SaveMode);
        EXPECT_EQ(lib->findChild<TWeaveImage*>(QStringLiteral("WeaveImage"))->Motif().Width, 3);
        lib->SetName(QStringLiteral("abc"));
        lib->Ok();
        return int(QDialog::Accepted);
    };
    r.find<QAction>("ToolButton1")->trigger();
    CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(2, 1));
    CanvasMouseMove(ctx, ssLeft, QPoint(4, 3));
    CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(4, 3));
    EXPECT_EQ(dialogs, 1);
    const QString saved = QDir(r.dir.path()).filePath(QStringLiteral("Weave/Pattern/abc.wv"));
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(QFile(saved).size(), 32 + 3);

    // Saving again under the same name: No writes nothing and closes.
    r.prompts.push(Prompts::Answer::No);
    lib->Activate(TWeaveManager::SaveMode, QString());
    lib->SetName(QStringLiteral("abc.wv"));
    lib->Ok();
    EXPECT_EQ(r.prompts.calls.back().text, QStringLiteral("该花样文件已存在,确定要覆盖它?"));
    EXPECT_EQ(QFile(saved).size(), 32 + 3);
    EXPECT_TRUE(lib->SavedPath().isEmpty());

    // The closed-area cover without a chosen motif opens the library to choose it.
    r.w->Knitting()->ExecDialog = [&](QDialog&) {
        EXPECT_EQ(lib->CurrentMode(), TWeaveManager::ChooseMode);
        EXPECT_EQ(lib->Entries(), QStringList{QStringLiteral("abc.wv")});
        lib->ClickThumbnail(0);
        lib->Ok();
        return int(QDialog::Accepted);
    };
    r.find<QAction>("TBWeaveCover")->trigger();
    // The chosen motif shows in the panel, 3 wide, with its file path as the tooltip.
    EXPECT_TRUE(r.w->Knitting()->Panel()->isVisibleTo(r.w.get()));
    EXPECT_EQ(r.w->Knitting()->Panel()->MotifImage()->Motif().Width, 3);
    EXPECT_EQ(r.w->Knitting()->Panel()->MotifImage()->toolTip(), saved);
    // Chosen: the next command lays it with a click on the closed area.
    r.find<QAction>("TBWeaveCover")->trigger();
    EXPECT_EQ(WeaveToolOf(ctx).Mode, int(TWeaveTool::wmClickCover));
    // The flag is cleared so that only the click can set it again.
    r.doc().SetModified(false);
    CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(10, 8));
    CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(10, 8));
    EXPECT_EQ(r.doc().Canvas.pixelIndex(9, 6), 3);    // (9 % 3, 6 % 3) = (0, 0): set
    EXPECT_EQ(r.doc().Canvas.pixelIndex(10, 6), r.doc().Index1F);
    EXPECT_TRUE(r.doc().DocumentModified);
    EXPECT_TRUE(ctx.Undo().CanUndo());
}

TEST(KnittingWindow, LibraryDeletesAfterAskingAndSkipsDamagedFiles)
{
    KnitRig r;
    // broken.wv holds 4 bytes of junk. good.wv is a valid 4 x 4 motif.
    TWeaveManager* lib = r.w->Knitting()->Library();
    const QString folder = QDir(r.dir.path()).filePath(QStringLiteral("Weave/Pattern"));
    MotifLibrary files(folder);
    ASSERT_TRUE(files.Save(QStringLiteral("good.wv"), TMotif::Blank(4, 4)));
    QFile bad(files.PathOf(QStringLiteral("broken.wv")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("junk");
    bad.close();

    lib->Activate(TWeaveManager::ChooseMode, QString());
    ASSERT_EQ(lib->Entries().size(), 2);
    lib->SelectEntry(0);   // broken.wv
    // Choosing the damaged file yields no motif and one message that names the file.
    lib->Ok();
    EXPECT_FALSE(lib->ChosenMotif());
    EXPECT_TRUE(r.prompts.messages().value(0).contains(QStringLiteral("broken.wv")));

    lib->Activate(TWeaveManager::ChooseMode, QString());
    lib->SelectEntry(0);
    // Deleting asks first: with No the file stays, and with Yes it is removed and the list holds
    // good.wv alone.
    r.prompts.push(Prompts::Answer::No);
    lib->DeleteSelected();
    EXPECT_TRUE(bad.exists());
    r.prompts.push(Prompts::Answer::Yes);
    lib->DeleteSelected();
    EXPECT_FALSE(bad.exists());
    EXPECT_EQ(lib->Entries(), QStringList{QStringLiteral("good.wv")});
}

// As a user would: signals and a speed on rows 10..20 of a 144 x 500 pattern,
// two rounds, a motif made from the picture, kept, chosen and laid over a
// closed area; saved; the file holds it all and a new editor still lists the
// motif. With SOCK_KEEP set the saved file is copied there (for socktool).
TEST(KnittingWindow, EndToEndControlRoundsAndMotifReachTheFile)
{
    // The saved file lives here, outside the rig's scope, alongside the rig's own folder.
    QTemporaryDir shared;
    QString saved;
    {
        KnitRig r;
        r.newPattern(144, 500);
        PaintContext& ctx = r.w->Context();
        KnittingActions* k = r.w->Knitting();
        k->ExecDialog = [](QDialog& d) {
            auto& dlg = dynamic_cast<Tfrmkzqy&>(d);
            // Box 2 shows as bit 2 (0x04) of column 144 and Box 13 as bit 5 (0x20) of column 145,
            // just past the 144-wide pattern. The edtslow1 speed, 65, goes to ControlAreaSizes[1].
            dlg.Box(2)->setChecked(true);    // R3
            dlg.Box(13)->setChecked(true);   // Slow1
            dlg.findChild<QSpinBox*>(QStringLiteral("edtslow1"))->setValue(65);
            return int(QDialog::Accepted);
        };
        r.find<QAction>("btnkzqysz")->trigger();
        // Dragging from row 10 to row 20 marks rows 10 through 20, while rows 9 and 21 stay clear.
        CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(30, 10));
        CanvasMouseMove(ctx, ssLeft, QPoint(40, 20));
        CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(40, 20));

        k->ExecDialog = [](QDialog& d) {
            auto& q = dynamic_cast<TfrmQssz&>(d);
            q.ExecRoundDialog = [](TfrmXhsz& x) { x.SetValues(5, 10, 3); return int(QDialog::Accepted); };
            q.EditRow(1);
            // 5, 10, 3 is stored as {4, 9, 3}, and 20, 40, 2 as {19, 39, 2}; both fit the 500
            // rows.
            q.ExecRoundDialog = [](TfrmXhsz& x) { x.SetValues(20, 40, 2); return int(QDialog::Accepted); };
            q.EditRow(2);
            return int(QDialog::Accepted);
        };
        r.find<QAction>("dxBarButton70")->trigger();

        // A 2 x 2 checker in the drawing colour, made a motif named "check".
        ctx.SetDrawingColor(3);
        r.doc().Canvas.setPixel(100, 300, 3);
        r.doc().Canvas.setPixel(101, 301, 3);
        TWeaveManager* lib = r.w->Knitting()->Library();
        k->ExecDialog = [lib](QDialog&) {
            lib->SetName(QStringLiteral("check"));
            lib->Ok();
            return int(QDialog::Accepted);
        };
        // The drag over (100, 300) to (101, 301) makes a 2 x 2 motif from the two diagonal pixels,
        // and the dialog keeps it as check.wv.
        r.find<QAction>("ToolButton1")->trigger();
        CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(100, 300));
        CanvasMouseMove(ctx, ssLeft, QPoint(101, 301));
        CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(101, 301));
        // Remove the drawn sample again so the cover is all there is.
        r.doc().Canvas.setPixel(100, 300, r.doc().Index1F);
        r.doc().Canvas.setPixel(101, 301, r.doc().Index1F);

        // A closed area: a rectangle outline of colour 5 around rows 50..59, x 10..29.
        for (int x = 9; x <= 30; ++x) {
            r.doc().Canvas.setPixel(x, 49, 5);
            r.doc().Canvas.setPixel(x, 60, 5);
        }
        for (int y = 49; y <= 60; ++y) {
            r.doc().Canvas.setPixel(9, y, 5);
            r.doc().Canvas.setPixel(30, y, 5);
        }
        k->ExecDialog = [lib](QDialog&) {
            lib->SelectEntry(int(lib->Entries().indexOf(QStringLiteral("check.wv"))));
            lib->Ok();
            return int(QDialog::Accepted);
        };
        // TBWeaveSet1 runs the library dialog, whose ExecDialog picks check.wv. With a motif
        // chosen, TBWeaveCover then arms the click, and (15, 55) lies inside the outline.
        r.find<QAction>("TBWeaveSet1")->trigger();
        r.find<QAction>("TBWeaveCover")->trigger();
        CanvasMouseDown(ctx, TMouseButton::Left, ssLeft, QPoint(15, 55));
        CanvasMouseUp(ctx, TMouseButton::Left, 0, QPoint(15, 55));

        saved = shared.filePath(QStringLiteral("e2e.cdf"));
        // Answers are queued in the order the save asks for them: the file name first, then the
        // reply to the row check.
        r.prompts.push(saved);
        r.prompts.push(Prompts::Answer::Yes);   // the row check: two colours close together, save anyway
        ASSERT_TRUE(r.w->Shell().acSaveAsExecute()) << qPrintable(r.prompts.texts().join(QLatin1Char('\n')));
        const QString keep = qEnvironmentVariable("SOCK_KEEP");
        if (!keep.isEmpty()) {
            QFile::remove(QDir(keep).filePath(QStringLiteral("e2e.cdf")));
            QFile::copy(saved, QDir(keep).filePath(QStringLiteral("e2e.cdf")));
        }

        QFile f(saved);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        PatternData back;
        ASSERT_TRUE(DecodePatternFile(f.readAll(), back, nullptr, false));
        // Rows 9 and 21 sit just outside the dragged rows 10 to 20.
        for (int y : {9, 10, 15, 20, 21}) {
            const bool in = y >= 10 && y <= 20;
            EXPECT_EQ(back.StitchPlane[size_t(y)][144], in ? 0x04 : 0) << y;
            EXPECT_EQ(back.StitchPlane[size_t(y)][145], in ? 0x20 : 0) << y;
        }
        EXPECT_EQ(back.ControlAreaSizes[1], 65);
        EXPECT_EQ(back.RoundsTable[0], (RoundEntry{4, 9, 3}));
        EXPECT_EQ(back.RoundsTable[1], (RoundEntry{19, 39, 2}));
        // The checker counts from the canvas origin: (10, 50) set, (11, 50) not.
        EXPECT_EQ(back.StitchPlane[50][10] & 31, 3);
        EXPECT_NE(back.StitchPlane[50][11] & 31, 3);
        EXPECT_EQ(back.StitchPlane[51][11] & 31, 3);
        // x 31 lies right of the border column 30, so the cover does not reach it.
        EXPECT_NE(back.StitchPlane[55][31] & 31, 3);   // outside the area
        // Kept in the library of the program folder.
        EXPECT_TRUE(QFile::exists(QDir(r.dir.path()).filePath(QStringLiteral("Weave/Pattern/check.wv"))));
        // A second editor of the same folder finds it.
        TMainfrm again(r.dir.path(), &r.prompts);
        // A second window over the same folder, sharing the prompts, lists only check.wv, the one
        // motif saved there.
        again.Knitting()->Library()->Activate(TWeaveManager::ChooseMode, QString());
        EXPECT_EQ(again.Knitting()->Library()->Entries(), QStringList{QStringLiteral("check.wv")});
    }
}

} // namespace
