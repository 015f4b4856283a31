// The chain program model: initial values, step editing, validation, used
// marks, the needle-count change and the resampling of selection sets.
#include "sockchain/chain/ChainMessages.h"
#include "sockchain/chain/ChainProgram.h"

#include <gtest/gtest.h>

namespace {

// A step that validates, marked by its size so moves can be followed.
void fillStep(ChainProgram& p, int index, int tag)
{
    ChainStep& s = p.steps[size_t(index)];
    s.setPartCode(uint8_t(tag % 20));
    s.setAction(1);
    s.setSize(uint16_t(tag));
    s.setSpeed(100);
    for (int k = 0; k < chain::YarnSlotCount; ++k)
        p.yarnSlots[size_t(index)][size_t(k)].setCount(tag * 100 + k);
    for (int k = 0; k < chain::MainSlotCount; ++k)
        p.mainSlots[size_t(index)][size_t(k)].setCount(tag * 100 + 50 + k);
}

ChainProgram programWithSteps(int n)
{
    ChainProgram p;
    for (int i = 0; i < n; ++i)
        fillStep(p, i, i + 1);
    p.StepCount = n;
    return p;
}

std::vector<int> sizes(const ChainProgram& p)
{
    std::vector<int> out;
    for (int i = 0; i < p.StepCount; ++i)
        out.push_back(p.steps[size_t(i)].size());
    return out;
}

}  // namespace

TEST(ChainProgram, StartsWithTheInitialValues)
{
    ChainProgram p;
    EXPECT_EQ(p.TotalNeedles, 144);
    EXPECT_EQ(p.StepCount, 0);
    EXPECT_EQ(p.CurrentAction, 0);
    EXPECT_FALSE(p.SavedFlag);
    // Actions 1 ... 20: set 20 on every feeder but 6C and 7C; 21 ... 40 all zero.
    const std::array<uint16_t, 6> first{20, 20, 20, 20, 20, 20 + 256 * 20};
    for (int a = 0; a < 20; ++a)
        EXPECT_EQ(p.actions[size_t(a)].feederJacWords.words, first) << a;
    for (int a = 20; a < 40; ++a)
        EXPECT_EQ(p.actions[size_t(a)].feederJacWords.words, (std::array<uint16_t, 6>{})) << a;
    EXPECT_EQ(p.actions[0].feederJacWords.feeder(FeederJacWords::F6C), 0);
    EXPECT_EQ(p.actions[0].feederJacWords.feeder(FeederJacWords::FPH), 20);
}

TEST(ChainProgram, SlotHighByteKeepsCountBitsAndState)
{
    // 1500 needs bits 8 ... 10; OUT subtracts 128 modulo 256.
    EXPECT_EQ(SlotBytes::composeHigh(1500, 0, SlotState::Out), 133);
    EXPECT_EQ(SlotBytes::composeHigh(1500, SlotBytes::Minus2, SlotState::Out), 133 + 16);
    EXPECT_EQ(SlotBytes::composeHigh(1500, 0, SlotState::In), 64 + 5);
    YarnSlot y;
    y.high = SlotBytes::composeHigh(1500, SlotBytes::Minus1, SlotState::Out);
    y.low = 1500 & 0xFF;
    EXPECT_EQ(y.count(), 1500);
    EXPECT_EQ(y.state(), SlotState::Out);
    y.setCount(7);
    EXPECT_EQ(y.count(), 7);
    EXPECT_EQ(y.high & 0xF8, (133 + 8) & 0xF8);   // option and state bits survive
}

