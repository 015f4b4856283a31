/*
 * Holds the chain program in memory together with the bit-level accessors of its parts. Slot bytes
 * pack a count of up to 2047 with state and option bits, feeder words map feeders to selection
 * sets, and each selection set stores 256 needles top bit first. Steps live in fixed record arrays
 * (steps, yarnSlots, mainSlots) of which the first StepCount are in use; insert, delete and copy
 * move whole records through takeRecord and putRecord, which keeps the three arrays aligned by
 * index. validate reports the first bad step as a 1-based number. changeTotalNeedles can rescale
 * per-step counts and positions with round-half-even, resamples every selection set to the new
 * width and then clears needles past the new total.
 */
#include "ChainProgram.h"

#include "ChainMessages.h"

#include <algorithm>
#include <vector>

using namespace chain;

// ---- slots, words, sets -------------------------------------------------

void SlotBytes::setCount(int n)
{
    // Only the count bits change: the low byte takes bits 0 ... 7, and n >> 8 goes through
    // CountHighMask into the high byte, while the high byte's other bits are kept. For example,
    // 1000 = 0x3E8 stores 0xE8 in low and 3 in the count bits of high.
    n = std::clamp(n, 0, 2047);
    low = uint8_t(n & 0xFF);
    high = uint8_t((high & ~CountHighMask) | ((n >> 8) & CountHighMask));
}

uint8_t SlotBytes::composeHigh(int count, uint8_t optionBits, SlotState state)
{
    // Builds the high byte from nothing: the count bits, plus option bits limited to mask 0x38.
    // The state is then added arithmetically: In adds 64, and Out subtracts 128, where the & 0xFF
    // below wraps the negative result. For example, count 0 with no options and Out gives -128 &
    // 0xFF = 0x80.
    int v = ((std::clamp(count, 0, 2047) >> 8) & CountHighMask) | (optionBits & 0x38);
    if (state == SlotState::In)
        v += 64;
    else if (state == SlotState::Out)
        v -= 128;
    return uint8_t(v & 0xFF);
}

uint8_t FeederJacWords::feeder(Feeder f) const
{
    // Words 0 ... 2 hold one feeder each in their low byte. Words 3 ... 5 pack two feeders, low
    // byte first, so 6C, 7C and PH sit in the high bytes of words 3, 4 and 5.
    switch (f) {
    case F1C: return uint8_t(words[0] & 0xFF);
    case F2C: return uint8_t(words[1] & 0xFF);
    case F3C: return uint8_t(words[2] & 0xFF);
    case F4C: return uint8_t(words[3] & 0xFF);
    case F6C: return uint8_t(words[3] >> 8);
    case F5C: return uint8_t(words[4] & 0xFF);
    case F7C: return uint8_t(words[4] >> 8);
    case F1F: return uint8_t(words[5] & 0xFF);
    case FPH: return uint8_t(words[5] >> 8);
    case FeederCount: break;
    }
    return 0;
}

void FeederJacWords::setFeeder(Feeder f, uint8_t set)
{
    auto setLow = [&](int w) { words[size_t(w)] = uint16_t((words[size_t(w)] & 0xFF00) | set); };
    auto setHigh = [&](int w) { words[size_t(w)] = uint16_t((words[size_t(w)] & 0x00FF) | (set << 8)); };
    switch (f) {
    // For 1C ... 3C the whole word is replaced, which also zeroes its high byte. The shared words
    // 3 ... 5 keep their other half.
    case F1C: words[0] = set; break;
    case F2C: words[1] = set; break;
    case F3C: words[2] = set; break;
    case F4C: setLow(3); break;
    case F6C: setHigh(3); break;
    case F5C: setLow(4); break;
    case F7C: setHigh(4); break;
    case F1F: setLow(5); break;
    case FPH: setHigh(5); break;
    case FeederCount: break;
    }
}

int ValveAction::countUsed() const
{
    // Valve 0 marks an empty operation slot.
    return int(std::count_if(operations.begin(), operations.end(), [](const ValveOperation& o) { return o.valve != 0; }));
}

int ValveAction::valveAboveRange() const
{
    // Returns the first number above ValveCount in slot order, or 0 when every valve is within
    // range.
    for (const ValveOperation& o : operations)
        if (o.valve > chain::ValveCount)
            return o.valve;
    return 0;
}

