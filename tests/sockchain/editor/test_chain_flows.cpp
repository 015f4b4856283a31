// Flows of the chain editor's commands, answered through ScriptedPrompts.
#include "EditorTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace chaintest;

namespace {
// Indexed by int(ChainFormat), with slot 0 empty; the open cases pick their filter this way, and
// slot 1 is the one for ChainFormat::Ca7.
const QString kOpenFilters[5] = {QString(), QStringLiteral("CAT7 File (*.Ca7)"), QStringLiteral("7F-CAT File (*.Cat)"),
                                 QStringLiteral("6F-CAT File (*.Cat)"), QStringLiteral("CAT File (*.Cat)")};
// Slot 1 saves as Ca7 and slot 2 as 7F-CAT, as SaveAsWritesEitherKindByFilter shows from the names
// and kinds it reads back.
const QString kSaveFilters[3] = {QString(), QStringLiteral("CAT7 File(*.Ca7)"), QStringLiteral("7F-CAT(*.Cat)")};

// An older-layout file (6F-CAT or older CAT): header and tables of the 7
// layout, 64-byte step records at `stepsAt`.
QByteArray oldChainFile(int steps, int stepsAt)
{
    // Size is the step offset plus 64 bytes per step, so 2 steps at 6800 give 6928 bytes. Byte 8
    // takes the step count as a single char.
    QByteArray data(stepsAt + 64 * steps, '\0');
    data[4] = 0;
    data[5] = 1;
    data[8] = char(steps);
    data[10] = char(144);
    for (int i = 0; i < steps; ++i) {
        char* rec = data.data() + stepsAt + 64 * i;
        // Records differ only in their size, 50 + i, so a read-back shows which record landed
        // where.
        rec[0] = char(6);       // part: leg
        rec[1] = char(3);       // action 3
        rec[2] = char(50 + i);  // size
        rec[4] = char(80);      // speed
    }
    return data;
}

// EXPECT keeps the test going; on a failed read the freshly initialised program is returned.
ChainProgram readBack(const QString& path, ChainFormat format)
{
    ChainProgram p;
    p.initialise();
    QString error;
    EXPECT_TRUE(ChainFile::read(path, format, p, &error)) << error.toStdString();
    return p;
}
}

TEST_F(EditorFixture, StartsChineseWithoutATranslationFile)
{
    // Written before open() so the window has the names when it starts; with no ini file the UI
    // stays Chinese and nothing is asked.
    writeValveNames();
    open();
    EXPECT_EQ(win->windowTitle(), QStringLiteral("vu科技链条文件--"));
    EXPECT_FALSE(win->englishUi());
    EXPECT_EQ(find<QLabel>(QStringLiteral("cxLabel2"))->text(), QStringLiteral("总针数："));
    EXPECT_EQ(win->valveNames()[2], QStringLiteral("阀3"));
    EXPECT_EQ(win->program().TotalNeedles, 144);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtcbx"))->text(), QStringLiteral("1"));
    EXPECT_TRUE(prompts.calls.empty());
}

