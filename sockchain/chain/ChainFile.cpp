/*
 * Converts a ChainProgram to and from the controller's binary chain file, and derives file names
 * for the formats. encode writes a header of section offsets, then circulation rows, actions,
 * valve and machine parameters, density tables (except for Cat7F), selection sets and one 7-layout
 * record per step that ends in a checksum; write refuses a program with an out-of-range valve
 * before encoding and hands the bytes to AtomicFile. decode reverses this for the 7 layout and for
 * the older Cat6F and CatOld layouts, which may be DES-enciphered, use shorter step records and
 * fewer machine parameters. It parses into a scratch copy, so the caller's program changes only on
 * success. read checks the name, reads the file up to MaxFileBytes and calls decode.
 */
#include "ChainFile.h"
#include "common/AtomicFile.h"

#include "ChainMessages.h"
#include "common/AppPaths.h"
#include "common/ByteIO.h"
#include "common/FileNames.h"
#include "common/ProfileFile.h"

#include <QFile>
#include <QFileInfo>

#include <nettle/des.h>

#include <algorithm>
#include <cctype>

using namespace ChainLayout;
using namespace chain;

namespace {

// Yarn and main slots of a step record: where each lies, as slot index.
struct SlotAt {
    // Byte offset inside the step record where the slot's low byte lies; its high byte follows at
    // offset + 1.
    int offset;
    // True selects the step's yarnSlots, false its mainSlots.
    bool yarn;
    // Index into that step's slot array.
    int index;
};

// The slots a 7-layout record stores, in file order.
constexpr SlotAt kSlots7[] = {
    {14, false, 0}, {16, false, 1}, {18, false, 2}, {20, false, 3},
    {22, false, 4}, {24, false, 5}, {26, false, 6}, {28, false, 7},
    {30, true, 0}, {32, true, 1}, {34, true, 2}, {36, true, 3}, {38, true, 4},
    {40, false, 9}, {42, false, 10}, {44, false, 11},
    {55, true, 7}, {57, true, 8},
    {62, false, 8},
    {64, true, 5}, {66, true, 6},
};
// Yarn slots 10 ... 14 (PP(R) ... PH3), at 68; zero in a 7F-CAT file.
constexpr int kExtraYarnAt = 68;
// Index 9 in yarnSlots; with the count of 5 the loops cover indices 9 ... 13 at record offsets 68,
// 70 ... 76, so they end at byte 77, just before the checksum at 78.
constexpr int kExtraYarnFirst = 9;
constexpr int kExtraYarnCount = 5;

// The slots an older record stores: main 1 ... 8, yarn 1 ... 5, main 10 ... 12.
constexpr int kOldSlotCount = 16;

// Where each consecutive word at MachineParametersAt of an older file goes: word k fills
// machineParameters[kOldMachine1[k]], e.g. the sixth word (k = 5) fills parameter 7, so parameters
// 5 and 6 are not read.
constexpr int kOldMachine1[] = {0, 1, 2, 3, 4, 7, 8};
// The same for the words at MachineParameters2At: word 3 fills parameter 13; parameters 12, 14, 18
// and 20 are not read from an older file.
constexpr int kOldMachine2[] = {9, 10, 11, 13, 15, 16, 17, 19};

// A null `arg` leaves the message as it is; any other, even an empty one, fills the message's
// lowest placeholder.
QString fail(ChainText reason, const QString& arg, bool englishUi)
{
    QString r = ChainMessages::text(reason, englishUi);
    return arg.isNull() ? r : r.arg(arg);
}

void writeSlot(ByteWriter& w, int off, const SlotBytes& s)
{
    w.u8(off, s.low);
    w.u8(off + 1, s.high);
}

SlotBytes readSlot(const ByteReader& r, int off)
{
    SlotBytes s;
    s.low = r.u8(off);
    s.high = r.u8(off + 1);
    return s;
}

// Assigns through the SlotBytes view of the slot, so only the low and high bytes are written.
void putSlot(ChainProgram& p, int step, const SlotAt& at, const SlotBytes& s)
{
    if (at.yarn)
        static_cast<SlotBytes&>(p.yarnSlots[size_t(step)][size_t(at.index)]) = s;
    else
        static_cast<SlotBytes&>(p.mainSlots[size_t(step)][size_t(at.index)]) = s;
}

SlotBytes getSlot(const ChainProgram& p, int step, const SlotAt& at)
{
    return at.yarn ? SlotBytes(p.yarnSlots[size_t(step)][size_t(at.index)])
                   : SlotBytes(p.mainSlots[size_t(step)][size_t(at.index)]);
}

// Layout of one action: the count word at `off`, then four bytes per operation from off + 2
// (valve, state, angle word), so operation k = 2 lies at off + 10 ... off + 13; feeder words start
// at off + 110.
void encodeAction(ByteWriter& w, int off, const ValveAction& a)
{
    w.u16(off, a.count);
    for (int k = 0; k < OperationsPerAction; ++k) {
        const ValveOperation& op = a.operations[size_t(k)];
        w.u8(off + 2 + 4 * k, op.valve);
        w.u8(off + 3 + 4 * k, op.state);
        w.u16(off + 4 + 4 * k, op.angle);
    }
    for (int k = 0; k < FeederWordCount; ++k)
        w.u16(off + 110 + 2 * k, a.feederJacWords.words[size_t(k)]);
}

// Mirrors encodeAction's layout.
ValveAction decodeActionAt(const ByteReader& r, int off)
{
    ValveAction a;
    a.count = r.u8(off);  // the high byte is not part of the count
    for (int k = 0; k < OperationsPerAction; ++k) {
        ValveOperation& op = a.operations[size_t(k)];
        op.valve = r.u8(off + 2 + 4 * k);
        op.state = r.u8(off + 3 + 4 * k);
        op.angle = r.u16(off + 4 + 4 * k);
    }
    for (int k = 0; k < FeederWordCount; ++k)
        a.feederJacWords.words[size_t(k)] = r.u16(off + 110 + 2 * k);
    return a;
}

// Only the file's own name counts: a folder called "x.cat" says nothing
// about the files inside it.
bool isCatName(const QString& name)
{
    // The check is a case-insensitive "contains", so ".cat" anywhere in the file name counts, not
    // only as the last extension.
    return QFileInfo(name).fileName().toUpper().contains(QLatin1String(".CAT"));
}

// The high byte of both press-needle slots of an imported step, from its rotation.
uint8_t pickerHigh(uint8_t rotation, uint8_t partCode)
{
    // Rotation 1 or 2 decides alone; otherwise the part code does: rotation 0 with part 13 gives
    // 72, with part 14 gives 136, with any part code outside 8, 9, 13, 14 it gives 8.
    if (rotation == 1)
        return 64;
    if (rotation == 2)
        return 128;
    if (partCode == 8 || partCode == 13)
        return 72;
    if (partCode == 9 || partCode == 14)
        return 136;
    return 8;
}

// Each 8-byte block is handled on its own, in place; bytes past the last whole block are not
// touched, e.g. of 100 bytes the first 96 are processed and the last 4 stay as they were.
void runDes(QByteArray& data, const std::array<uint8_t, 8>& key, bool decrypt)
{
    des_ctx ctx;
    // The key's parity bits are not checked by the controller; accept any.
    des_set_key(&ctx, key.data());
    const qsizetype whole = data.size() - data.size() % DES_BLOCK_SIZE;
    auto* p = reinterpret_cast<uint8_t*>(data.data());
    for (qsizetype off = 0; off < whole; off += DES_BLOCK_SIZE) {
        if (decrypt)
            des_decrypt(&ctx, DES_BLOCK_SIZE, p + off, p + off);
        else
            des_encrypt(&ctx, DES_BLOCK_SIZE, p + off, p + off);
    }
}

}  // namespace

