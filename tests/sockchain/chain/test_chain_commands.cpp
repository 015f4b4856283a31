// The file flows of the chain editor through scripted prompts: save, save
// as, open, and action export / import.
#include "tests/FileSizeLimit.h"
#include "sockchain/chain/ChainCommands.h"
#include "ChainFixtures.h"
#include "common/ScriptedPrompts.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace chainfixtures;

namespace {
// Fixture for the command flows: a fresh temporary folder, a three-step program and a
// ScriptedPrompts that answers from its queue and records every call. Members are built in
// declaration order, so program and prompts exist before cmd is constructed on them. cmd starts
// with no file name.
struct Flow : ::testing::Test {
    QTemporaryDir dir;
    ChainProgram program = richProgram(3);
    ScriptedPrompts prompts;
    ChainCommands cmd{program, prompts, true};
    // Builds a name inside the temporary folder, so every file a test writes goes away with the
    // folder.
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};
}

TEST_F(Flow, SaveOfAnOpenedCatWritesCa7BesideIt)
{
    const QString cat = path("X.Cat");
    // The file is written in the Cat7F layout, so opening it as ChainFormat::Cat7F reads back the
    // same program.
    const QByteArray old = ChainFile::encode(program, ChainWriteKind::Cat7F);
    ASSERT_TRUE(writeAll(cat, old));
    ASSERT_EQ(cmd.openFile(cat, ChainFormat::Cat7F), ChainCommands::Result::Done);
    EXPECT_EQ(cmd.fileName, cat);
    program.steps[0].setSize(4321);
    program.SavedFlag = false;

    EXPECT_EQ(cmd.save(), ChainCommands::Result::Done);
    // Saving an opened .Cat never writes the .Cat. The name is swapped for the same base with
    // .CA7, as ChainFile::saveTarget does, and the old bytes stay as they were.
    EXPECT_EQ(cmd.fileName, path("X.CA7"));
    EXPECT_EQ(readAll(cat), old);
    const QByteArray saved = readAll(path("X.CA7"));
    // Save writes the Ca7Save layout, which differs from Ca7SaveAs only in the bytes stamped at
    // offset 48.
    EXPECT_EQ(saved, ChainFile::encode(program, ChainWriteKind::Ca7Save));
    EXPECT_TRUE(program.SavedFlag);
    EXPECT_EQ(prompts.messages(), QStringList{"Chain setting file has been saved successfully ！"});
    EXPECT_EQ(cmd.title(), "Rariv technology Chain Setting --" + path("X.CA7"));
}

TEST_F(Flow, SaveWithoutNameAsksAndCompletesIt)
{
    // The queued name answers the save dialog. The typed .cat extension is replaced, which gives
    // A.Ca7.
    prompts.push(path("A.cat"));
    EXPECT_EQ(cmd.save(), ChainCommands::Result::Done);
    EXPECT_TRUE(QFileInfo::exists(path("A.Ca7")));
    EXPECT_EQ(cmd.fileName, path("A.Ca7"));

    // The overwrite question: No leaves the file as it was.
    ChainCommands again(program, prompts, false);
    prompts.clear();
    // A second command object on the same program has no file name, so its save asks for one. The
    // bare name B is completed to B.CA7, which already exists, so a replace question follows.
    ASSERT_TRUE(writeAll(path("B.CA7"), "keep"));
    prompts.push(path("B"));
    prompts.push(Prompts::Answer::No);
    EXPECT_EQ(again.save(), ChainCommands::Result::Cancelled);
    EXPECT_EQ(readAll(path("B.CA7")), QByteArray("keep"));
    // Two calls are recorded: the save dialog, then the replace question, whose text is the full
    // path followed by a fixed suffix.
    ASSERT_EQ(prompts.calls.size(), 2u);
    EXPECT_EQ(prompts.calls[1].text, path("B.CA7") + QString::fromUtf8(" 已存在,是否替换?"));
    // A refused replace leaves no file name behind, so the next save asks for a name again.
    EXPECT_TRUE(again.fileName.isEmpty());

    // Cancelling the dialog writes nothing.
    prompts.clear();
    // The queue was cleared, so the dialog returns no name and save reports Cancelled.
    EXPECT_EQ(again.save(), ChainCommands::Result::Cancelled);
}

TEST_F(Flow, FailedValidationStopsTheSave)
{
    // Three steps are made invalid, but the save reports only the first in step order. Index 1
    // (speed 0) is shown as NO.2 and becomes CurrentStep, ahead of index 2's action 41. Nothing is
    // written.
    program.steps[2].setAction(41);
    program.steps[1].setSpeed(0);
    program.steps[0].setAction(5);
    cmd.fileName = path("V.Ca7");
    EXPECT_EQ(cmd.save(), ChainCommands::Result::Failed);
    EXPECT_FALSE(QFileInfo::exists(path("V.Ca7")));
    EXPECT_EQ(prompts.messages(), QStringList{"NO.2 step Size or Speed is invalid,Please check!"});
    EXPECT_EQ(program.CurrentStep, 1);
}

