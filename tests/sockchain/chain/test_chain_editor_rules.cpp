// The chain editing rules and their undo history, without any window.
#include "ChainFixtures.h"

#include "common/ScriptedPrompts.h"
#include "sockchain/chain/ChainCommands.h"
#include "sockchain/chain/ChainEditor.h"
#include "sockchain/chain/ChainFile.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace chainfixtures;

namespace {
// Fixture for the editing rules. The editor sees later assignments to prog, which SetUp and
// StepListRules rely on. Each test starts from a saved four-step program with an empty history,
// whose action 1 has a gap and an odd state.
struct EditorRules : ::testing::Test {
    ChainProgram prog;
    ScriptedPrompts prompts;
    ChainEditor ed{prog, prompts, false};

    void SetUp() override
    {
        prog = richProgram(4);
        prog.StepCount = 4;
        prog.actions[1] = ValveAction();
        // Operations are {valve, state, angle}. Index 1 is left empty and index 2 holds state 3,
        // so the tests can see rows compacted and a state that is neither IN nor OUT.
        prog.actions[1].operations[0] = {5, 1, 30};
        prog.actions[1].operations[2] = {9, 3, 999};   // a gap and a state of neither
        prog.actions[1].operations[3] = {7, 2, 60};
        prog.actions[1].count = 3;
        prog.SavedFlag = true;
        // Clearing the history here means the setup itself counts as no edit.
        ed.clearHistory();
    }
    // Collects the non-zero valves of the shown list in row order, skipping empty rows.
    std::vector<int> valves() const
    {
        std::vector<int> out;
        for (const ValveOperation& op : ed.listView())
            if (op.valve)
                out.push_back(op.valve);
        return out;
    }
};
}

TEST_F(EditorRules, TheListShowsTheActionCompactedAndKeepsThatFormWhenLeft)
{
    ASSERT_TRUE(ed.showAction(1));
    // showAction returns true only when the shown action changes.
    EXPECT_FALSE(ed.showAction(1));   // already shown: nothing to redraw
    EXPECT_EQ(valves(), (std::vector<int>{5, 9, 7}));
    // Rows count from 1. Row 2 is valve 9, whose state 3 shows as 1 (IN). Row 3 is valve 7 with
    // state 2, shown as OUT.
    EXPECT_EQ(ed.valveRow(2).state, 1);   // "neither" shows as IN
    EXPECT_EQ(ed.valveIoText(2), QStringLiteral("IN"));
    EXPECT_EQ(ed.valveIoText(3), QStringLiteral("OUT"));
    // Only showing changes nothing in the program.
    EXPECT_EQ(prog.actions[1].operations[1].valve, 0);
    EXPECT_TRUE(prog.SavedFlag);

    // Showing another action stores the list back into action 1 in compacted form. Valves 5, 9 and
    // 7 move to indices 0 to 2, state 3 is written as 1 and state 2 as 0. Every unused index
    // through 26 becomes {0, 3, 0}, the count stays 3 and no undo step is made.
    ed.showAction(4);
    const auto& ops = prog.actions[1].operations;
    EXPECT_EQ(ops[0], (ValveOperation{5, 1, 30}));
    EXPECT_EQ(ops[1], (ValveOperation{9, 1, 999}));
    EXPECT_EQ(ops[2], (ValveOperation{7, 0, 60}));
    EXPECT_EQ(ops[3], (ValveOperation{0, 3, 0}));
    EXPECT_EQ(ops[26], (ValveOperation{0, 3, 0}));
    EXPECT_EQ(prog.actions[1].count, 3);
    EXPECT_EQ(ed.undoCount(), 0);   // tidying is no edit
}

