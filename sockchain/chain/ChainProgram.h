#pragma once
// The chain program: everything the machine controller executes for one
// sock, held as fixed-size tables. The editor owns exactly one ChainProgram;
// file readers and writers work directly on its tables.
#include <QString>
#include <array>
#include <cstdint>

namespace chain {
constexpr int MaxSteps = 200;           // steps a program may hold
constexpr int StepRecords = 201;        // one spare record for the shifting operations
constexpr int StepBytes = 32;           // bytes 0 ... 25 carry the step
constexpr int YarnSlotCount = 15;
constexpr int MainSlotCount = 12;
constexpr int ActionCount = 40;
constexpr int OperationsPerAction = 27;
constexpr int FeederWordCount = 6;
constexpr int SelectionSetCount = 20;
constexpr int SelectionSetBytes = 32;
constexpr int SelectionSetNeedles = SelectionSetBytes * 8;  // 256
constexpr int CirculationRows = 20;
constexpr int ValveCount = 80;
constexpr int MachineParameterCount = 29;
constexpr int DensityTableSize = 20;
constexpr int MaxTotalNeedles = 1000;
constexpr int PartCodeCount = 22;       // 0 ... 19 named parts, 20 / 21 heel start / end
constexpr uint16_t AngleBoth = 999;     // shown as "∣&∣"
}

// Byte offsets inside a ChainStep.
namespace StepField {
enum : int {
    PartCode = 0,
    Action = 1,
    Size = 2,             // 16 bits
    Speed = 4,            // 16 bits
    Elastic = 6,
    Rotation = 7,
    Density1 = 8,
    Interval1 = 9,
    Progression1 = 10,
    Density2 = 11,
    Interval2 = 12,
    Progression2 = 13,
    Switches = 14,
    FanDoor = 15,
    ForwardPosition = 16, // 16 bits
    ReversePosition = 18, // 16 bits
    PositionOffset = 20,  // 16 bits
    NeedleSelection = 22,
    SelectionRange = 23,
    TerryKnife = 24,
    Circulation = 25,
};
}

// Bits of StepField::Switches.
namespace StepSwitch {
enum : uint8_t {
    DP = 0x01,   // press needles
    Oil = 0x02,
    DA = 0x04,   // blower
    SO = 0x08,   // air door
    EG = 0x10,   // elastic progression
    CG = 0x20,   // edge progression
    NG = 0x40,   // cylinder progression
    OneCJ = 0x80 // 1C needle selection
};
}

// One step: a byte array; the named accessors follow the byte table above.
struct ChainStep {
    std::array<uint8_t, chain::StepBytes> bytes{};

    uint8_t byte(int i) const { return bytes[size_t(i)]; }
    void setByte(int i, uint8_t v) { bytes[size_t(i)] = v; }
    uint16_t word(int i) const { return uint16_t(bytes[size_t(i)] | (bytes[size_t(i) + 1] << 8)); }
    void setWord(int i, uint16_t v) { bytes[size_t(i)] = uint8_t(v & 0xFF); bytes[size_t(i) + 1] = uint8_t(v >> 8); }

    uint8_t partCode() const { return byte(StepField::PartCode); }
    uint8_t action() const { return byte(StepField::Action); }
    uint16_t size() const { return word(StepField::Size); }
    uint16_t speed() const { return word(StepField::Speed); }
    uint8_t elastic() const { return byte(StepField::Elastic); }
    uint8_t rotation() const { return byte(StepField::Rotation); }
    uint8_t density1() const { return byte(StepField::Density1); }
    uint8_t density2() const { return byte(StepField::Density2); }
    uint8_t switches() const { return byte(StepField::Switches); }
    uint8_t fanDoor() const { return byte(StepField::FanDoor); }
    uint16_t forwardPosition() const { return word(StepField::ForwardPosition); }
    uint16_t reversePosition() const { return word(StepField::ReversePosition); }
    uint16_t positionOffset() const { return word(StepField::PositionOffset); }
    uint8_t needleSelection() const { return byte(StepField::NeedleSelection); }
    uint8_t selectionRange() const { return byte(StepField::SelectionRange); }
    uint8_t terryKnife() const { return byte(StepField::TerryKnife); }
    uint8_t circulation() const { return byte(StepField::Circulation); }
    // Chain circulation byte split into its mode (0 not used, 1 begin, 2 end) and end count.
    int circulationMode() const { return circulation() & 0x03; }
    int circulationEndCount() const { return circulation() >> 2; }

