// What keeps a technician's work from being lost or misplaced without a
// window: the changed mark as a place in the undo history, the needle
// changes that drop or cut values, the file names Save writes to, and the
// words of failed reads and writes.
#include "ChainFixtures.h"
#include "tests/FileSizeLimit.h"

#include "common/ScriptedPrompts.h"
#include "sockchain/chain/ActionFile.h"
#include "sockchain/chain/ChainCommands.h"
#include "sockchain/chain/ChainEditor.h"
#include "sockchain/chain/ChainFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace chainfixtures;

namespace {
struct Marks : ::testing::Test {
    ChainProgram prog = richProgram(3);
    ScriptedPrompts prompts;
    ChainEditor ed{prog, prompts, false};
    void SetUp() override { ed.beginHistory(true); }
    void setSize(int v) { ed.edit([&] { prog.steps[0].setSize(uint16_t(v)); return true; }); }
};

struct Files : ::testing::Test {
    QTemporaryDir dir;
    ChainProgram program = richProgram(3);
    ScriptedPrompts prompts;
    ChainCommands cmd{program, prompts, false};
    QString path(const QString& name) const { return dir.filePath(name); }
};
}

// Modified is the distance from the saved state, not a flag set once.
TEST_F(Marks, UndoBackToTheSavedStateIsUnmodified)
{
    int notified = 0;
    ed.onHistoryChanged = [&] { ++notified; };
    EXPECT_FALSE(ed.modified());
    setSize(11);
    setSize(12);
    EXPECT_TRUE(ed.modified());
    EXPECT_FALSE(prog.SavedFlag);
    ed.undo();
    EXPECT_TRUE(ed.modified());
    ed.undo();
    EXPECT_FALSE(ed.modified());
    EXPECT_TRUE(prog.SavedFlag);
    ed.redo();
    EXPECT_TRUE(ed.modified());
    EXPECT_FALSE(prog.SavedFlag);
    EXPECT_GT(notified, 0);

    // Saved in the middle: both directions away from it are changes.
    ed.setClean();
    EXPECT_TRUE(prog.SavedFlag);
    ed.undo();
    EXPECT_TRUE(ed.modified());
    ed.redo();
    EXPECT_FALSE(ed.modified());

    // A change that leaves the document as it was is no change.
    ed.edit([&] { prog.steps[0].setSize(prog.steps[0].size()); return true; });
    EXPECT_FALSE(ed.modified());
    // Looking at another step (tidying nothing) is no change either.
    ed.selectStep(2);
    ed.storeStep();
    EXPECT_FALSE(ed.modified());
    EXPECT_EQ(ed.undoCount(), 1);
}

TEST_F(Marks, TheSavedStateCanBecomeUnreachable)
{
    // Typing digit by digit merges into one step, but not into the saved state.
    ed.edit([&] { prog.steps[0].setSize(1); return true; }, QStringLiteral("size"));
    ed.setClean();
    ed.edit([&] { prog.steps[0].setSize(15); return true; }, QStringLiteral("size"));
    EXPECT_TRUE(ed.modified());
    ed.undo();
    EXPECT_FALSE(ed.modified());

    // Undone past the saved state, then a new edit: the saved state is gone from the history.
    ed.undo();
    setSize(40);
    EXPECT_TRUE(ed.modified());
    while (ed.undo())
        EXPECT_TRUE(ed.modified());

    // The saved state falls off the end of a full history.
    ed.beginHistory(true);
    for (int i = 0; i < ChainEditor::HistoryDepth + 1; ++i)
        setSize(100 + i);
    while (ed.undo()) {
    }
    EXPECT_TRUE(ed.modified());

    // A program that differs from its file from the start (a short file).
    ed.beginHistory(false);
    EXPECT_TRUE(ed.modified());
    setSize(7);
    ed.undo();
    EXPECT_TRUE(ed.modified());
}