TEST(ChainProgram, InsertMovesOnlyTheSteppedFields)
{
    ChainProgram p = programWithSteps(3);
    const auto slot9Before = p.yarnSlots[1][8];
    const auto main11Before = p.mainSlots[1][10];
    const int index = p.insertStep(2, 7);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(p.StepCount, 4);
    EXPECT_EQ(sizes(p), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(p.steps[1].partCode(), 7);
    // Yarn slots 1 ... 8 and main slots 1 ... 10 move with the step and are zero at the new one.
    EXPECT_EQ(p.yarnSlots[2][0].count(), 200);
    EXPECT_EQ(p.yarnSlots[2][7].count(), 207);
    EXPECT_EQ(p.mainSlots[2][9].count(), 259);
    EXPECT_EQ(p.yarnSlots[1][0].count(), 0);
    EXPECT_EQ(p.mainSlots[1][9].count(), 0);
    // Yarn slots 9 ... 15 and main slots 11, 12 stay with their index.
    EXPECT_EQ(p.yarnSlots[1][8], slot9Before);
    EXPECT_EQ(p.mainSlots[1][10], main11Before);

    // A row past the last step appends.
    EXPECT_EQ(p.insertStep(40, 3), 4);
    EXPECT_EQ(p.steps[4].partCode(), 3);
}

TEST(ChainProgram, InsertAndCopyRefusePassing200Steps)
{
    ChainProgram p = programWithSteps(200);
    const ChainProgram before = p;
    EXPECT_EQ(p.insertStep(1, 0), -1);
    EXPECT_EQ(p.copySteps(1, 1, 1), -1);
    EXPECT_EQ(p, before);

    ChainProgram q = programWithSteps(198);
    EXPECT_EQ(q.copySteps(1, 3, 1), -1);   // 201 steps
    EXPECT_EQ(q.copySteps(1, 2, 199), 198); // exactly 200 fits, appended
    EXPECT_EQ(q.StepCount, 200);
    EXPECT_EQ(q.steps[199].size(), 2);
    EXPECT_EQ(q.steps[197].size(), 198);
}

TEST(ChainProgram, DeleteShiftsDownAndIgnoresEmptyRows)
{
    ChainProgram p = programWithSteps(3);
    EXPECT_FALSE(p.deleteStep(5));
    EXPECT_EQ(p.StepCount, 3);
    EXPECT_TRUE(p.deleteStep(1));
    EXPECT_EQ(sizes(p), (std::vector<int>{2, 3}));
    EXPECT_EQ(p.yarnSlots[0][0].count(), 200);
    EXPECT_EQ(p.steps[2], ChainStep());   // no stale copy beyond the last step
}

TEST(ChainProgram, CopyInsertsTheBufferedStepsAtTheTargetRow)
{
    struct Case {
        int from, to, target;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, 2, 2, {1, 1, 2, 2, 3}},      // overlapping source and target
        {2, 3, 1, {2, 3, 1, 2, 3}},
        {1, 1, 4, {1, 2, 3, 1}},         // after the last step
        {3, 3, 50, {1, 2, 3, 3}},        // far past the end appends
    };
    for (const Case& c : cases) {
        ChainProgram p = programWithSteps(3);
        EXPECT_EQ(p.copySteps(c.from, c.to, c.target), std::min(c.target, 4) - 1);
        EXPECT_EQ(sizes(p), c.expected) << c.from << "-" << c.to << "->" << c.target;
    }
    ChainProgram p = programWithSteps(3);
    EXPECT_EQ(p.copySteps(2, 4, 1), -1);
    EXPECT_EQ(p.copySteps(3, 2, 1), -1);
    EXPECT_EQ(p.copySteps(0, 1, 1), -1);
}

TEST(ChainProgram, ValidationStopsAtTheFirstFailingStep)
{
    ChainProgram empty;
    EXPECT_TRUE(empty.validate().ok());
    EXPECT_EQ(empty.validate().step, 1);

    ChainProgram p = programWithSteps(6);
    p.steps[2].setAction(41);   // step 3
    p.steps[4].setSpeed(0);     // step 5
    const ChainValidation v = p.validateAndSelect();
    EXPECT_EQ(v.kind, ChainValidation::BadAction);
    EXPECT_EQ(v.step, 3);
    EXPECT_EQ(p.CurrentStep, 2);
    EXPECT_EQ(v.message(true), "NO.3 step Action is invalid,Please check!");
    EXPECT_EQ(v.message(false), QString::fromUtf8("第3步动作数据非法,请检查!"));

    p.steps[2].setAction(40);
    const ChainValidation w = p.validate();
    EXPECT_EQ(w.kind, ChainValidation::BadSizeOrSpeed);
    EXPECT_EQ(w.message(true), "NO.5 step Size or Speed is invalid,Please check!");
    EXPECT_EQ(w.message(false), QString::fromUtf8("第5步尺寸或速度为0,请检查"));

    p.steps[4].setSpeed(1);
    p.steps[0].setAction(0);
    EXPECT_EQ(p.validate().kind, ChainValidation::BadAction);
}