bool NeedleSelectionSet::needle(int n) const
{
    if (n < 0 || n >= SelectionSetNeedles)
        return false;
    // Needle n is bit 7 - n % 8 of byte n / 8, so needle 0 is the top bit of byte 0 and needle 9
    // is bit 6 of byte 1. Needles outside the set read as unselected, which resampleSet relies on
    // when it looks past the end.
    return (bytes[size_t(n / 8)] >> (7 - n % 8)) & 1;
}

void NeedleSelectionSet::setNeedle(int n, bool selected)
{
    if (n < 0 || n >= SelectionSetNeedles)
        return;
    const uint8_t bit = uint8_t(1u << (7 - n % 8));
    if (selected)
        bytes[size_t(n / 8)] |= bit;
    else
        bytes[size_t(n / 8)] &= uint8_t(~bit);
}

QString ChainValidation::message(bool englishUi) const
{
    const ChainMessages m(englishUi);
    switch (kind) {
    case BadAction: return m.badAction(step);
    case BadSizeOrSpeed: return m.badSizeOrSpeed(step);
    case Ok: break;
    }
    // Ok, or any other kind, gives an empty message.
    return QString();
}

// ---- the program --------------------------------------------------------

ChainProgram::ChainProgram()
{
    initialise();
}

void ChainProgram::initialise()
{
    // clear resets only the step data. The rest of initialise restores the actions, sets,
    // circulation, valve and machine parameters, and the default of 144 total needles.
    clear();
    TotalNeedles = 144;
    CurrentStep = 0;
    CurrentAction = 0;
    SavedFlag = false;
    // The actions are reset first, so the feeder defaults below start from zeroed words.
    actions.fill(ValveAction());
    // Actions 1 ... 20 start with set 20 for every feeder but 6C and 7C.
    for (int a = 0; a < 20; ++a) {
        auto& w = actions[size_t(a)].feederJacWords;
        for (auto f : {FeederJacWords::F1C, FeederJacWords::F2C, FeederJacWords::F3C, FeederJacWords::F4C,
                       FeederJacWords::F5C, FeederJacWords::F1F, FeederJacWords::FPH})
            w.setFeeder(f, 20);
    }
    selectionSets.fill(NeedleSelectionSet());
    circulation.fill(CirculationEntry());
    valveParameters.fill(ValveParameter());
    machineParameters = MachineParameters();
}

void ChainProgram::clear()
{
    // Leaves TotalNeedles, the actions, the selection sets and the parameters as they are, unlike
    // initialise.
    steps.fill(ChainStep());
    yarnSlots.fill({});
    mainSlots.fill({});
    densityTables = DensityTables();
    StepCount = 0;
}

ChainProgram::StepBuffer ChainProgram::takeRecord(int index) const
{
    StepBuffer b;
    b.step = steps[size_t(index)];
    // Copies only as many slots as the buffer holds, taken from the start of the index's rows.
    std::copy_n(yarnSlots[size_t(index)].begin(), b.yarn.size(), b.yarn.begin());
    std::copy_n(mainSlots[size_t(index)].begin(), b.main.size(), b.main.begin());
    return b;
}

void ChainProgram::putRecord(int index, const StepBuffer& b)
{
    steps[size_t(index)] = b.step;
    std::copy(b.yarn.begin(), b.yarn.end(), yarnSlots[size_t(index)].begin());
    std::copy(b.main.begin(), b.main.end(), mainSlots[size_t(index)].begin());
}

void ChainProgram::moveStepRecord(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || fromIndex >= StepRecords || toIndex < 0 || toIndex >= StepRecords)
        return;
    // A copy, not a swap: the source record keeps its content until something overwrites it. This
    // is why insertStep and deleteStep zero the record they leave behind.
    putRecord(toIndex, takeRecord(fromIndex));
}

void ChainProgram::zeroStepRecord(int index)
{
    if (index < 0 || index >= StepRecords)
        return;
    putRecord(index, StepBuffer());
}

int ChainProgram::insertStep(int row, uint8_t partCode)
{
    if (!canAddSteps(1))
        return -1;
    // row is 1-based, and any row outside 1 ... StepCount appends. The shift runs from the top
    // down so that no record is overwritten before it has moved. For example, with StepCount 5 and
    // row 2, records 4, 3, 2 and 1 move to 5, 4, 3 and 2, then record 1 is zeroed and takes the
    // part code. The result is the 0-based index, or -1 when canAddSteps refuses.
    const int index = (row >= 1 && row <= StepCount) ? row - 1 : StepCount;
    for (int i = StepCount - 1; i >= index; --i)
        moveStepRecord(i, i + 1);
    zeroStepRecord(index);
    steps[size_t(index)].setPartCode(partCode);
    ++StepCount;
    return index;
}