TEST_F(EditorFixture, EnglishSwitchAppliesTranslationsAndCodeTexts)
{
    writeValveNames();
    // The acOpen key has a space before '=' and the hint and text keys are lower case; the checks
    // below show that all three values are still applied.
    writeIni(QStringLiteral("[Language]\nEnglish=1\n[Translations]\ncxLabel2.Caption=Needles in all:\n"
                            "acOpen.Caption =Open file\nacSave.Caption=not used for menu items\n"
                            "addqf.hint=Insert valve\nedtin.text=IN\n"));
    open();
    EXPECT_TRUE(win->englishUi());
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Rariv technology Chain Setting --"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("cxLabel2"))->text(), QStringLiteral("Needles in all:"));
    EXPECT_EQ(find<QAction>(QStringLiteral("acOpen"))->text(), QStringLiteral("Open file"));
    // Without its key a label keeps the design text; code-chosen texts are English.
    EXPECT_EQ(find<QLabel>(QStringLiteral("cxLabel3"))->text(), QStringLiteral("总步骤："));
    // edtzx has no key in the ini, yet it shows English, so its text comes from code.
    EXPECT_EQ(find<QLabel>(QStringLiteral("edtzx"))->text(), QStringLiteral("Forward"));
    EXPECT_EQ(find<QWidget>(QStringLiteral("addqf"))->toolTip(), QStringLiteral("Insert valve"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtin"))->text(), QStringLiteral("IN"));
    EXPECT_EQ(win->valveNames()[0], QStringLiteral("Valve1"));
}

TEST_F(EditorFixture, MissingValveNamesFileStillStarts)
{
    open();
    // Without temp7.CFG every name is empty and starting shows no message.
    EXPECT_TRUE(win->valveNames()[0].isEmpty());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Every kind of chain file opens through the dialog's filter and shows its steps.
TEST_F(EditorFixture, OpensEachKindThroughItsFilter)
{
    struct Case {
        const char* name;
        ChainFormat format;
        int steps;
    };
    // The two older kinds share the .Cat extension and differ in where their steps start: 6800 for
    // 6F-CAT and 6960 for the older CAT.
    const Case cases[] = {{"a.Ca7", ChainFormat::Ca7, 3}, {"b.Cat", ChainFormat::Cat7F, 4},
                          {"c.Cat", ChainFormat::Cat6F, 2}, {"d.Cat", ChainFormat::CatOld, 5}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        if (c.format == ChainFormat::Ca7)
            writeChain(name, sample(c.steps), ChainWriteKind::Ca7Save);
        else if (c.format == ChainFormat::Cat7F)
            writeChain(name, sample(c.steps), ChainWriteKind::Cat7F);
        else
            writeFile(name, oldChainFile(c.steps, c.format == ChainFormat::Cat6F ? 6800 : 6960));
        // Answers are queued in the order the window asks for them: the chosen path first, then
        // the chosen filter, which picks the format.
        prompts.clear();
        prompts.push(path(name));
        prompts.push(kOpenFilters[int(c.format)]);
        ASSERT_EQ(win->acOpenExecute(), TfrmMain::Result::Done);
        EXPECT_EQ(win->program().StepCount, c.steps);
        EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtbz"))->text(), QString::number(c.steps));
        EXPECT_EQ(win->windowTitle(), QStringLiteral("vu科技链条文件--") + path(name));
        EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtcbx"))->text(), QStringLiteral("1"));
        // For the 2 to 5 steps here the list keeps 50 rows below its header; NoStepPastTwoHundred
        // shows it grow to 201 for 200 steps.
        EXPECT_EQ(win->findChild<TCell*>(QStringLiteral("bjCell"))->RowCount() - 1, 50);
        EXPECT_TRUE(win->program().SavedFlag);
        // Right after an open, exit asks nothing.
        prompts.clear();
        EXPECT_TRUE(win->acExitExecute());
        EXPECT_TRUE(prompts.calls.empty());
    }
    // The last case is d.Cat, whose first step has part code 6, so row 1 shows that part's name.
    EXPECT_EQ(win->findChild<TCell*>(QStringLiteral("bjCell"))->TextAt(1, 1), QStringLiteral("袜筒"));
}

TEST_F(EditorFixture, UnreadableFileChangesNothing)
{
    open();
    writeChain(QStringLiteral("good.Ca7"), sample(3), ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("good.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    const QString title = win->windowTitle();
    // Seven bytes cannot hold a chain file, so the read fails.
    writeFile(QStringLiteral("bad.Ca7"), QByteArray("garbage"));
    prompts.clear();
    prompts.push(path(QStringLiteral("bad.Ca7")));
    prompts.push(kOpenFilters[1]);
    EXPECT_EQ(win->acOpenExecute(), TfrmMain::Result::Failed);
    // Exactly one message, and the steps, title and file name of good.Ca7 all remain.
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(win->program().StepCount, 3);
    EXPECT_EQ(win->windowTitle(), title);
    EXPECT_EQ(win->commands().fileName, path(QStringLiteral("good.Ca7")));
}

// An edit left in the step editors reaches the file without a step change.
TEST_F(EditorFixture, SaveStoresTheEditorsAndAsksForANameOnce)
{
    open();
    writeChain(QStringLiteral("src.Ca7"), sample(2), ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("src.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    // The size editor changes without leaving the step, so 777 reaches steps[0] only if saving
    // stores the editors first.
    find<QSpinBox>(QStringLiteral("edtcccs"))->setValue(777);
    prompts.clear();
    EXPECT_EQ(win->acSaveExecute(), TfrmMain::Result::Done);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("链条配置文件已保存成功！")});
    EXPECT_EQ(readBack(path(QStringLiteral("src.Ca7")), ChainFormat::Ca7).steps[0].size(), 777);
    EXPECT_TRUE(win->program().SavedFlag);

    // A new program has no name: the save dialog asks, ".Ca7" is added.
    TfrmMain fresh(&prompts, dir.path());
    // fresh is a second window that shares the fixture's prompts. Its single step gets part 6 and
    // nonzero editor values so it passes the save checks.
    fresh.setStepPart(1, 6);
    fresh.findChild<QSpinBox*>(QStringLiteral("edtdzcs"))->setValue(2);
    fresh.findChild<QSpinBox*>(QStringLiteral("edtcccs"))->setValue(5);
    fresh.findChild<QSpinBox*>(QStringLiteral("edtsdcs"))->setValue(9);
    prompts.clear();
    prompts.push(path(QStringLiteral("new")));
    EXPECT_EQ(fresh.acSaveExecute(), TfrmMain::Result::Done);
    // One step makes 6800 + 80 = 6880 bytes, and the typed name "new" gets the ".CA7" ending.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("new.CA7"))).size(), 6800 + 80);
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("vu科技链条文件--") + path(QStringLiteral("new.CA7")));
}

TEST_F(EditorFixture, SaveAsWritesEitherKindByFilter)
{
    open();
    writeChain(QStringLiteral("src.Ca7"), sample(3), ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("src.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);

    prompts.clear();
    prompts.push(path(QStringLiteral("copy")));
    prompts.push(kSaveFilters[1]);
    EXPECT_EQ(win->acSaveAsExecute(), TfrmMain::Result::Done);
    // Three steps give 6800 + 3 × 80 = 7040 bytes.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("copy.CA7"))).size(), 6800 + 3 * 80);
    EXPECT_EQ(prompts.messages().last(), QStringLiteral("链条配置文件已另存成功！"));

    prompts.clear();
    prompts.push(path(QStringLiteral("machine")));
    prompts.push(kSaveFilters[2]);
    EXPECT_EQ(win->acSaveAsExecute(), TfrmMain::Result::Done);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("machine.CAT"))));
    // The 7F-CAT filter writes a file that reads back as Cat7F with the same 3 steps, and it
    // becomes the current file.
    EXPECT_EQ(readBack(path(QStringLiteral("machine.CAT")), ChainFormat::Cat7F).StepCount, 3);
    EXPECT_EQ(win->commands().fileName, path(QStringLiteral("machine.CAT")));
}

TEST_F(EditorFixture, OverwriteQuestionGuardsTheOldFile)
{
    open();
    writeChain(QStringLiteral("src.Ca7"), sample(2), ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("src.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    writeFile(QStringLiteral("old.CA7"), QByteArray("keep me"));

    prompts.clear();
    prompts.push(path(QStringLiteral("old.CA7")));
    prompts.push(kSaveFilters[1]);
    // The third answer goes to the overwrite question; No cancels before anything is written.
    prompts.push(Prompts::Answer::No);
    EXPECT_EQ(win->acSaveAsExecute(), TfrmMain::Result::Cancelled);
    ASSERT_EQ(prompts.calls.back().kind, QStringLiteral("ask"));
    EXPECT_EQ(prompts.calls.back().text, path(QStringLiteral("old.CA7")) + QStringLiteral(" 已存在,是否替换?"));
    QFile f(path(QStringLiteral("old.CA7")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    f.close();

    prompts.clear();
    prompts.push(path(QStringLiteral("old.CA7")));
    prompts.push(kSaveFilters[1]);
    prompts.push(Prompts::Answer::Yes);
    EXPECT_EQ(win->acSaveAsExecute(), TfrmMain::Result::Done);
    // After Yes, the two-step program replaces the 7-byte file: 6800 + 160 = 6960 bytes.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("old.CA7"))).size(), 6800 + 2 * 80);
}

// The first bad step stops the save, becomes current, and no file is written.
TEST_F(EditorFixture, ValidationFailureShowsTheStepAndWritesNothing)
{
    ChainProgram p = sample(6);
    // Action 41 is just past the 1..40 range used by sample(). Speed 0 on step 5 is a second fault
    // that shows only once step 3 is mended.
    p.steps[2].setAction(41);
    p.steps[4].setSpeed(0);
    open();
    writeChain(QStringLiteral("bad.Ca7"), p, ChainWriteKind::Ca7SaveAs);
    ASSERT_EQ(win->openFile(path(QStringLiteral("bad.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    // Removing the file lets the exists check below prove that the failed save wrote nothing.
    QFile::remove(path(QStringLiteral("bad.Ca7")));
    prompts.clear();
    EXPECT_EQ(win->acSaveExecute(), TfrmMain::Result::Failed);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("第3步动作数据非法,请检查!")});
    // CurrentStep counts from 0, while edtcbx shows the 1-based number 3.
    EXPECT_EQ(win->program().CurrentStep, 2);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtcbx"))->text(), QStringLiteral("3"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("bad.Ca7"))));

    // Mend step 3 in its editor: now the speed of step 5 stops the save.
    find<QSpinBox>(QStringLiteral("edtdzcs"))->setValue(4);
    prompts.clear();
    // The save stores the action editor's 4 into step 3 before checking, so the check moves on and
    // stops at step 5.
    EXPECT_EQ(win->acSaveExecute(), TfrmMain::Result::Failed);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("第5步尺寸或速度为0,请检查")});
    EXPECT_EQ(win->program().steps[2].action(), 4);
}

TEST_F(EditorFixture, NeedlesQuestionScalesOnlyOnYes)
{
    ChainProgram p = sample(1);
    // 72 needles in the first yarn slot, for scaling below.
    p.yarnSlots[0][0].setCount(72);
    open();
    writeChain(QStringLiteral("n.Ca7"), p, ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("n.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);

    prompts.clear();
    prompts.push(Prompts::Answer::No);
    // No keeps the slot at 72 while the total still changes to 200.
    win->changeTotalNeedles(200);
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].text, QStringLiteral("总针数已经改变，纱嘴和主嘴针数也要随着改变吗？"));
    EXPECT_EQ(win->program().TotalNeedles, 200);
    EXPECT_EQ(win->program().yarnSlots[0][0].count(), 72);

    prompts.clear();
    prompts.push(Prompts::Answer::Yes);
    // Yes scales by new total over old total: 72 × 100 / 200 = 36. The old total is the 200 left
    // by the No answer, not the file's total.
    win->changeTotalNeedles(100);
    EXPECT_EQ(win->program().yarnSlots[0][0].count(), 36);
    EXPECT_EQ(win->findChild<TCell*>(QStringLiteral("szCell"))->TextAt(2, 1), QStringLiteral("36"));
    // Scaling counts as a change, so the program is no longer marked saved.
    EXPECT_FALSE(win->program().SavedFlag);
}

TEST_F(EditorFixture, ExitAfterAStepChangeAsksAndAFailedSaveKeepsTheWindow)
{
    ChainProgram p = sample(3);
    p.steps[1].setSpeed(0);
    open();
    writeChain(QStringLiteral("e.Ca7"), p, ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("e.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    // Looking at another step is no change; changing it is.
    win->stepListClick(3);
    prompts.clear();
    // Viewing step 3 changed nothing, so confirmClose returns true without asking.
    EXPECT_TRUE(win->confirmClose());
    EXPECT_TRUE(prompts.calls.empty());
    // Toggling the oil switch is a step change; answering No exits without saving.
    win->toggleSwitch(StepSwitch::Oil);
    prompts.push(Prompts::Answer::No);
    EXPECT_TRUE(win->acExitExecute());
    EXPECT_EQ(prompts.calls[0].text, QStringLiteral("链条配置文件已被修改，退出前需要保存吗？"));

    // With step 2 (speed 0) on screen, Yes starts a save that fails validation, so the window
    // stays.
    win->stepListClick(2);
    prompts.clear();
    prompts.push(Prompts::Answer::Yes);
    EXPECT_FALSE(win->acExitExecute()); // step 2 fails validation: stay
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("第2步尺寸或速度为0,请检查")});
}

// A value still in the step editors (not yet stored by leaving the step)
// is a change: exit asks, and Yes saves it.
TEST_F(EditorFixture, ExitAsksForEditsStillInTheStepEditors)
{
    open();
    writeChain(QStringLiteral("x.Ca7"), sample(3), ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("x.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    prompts.clear();
    EXPECT_TRUE(win->confirmClose()); // nothing changed: no question
    EXPECT_TRUE(prompts.calls.empty());

    // A switch toggled but not yet stored by leaving the step still counts as a change.
    win->toggleSwitch(StepSwitch::Oil);
    prompts.push(Prompts::Answer::No);
    EXPECT_TRUE(win->confirmClose());
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].text, QStringLiteral("链条配置文件已被修改，退出前需要保存吗？"));

    // Reopening the file clears the change before the next edit.
    ASSERT_EQ(win->openFile(path(QStringLiteral("x.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    find<QSpinBox>(QStringLiteral("edtcccs"))->setValue(777);
    prompts.clear();
    prompts.push(Prompts::Answer::Yes);
    // Yes saves the editor's 777 before exiting, as the read-back shows.
    EXPECT_TRUE(win->acExitExecute());
    EXPECT_EQ(readBack(path(QStringLiteral("x.Ca7")), ChainFormat::Ca7).steps[0].size(), 777);
}

TEST_F(EditorFixture, StepListEditing)
{
    open();
    writeChain(QStringLiteral("s.Ca7"), sample(3), ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("s.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    auto* bj = win->findChild<TCell*>(QStringLiteral("bjCell"));

    // Column first, then row, both from 1: the cursor goes to the second step.
    bj->MoveCursor(1, 2);
    // The new part-17 step takes row 2 and pushes the old step 2 (part 1) down to row 3.
    ASSERT_TRUE(win->insertStep(17));
    EXPECT_EQ(win->program().StepCount, 4);
    EXPECT_EQ(bj->TextAt(1, 2), QStringLiteral("结束"));
    EXPECT_EQ(bj->TextAt(2, 2), QStringLiteral("17"));
    EXPECT_EQ(bj->TextAt(1, 3), QStringLiteral("起口"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtbz"))->text(), QStringLiteral("4"));

    // Steps 1 and 2 (parts 0 and 17) are copied to position 5, so row 6 shows part 17 again and
    // step 5 becomes current.
    ASSERT_TRUE(win->copySteps(1, 2, 5));
    EXPECT_EQ(win->program().StepCount, 6);
    EXPECT_EQ(bj->TextAt(1, 6), QStringLiteral("结束"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtcbx"))->text(), QStringLiteral("5"));

    prompts.clear();
    // The range 5..9 runs past the 6 steps, so the copy is refused with one message and no change.
    EXPECT_FALSE(win->copySteps(5, 9, 1));
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(win->program().StepCount, 6);

    bj->MoveCursor(1, 2);
    // Deleting row 2 removes the part-17 step; the old row 3 moves up and the cursor stays on row
    // 2.
    win->deleteStep();
    EXPECT_EQ(win->program().StepCount, 5);
    EXPECT_EQ(bj->TextAt(1, 2), QStringLiteral("起口"));
    EXPECT_EQ(bj->CursorRow(), 2);

    // A double-click's part on an empty row appends after the last step.
    ASSERT_TRUE(win->setStepPart(30, 20));
    // Row 30 is past the 5 steps, so the part-20 step becomes step 6, not step 30.
    EXPECT_EQ(win->program().StepCount, 6);
    EXPECT_EQ(win->program().steps[5].partCode(), 20);
    EXPECT_EQ(bj->TextAt(1, 6), QStringLiteral("打跟开始"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtdz"))->text(), QStringLiteral("0"));
}

TEST_F(EditorFixture, NoStepPastTwoHundred)
{
    open();
    writeChain(QStringLiteral("full.Ca7"), sample(200), ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("full.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    // 200 steps fill 201 rows below the header.
    EXPECT_EQ(win->findChild<TCell*>(QStringLiteral("bjCell"))->RowCount() - 1, 201);
    prompts.clear();
    // Each of the three ways to add a step is refused with its own message, and the count stays
    // 200.
    EXPECT_FALSE(win->insertStep(3));
    EXPECT_FALSE(win->setStepPart(201, 3));
    EXPECT_FALSE(win->copySteps(1, 1, 5));
    EXPECT_EQ(prompts.messages().size(), 3);
    EXPECT_EQ(prompts.messages()[0], QStringLiteral("链条程序最多200步，未添加步骤。"));
    EXPECT_EQ(win->program().StepCount, 200);
}

TEST_F(EditorFixture, StepUpAndDownStoreAndStopAtTheEnds)
{
    open();
    writeChain(QStringLiteral("u.Ca7"), sample(3), ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("u.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    auto* bj = win->findChild<TCell*>(QStringLiteral("bjCell"));
    // Already on the first row, stepUp stays there.
    win->stepUp();
    EXPECT_EQ(bj->CursorRow(), 1);
    find<QSpinBox>(QStringLiteral("edtcccs"))->setValue(321);
    // stepDown stores 321 into step 1 before showing step 2, whose size is 10 + 1 = 11.
    win->stepDown();
    EXPECT_EQ(win->program().steps[0].size(), 321);
    EXPECT_EQ(find<QSpinBox>(QStringLiteral("edtcccs"))->value(), 11);
    // 80 moves are more than there are rows, and the cursor stops on the last row.
    for (int i = 0; i < 80; ++i)
        win->stepDown();
    EXPECT_EQ(bj->CursorRow(), bj->RowCount() - 1);
}

TEST_F(EditorFixture, ActionExportAndImport)
{
    open();
    writeChain(QStringLiteral("x.Ca7"), sample(2), ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("x.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    // Action 6 is shown so the inserted valve goes into it.
    win->showAction(6);
    ASSERT_TRUE(win->insertValve(12, QStringLiteral("IN"), 90));
    prompts.clear();
    prompts.push(path(QStringLiteral("seven")));
    EXPECT_EQ(win->exportAction(6), TfrmMain::Result::Done);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("动作文件导出成功")});
    // Export adds the .Dzf ending; one valve gives a 122-byte file.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("seven.Dzf"))).size(), 122);

    win->showAction(11);
    prompts.clear();
    prompts.push(path(QStringLiteral("seven.Dzf")));
    // Action 11 is on screen, so the import refreshes Cell1 at once.
    EXPECT_EQ(win->importAction(11), TfrmMain::Result::Done);
    // Importing into the action on screen shows it at once.
    auto* list = win->findChild<TCell*>(QStringLiteral("Cell1"));
    EXPECT_EQ(list->TextAt(1, 1), QStringLiteral("12"));
    EXPECT_EQ(list->TextAt(3, 1), QStringLiteral("90"));
    // The whole operation list of action 11 now equals that of action 6.
    EXPECT_EQ(win->program().actions[11].operations, win->program().actions[6].operations);
}

TEST_F(EditorFixture, ValveNamesCommand)
{
    open();
    // Written after open(), so the names arrive only through the command.
    writeValveNames();
    prompts.push(path(QStringLiteral("temp7.CFG")));
    EXPECT_TRUE(win->acValveNamesExecute());
    // The first recorded prompt is the file dialog, with its filter as the text.
    EXPECT_EQ(prompts.calls[0].text, QStringLiteral("CFG File (*.cfg)"));
    EXPECT_EQ(win->valveNames()[79], QStringLiteral("阀80"));
    win->showValveTip(80);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edttip"))->text(), QStringLiteral("气阀号80--阀80"));

    // 200 bytes is shorter than the 4400 that writeValveNames writes. The command fails with one
    // message and keeps the names already loaded.
    writeFile(QStringLiteral("short.cfg"), QByteArray(200, 'x'));
    prompts.clear();
    prompts.push(path(QStringLiteral("short.cfg")));
    EXPECT_FALSE(win->acValveNamesExecute());
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(win->valveNames()[79], QStringLiteral("阀80"));
}

TEST_F(EditorFixture, ClosingTheWindowAsksWhenThereAreChanges)
{
    open();
    win->show();
    // close() runs the same check as exit: with no change there is no question.
    EXPECT_TRUE(win->close()); // nothing changed: no question
    EXPECT_TRUE(prompts.calls.empty());

    // A second open() replaces the window with a fresh one.
    open();
    win->show();
    win->toggleSwitch(StepSwitch::Oil);
    win->stepListClick(2);
    prompts.push(Prompts::Answer::Yes);
    prompts.push(QString()); // the save dialog is cancelled: the window stays
    // Yes starts a save, but the new program has no name. The save dialog is answered with an
    // empty path and cancelled, so close() is refused.
    EXPECT_FALSE(win->close());
    EXPECT_TRUE(win->isVisible());
    prompts.clear();
    prompts.push(Prompts::Answer::No);
    // No closes without saving, after exactly one question.
    EXPECT_TRUE(win->close());
    EXPECT_EQ(prompts.calls.size(), 1u);
}

// A file named on the command line: its kind follows from its name and size.
TEST_F(EditorFixture, CommandLineFileKindFollowsNameAndSize)
{
    writeChain(QStringLiteral("a.Ca7"), sample(2), ChainWriteKind::Ca7Save);
    writeChain(QStringLiteral("b.Cat"), sample(3), ChainWriteKind::Cat7F);
    writeFile(QStringLiteral("c.Cat"), oldChainFile(3, 6800));
    writeFile(QStringLiteral("d.Cat"), oldChainFile(2, 6960));
    EXPECT_EQ(TfrmMain::guessFormat(path(QStringLiteral("a.Ca7"))), ChainFormat::Ca7);
    EXPECT_EQ(TfrmMain::guessFormat(path(QStringLiteral("b.Cat"))), ChainFormat::Cat7F);
    // guessFormat tells c.Cat (3 steps at 6800, 6992 bytes) from d.Cat (2 steps at 6960, 7088
    // bytes), though both end in .Cat.
    EXPECT_EQ(TfrmMain::guessFormat(path(QStringLiteral("c.Cat"))), ChainFormat::Cat6F);
    EXPECT_EQ(TfrmMain::guessFormat(path(QStringLiteral("d.Cat"))), ChainFormat::CatOld);
    open();
    EXPECT_EQ(win->openFileAtStart(path(QStringLiteral("d.Cat"))), TfrmMain::Result::Done);
    EXPECT_EQ(win->program().StepCount, 2);
    prompts.clear();
    // A missing file fails with one message and keeps the program that was already open.
    EXPECT_EQ(win->openFileAtStart(path(QStringLiteral("missing.Ca7"))), TfrmMain::Result::Failed);
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(win->program().StepCount, 2);
}

// Five edits of different kinds, all taken back, two brought again, saved:
// the file holds exactly what is shown; the history survives the save and
// a new file starts a new one.
TEST_F(EditorFixture, UndoAndRedoThroughTheWindow)
{
    writeValveNames();
    open();
    writeChain(QStringLiteral("h.Ca7"), sample(3), ChainWriteKind::Ca7Save);
    ASSERT_EQ(win->openFile(path(QStringLiteral("h.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    auto* undo = find<QAction>(QStringLiteral("acUndo"));
    auto* redo = find<QAction>(QStringLiteral("acRedo"));
    ASSERT_TRUE(undo && redo);
    EXPECT_TRUE(undo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Z"))));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
    // Opening a file starts an empty history.
    EXPECT_FALSE(undo->isEnabled());
    const ChainProgram opened = win->program();
    auto* bj = find<TCell>(QStringLiteral("bjCell"));
    auto* list = find<TCell>(QStringLiteral("Cell1"));

    // states[k] is the program after k edits; states[0] is the opened file.
    std::vector<ChainProgram> states{opened};
    find<QSpinBox>(QStringLiteral("edtcccs"))->setValue(456);   // 1. a step field
    states.push_back(win->program());
    ASSERT_TRUE(win->setStepPart(2, 17));                        // 2. a step's part
    // Leaving an action list stores it in the form it shows: tidying that
    // comes back with the edit after it, not an edit of its own.
    win->showAction(4);
    // The snapshot for edit 2 is taken after showAction(4), so the tidying it stores belongs to
    // edit 2.
    states.push_back(win->program());
    ASSERT_TRUE(win->insertValve(33, QStringLiteral("IN"), 45)); // 3. a valve
    states.push_back(win->program());
    win->setCirculationRow(2, 1, 3, 4);                          // 4. a circulation row
    states.push_back(win->program());
    win->toggleSwitch(StepSwitch::Oil);                          // 5. a switch
    states.push_back(win->program());
    EXPECT_TRUE(undo->isEnabled());

    // Undo number i brings back states[i - 1], so the fifth undo ends at the opened program.
    for (int i = 5; i >= 1; --i) {
        undo->trigger();
        EXPECT_TRUE(win->program().sameContent(states[size_t(i - 1)])) << i;
    }
    EXPECT_FALSE(undo->isEnabled());
    // After all the undos the editors show step 1 of the file again, with size 10.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtbz"))->text(), QStringLiteral("3"));
    EXPECT_EQ(find<QSpinBox>(QStringLiteral("edtcccs"))->value(), 10);
    // Two redos bring back edits 1 and 2, which is states[2] with part 17 in row 2.
    redo->trigger();
    redo->trigger();
    EXPECT_TRUE(win->program().sameContent(states[2]));
    EXPECT_EQ(bj->TextAt(2, 2), QStringLiteral("17"));
    EXPECT_TRUE(redo->isEnabled());

    // The undone valve is gone from the list of its action too.
    win->showAction(4);
    // None of the 27 checked rows of action 4's list may show valve 33.
    for (int r = 1; r <= 27; ++r)
        EXPECT_NE(list->TextAt(1, r), QStringLiteral("33")) << r;

    prompts.clear();
    prompts.push(Prompts::Answer::Yes);
    ASSERT_EQ(win->acSaveExecute(), TfrmMain::Result::Done);
    ChainProgram saved;
    saved.initialise();
    // The saved file equals what is shown: 3 steps, size 456 on step 1 and part 17 on step 2.
    ASSERT_TRUE(ChainFile::read(path(QStringLiteral("h.Ca7")), ChainFormat::Ca7, saved));
    EXPECT_TRUE(saved.sameContent(win->program()));
    EXPECT_EQ(saved.StepCount, 3);
    EXPECT_EQ(saved.steps[0].size(), 456);
    EXPECT_EQ(saved.steps[1].partCode(), 17);
    EXPECT_TRUE(undo->isEnabled());   // saving keeps the history

    // Reopening starts a new history, with nothing to undo or redo.
    ASSERT_EQ(win->openFile(path(QStringLiteral("h.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

// A chain file cut inside its steps opens with what it holds, says how many
// steps were read and leaves the program changed, so exit asks.
TEST_F(EditorFixture, ATruncatedChainFileOpensWithAWarning)
{
    open();
    writeChain(QStringLiteral("t.Ca7"), sample(4), ChainWriteKind::Ca7Save);
    QFile f(path(QStringLiteral("t.Ca7")));
    // 6800 + 160 + 10 = 6970 bytes: two whole 80-byte steps and 10 bytes of the third.
    ASSERT_TRUE(f.resize(6800 + 80 * 2 + 10));
    prompts.clear();
    ASSERT_EQ(win->openFile(path(QStringLiteral("t.Ca7")), ChainFormat::Ca7), TfrmMain::Result::Done);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("只读到 2 步"))) << prompts.messages()[0].toStdString();
    // The count still says 4. Step 2 keeps size 11 from sample(), and step 3 is left empty with
    // size 0.
    EXPECT_EQ(win->program().StepCount, 4);
    EXPECT_EQ(win->program().steps[1].size(), 11);
    EXPECT_EQ(win->program().steps[2].size(), 0);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("edtbz"))->text(), QStringLiteral("4"));
    // The shortfall leaves the program unsaved, so exit asks once.
    EXPECT_FALSE(win->program().SavedFlag);
    prompts.clear();
    prompts.push(Prompts::Answer::No);
    EXPECT_TRUE(win->acExitExecute());
    EXPECT_EQ(prompts.calls.size(), 1u);
}