    void setPartCode(uint8_t v) { setByte(StepField::PartCode, v); }
    void setAction(uint8_t v) { setByte(StepField::Action, v); }
    void setSize(uint16_t v) { setWord(StepField::Size, v); }
    void setSpeed(uint16_t v) { setWord(StepField::Speed, v); }
    void setElastic(uint8_t v) { setByte(StepField::Elastic, v); }
    void setRotation(uint8_t v) { setByte(StepField::Rotation, v); }
    void setDensity1(uint8_t v) { setByte(StepField::Density1, v); }
    void setDensity2(uint8_t v) { setByte(StepField::Density2, v); }
    void setSwitches(uint8_t v) { setByte(StepField::Switches, v); }
    void setSwitch(uint8_t bit, bool on) { setSwitches(on ? uint8_t(switches() | bit) : uint8_t(switches() & ~bit)); }
    void setFanDoor(uint8_t v) { setByte(StepField::FanDoor, v); }
    void setForwardPosition(uint16_t v) { setWord(StepField::ForwardPosition, v); }
    void setReversePosition(uint16_t v) { setWord(StepField::ReversePosition, v); }
    void setPositionOffset(uint16_t v) { setWord(StepField::PositionOffset, v); }
    void setNeedleSelection(uint8_t v) { setByte(StepField::NeedleSelection, v); }
    void setSelectionRange(uint8_t v) { setByte(StepField::SelectionRange, v); }
    void setTerryKnife(uint8_t v) { setByte(StepField::TerryKnife, v); }
    void setCirculation(uint8_t v) { setByte(StepField::Circulation, v); }
    void setCirculation(int mode, int endCount) { setCirculation(uint8_t((mode & 0x03) | ((endCount & 0x3F) << 2))); }

    bool operator==(const ChainStep&) const = default;
};

// What a slot's high byte shows: below 64 none, 64 ... 127 IN, 128 ... 191 OUT
// (192 and above also read as OUT).
enum class SlotState { None, In, Out };

// A feeder slot: a needle count of 11 bits plus option and state bits, kept
// as its low and high byte.
struct SlotBytes {
    uint8_t low = 0;
    uint8_t high = 0;

    enum : uint8_t { CountHighMask = 0x07, Minus1 = 0x08, Minus2 = 0x10, Minus3 = 0x20, Direction = 0x08, InBit = 0x40, OutBit = 0x80 };

    int count() const { return low | ((high & CountHighMask) << 8); }          // 0 ... 2047
    // Sets the count (clamped to 0 ... 2047) and keeps bits 3 ... 7 of the high byte.
    void setCount(int n);
    SlotState state() const { return high >= 128 ? SlotState::Out : high >= 64 ? SlotState::In : SlotState::None; }
    // The high byte built as the slot dialog builds it: the count's high bits
    // and the option bits, then IN adds 64, OUT subtracts 128 (modulo 256).
    static uint8_t composeHigh(int count, uint8_t optionBits, SlotState state);

    bool operator==(const SlotBytes&) const = default;
};
struct YarnSlot : SlotBytes {};
struct MainSlot : SlotBytes {};

// Yarn slot indices (0-based) with a meaning of their own.
namespace YarnSlotIndex {
enum : int { C1 = 0, C6 = 5, C7 = 6, DPR = 7, DPL = 8, PPR = 9, PPL = 10, PH1 = 11, PH2 = 12, PH3 = 13, Spare = 14 };
}
namespace MainSlotIndex {
enum : int { MM1 = 0, MM9 = 8, MD = 9, Ela = 10, Ela2 = 11 };
}