TEST(ChainProgram, UsedMarks)
{
    ChainProgram p = programWithSteps(2);
    p.steps[1].setAction(40);
    p.steps[5].setAction(7);    // beyond StepCount: not used
    const auto used = p.usedActions();
    EXPECT_TRUE(used[0]);
    EXPECT_TRUE(used[39]);
    EXPECT_FALSE(used[6]);

    for (auto& a : p.actions)
        a.feederJacWords = FeederJacWords();
    p.actions[3].feederJacWords.words[4] = 3 + 256 * 12;   // 5C set 3, 7C set 12
    p.actions[5].feederJacWords.words[1] = 21;            // out of range
    p.actions[6].feederJacWords.words[0] = 256 * 9;       // high byte of 1C counts for nothing
    const auto sets = p.usedSelectionSets();
    std::array<bool, 20> expected{};
    expected[2] = expected[11] = true;
    EXPECT_EQ(sets, expected);
}

TEST(ChainProgram, RoundingIsHalfToEven)
{
    EXPECT_EQ(ChainProgram::roundHalfEven(25, 2), 12);
    EXPECT_EQ(ChainProgram::roundHalfEven(27, 2), 14);
    EXPECT_EQ(ChainProgram::roundHalfEven(7, 2), 4);
    EXPECT_EQ(ChainProgram::roundHalfEven(600, 144), 4);
    EXPECT_EQ(ChainProgram::roundHalfEven(0, 5), 0);
}

TEST(ChainProgram, ChangingNeedlesScalesCountsOnYes)
{
    ChainProgram p = programWithSteps(1);
    p.yarnSlots[0][0].setCount(9);     // 12.5 -> 12
    p.yarnSlots[0][0].high |= SlotBytes::InBit | SlotBytes::Minus2;
    p.yarnSlots[0][9].setCount(27);    // 37.5 -> 38
    p.yarnSlots[0][10].setCount(72);   // slot 11: not scaled
    p.mainSlots[0][11].setCount(144);
    p.yarnSlots[1][0].setCount(72);    // record StepCount is scaled too
    p.yarnSlots[2][0].setCount(72);    // beyond it not
    p.steps[0].setForwardPosition(72);
    p.steps[0].setReversePosition(9);
    p.steps[0].setPositionOffset(27);
    p.changeTotalNeedles(200, true);
    EXPECT_EQ(p.TotalNeedles, 200);
    EXPECT_EQ(p.yarnSlots[0][0].count(), 12);
    EXPECT_EQ(p.yarnSlots[0][0].high & 0xF8, SlotBytes::InBit | SlotBytes::Minus2);
    EXPECT_EQ(p.yarnSlots[0][9].count(), 38);
    EXPECT_EQ(p.yarnSlots[0][10].count(), 72);
    EXPECT_EQ(p.mainSlots[0][11].count(), 200);
    EXPECT_EQ(p.yarnSlots[1][0].count(), 100);
    EXPECT_EQ(p.yarnSlots[2][0].count(), 72);
    EXPECT_EQ(p.steps[0].forwardPosition(), 100);
    EXPECT_EQ(p.steps[0].reversePosition(), 12);
    EXPECT_EQ(p.steps[0].positionOffset(), 38);
}

TEST(ChainProgram, ChangingNeedlesOnNoResamplesOnlyTheSets)
{
    ChainProgram p = programWithSteps(1);
    p.yarnSlots[0][0].setCount(9);
    for (auto& set : p.selectionSets)
        set.bytes.fill(0xFF);
    p.changeTotalNeedles(200, false);
    EXPECT_EQ(p.yarnSlots[0][0].count(), 9);
    for (int s = 0; s < 20; ++s)
        for (int n = 0; n < 256; ++n)
            ASSERT_EQ(p.selectionSets[size_t(s)].needle(n), n < 200) << "set " << s + 1 << " needle " << n;
}

// Nothing is resampled from or to an empty cylinder: what lies within the
// new total stays, nothing past it stays selected.
TEST(ChainProgram, ChangingFromOrToZeroNeedlesKeepsOnlyWhatLiesWithinTheTotal)
{
    ChainProgram p;
    p.selectionSets[0].setNeedle(3, true);
    p.selectionSets[0].setNeedle(200, true);
    p.TotalNeedles = 0;
    p.changeTotalNeedles(144, true);
    EXPECT_TRUE(p.selectionSets[0].needle(3));
    EXPECT_FALSE(p.selectionSets[0].needle(200));
    EXPECT_EQ(p.TotalNeedles, 144);
    p.changeTotalNeedles(0, true);
    EXPECT_FALSE(p.selectionSets[0].needle(3));
    EXPECT_EQ(p.TotalNeedles, 0);
}