TEST_F(EditorRules, ValveInsertEditAndDelete)
{
    ed.showAction(1);
    // Inserted before the cursor row, or after the last one from an empty row.
    EXPECT_EQ(ed.insertValve(2, 40, QStringLiteral("->IN"), 120), 2);
    // insertValve takes a 1-based row and returns the row it used. Row 2 pushes valve 9 and the
    // rows after it down. Row 20 lies past the four filled rows, so it appends at row 5. count
    // follows the filled rows.
    EXPECT_EQ(ed.insertValve(20, 41, QStringLiteral("OUT->"), 0), 5);
    EXPECT_EQ(valves(), (std::vector<int>{5, 40, 9, 7, 41}));
    EXPECT_EQ(ed.valveIoText(2), QStringLiteral("->IN"));
    // The text ->IN is stored as state 1, and the angle is kept.
    EXPECT_EQ(prog.actions[1].operations[1], (ValveOperation{40, 1, 120}));
    EXPECT_EQ(prog.actions[1].count, 5);
    EXPECT_FALSE(prog.SavedFlag);

    // An edit of an empty row lands on the first empty one.
    EXPECT_EQ(ed.editValve(9, 12, QStringLiteral("IN"), 7), 6);
    // Row 9 was empty, so the edit above landed on the first empty row, 6. Row 1 is filled, so
    // valve 5 is replaced there by 6.
    EXPECT_EQ(ed.editValve(1, 6, QStringLiteral("OUT"), 8), 1);
    EXPECT_EQ(valves(), (std::vector<int>{6, 40, 9, 7, 41, 12}));

    // Deleting row 2 removes valve 40 and closes the gap, so count drops from 6 to 5.
    EXPECT_TRUE(ed.deleteValve(2));
    EXPECT_EQ(valves(), (std::vector<int>{6, 9, 7, 41, 12}));
    EXPECT_EQ(prog.actions[1].count, 5);
    EXPECT_EQ(prompts.calls.size(), 0u);

    // Refusals say why and change nothing.
    const ChainProgram before = prog;
    struct Refusal {
        std::function<bool()> edit;
        const char* message;
    };
    // Each case must fail, post exactly its message and leave prog equal to the copy. The cases
    // are valve numbers 0 and 81, deleting an empty row, and action numbers 0 and 41.
    const Refusal refusals[] = {
        {[&] { return ed.insertValve(1, 0, QStringLiteral("IN"), 0) > 0; }, "气阀号为0或非法，请重新输入"},
        {[&] { return ed.insertValve(1, 81, QStringLiteral("IN"), 0) > 0; }, "气阀号为0或非法，请重新输入"},
        {[&] { return ed.editValve(1, 81, QStringLiteral("IN"), 0) > 0; }, "气阀号为0或非法，请重新输入"},
        {[&] { return ed.deleteValve(9); }, "请先选择要删除的气阀"},
        {[&] { return ed.copyAction(0, 3); }, "动作号必须为1至40。"},
        {[&] { return ed.copyAction(2, 41); }, "动作号必须为1至40。"},
    };
    for (const Refusal& r : refusals) {
        prompts.clear();
        EXPECT_FALSE(r.edit()) << r.message;
        EXPECT_EQ(prompts.messages(), QStringList{QString::fromUtf8(r.message)});
        EXPECT_EQ(prog, before) << r.message;
    }
}

TEST_F(EditorRules, AFullActionTakesNoMoreValves)
{
    ed.showAction(1);
    // With three valves already present, 24 inserts fill all 27 rows. Row 99 always appends.
    for (int i = 0; i < 24; ++i)
        ASSERT_GT(ed.insertValve(99, 10 + i, QStringLiteral("IN"), 0), 0);
    EXPECT_EQ(ed.filledValveRows(), 27);
    prompts.clear();
    // A 28th valve is refused with 0 and one message, and count stays 27.
    EXPECT_EQ(ed.insertValve(1, 3, QStringLiteral("IN"), 0), 0);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("该动作已有27个气阀，不能再插入。")});
    EXPECT_EQ(prog.actions[1].count, 27);
}

TEST_F(EditorRules, NoActionShownRefusesValveEdits)
{
    // With no action shown, valve and feeder edits refuse without any message.
    ed.showAction(-1);
    EXPECT_EQ(ed.currentAction(), -1);
    EXPECT_EQ(ed.insertValve(1, 3, QStringLiteral("IN"), 0), 0);
    EXPECT_FALSE(ed.deleteValve(1));
    EXPECT_FALSE(ed.setFeeder(0, 4));
    EXPECT_TRUE(prompts.calls.empty());
}

TEST_F(EditorRules, CopyingAnActionCopiesItsOperations)
{
    ed.showAction(5);
    // copyAction takes 1-based action numbers, so 2 to 6 copies actions[1] into actions[5].
    // showAction takes the index, and actions[5] is shown, so the list follows the copy.
    EXPECT_TRUE(ed.copyAction(2, 6));
    EXPECT_EQ(prog.actions[5].operations, prog.actions[1].operations);
    EXPECT_EQ(valves(), (std::vector<int>{5, 9, 7}));   // the shown list follows
}