struct ValveOperation {
    uint8_t valve = 0;   // 1 ... 80, 0 = empty row
    uint8_t state = 0;   // 0 OUT, 1 IN, 3 neither
    uint16_t angle = 0;  // 0 ... 999; 999 = both ("∣&∣")
    bool operator==(const ValveOperation&) const = default;
};

// The needle-selection set (1 ... 20, 0 = none) of each feeder, packed in six words:
// 0 "1C", 1 "2C", 2 "3C" (low bytes), 3 "4C" low / "6C" high,
// 4 "5C" low / "7C" high, 5 "1F" low / "PH" high.
struct FeederJacWords {
    std::array<uint16_t, chain::FeederWordCount> words{};

    // The nine feeders in the order of the editor's reference fields.
    enum Feeder { F1C, F2C, F3C, F4C, F5C, F6C, F7C, F1F, FPH, FeederCount };
    uint8_t feeder(Feeder f) const;
    void setFeeder(Feeder f, uint8_t set);
    bool operator==(const FeederJacWords&) const = default;
};

struct ValveAction {
    uint8_t count = 0;   // operations whose valve number is not 0
    std::array<ValveOperation, chain::OperationsPerAction> operations{};
    FeederJacWords feederJacWords;
    // The number of operations with a valve number, as the count should say.
    int countUsed() const;
    // The first valve number above 80 (a machine has no such valve), or 0.
    int valveAboveRange() const;
    bool operator==(const ValveAction&) const = default;
};

// 256 needle bits; needle n is bit 7 - (n mod 8) of byte n div 8.
struct NeedleSelectionSet {
    std::array<uint8_t, chain::SelectionSetBytes> bytes{};
    bool needle(int n) const;                 // false outside 0 ... 255
    void setNeedle(int n, bool selected);     // ignored outside 0 ... 255
    bool operator==(const NeedleSelectionSet&) const = default;
};

struct CirculationEntry {
    uint16_t begin = 0;
    uint16_t end = 0;
    uint16_t times = 0;
    bool operator==(const CirculationEntry&) const = default;
};

struct ValveParameter {
    uint8_t kind = 0;     // kept as read, never edited
    uint8_t state = 0;    // 'I', 'O', or 255 when none is set
    uint16_t angle = 0;   // 999 = both
    bool operator==(const ValveParameter&) const = default;
};

struct MachineParameters {
    std::array<uint16_t, chain::MachineParameterCount> values{};
    uint16_t& operator[](int i) { return values[size_t(i)]; }
    uint16_t operator[](int i) const { return values[size_t(i)]; }
    bool operator==(const MachineParameters&) const = default;
};

struct DensityTables {
    std::array<uint8_t, chain::DensityTableSize> needleDensity{};
    std::array<uint8_t, chain::DensityTableSize> edgeDensity{};
    std::array<uint8_t, chain::DensityTableSize> elasticSpeed{};
    bool operator==(const DensityTables&) const = default;
};

// Result of validating a program before it is saved.
struct ChainValidation {
    enum Kind { Ok, BadAction, BadSizeOrSpeed };
    Kind kind = Ok;
    int step = 0;   // 1-based failing step; StepCount + 1 (the row after the last step) when Ok
    bool ok() const { return kind == Ok; }
    // The message in the chosen language; empty when Ok.
    QString message(bool englishUi) const;
};

class ChainProgram {
public:
    ChainProgram();

    // Scalars.
    int TotalNeedles = 144;     // 0 ... 1000
    int StepCount = 0;          // 0 ... 200
    int CurrentStep = 0;        // 0-based
    int CurrentAction = 0;      // -1 ... 39
    bool SavedFlag = false;