bool ChainProgram::deleteStep(int row)
{
    if (row < 1 || row > StepCount)
        return false;
    // The shift runs upward, so each record is read before it is overwritten. For example, with
    // StepCount 5, deleting row 2 moves records 2, 3 and 4 to 1, 2 and 3.
    for (int i = row; i < StepCount; ++i)
        moveStepRecord(i, i - 1);
    // The vacated record holds no step; leave no stale copy behind.
    zeroStepRecord(StepCount - 1);
    --StepCount;
    return true;
}

int ChainProgram::copySteps(int from, int to, int target)
{
    // from and to are 1-based and inclusive. The result is the 0-based insertion index, or -1 for
    // a bad range or too many steps.
    if (from < 1 || to < from || to > StepCount)
        return -1;
    const int s = to - from + 1;
    if (!canAddSteps(s))
        return -1;
    // A target past the last step appends, so the program never gets a gap.
    const int d = std::clamp(target, 1, StepCount + 1) - 1;
    // The range is buffered first because the shift below can move the source records. For
    // example, in a 6-step program, copying 4 ... 5 to target 2 gives s = 2 and d = 1: records 5
    // ... 1 move up by two, then the buffered old 4 and 5 land at 1 and 2, leaving 8 steps.
    std::vector<StepBuffer> buffer;
    buffer.reserve(size_t(s));
    for (int i = from - 1; i < to; ++i)
        buffer.push_back(takeRecord(i));
    for (int i = StepCount - 1; i >= d; --i)
        moveStepRecord(i, i + s);
    for (int k = 0; k < s; ++k)
        putRecord(d + k, buffer[size_t(k)]);
    StepCount += s;
    return d;
}

ChainValidation ChainProgram::validate() const
{
    ChainValidation v;
    for (int i = 0; i < StepCount; ++i) {
        const ChainStep& st = steps[size_t(i)];
        // An action of 0, or one above ActionCount, fails before size and speed are checked.
        // v.step is 1-based.
        if (st.action() == 0 || st.action() > ActionCount) {
            v.kind = ChainValidation::BadAction;
            v.step = i + 1;
            return v;
        }
        if (st.size() == 0 || st.speed() == 0) {
            v.kind = ChainValidation::BadSizeOrSpeed;
            v.step = i + 1;
            return v;
        }
    }
    // On success kind stays as constructed and step is StepCount + 1.
    v.step = StepCount + 1;
    return v;
}

ChainValidation ChainProgram::validateAndSelect()
{
    const ChainValidation v = validate();
    // CurrentStep is 0-based, so the failing step is selected as v.step - 1. It is left alone when
    // everything is valid.
    if (!v.ok())
        CurrentStep = v.step - 1;
    return v;
}

std::array<bool, ActionCount> ChainProgram::usedActions() const
{
    std::array<bool, ActionCount> used{};
    for (int i = 0; i < StepCount; ++i) {
        const int a = steps[size_t(i)].action();
        // Steps whose action is out of range mark nothing.
        if (a >= 1 && a <= ActionCount)
            used[size_t(a - 1)] = true;
    }
    return used;
}

std::array<bool, SelectionSetCount> ChainProgram::usedSelectionSets() const
{
    std::array<bool, SelectionSetCount> used{};
    auto mark = [&](int set) {
        if (set >= 1 && set <= SelectionSetCount)
            used[size_t(set - 1)] = true;
    };
    for (const ValveAction& a : actions) {
        for (int w = 0; w < FeederWordCount; ++w) {
            const uint16_t word = a.feederJacWords.words[size_t(w)];
            mark(word & 0xFF);
            // Only words from index 3 on carry a second feeder in their high byte, so the high
            // bytes of words 0 ... 2 are not read. Set 0, or a set above SelectionSetCount, marks
            // nothing.
            if (w >= 3)
                mark(word >> 8);
        }
    }
    return used;
}