TEST_F(EditorRules, StepListRules)
{
    // insertStep takes a 1-based row and returns it, so row 2 is steps[1]. Row 30 lies past the
    // end and appends as row 6.
    EXPECT_EQ(ed.insertStep(2, 17), 2);
    EXPECT_EQ(prog.StepCount, 5);
    EXPECT_EQ(prog.steps[1].partCode(), 17);
    EXPECT_EQ(ed.insertStep(30, 3), 6);   // past the end: appended
    EXPECT_EQ(ed.setStepPart(1, 9), 1);
    EXPECT_EQ(prog.steps[0].partCode(), 9);
    // Setting the part of an empty row appends a step, here row 7.
    EXPECT_EQ(ed.setStepPart(40, 20), 7);  // an empty row appends
    EXPECT_EQ(prog.StepCount, 7);
    EXPECT_TRUE(ed.deleteStep(2));
    // After row 2 is deleted only six steps remain, so row 7 has no step.
    EXPECT_FALSE(ed.deleteStep(7));        // no step there
    EXPECT_EQ(prog.StepCount, 6);
    EXPECT_EQ(ed.copySteps(1, 2, 3), 3);
    EXPECT_EQ(prog.StepCount, 8);
    EXPECT_TRUE(prompts.calls.empty());

    prompts.clear();
    EXPECT_EQ(ed.copySteps(5, 12, 1), 0);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("要复制的步骤必须在程序范围之内。")});

    // At 200 steps, the insert, the append on empty row 201 and the copy each post the same
    // message. The content stays unchanged.
    ChainProgram full = richProgram(200);
    full.StepCount = 200;
    prog = full;
    prompts.clear();
    EXPECT_EQ(ed.insertStep(1, 3), 0);
    EXPECT_EQ(ed.setStepPart(201, 3), 0);
    EXPECT_EQ(ed.copySteps(1, 1, 5), 0);
    EXPECT_EQ(prompts.messages(), QStringList(3, QStringLiteral("链条程序最多200步，未添加步骤。")));
    EXPECT_TRUE(prog.sameContent(full));
}

TEST_F(EditorRules, LeavingAStepClearsItsHiddenBytesAndCountsAsAChange)
{
    // Two hidden bytes of steps[2] are set. Leaving row 3 then clears them, marks the program
    // unsaved and records one undo step.
    prog.steps[2].setByte(StepField::Interval1, 9);
    prog.steps[2].setByte(StepField::Progression2, 4);
    ed.selectStep(3);
    ed.storeStep();
    EXPECT_EQ(prog.steps[2].byte(StepField::Interval1), 0);
    EXPECT_EQ(prog.steps[2].byte(StepField::Progression2), 0);
    EXPECT_FALSE(prog.SavedFlag);
    // A change of the document like any other: it can be taken back.
    EXPECT_EQ(ed.undoCount(), 1);
    ASSERT_TRUE(ed.undo());
    EXPECT_EQ(prog.steps[2].byte(StepField::Interval1), 9);
    // Undo brings back the bytes and also SavedFlag true.
    EXPECT_TRUE(prog.SavedFlag);
    // With nothing to clear, leaving a step is no change.
    ed.selectStep(2);
    // Row 2 has nothing to clear, so storing it makes no change and no undo step.
    ed.storeStep();
    EXPECT_TRUE(prog.SavedFlag);
    EXPECT_EQ(ed.undoCount(), 0);
}

TEST_F(EditorRules, FieldEditsReachTheCurrentStepAndTypingIsOneStep)
{
    ed.selectStep(2);
    const uint16_t size = prog.steps[1].size();
    // Writes to the same field of the same step merge into one undo step, as when typing 3, 32,
    // 321. A different field starts a new step, so two undos restore the original size.
    ed.setStepWord(StepField::Size, 3);
    ed.setStepWord(StepField::Size, 32);
    ed.setStepWord(StepField::Size, 321);
    EXPECT_EQ(prog.steps[1].size(), 321);
    EXPECT_EQ(ed.undoCount(), 1);
    ed.setStepByte(StepField::Elastic, 4);
    EXPECT_EQ(ed.undoCount(), 2);
    ASSERT_TRUE(ed.undo());
    ASSERT_TRUE(ed.undo());
    EXPECT_EQ(prog.steps[1].size(), size);
    EXPECT_FALSE(ed.undo());
}