// ---- settings -----------------------------------------------------------

std::array<uint8_t, 8> ChainFileSettings::defaultKey()
{
    return {0xA3, 0xC1, 0xE4, 0x7D, 0x0B, 0x95, 0x2F, 0x6E};
}

// Starts from the settings a ChainFileSettings is built with and replaces only the key, and only
// when the profile's entry passes parseKey; a missing or malformed entry keeps the key it had.
ChainFileSettings ChainFileSettings::fromProfile(const ProfileFile& profile)
{
    ChainFileSettings s;
    std::array<uint8_t, 8> key{};
    if (parseKey(profile.readString(profileSection(), profileKey()), key))
        s.key = key;
    return s;
}

// Reads the profile file shipped beside the program.
ChainFileSettings ChainFileSettings::fromProgramFolder()
{
    return fromProfile(ProfileFile(AppPaths::shippedFile(profileFileName())));
}

// `key` is written only on success. Surrounding blanks are trimmed away; then exactly 16 hex
// digits must remain, e.g. "0011223344556677" gives the bytes 0x00, 0x11 ... 0x77 in that order.
bool ChainFileSettings::parseKey(const QString& hex, std::array<uint8_t, 8>& key)
{
    const QString t = hex.trimmed();
    if (t.size() != 16)
        return false;
    // Exactly 16 hexadecimal digits: toUInt alone would also take a sign or
    // a blank inside a pair and quietly yield another key.
    for (const QChar c : t)
        if (c.unicode() > 0x7F || !std::isxdigit(static_cast<unsigned char>(c.toLatin1())))
            return false;
    std::array<uint8_t, 8> out{};
    for (int i = 0; i < 8; ++i) {
        bool ok = false;
        const uint v = t.mid(2 * i, 2).toUInt(&ok, 16);
        if (!ok)
            return false;
        out[size_t(i)] = uint8_t(v);
    }
    key = out;
    return true;
}