qint64 ChainProgram::roundHalfEven(qint64 num, qint64 den)
{
    // A negative denominator is first moved onto the numerator, and a zero denominator gives 0.
    // Floor division keeps r in 0 ... den - 1, so the tie test also works for negative numerators.
    // For example, 5/2 gives 2 and 7/2 gives 4; for -5/2, q = -3 and r = 1 is a tie with odd q, so
    // the result is -2.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (den == 0)
        return 0;
    qint64 q = num / den;
    qint64 r = num % den;
    if (r < 0) {   // floor division
        q -= 1;
        r += den;
    }
    const qint64 twice = 2 * r;
    if (twice > den || (twice == den && (q & 1)))
        ++q;
    return q;
}

namespace {
// Unselects every needle from `total` on; returns how many were selected.
int clearNeedlesFrom(NeedleSelectionSet& set, int total)
{
    int cleared = 0;
    // A negative total counts as 0, clearing every needle.
    for (int n = std::max(total, 0); n < SelectionSetNeedles; ++n)
        if (set.needle(n)) {
            set.setNeedle(n, false);
            ++cleared;
        }
    return cleared;
}
}

int ChainProgram::changeTotalNeedles(int newTotal, bool scaleCounts)
{
    // Returns how many scaled values were cut to their ceiling. A total that is unchanged after
    // clamping changes nothing and returns 0.
    newTotal = std::clamp(newTotal, 0, MaxTotalNeedles);
    const int n = TotalNeedles;
    if (newTotal == n)
        return 0;
    int cut = 0;
    // Nothing can be scaled from or to an empty cylinder: keep the counts
    // rather than dividing by zero.
    if (n > 0 && newTotal > 0) {
        if (scaleCounts) {
            // For example, going from 144 to 200 needles, a count of 100 gives 20000 / 144 =
            // 138.9, which rounds to 139. A count of 2000 would give 2778, which is cut to 2047
            // and counted once.
            auto scale = [&](int v, qint64 largest) {
                const qint64 r = roundHalfEven(qint64(v) * newTotal, n);
                if (r > largest)
                    ++cut;
                return std::min(r, largest);
            };
            // The loop runs up to index StepCount inclusive, bounded by the last record. Only the
            // first ten yarn slots of each record are scaled; the others keep their counts.
            const int last = std::min(StepCount, StepRecords - 1);
            for (int i = 0; i <= last; ++i) {
                for (int k = 0; k < 10; ++k) {
                    auto& slot = yarnSlots[size_t(i)][size_t(k)];
                    slot.setCount(int(scale(slot.count(), 2047)));
                }
                for (auto& slot : mainSlots[size_t(i)])
                    slot.setCount(int(scale(slot.count(), 2047)));
                ChainStep& st = steps[size_t(i)];
                st.setForwardPosition(uint16_t(scale(st.forwardPosition(), 65535)));
                st.setReversePosition(uint16_t(scale(st.reversePosition(), 65535)));
                st.setPositionOffset(uint16_t(scale(st.positionOffset(), 65535)));
            }
        }
        // Sets are resampled even when scaleCounts is false, so the selections always follow the
        // new cylinder width.
        for (int k = 0; k < SelectionSetCount; ++k)
            selectionSets[size_t(k)] = resampleSet(selectionSets[size_t(k)], k + 1, n, newTotal);
    }
    // Needles past the total are not on the cylinder: none of them stays
    // selected, so 1000 -> 0 -> 144 does not bring old needles back.
    for (auto& set : selectionSets)
        clearNeedlesFrom(set, newTotal);
    TotalNeedles = newTotal;
    return cut;
}

bool ChainProgram::sameContent(const ChainProgram& o) const
{
    // Compares the program content only: CurrentStep, CurrentAction and SavedFlag are not part of
    // it.
    return TotalNeedles == o.TotalNeedles && StepCount == o.StepCount && steps == o.steps
        && yarnSlots == o.yarnSlots && mainSlots == o.mainSlots && actions == o.actions
        && selectionSets == o.selectionSets && circulation == o.circulation
        && valveParameters == o.valveParameters && machineParameters == o.machineParameters
        && densityTables == o.densityTables;
}