// Every kind of edit is one undo step: undo brings back exactly the program
// before it, redo exactly the one after.
TEST_F(EditorRules, UndoAndRedoOfEveryKindOfEdit)
{
    struct Edit {
        const char* what;
        std::function<void()> run;
    };
    // Copies with one change each (needle 7 of set 4 flipped, edge density 3 set to 77) make
    // setSelectionSets and setDensityTables real changes.
    std::array<NeedleSelectionSet, chain::SelectionSetCount> sets = prog.selectionSets;
    sets[4].setNeedle(7, !sets[4].needle(7));
    DensityTables densities = prog.densityTables;
    densities.edgeDensity[3] = 77;
    // The edits run in turn on the same program, each on top of the last. For changeTotalNeedles,
    // a Yes is queued to answer its slot question.
    const Edit edits[] = {
        {"insert step", [&] { ed.insertStep(2, 5); }},
        {"delete step", [&] { ed.deleteStep(1); }},
        {"copy steps", [&] { ed.copySteps(1, 2, 4); }},
        {"step part", [&] { ed.setStepPart(3, 11); }},
        {"step field", [&] { ed.setStepWord(StepField::Speed, 250); }},
        {"switch", [&] { ed.toggleSwitch(StepSwitch::Oil); }},
        {"rotation", [&] { ed.setRotation(2); }},
        {"needle selection", [&] { ed.setNeedleSelection(1); }},
        {"terry knife", [&] { ed.setTerryKnife(3); }},
        {"step circulation", [&] { ed.setCirculation(9); }},
        {"yarn slot", [&] { ed.setYarnSlot(3, 44, 65); }},
        {"main slot", [&] { ed.setMainSlot(2, 7, 130); }},
        {"insert valve", [&] { ed.insertValve(1, 33, QStringLiteral("IN"), 90); }},
        {"edit valve", [&] { ed.editValve(2, 34, QStringLiteral("OUT"), 10); }},
        {"delete valve", [&] { ed.deleteValve(1); }},
        {"copy action", [&] { ed.copyAction(2, 9); }},
        {"feeder set", [&] { ed.setFeeder(FeederJacWords::F3C, 6); }},
        {"circulation row", [&] { ed.setCirculationRow(4, 2, 3, 5); }},
        {"selection sets", [&] { ed.setSelectionSets(sets); }},
        {"densities", [&] { ed.setDensityTables(densities); }},
        {"parameters", [&] { ed.edit([&] { prog.machineParameters[3] = 123; prog.valveParameters[5].angle = 45; return true; }); }},
        {"total needles", [&] { prompts.push(Prompts::Answer::Yes); ed.changeTotalNeedles(200); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Every edit starts from the same cursor. The list of action 1 is stored before the
        // snapshot, so tidying it is not counted with the edit.
        ed.selectStep(2);
        ed.showAction(1, true);
        ed.storeList();
        const ChainProgram before = prog;
        const int depth = ed.undoCount();
        e.run();
        const ChainProgram after = prog;
        ASSERT_FALSE(after.sameContent(before));
        // Every edit adds exactly one undo step and marks the program unsaved. Undo restores the
        // content and the current step, and redo restores the content after the edit, with nothing
        // left to redo.
        EXPECT_EQ(ed.undoCount(), depth + 1);
        EXPECT_FALSE(prog.SavedFlag);
        ASSERT_TRUE(ed.undo());
        EXPECT_TRUE(prog.sameContent(before));
        EXPECT_EQ(prog.CurrentStep, before.CurrentStep);
        ASSERT_TRUE(ed.redo());
        EXPECT_TRUE(prog.sameContent(after));
        EXPECT_FALSE(ed.canRedo());
    }
    // The whole history goes back to the start.
    while (ed.undo()) {
    }
    // Undoing everything returns to the four-step program from SetUp.
    ChainProgram start = richProgram(4);
    EXPECT_EQ(ed.undoCount(), 0);
    EXPECT_EQ(prog.StepCount, 4);
    EXPECT_EQ(prog.TotalNeedles, start.TotalNeedles);
}

TEST_F(EditorRules, HistoryDepthRedoAndANewHistory)
{
    ed.selectStep(1);
    // Values differ on each pass and rows cycle through 1 to 20, so every call is a change. Only
    // the last HistoryDepth steps are kept.
    for (int i = 1; i <= ChainEditor::HistoryDepth + 20; ++i)
        ed.setCirculationRow(1 + i % 20, i, i, i);
    EXPECT_EQ(ed.undoCount(), ChainEditor::HistoryDepth);
    EXPECT_GE(ChainEditor::HistoryDepth, 50);
    ed.undo();
    ed.undo();
    EXPECT_EQ(ed.redoCount(), 2);
    // A new edit ends the redo list.
    ed.toggleSwitch(StepSwitch::DA);
    // After two undos, the new edit dropped the redo list.
    EXPECT_FALSE(ed.canRedo());
    int told = 0;
    // onHistoryChanged fires once for clearHistory, which empties both undo and redo.
    ed.onHistoryChanged = [&] { ++told; };
    ed.clearHistory();
    EXPECT_FALSE(ed.canUndo());
    EXPECT_FALSE(ed.canRedo());
    EXPECT_EQ(told, 1);
    // A change that changes nothing is no step.
    ed.setStepWord(StepField::Size, prog.steps[0].size());
    // Writing the size the step already has changes nothing, so no undo step is made.
    EXPECT_FALSE(ed.canUndo());
}

TEST_F(EditorRules, NeedlesPastTheSetsAreWarnedAboutAndCanBeKept)
{
    prog.TotalNeedles = 144;
    prog.selectionSets = {};
    // Set 2 has needle 140 marked. selectedNeedlesLost shows it is lost with 300 needles and not
    // with 200.
    prog.selectionSets[2].setNeedle(140, true);   // lands near needle 290 of 300
    prog.selectionSets[2].setNeedle(10, true);
    ASSERT_GT(prog.selectedNeedlesLost(300), 0);
    EXPECT_EQ(prog.selectedNeedlesLost(200), 0);

    // Cancel keeps everything and asks nothing more.
    prompts.push(Prompts::Answer::Cancel);
    // Cancel on the OK/Cancel loss warning returns false. It keeps 144 needles and makes no undo
    // step.
    EXPECT_FALSE(ed.changeTotalNeedles(300));
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_TRUE(prompts.calls[0].text.contains(QStringLiteral("256")));
    EXPECT_EQ(prompts.calls[0].buttons, Prompts::Buttons::OkCancel);
    EXPECT_EQ(prog.TotalNeedles, 144);
    EXPECT_FALSE(ed.canUndo());

    // OK goes on to the slot question; undo brings the needles back.
    prompts.clear();
    prompts.push(Prompts::Answer::Ok);
    // OK accepts the loss, and No answers the slot question. The count becomes 300 and needle 140
    // of set 2 is cleared, and undo restores all of it.
    prompts.push(Prompts::Answer::No);
    const ChainProgram before = prog;
    EXPECT_TRUE(ed.changeTotalNeedles(300));
    EXPECT_EQ(prompts.calls.size(), 2u);
    EXPECT_EQ(prog.TotalNeedles, 300);
    EXPECT_FALSE(prog.selectionSets[2].needle(140));
    ASSERT_TRUE(ed.undo());
    EXPECT_TRUE(prog.sameContent(before));
    EXPECT_TRUE(prog.selectionSets[2].needle(140));

    // No loss, no warning.
    prompts.clear();
    prompts.push(Prompts::Answer::No);
    // With nothing lost, only the slot question is asked.
    EXPECT_TRUE(ed.changeTotalNeedles(200));
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].text, QStringLiteral("总针数已经改变，纱嘴和主嘴针数也要随着改变吗？"));
}