// The inverse of parseKey: 16 upper-case hex digits, first byte first.
QString ChainFileSettings::keyToHex(const std::array<uint8_t, 8>& key)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(key.data()), 8).toHex().toUpper());
}

// ---- writing ------------------------------------------------------------

uint16_t ChainFile::stepChecksum(const uint8_t* record)
{
    // A plain sum of the record's first 78 bytes; at most 78 × 255 = 19890, so the 16-bit mask
    // never cuts the sum.
    unsigned sum = 0;
    for (int i = 0; i < 78; ++i)
        sum += record[i];
    return uint16_t(sum & 0xFFFF);
}

QByteArray ChainFile::encode(const ChainProgram& p, ChainWriteKind kind, const ChainFileSettings& settings)
{
    // A negative count writes no steps; a count above MaxSteps writes MaxSteps records and that
    // count in the header.
    const int steps = std::clamp(p.StepCount, 0, MaxSteps);
    ByteWriter w(StepsAt + StepRecord7Bytes * steps);
    w.u32(4, 256);
    w.u16(StepCountAt, uint16_t(steps));
    w.u16(TotalNeedlesAt, uint16_t(p.TotalNeedles));
    // The header's offset table points at each section: steps, actions, valve parameters, machine
    // parameters, selection sets.
    w.u32(12, StepsAt);
    w.u32(16, ActionsAt);
    w.u32(20, ValveParametersAt);
    w.u32(24, MachineParametersAt);
    w.u32(28, SelectionSetsAt);
    // The controller expects the offset of 64-byte records here, whatever the layout.
    w.u32(32, uint32_t(StepsAt + StepRecordOldBytes * steps));
    // Only a Ca7Save writes the key and the start bytes; the other kinds leave those fields as the
    // writer created them.
    if (kind == ChainWriteKind::Ca7Save) {
        w.bytes(KeyAt, settings.key.data(), 8);
        const uint8_t start[4] = {0x00, 0x01, 0x00, 0xA1};
        w.bytes(StartBytesAt, start, 4);
    }
    // Six bytes per circulation row: begin, end and times words.
    for (int i = 0; i < CirculationRows; ++i) {
        const CirculationEntry& c = p.circulation[size_t(i)];
        w.u16(CirculationAt + 6 * i, c.begin);
        w.u16(CirculationAt + 6 * i + 2, c.end);
        w.u16(CirculationAt + 6 * i + 4, c.times);
    }
    for (int a = 0; a < ActionCount; ++a)
        encodeAction(w, ActionsAt + ActionBytes * a, p.actions[size_t(a)]);
    for (int v = 0; v < ValveCount; ++v) {
        const ValveParameter& vp = p.valveParameters[size_t(v)];
        w.u8(ValveParametersAt + 4 * v, vp.kind);
        w.u8(ValveParametersAt + 4 * v + 1, vp.state);
        w.u16(ValveParametersAt + 4 * v + 2, vp.angle);
    }
    // Machine parameters go in three runs, 0 ... 8, 9 ... 20 and 23 ... 28; parameters 21 and 22
    // are not written.
    for (int i = 0; i <= 8; ++i)
        w.u16(MachineParametersAt + 2 * i, p.machineParameters[i]);
    for (int i = 9; i <= 20; ++i)
        w.u16(MachineParameters2At + 2 * (i - 9), p.machineParameters[i]);
    for (int i = 23; i <= 28; ++i)
        w.u16(MachineParameters3At + 2 * (i - 23), p.machineParameters[i]);
    // True for every kind but Cat7F; a Cat7F file gets neither the density tables nor the extra
    // yarn slots.
    const bool ca7 = kind != ChainWriteKind::Cat7F;
    if (ca7) {
        w.bytes(NeedleDensityAt, p.densityTables.needleDensity.data(), DensityTableSize);
        w.bytes(EdgeDensityAt, p.densityTables.edgeDensity.data(), DensityTableSize);
        w.bytes(ElasticSpeedAt, p.densityTables.elasticSpeed.data(), DensityTableSize);
    }
    for (int s = 0; s < SelectionSetCount; ++s)
        w.bytes(SelectionSetsAt + SelectionSetBytes * s, p.selectionSets[size_t(s)].bytes.data(), SelectionSetBytes);

    // Step bytes are split around the slots: bytes 0 ... 13 at the record's start, 14 ... 22 at
    // offset 46, 23 ... 25 at offset 59; e.g. st.bytes[14] lands at off + 46.
    for (int i = 0; i < steps; ++i) {
        const int off = StepsAt + StepRecord7Bytes * i;
        const ChainStep& st = p.steps[size_t(i)];
        w.bytes(off, st.bytes.data(), 14);
        w.bytes(off + 46, st.bytes.data() + 14, 9);
        w.bytes(off + 59, st.bytes.data() + 23, 3);
        for (const SlotAt& at : kSlots7)
            writeSlot(w, off + at.offset, getSlot(p, i, at));
        if (ca7) {
            for (int k = 0; k < kExtraYarnCount; ++k)
                writeSlot(w, off + kExtraYarnAt + 2 * k, p.yarnSlots[size_t(i)][size_t(kExtraYarnFirst + k)]);
        }
        // Must come after every other write of the record, since it sums the bytes already placed;
        // it is stored at offset 78.
        const uint16_t sum = stepChecksum(reinterpret_cast<const uint8_t*>(w.data().constData()) + off);
        w.u16(off + 78, sum);
    }
    return w.data();
}

