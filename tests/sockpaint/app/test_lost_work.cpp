// Nothing the user sees is lost: a shape still pending as an outline is drawn
// in by every command that saves, replaces or leaves the pattern; the recent
// list reopens what it offers and names the open file.
#include "AppTestSupport.h"

#include "common/ProfileFile.h"
#include "sockpaint/canvas/tools/ToolCommands.h"
#include "sockpaint/canvas/untundoman.h"
#include "sockpaint/document/PatternFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <functional>
#include <gtest/gtest.h>

namespace {
using Answer = Prompts::Answer;

// The filter answer a save-as expects right after its path; the scripted answers are given in the
// order the dialog asks for them.
const QString kHly = QStringLiteral("HLY (*.hly *.Hly *.HLY)");
// countAsks matches this text exactly, so the shell's wording of its save question and this string
// have to change together.
const QString kSaveQuestion = QStringLiteral("花型已经修改，是否保存？");

// A rectangle from (4,3) to (14,9) in colour 0, left pending: the button is
// released, the outline shows, nothing is in the canvas yet.
void drawPendingRectangle(ShellRig& rig)
{
    // An ASSERT in this void helper only returns from the helper, so the calling test keeps
    // running and a failed setup also shows up as later mismatches.
    ASSERT_TRUE(RunToolCommand(*rig.ctx, ToolCommand::TBRectangle));
    rig.ctx->SetDrawingColor(0);
    CanvasMouseDown(*rig.ctx, TMouseButton::Left, ssLeft, QPoint(4, 3));
    CanvasMouseMove(*rig.ctx, ssLeft, QPoint(14, 9));
    CanvasMouseUp(*rig.ctx, TMouseButton::Left, 0, QPoint(14, 9));
    // (9,3) lies on the top edge between x 4 and 14, so finding it still Index1F proves the
    // release left the shape uncommitted.
    ASSERT_EQ(rig.doc().Canvas.pixelIndex(9, 3), rig.doc().Index1F) << "the shape must still be pending";
}

// A missing commit and a filled rectangle both fail this, because the outline cells must be 0
// while the centre cell must still be Index1F.
bool rectangleDrawn(PatternDocument& doc)
{
    // Top edge, bottom edge and a side; the inside stays ground.
    return doc.Canvas.pixelIndex(9, 3) == 0 && doc.Canvas.pixelIndex(9, 9) == 0 && doc.Canvas.pixelIndex(4, 6) == 0
        && doc.Canvas.pixelIndex(9, 6) == doc.Index1F;
}

// Only calls of kind "ask" with exactly this text are counted, so file dialogs, messages and other
// questions are ignored.
int countAsks(const ScriptedPrompts& p, const QString& text)
{
    int n = 0;
    for (const auto& c : p.calls)
        if (c.kind == QLatin1String("ask") && c.text == text)
            ++n;
    return n;
}

} // namespace

TEST(PendingShape, SaveWritesTheShapeShownAsOneUndoStep)
{
    ShellRig rig;
    rig.newPattern(40, 20);
    const QString file = rig.path(QStringLiteral("Cdf/pending.hly"));
    // Save-as on an untitled pattern takes two answers in turn: the path, then the filter.
    rig.prompts.push(file);
    rig.prompts.push(kHly);
    ASSERT_TRUE(rig.shell->acSaveAsExecute());
    // The undo stack starts empty, so the single undo at the end can only be the committed
    // rectangle.
    ASSERT_FALSE(rig.ctx->Undo().CanUndo());

    drawPendingRectangle(rig);
    // The pattern now has a file name, and the empty queue means the plain save is expected to ask
    // nothing.
    rig.prompts.clear();
    ASSERT_TRUE(rig.shell->acSaveExecute());
    EXPECT_TRUE(rectangleDrawn(rig.doc()));
    EXPECT_FALSE(rig.doc().DocumentModified);

    // The file holds it.
    ShellRig other;
    // A second rig reads the file back, so the check sees what was written rather than the first
    // rig's canvas.
    ASSERT_TRUE(other.shell->OpenFile(file));
    EXPECT_TRUE(rectangleDrawn(other.doc()));

    // One step takes the whole shape back.
    UndoCommand(*rig.ctx);
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(9, 3), rig.doc().Index1F);
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(4, 6), rig.doc().Index1F);
    // No second step remains, so the commit inside the save recorded the whole outline as exactly
    // one undo step.
    EXPECT_FALSE(rig.ctx->Undo().CanUndo());
}