TEST_F(Flow, SaveAsWithEitherFilter)
{
    prompts.push(path("S.Cat"));
    prompts.push(ChainCommands::saveFilter().split(";;").at(0));
    EXPECT_EQ(cmd.saveAs(), ChainCommands::Result::Done);
    EXPECT_EQ(cmd.fileName, path("S.CA7"));
    EXPECT_EQ(readAll(path("S.CA7")), ChainFile::encode(program, ChainWriteKind::Ca7SaveAs));

    prompts.push(path("S.Ca7"));
    prompts.push(ChainCommands::saveFilter().split(";;").at(1));
    EXPECT_EQ(cmd.saveAs(), ChainCommands::Result::Done);
    EXPECT_EQ(cmd.fileName, path("S.CAT"));
    EXPECT_EQ(readAll(path("S.CAT")), ChainFile::encode(program, ChainWriteKind::Cat7F));
    EXPECT_EQ(prompts.messages().last(), "Chain setting file has been saved as successfully ！");
}

TEST_F(Flow, OpenPicksTheFormatFromTheFilterAndFailsCleanly)
{
    ASSERT_TRUE(writeAll(path("O.Cat"), oldFile(true, {OldStep()})));
    prompts.push(path("O.Cat"));
    // The third open filter imports the older layout. Success replaces the program (StepCount 1)
    // and takes the file's name.
    prompts.push(ChainCommands::openFilter().split(";;").at(2));
    EXPECT_EQ(cmd.open(), ChainCommands::Result::Done);
    EXPECT_EQ(program.StepCount, 1);
    EXPECT_EQ(cmd.fileName, path("O.Cat"));

    // A 50-byte file fits no layout, so the open fails. The program and the file name stay as
    // before, and the message names the file that failed.
    const ChainProgram before = program;
    ASSERT_TRUE(writeAll(path("bad.Ca7"), QByteArray(50, 'x')));
    prompts.push(path("bad.Ca7"));
    EXPECT_EQ(cmd.open(), ChainCommands::Result::Failed);
    EXPECT_EQ(program, before);
    EXPECT_EQ(cmd.fileName, path("O.Cat"));
    EXPECT_TRUE(prompts.messages().last().contains("bad.Ca7"));
}

TEST_F(Flow, ActionExportAndImport)
{
    // Export and import go through actionFolder. Export appends .Dzf to the typed name.
    cmd.actionFolder = dir.path();
    prompts.push(path("A"));
    EXPECT_EQ(cmd.exportAction(6), ChainCommands::Result::Done);
    EXPECT_TRUE(QFileInfo::exists(path("A.Dzf")));
    EXPECT_EQ(prompts.messages().last(), "Action saved successfully!");

    // Importing into another program puts the exported action into slot 11. Actions move between
    // programs and between slots through the file.
    ChainProgram other;
    ChainCommands second(other, prompts, false);
    prompts.push(path("A.Dzf"));
    EXPECT_EQ(second.importAction(11), ChainCommands::Result::Done);
    EXPECT_EQ(other.actions[11], program.actions[6]);
}

TEST_F(Flow, SaveOnAFullDiskSaysSoAndKeepsTheOldFile)
{
    // Injected through the file-size limit, so it fails for every user, root too.
    const QString file = path("full.Ca7");
    ASSERT_TRUE(writeAll(file, ChainFile::encode(richProgram(1), ChainWriteKind::Ca7Save)));
    ASSERT_EQ(cmd.openFile(file, ChainFormat::Ca7), ChainCommands::Result::Done);
    const QByteArray before = readAll(file);
    program.steps[0].setSize(999);
    program.SavedFlag = false;
    prompts.clear();
    ChainCommands::Result r;
    {
        // A 512-byte FileSizeLimit is in force within this block. Every chain file is at least
        // 6800 bytes, so the save cannot complete. active() is asserted so the test cannot pass
        // without the limit.
        FileSizeLimit limit(512);
        ASSERT_TRUE(limit.active());
        r = cmd.save();
    }
    EXPECT_NE(r, ChainCommands::Result::Done);
    // A failed save keeps the previous bytes and leaves SavedFlag false. Its last message names
    // the file instead of reporting success.
    EXPECT_EQ(readAll(file), before);
    EXPECT_FALSE(program.SavedFlag);
    ASSERT_FALSE(prompts.messages().isEmpty());
    EXPECT_FALSE(prompts.messages().last().contains("successfully"));
    EXPECT_TRUE(prompts.messages().last().contains(file)) << prompts.messages().last().toStdString();
}