bool ChainFile::write(const QString& path, const ChainProgram& program, ChainWriteKind kind, QString* error,
                      const ChainFileSettings& settings, bool englishUi)
{
    // Every action is checked before anything is encoded, so a refused program leaves the file on
    // disk untouched.
    for (const ValveAction& a : program.actions)
        if (const int bad = a.valveAboveRange()) {
            if (error)
                *error = ChainMessages::text(ChainText::WriteFailed, englishUi)
                             .arg(path, ChainMessages::text(ChainText::BadValveInFile, englishUi).arg(bad));
            return false;
        }
    const QByteArray bytes = encode(program, kind, settings);
    QString why;
    if (!AtomicFile::write(path, bytes, &why)) {
        if (error)
            *error = ChainMessages::writeFailed(path, why, englishUi);
        return false;
    }
    return true;
}

// ---- reading ------------------------------------------------------------

bool ChainFile::isEnciphered(const QByteArray& data)
{
    // Both bytes 48 and 49 must be non-zero, and the data must reach past byte 49.
    return data.size() > 49 && data[48] != 0 && data[49] != 0;
}

// Works on a copy; the input stays as it is.
QByteArray ChainFile::decipher(const QByteArray& data, const std::array<uint8_t, 8>& key)
{
    QByteArray out = data;
    runDes(out, key, true);
    return out;
}