TEST(PendingShape, EveryCommandThatLeavesOrReplacesThePatternDrawsItFirst)
{
    // One command run against a fresh pending rectangle, together with whether that command is
    // expected to ask the save question.
    struct Case {
        const char* name;
        std::function<void(ShellRig&)> run;
        bool asksToSave;   // the shape made the pattern modified, so the question comes
    };
    // Answer::No declines saving, so open and import go on to their file dialog, which gets no
    // scripted path; the case names count that as cancelled.
    const Case cases[] = {
        {"new, cancelled at the question",
         [](ShellRig& r) { r.prompts.push(Answer::Cancel); r.shell->acNewExecute(); }, true},
        {"open, file dialog cancelled",
         [](ShellRig& r) { r.prompts.push(Answer::No); r.shell->acOpenExecute(); }, true},
        {"close, cancelled", [](ShellRig& r) { r.prompts.push(Answer::Cancel); EXPECT_FALSE(r.shell->CloseQuery()); },
         true},
        {"import, dialog cancelled", [](ShellRig& r) { r.prompts.push(Answer::No); r.shell->acImportBmpExecute(); },
         true},
        {"another tool", [](ShellRig& r) { RunToolCommand(*r.ctx, ToolCommand::TBDot); }, false},
        {"the hand", [](ShellRig& r) { RunToolCommand(*r.ctx, ToolCommand::TBMove); }, false},
        {"fill", [](ShellRig& r) { RunToolCommand(*r.ctx, ToolCommand::TBFill); }, false},
        {"settings, cancelled", [](ShellRig& r) { r.shell->acSettingExecute(); }, false},
    };
    // Each case builds its own rig, so a commit, question or undo step from one case cannot leak
    // into the next.
    for (const Case& c : cases) {
        ShellRig rig;
        rig.newPattern(40, 20);
        drawPendingRectangle(rig);
        // Cleared so that countAsks below sees only what c.run asked.
        rig.prompts.clear();
        c.run(rig);
        EXPECT_TRUE(rectangleDrawn(rig.doc())) << c.name;
        // Even a cancelled command leaves the shape drawn, the pattern modified and the step
        // undoable.
        EXPECT_TRUE(rig.doc().DocumentModified) << c.name;
        EXPECT_TRUE(rig.ctx->Undo().CanUndo()) << c.name;
        // Cases that ask expect the question exactly once; tool switches and the cancelled
        // settings dialog expect none.
        EXPECT_EQ(countAsks(rig.prompts, kSaveQuestion), c.asksToSave ? 1 : 0) << c.name;
        // Nothing is left pending that a later command could draw twice.
        EXPECT_EQ(rig.ctx->Tools().CurrentTool()->Points->PointCount(), 0) << c.name;
    }
}

TEST(PendingShape, EscapeStillCancels)
{
    ShellRig rig;
    rig.newPattern(40, 20);
    drawPendingRectangle(rig);
    // CancelTool drops the pending outline, so the tool switch that follows has nothing to commit.
    rig.shell->CancelTool();
    RunToolCommand(*rig.ctx, ToolCommand::TBMove);
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(9, 3), rig.doc().Index1F);
    EXPECT_FALSE(rig.doc().DocumentModified);
    EXPECT_FALSE(rig.ctx->Undo().CanUndo());
}

