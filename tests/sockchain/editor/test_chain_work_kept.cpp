// The everyday flows that must never lose or misplace a technician's work,
// driven in the window as a user would: a value typed without Enter, the
// step list moved with keys, Open over unsaved work, the changed mark, set
// numbers from outside, and the needle-selection editor past 256 needles.
#include "EditorTestSupport.h"

#include "sockchain/editor/ChainShapes.h"
#include "sockchain/editor/XzzlszUt.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace chaintest;

namespace {
const QString kNeedlesQuestion = QStringLiteral("总针数已经改变，纱嘴和主嘴针数也要随着改变吗？");
const QString kQuitQuestion = QStringLiteral("链条配置文件已被修改，退出前需要保存吗？");
const QString kOpenQuestion = QStringLiteral("链条配置文件已被修改，打开其他文件前需要保存吗？");
const QString kSaved = QStringLiteral("链条配置文件已保存成功！");
const QString kTitle = QStringLiteral("vu科技链条文件--");

ChainProgram readBack(const QString& path)
{
    ChainProgram p;
    p.initialise();
    QString error;
    EXPECT_TRUE(ChainFile::read(path, ChainFormat::Ca7, p, &error)) << error.toStdString();
    return p;
}

struct WorkFixture : EditorFixture {
    TCell* bj = nullptr;
    QString file;
    void SetUp() override
    {
        writeValveNames();
        file = writeChain(QStringLiteral("w.Ca7"), sample(4), ChainWriteKind::Ca7Save);
        openWindow();
    }
    void openWindow()
    {
        open();
        ASSERT_EQ(win->openFile(file, ChainFormat::Ca7), TfrmMain::Result::Done);
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        bj = find<TCell>(QStringLiteral("bjCell"));
        prompts.clear();
    }
    QSpinBox* spin(const char* name) const { return find<QSpinBox>(QString::fromLatin1(name)); }
    QString shownStep() const { return find<QLineEdit>(QStringLiteral("edtcbx"))->text(); }
    // Types into a number field as a user would, without Enter.
    static void type(QSpinBox* s, const char* text)
    {
        s->selectAll();
        QTest::keyClicks(s, QString::fromLatin1(text));
    }
    QPoint cellCentre(int row) const { return bj->visualRect(bj->model()->index(row - 1, 0)).center(); }
    QStringList asked() const
    {
        QStringList out;
        for (const auto& c : prompts.calls)
            out << c.text;
        return out;
    }
};
}