TEST(ChainFileRead, AFileCutInItsStepsOpensWithWhatItHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChainProgram p = richProgram(5);
    p.StepCount = 5;
    const QByteArray whole = ChainFile::encode(p, ChainWriteKind::Ca7SaveAs);
    // Three whole records and part of the fourth.
    const QByteArray cut = whole.left(6800 + 80 * 3 + 41);
    const QString path = dir.filePath(QStringLiteral("cut.Ca7"));
    ASSERT_TRUE(writeAll(path, cut));

    // The reader refuses it unless its caller can say what was read.
    ChainProgram q;
    // Without &read, decode refuses the cut file. With it, decode succeeds and reports 3.
    EXPECT_FALSE(ChainFile::decode(cut, ChainFormat::Ca7, false, q));
    int read = -1;
    ASSERT_TRUE(ChainFile::decode(cut, ChainFormat::Ca7, false, q, nullptr, ChainFileSettings(), false, &read));
    EXPECT_EQ(read, 3);
    // StepCount keeps the header's 5. Steps past the last whole record stay default, while the
    // tables before them are read whole.
    EXPECT_EQ(q.StepCount, 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(q.steps[size_t(i)], p.steps[size_t(i)]) << i;
    EXPECT_EQ(q.steps[3], ChainStep());
    EXPECT_EQ(q.steps[4], ChainStep());
    EXPECT_EQ(q.actions, p.actions);

    // Opening it warns with the count read and leaves the program changed.
    ChainProgram prog;
    prog.initialise();
    ScriptedPrompts prompts;
    ChainCommands cmd(prog, prompts, false);
    // Opening warns with both counts and marks the program unsaved.
    ASSERT_EQ(cmd.openFile(path, ChainFormat::Ca7), ChainCommands::Result::Done);
    EXPECT_EQ(prog.StepCount, 5);
    EXPECT_FALSE(prog.SavedFlag);
    ASSERT_EQ(prompts.calls.size(), 2u);   // the warning, then the offer to drop the empty steps (not taken)
    EXPECT_EQ(prompts.calls[0].icon, Prompts::Icon::Warning);
    EXPECT_EQ(prompts.calls[0].text, path + QStringLiteral(" 不完整：5 步中只读到 3 步，缺少的步骤为空。程序已标记为已修改。"));

    // Only the header: no step read, still a chain program.
    ASSERT_TRUE(writeAll(path, whole.left(6800 + 30)));
    prompts.clear();
    ASSERT_EQ(cmd.openFile(path, ChainFormat::Ca7), ChainCommands::Result::Done);
    EXPECT_EQ(prog.steps[0], ChainStep());
    EXPECT_TRUE(prompts.calls[0].text.contains(QStringLiteral("只读到 0 步")));

    // A whole file says nothing and stays unchanged.
    ASSERT_TRUE(writeAll(path, whole));
    prompts.clear();
    ASSERT_EQ(cmd.openFile(path, ChainFormat::Ca7), ChainCommands::Result::Done);
    EXPECT_TRUE(prompts.calls.empty());
    EXPECT_TRUE(prog.SavedFlag);

    // Not a chain file at all: still refused, the program kept.
    const ChainProgram kept = prog;
    // A file one byte short of 6800, 7000 bytes of 0xFF, and an empty file are each refused with
    // one message. The program stays unchanged.
    for (const QByteArray& bad : {whole.left(6799), QByteArray(7000, char(0xFF)), QByteArray()}) {
        ASSERT_TRUE(writeAll(path, bad));
        prompts.clear();
        EXPECT_EQ(cmd.openFile(path, ChainFormat::Ca7), ChainCommands::Result::Failed);
        EXPECT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prog, kept);
    }
}