TEST(PendingShape, UndoTakesBackThePendingShapeAloneAndRedoBringsItBack)
{
    ShellRig rig;
    rig.newPattern(40, 20);
    rig.ctx->SetDrawingColor(0);
    // The committed dot at (30,15) gives the undo stack an earlier step, which shows how far one
    // undo reaches.
    ASSERT_TRUE(RunToolCommand(*rig.ctx, ToolCommand::TBDot));
    CanvasMouseDown(*rig.ctx, TMouseButton::Left, ssLeft, QPoint(30, 15));
    CanvasMouseUp(*rig.ctx, TMouseButton::Left, 0, QPoint(30, 15));
    ASSERT_EQ(rig.doc().Canvas.pixelIndex(30, 15), 0);
    drawPendingRectangle(rig);
    // Undo with the rectangle pending takes back only the rectangle; the dot's step is untouched.
    UndoCommand(*rig.ctx);
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(9, 3), rig.doc().Index1F);
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(30, 15), 0) << "the dot drawn before the shape stays";
    // Redo restoring the rectangle shows the pending shape had become a real undo step rather than
    // being dropped.
    RedoCommand(*rig.ctx);
    EXPECT_TRUE(rectangleDrawn(rig.doc()));
    UndoCommand(*rig.ctx);
    // The second undo reaches the dot, so the rectangle took exactly one step.
    UndoCommand(*rig.ctx);
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(30, 15), rig.doc().Index1F);
}

TEST(PendingShape, APolygonAndACurveAreKeptToo)
{
    ShellRig rig;
    rig.newPattern(40, 20);
    rig.ctx->SetDrawingColor(0);
    ASSERT_TRUE(RunToolCommand(*rig.ctx, ToolCommand::TBPolygon));
    // Presses add vertices without closing, so the polygon stays pending at three points.
    for (const QPoint p : {QPoint(2, 2), QPoint(20, 2), QPoint(20, 12)})
        CanvasMouseDown(*rig.ctx, TMouseButton::Left, ssLeft, p);
    // Switching tools commits the polygon: (10,2) lies on the edge from (2,2) to (20,2), and
    // (20,7) on the edge from (20,2) to (20,12).
    ASSERT_TRUE(RunToolCommand(*rig.ctx, ToolCommand::TBBezier));
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(10, 2), 0);
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(20, 7), 0);

    CanvasMouseDown(*rig.ctx, TMouseButton::Left, ssLeft, QPoint(2, 15));
    CanvasMouseMove(*rig.ctx, ssLeft, QPoint(30, 15));
    CanvasMouseUp(*rig.ctx, TMouseButton::Left, 0, QPoint(30, 15));
    // A drag still going on when the pattern is saved ends with the save.
    const QString file = rig.path(QStringLiteral("Cdf/curve.hly"));
    // The pattern has no file name yet, so this save asks for a path and a filter the way a
    // save-as does.
    rig.prompts.push(file);
    rig.prompts.push(kHly);
    ASSERT_TRUE(rig.shell->acSaveExecute());
    // (16,15) lies on the straight curve from (2,15) to (30,15), which the save drew in.
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(16, 15), 0);
    CanvasMouseMove(*rig.ctx, ssLeft, QPoint(31, 16));   // no crash, nothing drawn
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(31, 16), rig.doc().Index1F);
}

TEST(PendingShape, ThePressThatFinishesACurveLeavesNoDotBehind)
{
    ShellRig rig;
    rig.newPattern(40, 20);
    rig.ctx->SetDrawingColor(0);
    ASSERT_TRUE(RunToolCommand(*rig.ctx, ToolCommand::TBBezier));
    CanvasMouseDown(*rig.ctx, TMouseButton::Left, ssLeft, QPoint(2, 5));
    CanvasMouseMove(*rig.ctx, ssLeft, QPoint(20, 5));
    CanvasMouseUp(*rig.ctx, TMouseButton::Left, 0, QPoint(20, 5));
    // A press far outside draws the curve and starts the next one there.
    CanvasMouseDown(*rig.ctx, TMouseButton::Left, ssLeft, QPoint(30, 15));
    CanvasMouseUp(*rig.ctx, TMouseButton::Left, 0, QPoint(30, 15));
    // (10,5) lies on the first curve from (2,5) to (20,5), drawn when the press landed outside it.
    ASSERT_EQ(rig.doc().Canvas.pixelIndex(10, 5), 0);
    RunToolCommand(*rig.ctx, ToolCommand::TBDot);   // or a save: the same
    // The new curve started at (30,15) is a single point, and the tool switch must not turn it
    // into a dot.
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(30, 15), rig.doc().Index1F);

    // Nor does a polygon of one vertex, which shows nothing yet.
    ASSERT_TRUE(RunToolCommand(*rig.ctx, ToolCommand::TBPolygon));
    CanvasMouseDown(*rig.ctx, TMouseButton::Left, ssLeft, QPoint(35, 2));
    RunToolCommand(*rig.ctx, ToolCommand::TBDot);
    EXPECT_EQ(rig.doc().Canvas.pixelIndex(35, 2), rig.doc().Index1F);
}