// 200 typed in 总针数 without Enter: every command takes it in first, the
// needles question answered before the command goes on.
TEST_F(WorkFixture, ANumberTypedWithoutEnterIsTakenInByEveryCommand)
{
    struct Case {
        const char* name;
        std::function<void(TfrmMain&)> command;
        std::vector<Prompts::Answer> answers;
        QStringList asked;
        int needlesInFile;
    };
    const std::vector<Case> cases = {
        {"tool-bar save", [](TfrmMain& w) { w.findChild<QAction*>(QStringLiteral("acSave"))->trigger(); },
         {Prompts::Answer::Yes}, {kNeedlesQuestion, kSaved}, 200},
        {"exit", [](TfrmMain& w) { EXPECT_TRUE(w.acExitExecute()); },
         {Prompts::Answer::Yes, Prompts::Answer::Yes}, {kNeedlesQuestion, kQuitQuestion, kSaved}, 200},
        {"closing the window", [](TfrmMain& w) { EXPECT_TRUE(w.close()); },
         {Prompts::Answer::No, Prompts::Answer::Yes}, {kNeedlesQuestion, kQuitQuestion, kSaved}, 200},
        {"step button", [](TfrmMain& w) { w.findChild<QToolButton*>(QStringLiteral("cxButton9"))->click(); },
         {Prompts::Answer::Yes}, {kNeedlesQuestion}, 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeChain(QStringLiteral("w.Ca7"), sample(4), ChainWriteKind::Ca7Save);
        openWindow();
        type(spin("edtzs"), "200");
        EXPECT_EQ(win->program().TotalNeedles, 144);   // not confirmed yet
        for (Prompts::Answer a : c.answers)
            prompts.push(a);
        c.command(*win);
        EXPECT_EQ(asked(), c.asked);
        EXPECT_EQ(readBack(file).TotalNeedles, c.needlesInFile);
        EXPECT_EQ(win->program().TotalNeedles, 200);
    }
    // The step button went on after the question: step 2 is shown.
    EXPECT_EQ(shownStep(), QStringLiteral("2"));
}

// Keys move the highlight and the step on screen with it; insert, delete and
// copy act on that step; Save and a needles change leave them together.
TEST_F(WorkFixture, TheHighlightedStepIsTheEditedStep)
{
    QTest::mouseClick(bj->viewport(), Qt::LeftButton, {}, cellCentre(1));
    QTest::keyClick(bj, Qt::Key_Down);
    QTest::keyClick(bj, Qt::Key_Down);
    EXPECT_EQ(bj->CursorRow(), 3);
    EXPECT_EQ(shownStep(), QStringLiteral("3"));
    EXPECT_EQ(win->program().CurrentStep, 2);
    EXPECT_EQ(spin("edtcccs")->value(), 12);

    win->findChild<QToolButton*>(QStringLiteral("cxButton2"))->click();   // 删除
    ASSERT_EQ(win->program().StepCount, 3);
    EXPECT_EQ(win->program().steps[0].size(), 10);
    EXPECT_EQ(win->program().steps[1].size(), 11);
    EXPECT_EQ(win->program().steps[2].size(), 13);
    EXPECT_EQ(bj->CursorRow(), 3);
    EXPECT_EQ(spin("edtcccs")->value(), 13);

    QTest::keyClick(bj, Qt::Key_Up);
    EXPECT_EQ(shownStep(), QStringLiteral("2"));
    EXPECT_EQ(win->acSaveExecute(), TfrmMain::Result::Done);
    EXPECT_EQ(bj->CursorRow(), 2);
    EXPECT_EQ(shownStep(), QStringLiteral("2"));

    prompts.push(Prompts::Answer::Yes);
    win->changeTotalNeedles(150);
    EXPECT_EQ(bj->CursorRow(), 2);
    EXPECT_EQ(shownStep(), QStringLiteral("2"));
    spin("edtcccs")->setValue(321);
    EXPECT_EQ(win->program().steps[1].size(), 321);
}

// Open over unsaved work asks first, as Exit does; Cancel changes nothing.
TEST_F(WorkFixture, OpenAsksBeforeReplacingUnsavedWork)
{
    const QString other = writeChain(QStringLiteral("other.Ca7"), sample(2), ChainWriteKind::Ca7Save);
    // Unmodified: straight to the dialog.
    prompts.push(other);
    EXPECT_EQ(win->acOpenExecute(), TfrmMain::Result::Done);
    EXPECT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].kind, QStringLiteral("open"));

    spin("edtcccs")->setValue(777);
    prompts.clear();
    prompts.push(Prompts::Answer::Cancel);
    EXPECT_EQ(win->acOpenExecute(), TfrmMain::Result::Cancelled);
    EXPECT_EQ(asked(), QStringList{kOpenQuestion});
    EXPECT_EQ(prompts.calls[0].buttons, Prompts::Buttons::YesNoCancel);
    EXPECT_EQ(win->program().steps[0].size(), 777);
    EXPECT_FALSE(win->program().SavedFlag);

    // Yes saves first, then opens.
    prompts.clear();
    prompts.push(Prompts::Answer::Yes);
    prompts.push(file);
    EXPECT_EQ(win->acOpenExecute(), TfrmMain::Result::Done);
    EXPECT_EQ(asked().first(), kOpenQuestion);
    EXPECT_EQ(readBack(other).steps[0].size(), 777);
    EXPECT_EQ(win->commands().fileName, file);

    // No drops the change and opens.
    spin("edtcccs")->setValue(555);
    prompts.clear();
    prompts.push(Prompts::Answer::No);
    prompts.push(other);
    EXPECT_EQ(win->acOpenExecute(), TfrmMain::Result::Done);
    EXPECT_EQ(readBack(file).steps[0].size(), 10);
    EXPECT_EQ(win->program().steps[0].size(), 777);
}

// The changed mark is the distance from the saved state, and the title shows it.
TEST_F(WorkFixture, TheChangedMarkTellsTheTruth)
{
    const QString clean = kTitle + file;
    EXPECT_EQ(win->windowTitle(), clean);
    // A cancelled Open dialog and a failed open change nothing.
    EXPECT_EQ(win->acOpenExecute(), TfrmMain::Result::Cancelled);
    writeFile(QStringLiteral("bad.Ca7"), QByteArray("garbage"));
    prompts.push(path(QStringLiteral("bad.Ca7")));
    EXPECT_EQ(win->acOpenExecute(), TfrmMain::Result::Failed);
    EXPECT_TRUE(win->program().SavedFlag);
    EXPECT_EQ(win->windowTitle(), clean);
    // Looking at other steps is no change.
    win->stepListClick(3);
    EXPECT_TRUE(win->program().SavedFlag);

    spin("edtsdcs")->setValue(42);
    EXPECT_EQ(win->windowTitle(), clean + QStringLiteral(" *"));
    EXPECT_FALSE(win->program().SavedFlag);
    win->acUndoExecute();
    EXPECT_EQ(win->windowTitle(), clean);
    EXPECT_TRUE(win->program().SavedFlag);
    prompts.clear();
    EXPECT_TRUE(win->acExitExecute());
    EXPECT_TRUE(prompts.calls.empty());
    win->acRedoExecute();
    EXPECT_EQ(win->windowTitle(), clean + QStringLiteral(" *"));
    EXPECT_EQ(win->acSaveExecute(), TfrmMain::Result::Done);
    EXPECT_EQ(win->windowTitle(), clean);
    win->acUndoExecute();
    EXPECT_EQ(win->windowTitle(), clean + QStringLiteral(" *"));
}