QByteArray ChainFile::encipher(const QByteArray& data, const std::array<uint8_t, 8>& key)
{
    QByteArray out = data;
    runDes(out, key, false);
    return out;
}

bool ChainFile::decode(const QByteArray& input, ChainFormat format, bool catName, ChainProgram& program,
                       QString* error, const ChainFileSettings& settings, bool englishUi, int* stepsRead)
{
    auto refuse = [&](ChainText reason, const QString& arg = QString()) {
        if (error)
            *error = fail(reason, arg, englishUi);
        return false;
    };
    // Cat6F and CatOld use the shorter step record, the sparse machine-parameter layout and may be
    // enciphered; every other format is taken as stored.
    const bool older = format == ChainFormat::Cat6F || format == ChainFormat::CatOld;
    // The limit is checked before deciphering, so an oversized file is never deciphered.
    if (input.size() > MaxFileBytes)
        return refuse(ChainText::FileTooLong);
    // Only whole blocks are enciphered; bytes of a final partial block are
    // taken as they stand (a well-formed file is always whole blocks).
    const QByteArray data = older && isEnciphered(input) ? decipher(input, settings.key) : input;
    const ByteReader r(data);
    // The whole header, up to where the steps begin, must be present.
    if (!r.has(0, StepsAt))
        return refuse(ChainText::FileTooShort);
    const int steps = r.u16(StepCountAt);
    const int needles = r.u16(TotalNeedlesAt);
    // A count of zero steps passes; only counts above the limits are refused.
    if (steps > MaxSteps)
        return refuse(ChainText::BadStepCount, QString::number(steps));
    if (needles > MaxTotalNeedles)
        return refuse(ChainText::BadTotalNeedles, QString::number(needles));
    // CatOld's steps begin at their own offset; Cat6F shares the 7 offset but uses the shorter
    // record.
    const int stepsAt = format == ChainFormat::CatOld ? OldStepsAt : StepsAt;
    const int recordBytes = older ? StepRecordOldBytes : StepRecord7Bytes;
    // A file that ends inside its steps gives the whole records it holds,
    // when the caller can say so; the missing steps stay zero.
    int readable = steps;
    if (!r.has(stepsAt, recordBytes * steps)) {
        if (!stepsRead)
            return refuse(ChainText::FileTooShort);
        // Only whole records count: with room for 2.5 records after stepsAt, readable is 2; when
        // the data ends before stepsAt it is 0, and the decode still succeeds.
        readable = data.size() > stepsAt ? std::min(steps, int((data.size() - stepsAt) / recordBytes)) : 0;
    }

    // Parse into a scratch copy; the caller's program changes only on success.
    ChainProgram p = program;
    p.clear();
    p.StepCount = steps;
    p.TotalNeedles = needles;
    for (int i = 0; i < CirculationRows; ++i) {
        CirculationEntry& c = p.circulation[size_t(i)];
        c.begin = r.u16(CirculationAt + 6 * i);
        c.end = r.u16(CirculationAt + 6 * i + 2);
        c.times = r.u16(CirculationAt + 6 * i + 4);
    }
    for (int a = 0; a < ActionCount; ++a) {
        ValveAction act = decodeActionAt(r, ActionsAt + ActionBytes * a);
        if (older) {
            auto& w = act.feederJacWords.words;
            // In older files word 3's high byte is taken from word 5's low byte: word 3 = 0x1234
            // and word 5 = 0x0056 give 0x5634.
            w[3] = uint16_t((w[3] & 0x00FF) | ((w[5] & 0x00FF) << 8));
        }
        // The same rule as for action modules and JSON: a valve the machine
        // does not have is refused here, not carried into a file that
        // nothing reads back.
        if (const int bad = act.valveAboveRange())
            return refuse(ChainText::BadValveInFile, QString::number(bad));
        p.actions[size_t(a)] = act;
    }
    for (int v = 0; v < ValveCount; ++v) {
        ValveParameter& vp = p.valveParameters[size_t(v)];
        vp.kind = r.u8(ValveParametersAt + 4 * v);
        vp.state = r.u8(ValveParametersAt + 4 * v + 1);
        vp.angle = r.u16(ValveParametersAt + 4 * v + 2);
    }
    // Reset first so the parameters an older layout does not carry (5, 6, 12, 14, 18, 20, 21, 22)
    // hold the MachineParameters defaults rather than old values.
    p.machineParameters = MachineParameters();
    if (older) {
        for (int k = 0; k < int(std::size(kOldMachine1)); ++k)
            p.machineParameters[kOldMachine1[k]] = r.u16(MachineParametersAt + 2 * k);
        for (int k = 0; k < int(std::size(kOldMachine2)); ++k)
            p.machineParameters[kOldMachine2[k]] = r.u16(MachineParameters2At + 2 * k);
    } else {
        for (int i = 0; i <= 8; ++i)
            p.machineParameters[i] = r.u16(MachineParametersAt + 2 * i);
        for (int i = 9; i <= 20; ++i)
            p.machineParameters[i] = r.u16(MachineParameters2At + 2 * (i - 9));
    }
    // Both layouts carry parameters 23 ... 28 at the same place.
    for (int i = 23; i <= 28; ++i)
        p.machineParameters[i] = r.u16(MachineParameters3At + 2 * (i - 23));
    // Older files carry no density tables, so nothing is read for them.
    if (!older) {
        for (int k = 0; k < DensityTableSize; ++k) {
            p.densityTables.needleDensity[size_t(k)] = r.u8(NeedleDensityAt + k);
            p.densityTables.edgeDensity[size_t(k)] = r.u8(EdgeDensityAt + k);
            p.densityTables.elasticSpeed[size_t(k)] = r.u8(ElasticSpeedAt + k);
        }
    }
    for (int s = 0; s < SelectionSetCount; ++s)
        for (int k = 0; k < SelectionSetBytes; ++k)
            p.selectionSets[size_t(s)].bytes[size_t(k)] = r.u8(SelectionSetsAt + SelectionSetBytes * s + k);

    for (int i = 0; i < readable; ++i) {
        const int off = stepsAt + recordBytes * i;
        ChainStep& st = p.steps[size_t(i)];
        // The inverse of encode's split of the step bytes.
        for (int k = 0; k < 14; ++k)
            st.bytes[size_t(k)] = r.u8(off + k);
        for (int k = 0; k < 9; ++k)
            st.bytes[size_t(14 + k)] = r.u8(off + 46 + k);
        if (older) {
            // Only the first 16 entries of kSlots7, record offsets 14 ... 44, exist in an older
            // record.
            for (int k = 0; k < kOldSlotCount; ++k)
                putSlot(p, i, kSlots7[k], readSlot(r, off + kSlots7[k].offset));
            // The older controllers had no E.G, no 6C/7C, no MM-9/MD and no
            // picker slots of their own: their pickers follow the rotation.
            st.setSwitch(StepSwitch::EG, false);
            p.yarnSlots[size_t(i)][YarnSlotIndex::C6] = YarnSlot();
            p.yarnSlots[size_t(i)][YarnSlotIndex::C7] = YarnSlot();
            p.mainSlots[size_t(i)][MainSlotIndex::MM9] = MainSlot();
            p.mainSlots[size_t(i)][MainSlotIndex::MD] = MainSlot();
            const uint8_t high = pickerHigh(st.rotation(), st.partCode());
            // Both picker slots get low byte 0 and the high byte pickerHigh chose, e.g. 128 for
            // rotation 2.
            for (int slot : {int(YarnSlotIndex::DPR), int(YarnSlotIndex::DPL)}) {
                YarnSlot& y = p.yarnSlots[size_t(i)][size_t(slot)];
                y.low = 0;
                y.high = high;
            }
        } else {
            for (int k = 0; k < 3; ++k)
                st.bytes[size_t(23 + k)] = r.u8(off + 59 + k);
            for (const SlotAt& at : kSlots7)
                putSlot(p, i, at, readSlot(r, off + at.offset));
            for (int k = 0; k < kExtraYarnCount; ++k)
                static_cast<SlotBytes&>(p.yarnSlots[size_t(i)][size_t(kExtraYarnFirst + k)])
                    = readSlot(r, off + kExtraYarnAt + 2 * k);
            // A 7-layout file whose name contains .CAT has its E.G switch cleared, as for older
            // files.
            if (catName)
                st.setSwitch(StepSwitch::EG, false);
        }
    }
    // Checked once after all reads; a failure refuses the whole parse and the caller's program
    // stays as it was.
    if (r.failed())
        return refuse(ChainText::FileTooShort);
    // A freshly read program: step 1 current, marked as saved.
    p.CurrentStep = 0;
    p.CurrentAction = -1;   // no action is shown until the editor shows one
    p.SavedFlag = true;
    program = p;
    // The number of whole step records actually read, which can be below StepCount.
    if (stepsRead)
        *stepsRead = readable;
    return true;
}