// ---------------------------------------------------------------- recent list

TEST(RecentList, APictureEntryReopensThroughTheImport)
{
    ShellRig rig;
    rig.newPattern(20, 10);
    // Red runs x*8 up to 232 and green y*15 up to 225, so the picture has many colours and the
    // import asks to reduce them.
    QImage photo(30, 16, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 8, y * 15, 90));
    const QString jpg = rig.path(QStringLiteral("BMP/photo.JPG"));
    ASSERT_TRUE(photo.save(jpg, "JPG", 90));
    // Convert to 256 colours: yes, 6 colours, no two-colour picture.
    rig.prompts.push(jpg);
    rig.prompts.push(Answer::Yes);
    rig.prompts.push(6);
    rig.prompts.push(Answer::No);
    ASSERT_TRUE(rig.shell->acImportBmpExecute());
    // The imported picture becomes the first recent entry and the selected one.
    ASSERT_EQ(rig.shell->Recent().items().value(0), jpg);
    EXPECT_EQ(rig.shell->Recent().selected(), 0);

    rig.newPattern(20, 10);
    EXPECT_EQ(rig.shell->Recent().selected(), -1);   // a new pattern is no entry
    rig.prompts.clear();
    // Reopening asks the same conversion questions again but not for a file, since the path comes
    // from the entry.
    rig.prompts.push(Answer::Yes);
    rig.prompts.push(6);
    rig.prompts.push(Answer::No);
    ASSERT_TRUE(rig.shell->ReopenRecent(jpg));
    // Width 30 is the photo's width, so the entry went through the import again rather than
    // opening as a pattern.
    EXPECT_EQ(rig.doc().PatternWidth, 30);
    EXPECT_EQ(rig.shell->Recent().selected(), 0);
    for (const QString& m : rig.prompts.messages())
        EXPECT_NE(m, QStringLiteral("文件不存在或非法，打开失败"));
}

TEST(RecentList, AGoneFileIsSaidAndDroppedAndTheOpenFileStaysCurrent)
{
    ShellRig rig;
    rig.newPattern(20, 10);
    const QString a = rig.path(QStringLiteral("Cdf/a.hly"));
    const QString b = rig.path(QStringLiteral("Cdf/b.hly"));
    // Saving a and then b puts b first, as the assertion below shows.
    for (const QString& f : {a, b}) {
        rig.prompts.push(f);
        rig.prompts.push(kHly);
        ASSERT_TRUE(rig.shell->acSaveAsExecute());
    }
    ASSERT_TRUE(rig.shell->OpenFile(a));
    // Opening a, which is already listed, keeps the order b, a; only the selection moves, to a at
    // index 1.
    ASSERT_EQ(rig.shell->Recent().items(), (QStringList{b, a}));
    EXPECT_EQ(rig.shell->Recent().selected(), 1);

    int signalled = 0;
    QObject::connect(rig.shell.get(), &PaintShell::recentChanged, [&signalled] { ++signalled; });
    ASSERT_TRUE(QFile::remove(b));
    rig.prompts.clear();
    // a stays open; reopening the deleted b fails without replacing it.
    EXPECT_FALSE(rig.shell->ReopenRecent(b));
    ASSERT_EQ(rig.prompts.messages().size(), 1);
    // The single message must carry the checked text and the name of the gone file.
    EXPECT_TRUE(rig.prompts.messages().value(0).contains(QStringLiteral("已不存在")));
    EXPECT_TRUE(rig.prompts.messages().value(0).contains(QStringLiteral("b.hly")));
    EXPECT_EQ(rig.shell->Recent().items(), QStringList{a});
    EXPECT_EQ(rig.shell->Recent().selected(), 0);   // the open file, not the gone one
    EXPECT_GE(signalled, 1);
    EXPECT_EQ(rig.doc().CurrentFileName, a);

    // Written back, the dropped entry does not return from its old key.
    ASSERT_TRUE(rig.shell->WriteBackConfig());
    ProfileFile ini;
    ASSERT_TRUE(ini.load(rig.shell->ConfigPath()));
    EXPECT_EQ(ini.readString(QStringLiteral("RecentFilePath"), QStringLiteral("0")), a);
    EXPECT_FALSE(ini.valueExists(QStringLiteral("RecentFilePath"), QStringLiteral("1")));
}