int ChainProgram::selectedNeedlesLost(int newTotal) const
{
    newTotal = std::clamp(newTotal, 0, MaxTotalNeedles);
    if (newTotal == TotalNeedles)
        return 0;
    int total = 0;
    // A dry run of the set handling in changeTotalNeedles that changes nothing. Each set is taken
    // by value before clearing, and the resampled sets are thrown away, keeping only their lost
    // counts.
    if (TotalNeedles <= 0 || newTotal <= 0) {
        // Not resampled: what lies past the new total is cleared.
        for (NeedleSelectionSet set : selectionSets)
            total += clearNeedlesFrom(set, newTotal);
        return total;
    }
    for (int k = 0; k < SelectionSetCount; ++k) {
        int lost = 0;
        resampleSet(selectionSets[size_t(k)], k + 1, TotalNeedles, newTotal, &lost);
        total += lost;
    }
    return total;
}

NeedleSelectionSet ChainProgram::resampleSet(const NeedleSelectionSet& set, int setNumber, int from, int to, int* lost)
{
    if (lost)
        *lost = 0;
    // Resamples run by run: the old set is read as a short pattern of u needles (1 ... 4) repeated
    // r times, and each run is stretched over its share of the new width. s is the next old needle
    // and a the next new one. from <= 0 or to < 0 returns the set unchanged.
    if (from <= 0 || to < 0)
        return set;
    // Needles past the 256 a set stores read as not selected, and output
    // past them is dropped. The unit search looks up to 7 needles ahead.
    auto b = [&](int i) -> int { return set.needle(i) ? 1 : 0; };
    NeedleSelectionSet out;
    qint64 a = 0;
    int s = 0;
    while (s < from) {
        int u;
        const int x0 = b(s), x1 = b(s + 1), x2 = b(s + 2), x3 = b(s + 3);
        const bool xEqualsY = x0 == b(s + 4) && x1 == b(s + 5) && x2 == b(s + 6) && x3 == b(s + 7);
        // Chooses the unit from the eight needles at s. For example, 1111... gives 1, 1010...
        // gives 2, 1100 1100 gives 4, and 1101 1011 gives 3 through the period-3 test.
        if (x0 == x2 && x1 == x3)
            u = (x0 == x1) ? 1 : 2;
        else if (xEqualsY)
            u = 4;
        else if (x0 == x1 && x1 == x2)
            u = 1;
        else if (x0 == x3 && x1 == b(s + 4) && x2 == b(s + 5))
            u = 3;
        else if (x0 == x1)
            u = 1;
        else
            u = (x0 == x2 && x1 == x3) ? 2 : 1;

        // Counts the whole copies of the unit that start before from, the first copy included.
        // Every pass therefore advances s by at least u.
        int r = 1;
        for (int p = s + u; p < from; p += u) {
            bool same = true;
            for (int k = 0; k < u && same; ++k)
                same = b(p + k) == b(s + k);
            if (!same)
                break;
            ++r;
        }

        qint64 g;
        if (setNumber == 6) {
            // Set 6 is handled on its own. A one-needle run gets round(r * to / from) needles,
            // changed by one when needed so that the length has the same parity as r: one more
            // when the width grows, one fewer when it shrinks. For example, with r = 3 and 144 ->
            // 200, 4.17 rounds to 4 and becomes 5.
            if (u == 1) {
                const qint64 len = roundHalfEven(qint64(r) * to, from);
                if ((len & 1) != (r & 1))
                    g = from < to ? len + a : len + a - 2;
                else
                    g = len + a - 1;
            } else {
                // Any longer unit in set 6 stretches through the last new needle, to - 1.
                g = to - 1;
            }
        } else {
            // For example, r = 3 and u = 2 with 144 -> 200 give 6 * 200 / 144 = 8.33, which rounds
            // to 8 needles, a ... a + 7. Each run is rounded on its own.
            g = roundHalfEven(qint64(r) * u * to, from) + a - 1;
        }
        // Each new needle o copies pattern needle (o - a) % u, so the unit repeats across the
        // stretched run. A shortened set-6 run can move a back, which is why negative needles are
        // skipped.
        for (qint64 o = a; o <= g; ++o) {
            if (o < 0)
                continue;
            // Nothing past needle 256 can be stored. Without a lost counter the run stops here;
            // with one, the loop goes on only to count selected needles that still lie on the new
            // cylinder (o < to).
            if (o >= SelectionSetNeedles) {
                if (!lost)
                    break;
                if (o < to && b(s + int((o - a) % u)) != 0)
                    ++*lost;
                continue;
            }
            out.setNeedle(int(o), b(s + int((o - a) % u)) != 0);
        }
        // The next run starts right after this one, both in the old needles and in the new ones.
        a = g + 1;
        s += r * u;
    }
    return out;
}