bool ChainFile::read(const QString& path, ChainFormat format, ChainProgram& program, QString* error,
                     const ChainFileSettings& settings, bool englishUi, int* stepsRead)
{
    const bool older = format == ChainFormat::Cat6F || format == ChainFormat::CatOld;
    // Older formats are read only from a file whose name contains .CAT.
    if (older && !isCatName(path)) {
        if (error)
            *error = fail(ChainText::NotChainFile, QString(), englishUi)
                         .arg(path, ChainMessages::text(ChainText::NotCatName, englishUi));
        return false;
    }
    QFile f;
    QByteArray data;
    QString readWhy;
    // Work on a copy in memory: the opened file is never written. A file over
    // the limit goes on to decode, which names it as too large.
    const FileNames::ReadOutcome read = FileNames::readBounded(f, path, MaxFileBytes, data, &readWhy);
    // Any other outcome, over-limit included, goes on to decode, which gives its own reason.
    if (read == FileNames::ReadOutcome::NotOpened || read == FileNames::ReadOutcome::ReadFailed) {
        if (error)
            *error = ChainMessages::text(ChainText::ReadFailed, englishUi).arg(path, readWhy);
        return false;
    }
    QString why;
    // decode's reason is wrapped with the path in the "not a chain file" message.
    if (!decode(data, format, isCatName(path), program, &why, settings, englishUi, stepsRead)) {
        if (error)
            *error = ChainMessages::text(ChainText::NotChainFile, englishUi).arg(path, why);
        return false;
    }
    return true;
}