    // Tables.
    std::array<ChainStep, chain::StepRecords> steps{};
    std::array<std::array<YarnSlot, chain::YarnSlotCount>, chain::StepRecords> yarnSlots{};
    std::array<std::array<MainSlot, chain::MainSlotCount>, chain::StepRecords> mainSlots{};
    std::array<ValveAction, chain::ActionCount> actions{};
    std::array<NeedleSelectionSet, chain::SelectionSetCount> selectionSets{};
    std::array<CirculationEntry, chain::CirculationRows> circulation{};
    std::array<ValveParameter, chain::ValveCount> valveParameters{};
    MachineParameters machineParameters;
    DensityTables densityTables;

    // Start-up state: cleared, 144 needles, the initial feeder words,
    // CurrentAction 0, everything else zero.
    void initialise();
    // Before a file is read: steps, slots and density tables zero, StepCount 0.
    void clear();

    // Inserts a step with part code `partCode` at grid row `row` (1-based);
    // a row past the last step appends. Returns the 0-based index of the new
    // step, or -1 (nothing changed) when the program already holds 200 steps.
    int insertStep(int row, uint8_t partCode);
    // Deletes the step at grid row `row` (1-based). Returns false (nothing
    // changed) for a row beyond the last step.
    bool deleteStep(int row);
    // Copies steps from ... to (1-based, inclusive) to start at grid row
    // `target` (a row past the last step appends). Returns the 0-based index
    // of the first copy, or -1 (nothing changed) when the range is not within
    // the program, or the copies would pass 200 steps.
    int copySteps(int from, int to, int target);
    // Whether `n` more steps fit.
    bool canAddSteps(int n) const { return n >= 0 && StepCount + n <= chain::MaxSteps; }

    // Checks every step in order; the first failure is reported.
    ChainValidation validate() const;
    // validate(), and on failure the failing step becomes CurrentStep.
    ChainValidation validateAndSelect();

    // Used marks: actions referred to by some step, sets named by some action.
    std::array<bool, chain::ActionCount> usedActions() const;
    std::array<bool, chain::SelectionSetCount> usedSelectionSets() const;

    // Changes TotalNeedles to `newTotal` (clamped to 0 ... 1000). With
    // `scaleCounts` (the needle question answered Yes) the slot counts and
    // positions of records 0 ... StepCount are scaled; the selection sets are
    // resampled either way, and no needle past the new total stays
    // selected. Returns how many scaled counts and positions were above
    // their largest value (2047, 65535) and were cut to it.
    int changeTotalNeedles(int newTotal, bool scaleCounts);

    // Resamples one selection set (set number 1 ... 20; set 6 keeps the
    // parity of single-needle runs) from `from` to `to` needles. `lost`
    // counts the selected needles that land past the 256 a set holds.
    static NeedleSelectionSet resampleSet(const NeedleSelectionSet& set, int setNumber, int from, int to,
                                          int* lost = nullptr);
    // How many selected needles of all sets changeTotalNeedles(newTotal)
    // would drop: they land past the 256 a set holds, or past the new total
    // where nothing can be resampled (to or from 0 needles).
    int selectedNeedlesLost(int newTotal) const;
    // Whether the two programs hold the same document (the cursors and the
    // saved mark aside).
    bool sameContent(const ChainProgram& other) const;
    // round(num / den), halves to even; den > 0.
    static qint64 roundHalfEven(qint64 num, qint64 den);

    // Moves one record's stepped fields (the ChainStep, yarn slots 1 ... 8,
    // main slots 1 ... 10) between indices; the other slots stay put.
    void moveStepRecord(int fromIndex, int toIndex);
    void zeroStepRecord(int index);

    bool operator==(const ChainProgram&) const = default;

private:
    struct StepBuffer {
        ChainStep step;
        std::array<YarnSlot, 8> yarn{};
        std::array<MainSlot, 10> main{};
    };
    StepBuffer takeRecord(int index) const;
    void putRecord(int index, const StepBuffer& b);
};