// Another window saved over the open file: once told, this window counts as
// changed, so closing asks instead of dropping its program silently.
TEST_F(WorkFixture, AFileChangedOnDiskMakesClosingAsk)
{
    const QString clean = kTitle + file;
    win->noticeDiskChange();
    EXPECT_EQ(win->windowTitle(), clean);
    writeChain(QStringLiteral("w.Ca7"), sample(5), ChainWriteKind::Ca7Save);
    prompts.clear();
    win->noticeDiskChange();
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(win->windowTitle(), clean + QStringLiteral(" *"));
    prompts.clear();
    prompts.push(Prompts::Answer::No);
    EXPECT_TRUE(win->acExitExecute());
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].kind, QStringLiteral("ask"));
}

// Set numbers past 20 (from an imported module) are shown as they are, draw
// nothing and stay in the file; with no action shown the boxes are off.
TEST_F(WorkFixture, SetNumbersOutsideTheTwentySetsAreKept)
{
    ChainProgram p = sample(2);
    p.actions[0].feederJacWords.setFeeder(FeederJacWords::F1C, 99);
    p.actions[0].feederJacWords.setFeeder(FeederJacWords::F2C, 255);
    p.actions[0].feederJacWords.setFeeder(FeederJacWords::F3C, 20);
    file = writeChain(QStringLiteral("sets.Ca7"), p, ChainWriteKind::Ca7Save);
    openWindow();
    ASSERT_EQ(win->program().CurrentAction, 0);
    EXPECT_EQ(spin("edt1c")->value(), 99);
    EXPECT_EQ(spin("edt2c")->value(), 255);
    auto blank = [&](const char* name) {
        const QImage img = find<TSetPreview>(QString::fromLatin1(name))->grab().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) != Qt::white)
                    return false;
        return true;
    };
    EXPECT_TRUE(blank("imgedt1c"));
    EXPECT_TRUE(blank("imgedt2c"));
    EXPECT_FALSE(blank("imgedt3c"));   // set 20: its baseline at least

    spin("edtxjcs")->setValue(9);
    EXPECT_EQ(win->acSaveExecute(), TfrmMain::Result::Done);
    const ChainProgram back = readBack(file);
    EXPECT_EQ(back.actions[0].feederJacWords.feeder(FeederJacWords::F1C), 99);
    EXPECT_EQ(back.actions[0].feederJacWords.feeder(FeederJacWords::F2C), 255);

    // Changed by the user, the box takes set numbers only again.
    spin("edt1c")->setValue(5);
    EXPECT_EQ(spin("edt1c")->maximum(), 20);
    EXPECT_EQ(win->program().actions[0].feederJacWords.feeder(FeederJacWords::F1C), 5);

    // No action shown: nowhere to keep a set number, so the boxes are off.
    win->showAction(40);
    EXPECT_EQ(win->program().CurrentAction, -1);
    EXPECT_FALSE(spin("edt1c")->isEnabled());
    EXPECT_FALSE(spin("edt6c")->isEnabled());
    win->showAction(1);
    EXPECT_TRUE(spin("edt1c")->isEnabled());
}

// Past 256 needles the selection editor shows the limit of a set plainly.
TEST_F(WorkFixture, SelectionEditorShowsTheLimitOfASet)
{
    Tfrmxzzlsz::Sets sets{};
    {
        Tfrmxzzlsz dlg(win.get(), false, prompts, sets, 1000);
        auto* lab5 = dlg.findChild<QLabel*>(QStringLiteral("lab5"));
        EXPECT_EQ(lab5->text(), QStringLiteral("1000"));
        auto* row = dlg.findChild<QWidget*>(QStringLiteral("imgSet1"));
        // The last scale mark sits over the end of the row, inside the dialog.
        EXPECT_LE(lab5->geometry().left(), row->geometry().right());
        EXPECT_GE(lab5->geometry().right(), row->geometry().right() - 20);
        EXPECT_TRUE(row->toolTip().contains(QStringLiteral("256")));
        // A needle past 256 is refused out loud.
        dlg.setScrollPosition(256);
        EXPECT_TRUE(dlg.findChild<QWidget*>(QStringLiteral("pnlToggles"))->toolTip().contains(QStringLiteral("256")));
        dlg.clickToggle(10);
        EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("第266针超出选针资料能保存的256针，不能选择。")});
        EXPECT_EQ(dlg.workingSets(), sets);
        dlg.setScrollPosition(0);
        dlg.clickToggle(3);
        EXPECT_TRUE(Tfrmxzzlsz::needle(dlg.workingSets()[0], 2));
    }
    {
        // Within 256 needles nothing changes: 2 pixels a needle, no limit to tell.
        Tfrmxzzlsz dlg(win.get(), false, prompts, sets, 144);
        EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("lab5"))->geometry().left(), 60 + 2 * 144 - 10);
        EXPECT_TRUE(dlg.findChild<QWidget*>(QStringLiteral("imgSet1"))->toolTip().isEmpty());
    }
}