// ---- names --------------------------------------------------------------

QString ChainFile::saveTarget(const QString& fileName)
{
    // "SOCK.CAT" becomes "SOCK.CA7": the last four characters are replaced.
    if (isCatName(fileName))
        return fileName.left(fileName.size() - 4) + QStringLiteral(".CA7");
    return fileName;
}

// On Save As a .CAT name becomes ".CA7", otherwise ".Ca7"; a name still without .CA7 in any case
// gets ".CA7" appended, e.g. "KNIT" becomes "KNIT.CA7".
QString ChainFile::completeCa7Name(const QString& chosen, bool saveAs)
{
    QString name = chosen;
    if (isCatName(name))
        name = name.left(name.size() - 4) + (saveAs ? QStringLiteral(".CA7") : QStringLiteral(".Ca7"));
    if (!QFileInfo(name).fileName().toUpper().contains(QLatin1String(".CA7")))
        name += QStringLiteral(".CA7");
    return name;
}

// The counterpart for 7F files: "KNIT.CA7" becomes "KNIT.CAT", and "KNIT" becomes "KNIT.CAT".
QString ChainFile::complete7FName(const QString& chosen)
{
    QString name = chosen;
    if (QFileInfo(name).fileName().toUpper().contains(QLatin1String(".CA7")))
        name = name.left(name.size() - 4) + QStringLiteral(".CAT");
    if (!isCatName(name))
        name += QStringLiteral(".CAT");
    return name;
}