TEST(ChainFileImport, AnOlderFileCutInItsStepsKeepsItsWholeRecords)
{
    std::vector<OldStep> steps(3);
    for (int i = 0; i < 3; ++i) {
        steps[size_t(i)].chainBytes[0] = 6;
        steps[size_t(i)].chainBytes[1] = 3;
        steps[size_t(i)].chainBytes[2] = uint8_t(50 + i);
        steps[size_t(i)].chainBytes[4] = 80;
    }
    const QByteArray whole = oldFile(true, steps);
    // The same file is decoded plain and enciphered with the default key.
    const QByteArray enciphered = ChainFile::encipher(whole, ChainFileSettings::defaultKey());
    for (const QByteArray& file : {whole, enciphered}) {
        ChainProgram q;
        int read = -1;
        // 6800 + 64 × 2 + 5: two whole 64-byte old records and 5 bytes of the third. 6928 is a
        // multiple of 8, so in the enciphered copy those 5 bytes are a partial block.
        ASSERT_TRUE(ChainFile::decode(file.left(6800 + 64 * 2 + 5), ChainFormat::Cat6F, true, q, nullptr,
                                      ChainFileSettings(), false, &read));
        EXPECT_EQ(read, 2);
        EXPECT_EQ(q.StepCount, 3);
        EXPECT_EQ(q.steps[1].size(), 51);
        EXPECT_EQ(q.steps[2], ChainStep());
    }
}