TEST(RecentList, APictureExportShowsAtOnceWhileTheOpenPatternStaysCurrent)
{
    ShellRig rig;
    rig.newPattern(20, 10);
    const QString a = rig.path(QStringLiteral("Cdf/a.hly"));
    rig.prompts.push(a);
    rig.prompts.push(kHly);
    ASSERT_TRUE(rig.shell->acSaveAsExecute());
    int signalled = 0;
    QObject::connect(rig.shell.get(), &PaintShell::recentChanged, [&signalled] { ++signalled; });
    const QString out = rig.path(QStringLiteral("BMP/out.bmp"));
    rig.prompts.push(out);
    // The export takes one answer, its path, with no filter pushed.
    ASSERT_TRUE(rig.shell->acSaveBmpExecute());
    // Exactly one recentChanged: the new entry shows at once.
    EXPECT_EQ(signalled, 1);
    EXPECT_EQ(rig.shell->Recent().items(), (QStringList{out, a}));
    // out goes to the front and pushes a to index 1, which stays selected because a is still the
    // open pattern.
    EXPECT_EQ(rig.shell->Recent().selected(), 1);
}

TEST(RecentList, UnsavedWorkCanBeKeptByCancellingTheQuestion)
{
    ShellRig rig;
    rig.newPattern(20, 10);
    const QString a = rig.path(QStringLiteral("Cdf/a.hly"));
    rig.prompts.push(a);
    rig.prompts.push(kHly);
    ASSERT_TRUE(rig.shell->acSaveAsExecute());
    // A new 30-wide pattern marked modified stands for unsaved work.
    rig.newPattern(30, 12);
    rig.doc().MarkModified();
    rig.prompts.clear();
    rig.prompts.push(Answer::Cancel);
    EXPECT_FALSE(rig.shell->ReopenRecent(a));
    // Only the three-button question was asked, and cancelling it stops before any file is read.
    ASSERT_EQ(rig.prompts.calls.size(), 1u);
    EXPECT_EQ(rig.prompts.calls[0].buttons, Prompts::Buttons::YesNoCancel);
    // Width 30 and the modified flag show that the unsaved pattern is still in place.
    EXPECT_EQ(rig.doc().PatternWidth, 30);
    EXPECT_TRUE(rig.doc().DocumentModified);
}

TEST(Caption, TheUnsavedMarkFollowsTheModifiedFlag)
{
    ShellRig rig;
    // With no pattern yet, the title is the bare caption.
    EXPECT_EQ(rig.shell->WindowTitle(), rig.shell->Caption());
    rig.newPattern(20, 10);
    EXPECT_FALSE(rig.shell->WindowTitle().endsWith(QStringLiteral("*")));
    rig.doc().MarkModified();
    // Marking the pattern modified adds a space and an asterisk to the caption.
    EXPECT_EQ(rig.shell->WindowTitle(), rig.shell->Caption() + QStringLiteral(" *"));
}