// 1000 -> 0 -> 144 must not bring back needles that were selected at 1000.
TEST(NeedleChanges, NoNeedlePastTheTotalStaysSelected)
{
    ChainProgram p = richProgram(1);
    p.TotalNeedles = 1000;
    for (auto& set : p.selectionSets)
        set.bytes.fill(0xFF);
    EXPECT_EQ(p.selectedNeedlesLost(0), 20 * 256);
    p.changeTotalNeedles(0, false);
    p.changeTotalNeedles(144, false);
    for (int n = 0; n < 256; ++n)
        ASSERT_FALSE(p.selectionSets[0].needle(n)) << n;

    // A file read with 0 needles and old selections: raising the total keeps
    // what lies within it and drops the rest.
    ChainProgram q = richProgram(1);
    q.TotalNeedles = 0;
    q.selectionSets = {};
    q.selectionSets[2].bytes.fill(0xFF);
    EXPECT_EQ(q.selectedNeedlesLost(144), 256 - 144);
    q.changeTotalNeedles(144, false);
    EXPECT_TRUE(q.selectionSets[2].needle(143));
    EXPECT_FALSE(q.selectionSets[2].needle(144));
}

TEST_F(Marks, ScalingSaysWhenItCutsAValue)
{
    prog = ChainProgram();
    prog.initialise();   // 144 needles, no needle selected
    prog.StepCount = 3;
    prog.yarnSlots[0][0].setCount(1500);
    prog.mainSlots[1][2].setCount(300);   // 300 * 1000 / 144 = 2083: cut too
    prog.yarnSlots[2][1].setCount(100);   // 694: fits
    prog.steps[0].setForwardPosition(10000);
    prompts.push(Prompts::Answer::Yes);   // counts follow the needles
    ASSERT_TRUE(ed.changeTotalNeedles(1000));
    EXPECT_EQ(prog.yarnSlots[0][0].count(), 2047);
    EXPECT_EQ(prog.yarnSlots[2][1].count(), 694);
    EXPECT_EQ(prog.steps[0].forwardPosition(), 65535);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith(QStringLiteral("有3个"))) << prompts.messages()[0].toStdString();
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("2047")));

    // Nothing cut, nothing said.
    prompts.clear();
    prompts.push(Prompts::Answer::Yes);
    ASSERT_TRUE(ed.changeTotalNeedles(500));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Save of an opened X.Cat writes X.CA7 beside it; an X.CA7 that is someone
// else's work is replaced only when the user says so.
TEST_F(Files, SaveOfAnOpenedCatAsksBeforeReplacingAnotherCa7)
{
    const QString cat = path(QStringLiteral("X.Cat"));
    const QString ca7 = path(QStringLiteral("X.CA7"));
    ASSERT_TRUE(writeAll(cat, ChainFile::encode(program, ChainWriteKind::Cat7F)));
    const QByteArray other = ChainFile::encode(richProgram(5), ChainWriteKind::Ca7Save);
    ASSERT_TRUE(writeAll(ca7, other));
    ASSERT_EQ(cmd.openFile(cat, ChainFormat::Cat7F), ChainCommands::Result::Done);

    prompts.clear();
    prompts.push(Prompts::Answer::No);
    EXPECT_EQ(cmd.save(), ChainCommands::Result::Cancelled);
    EXPECT_EQ(readAll(ca7), other);
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].text, ca7 + QStringLiteral(" 已存在,是否替换?"));
    EXPECT_EQ(cmd.fileName, cat);

    prompts.clear();
    prompts.push(Prompts::Answer::Yes);
    EXPECT_EQ(cmd.save(), ChainCommands::Result::Done);
    EXPECT_EQ(readAll(ca7), ChainFile::encode(program, ChainWriteKind::Ca7Save));

    // Now it is this window's file: saving again asks nothing.
    prompts.clear();
    EXPECT_EQ(cmd.save(), ChainCommands::Result::Done);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("链条配置文件已保存成功！")});
    EXPECT_EQ(prompts.calls.size(), 1u);
}