// Two windows on one file: a save over a file the other window saved since
// asks first (Yes replace, No save as, Cancel), and the window is told when
// it is active again.
TEST_F(Flow, ASaveOverAFileChangedOnDiskAsksFirst)
{
    const QString file = path("S.Ca7");
    ASSERT_TRUE(writeAll(file, ChainFile::encode(program, ChainWriteKind::Ca7Save)));
    ASSERT_EQ(cmd.openFile(file, ChainFormat::Ca7), ChainCommands::Result::Done);
    program.steps[0].setSize(1234);
    program.SavedFlag = false;
    // Saved again here first: no question.
    EXPECT_EQ(cmd.save(), ChainCommands::Result::Done);
    // After this window's own save, saving again over its file asks nothing. The single call is
    // the success message.
    EXPECT_EQ(prompts.calls.size(), 1u);

    // Another writer replaces the file with a different program, and the next save must notice
    // this before writing.
    const QByteArray theirs = ChainFile::encode(richProgram(5), ChainWriteKind::Ca7Save);
    ASSERT_TRUE(writeAll(file, theirs));
    program.steps[0].setSize(4321);
    program.SavedFlag = false;

    prompts.clear();
    // Cancel on the changed-on-disk question writes nothing and asks nothing more.
    prompts.push(Prompts::Answer::Cancel);
    EXPECT_EQ(cmd.save(), ChainCommands::Result::Cancelled);
    EXPECT_EQ(readAll(file), theirs);
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].kind, "ask");
    EXPECT_EQ(prompts.calls[0].buttons, Prompts::Buttons::YesNoCancel);
    EXPECT_TRUE(prompts.calls[0].text.startsWith(file + " was changed on disk")) << prompts.calls[0].text.toStdString();

    // No: Save As under another name; the changed file stays.
    prompts.clear();
    // No goes on to Save As, whose dialog takes T.Ca7. The new file uses the Ca7SaveAs layout, and
    // the changed file is left alone.
    prompts.push(Prompts::Answer::No);
    prompts.push(path("T.Ca7"));
    EXPECT_EQ(cmd.save(), ChainCommands::Result::Done);
    EXPECT_EQ(readAll(file), theirs);
    EXPECT_EQ(cmd.fileName, path("T.Ca7"));
    EXPECT_EQ(readAll(path("T.Ca7")), ChainFile::encode(program, ChainWriteKind::Ca7SaveAs));

    // Yes: replaced.
    ASSERT_EQ(cmd.openFile(file, ChainFormat::Ca7), ChainCommands::Result::Done);
    // Reopening makes S.Ca7 the current file again, and then it is changed behind this window's
    // back once more.
    ASSERT_TRUE(writeAll(file, ChainFile::encode(richProgram(2), ChainWriteKind::Ca7Save)));
    prompts.clear();
    prompts.push(Prompts::Answer::Yes);
    EXPECT_EQ(cmd.save(), ChainCommands::Result::Done);
    EXPECT_EQ(readAll(file), ChainFile::encode(program, ChainWriteKind::Ca7Save));
    // allUsed checks that every queued answer was consumed.
    EXPECT_TRUE(prompts.allUsed());
}

TEST_F(Flow, AWindowActiveAgainIsToldOnceThatItsFileChanged)
{
    const QString file = path("S.Ca7");
    ASSERT_TRUE(writeAll(file, ChainFile::encode(program, ChainWriteKind::Ca7Save)));
    ASSERT_EQ(cmd.openFile(file, ChainFormat::Ca7), ChainCommands::Result::Done);
    // While the file matches what was opened, noticeDiskChange reports false.
    program.SavedFlag = true;
    EXPECT_FALSE(cmd.noticeDiskChange());
    // Written again with the same bytes: nothing to say.
    ASSERT_TRUE(writeAll(file, ChainFile::encode(program, ChainWriteKind::Ca7Save)));
    // Rewriting identical bytes is not reported, so the check goes by content rather than by the
    // write itself.
    EXPECT_FALSE(cmd.noticeDiskChange());
    EXPECT_TRUE(prompts.calls.empty());

    ASSERT_TRUE(writeAll(file, ChainFile::encode(richProgram(5), ChainWriteKind::Ca7Save)));
    EXPECT_TRUE(cmd.noticeDiskChange());
    EXPECT_FALSE(program.SavedFlag);   // closing now asks
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(file + " was changed on disk by another window"));
    EXPECT_FALSE(cmd.noticeDiskChange());
    ASSERT_TRUE(writeAll(file, ChainFile::encode(richProgram(6), ChainWriteKind::Ca7Save)));
    EXPECT_TRUE(cmd.noticeDiskChange());
}

// A name holding "%1" or "%2" is shown as it is.
TEST_F(Flow, NamesWithPercentSignsAreShownAsTheyAre)
{
    // The name holds %2 and %1, and the message must show them unchanged rather than filling them
    // in.
    const QString file = path("step%2 of %1.Ca7");
    QByteArray cut = ChainFile::encode(program, ChainWriteKind::Ca7Save);
    // Chopping 40 bytes cuts the last 80-byte step record in half. Two of the three steps are
    // whole, so the open warns but succeeds.
    cut.chop(40);
    ASSERT_TRUE(writeAll(file, cut));
    ASSERT_EQ(cmd.openFile(file, ChainFormat::Ca7), ChainCommands::Result::Done);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(file + " ends early: only 2 of its 3 steps")) << prompts.messages()[0].toStdString();
}