namespace {
NeedleSelectionSet fromBits(const std::string& bits)
{
    NeedleSelectionSet s;
    for (size_t i = 0; i < bits.size(); ++i)
        s.setNeedle(int(i), bits[i] == '1');
    return s;
}
std::string toBits(const NeedleSelectionSet& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s.needle(i) ? '1' : '0';
    return out;
}
}

TEST(ChainProgram, SetSixKeepsTheParityOfSingleNeedleRuns)
{
    // Three selected needles, then the rest of 144 clear.
    const NeedleSelectionSet in = fromBits("111");
    const NeedleSelectionSet six = ChainProgram::resampleSet(in, 6, 144, 200);
    EXPECT_EQ(toBits(six, 8), "11111000");   // round(4.17) = 4, made odd: 5
    const NeedleSelectionSet one = ChainProgram::resampleSet(in, 1, 144, 200);
    EXPECT_EQ(toBits(one, 8), "11110000");
    // Shrinking: 3 needles of 144 at 100 is round(2.08) = 2, made odd by one less: 1.
    EXPECT_EQ(toBits(ChainProgram::resampleSet(in, 6, 144, 100), 4), "1000");
}

TEST(ChainProgram, ResamplingRepeatsUnits)
{
    // A 1-0 alternation of 144 needles stays an alternation over 72 needles.
    std::string alt;
    for (int i = 0; i < 144; ++i)
        alt += (i % 2) ? '0' : '1';
    const NeedleSelectionSet out = ChainProgram::resampleSet(fromBits(alt), 1, 144, 72);
    EXPECT_EQ(toBits(out, 72), alt.substr(0, 72));
    EXPECT_EQ(toBits(out, 256).find('1', 72), std::string::npos);

    // Doubling stretches a unit of 4 (1100) by repeating it: the unit count doubles.
    std::string four;
    for (int i = 0; i < 16; ++i)
        four += "1100";
    const NeedleSelectionSet twice = ChainProgram::resampleSet(fromBits(four), 1, 64, 128);
    EXPECT_EQ(toBits(twice, 128), four + four);
}

TEST(ChainProgram, ResamplingAbove256NeedlesStaysWithinTheSet)
{
    NeedleSelectionSet all;
    all.bytes.fill(0xFF);
    // Needles past 256 read as clear and output past 256 is dropped; no crash, no endless loop.
    const NeedleSelectionSet up = ChainProgram::resampleSet(all, 1, 300, 1000);
    EXPECT_TRUE(up.needle(0));
    EXPECT_TRUE(up.needle(255));
    const NeedleSelectionSet down = ChainProgram::resampleSet(all, 6, 1000, 100);
    EXPECT_TRUE(down.needle(0));
    EXPECT_FALSE(down.needle(99));   // 256 of 1000 needles set scale to 26 of 100
    EXPECT_TRUE(down.needle(25));
}

TEST(ChainMessages, NamesInBothLanguages)
{
    const ChainMessages en(true), zh(false);
    EXPECT_EQ(en.sockPartName(11), "Weave Sol");
    EXPECT_EQ(zh.sockPartName(7), QString::fromUtf8("编辑袜筒"));
    EXPECT_TRUE(en.sockPartName(20).isEmpty());
    EXPECT_EQ(en.mainSlotName(8), "MM-9");
    EXPECT_EQ(zh.mainSlotName(0), QString::fromUtf8("主嘴-1"));
    EXPECT_EQ(zh.mainSlotName(9), QString::fromUtf8("蝴蝶门"));
    EXPECT_EQ(ChainMessages::yarnSlotName(7), "DP(R)");
    EXPECT_EQ(en.overwriteQuestion("a.Ca7"), "a.Ca7 is already exists,do you want to repalced?");
    EXPECT_EQ(zh.title("x"), QString::fromUtf8("vu科技链条文件--x"));
    EXPECT_EQ(en.text(ChainText::NeedlesQuestion), "Total needles is changed,the yarn and main to be changed with it?");
}