// A file whose header promises more steps than it holds: the empty steps at
// the end can go at once instead of one by one.
TEST_F(Files, ShortFileOffersToDropTheMissingSteps)
{
    const QString file = path(QStringLiteral("short.Ca7"));
    ChainProgram big = richProgram(3);
    QByteArray data = ChainFile::encode(big, ChainWriteKind::Ca7Save);
    data[8] = char(200);   // the header says 200 steps; 3 are there
    ASSERT_TRUE(writeAll(file, data));

    for (const Prompts::Answer answer : {Prompts::Answer::Yes, Prompts::Answer::No}) {
        SCOPED_TRACE(answer == Prompts::Answer::Yes ? "yes" : "no");
        prompts.clear();
        prompts.push(answer);
        ASSERT_EQ(cmd.openFile(file, ChainFormat::Ca7), ChainCommands::Result::Done);
        ASSERT_EQ(prompts.calls.size(), 2u);
        EXPECT_EQ(prompts.calls[0].kind, QStringLiteral("message"));
        EXPECT_EQ(prompts.calls[1].kind, QStringLiteral("ask"));
        EXPECT_EQ(prompts.calls[1].text, QStringLiteral("删除程序末尾的197个空步骤吗？"));
        EXPECT_EQ(program.StepCount, answer == Prompts::Answer::Yes ? 3 : 200);
        EXPECT_FALSE(program.SavedFlag);
        EXPECT_EQ(program.steps[2], big.steps[2]);
    }
    // Dropped, the program saves as it is.
    prompts.clear();
    prompts.push(Prompts::Answer::Yes);
    ASSERT_EQ(cmd.openFile(file, ChainFormat::Ca7), ChainCommands::Result::Done);
    EXPECT_EQ(cmd.save(), ChainCommands::Result::Done);
    EXPECT_EQ(readAll(file).size(), 6800 + 3 * 80);
}

// A failed write names its likely cause in the interface language, the
// system's own text after it.
TEST_F(Files, WriteFailureSaysTheCauseInTheInterfaceLanguage)
{
    struct Case {
        const char* name;
        bool english;
        const char* cause;
    };
    const Case cases[] = {{"zh", false, "文件名太长（"}, {"en", true, "the file name is too long ("}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString longName = path(QString(300, QLatin1Char('n')) + QStringLiteral(".Ca7"));
        QString error;
        EXPECT_FALSE(ChainFile::write(longName, program, ChainWriteKind::Ca7Save, &error, ChainFileSettings(), c.english));
        const QString cause = QString::fromUtf8(c.cause);
        EXPECT_TRUE(error.contains(cause)) << error.toStdString();
        // The system's text follows the cause.
        EXPECT_GT(error.size(), error.indexOf(cause) + cause.size() + 2);
    }

    // A full disk (the file-size limit stands in for it, for every user).
    const QString file = path(QStringLiteral("full.Ca7"));
    QString error;
    {
        FileSizeLimit limit(512);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(ChainFile::write(file, program, ChainWriteKind::Ca7Save, &error));
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法写入 ") + file + QStringLiteral("：磁盘已满")))
        << error.toStdString();

    // The action export says it the same way.
    {
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(ActionFile::write(path(QStringLiteral("a.Dzf")), program, 0, &error, false));
    }
    EXPECT_TRUE(error.contains(QStringLiteral("磁盘已满"))) << error.toStdString();
}

// A module file of the wrong size says which size it has and which it should have.
TEST_F(Files, ActionFileOfTheWrongSizeSaysItsSize)
{
    for (const int size : {123, 100, 0}) {
        SCOPED_TRACE(size);
        const QString file = path(QStringLiteral("m.Dzf"));
        ASSERT_TRUE(writeAll(file, QByteArray(size, '\0')));
        QString error;
        EXPECT_FALSE(ActionFile::read(file, program, 0, &error, true));
        EXPECT_TRUE(error.contains(QStringLiteral("the file has %1 bytes; an action module file has exactly 122 bytes")
                                       .arg(size)))
            << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("far too large")));
    }
}
