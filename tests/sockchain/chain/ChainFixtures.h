#pragma once
// Small programs and hand-built older chain files for the chain tests.
#include "sockchain/chain/ChainFile.h"
#include "sockchain/chain/ChainProgram.h"
#include "common/ByteIO.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace chainfixtures {

// A program whose every table holds recognisable values; steps validate.
inline ChainProgram richProgram(int steps)
{
    ChainProgram p;
    p.TotalNeedles = 168;
    p.StepCount = steps;
    for (int i = 0; i < steps; ++i) {
        ChainStep& s = p.steps[size_t(i)];
        for (int b = 0; b < 26; ++b)
            s.bytes[size_t(b)] = uint8_t(i * 26 + b + 1);
        s.setAction(uint8_t(1 + i % 40));
        s.setSwitches(0xFF);
        // Interval and progression bytes are always 0 in a stored step.
        s.setByte(StepField::Interval1, 0);
        s.setByte(StepField::Progression1, 0);
        s.setByte(StepField::Interval2, 0);
        s.setByte(StepField::Progression2, 0);
        for (int k = 0; k < 14; ++k) {
            p.yarnSlots[size_t(i)][size_t(k)].low = uint8_t(10 * i + k);
            p.yarnSlots[size_t(i)][size_t(k)].high = uint8_t(64 + k);
        }
        for (int k = 0; k < 12; ++k) {
            p.mainSlots[size_t(i)][size_t(k)].low = uint8_t(100 + 10 * i + k);
            p.mainSlots[size_t(i)][size_t(k)].high = uint8_t(128 + k);
        }
    }
    for (int a = 0; a < 40; ++a) {
        ValveAction& act = p.actions[size_t(a)];
        for (int k = 0; k < 27; ++k)
            act.operations[size_t(k)] = ValveOperation{uint8_t((a + k) % 81), uint8_t(k % 2), uint16_t(a * 27 + k)};
        act.count = uint8_t(act.countUsed());
        for (int k = 0; k < 6; ++k)
            act.feederJacWords.words[size_t(k)] = uint16_t(a % 21 + 256 * (k % 21));
    }
    for (int s = 0; s < 20; ++s)
        for (int k = 0; k < 32; ++k)
            p.selectionSets[size_t(s)].bytes[size_t(k)] = uint8_t(s * 32 + k);
    for (int c = 0; c < 20; ++c)
        p.circulation[size_t(c)] = CirculationEntry{uint16_t(c + 1), uint16_t(c + 5), uint16_t(c * 3)};
    for (int v = 0; v < 80; ++v)
        p.valveParameters[size_t(v)] = ValveParameter{uint8_t(v), uint8_t(v % 2 ? 'I' : 'O'), uint16_t(v * 12)};
    for (int m = 0; m < 29; ++m)
        p.machineParameters[m] = (m == 21 || m == 22) ? 0 : uint16_t(1000 + m);
    for (int k = 0; k < 20; ++k) {
        p.densityTables.needleDensity[size_t(k)] = uint8_t(k + 1);
        p.densityTables.edgeDensity[size_t(k)] = uint8_t(k + 31);
        p.densityTables.elasticSpeed[size_t(k)] = uint8_t(k + 61);
    }
    return p;
}

// One step of an older (6F / CAT) file, 64 bytes.
struct OldStep {
    std::array<uint8_t, 26> chainBytes{};   // bytes 0 ... 22 are stored
    std::array<SlotBytes, 16> slotBytes{};      // main 1 ... 8, yarn 1 ... 5, main 10 ... 12
};

// An older file built by hand: header and tables at the 7-layout offsets,
// the older machine parameter layout and 64-byte step records.
inline QByteArray oldFile(bool sixF, const std::vector<OldStep>& steps, int needles = 144)
{
    const int stepsAt = sixF ? 6800 : 6960;
    ByteWriter w(stepsAt + 64 * int(steps.size()));
    w.u32(4, 256);
    w.u16(8, uint16_t(steps.size()));
    w.u16(10, uint16_t(needles));
    w.u16(102, 3);   // circulation row 1 begin
    // Action 1: a count with a high byte, three operations, feeder words.
    w.u16(256, 0x0703);
    w.u8(258, 12); w.u8(259, 1); w.u16(260, 90);
    w.u8(262, 13); w.u8(263, 0); w.u16(264, 999);
    w.u8(266, 14); w.u8(267, 3); w.u16(268, 5);
    const uint16_t words[6] = {1, 2, 3, 4 + 256 * 9, 5 + 256 * 7, 6 + 256 * 8};
    for (int k = 0; k < 6; ++k)
        w.u16(256 + 110 + 2 * k, words[k]);
    w.u8(5136 + 4 * 2, 5); w.u8(5137 + 4 * 2, 'O'); w.u16(5138 + 4 * 2, 270);
    for (int k = 0; k < 7; ++k)
        w.u16(5648 + 2 * k, uint16_t(100 + k));       // parameters 0 ... 4, 7, 8
    for (int k = 0; k < 8; ++k)
        w.u16(5668 + 2 * k, uint16_t(200 + k));       // 9, 10, 11, 13, 15, 16, 17, 19
    for (int k = 0; k < 6; ++k)
        w.u16(5692 + 2 * k, uint16_t(300 + k));       // 23 ... 28
    w.u8(5904, 77);    // not a density table in these files
    w.u8(6160, 0xA5);  // set 1 byte 0
    for (size_t i = 0; i < steps.size(); ++i) {
        const int off = stepsAt + 64 * int(i);
        const OldStep& s = steps[i];
        w.bytes(off, s.chainBytes.data(), 14);
        w.bytes(off + 46, s.chainBytes.data() + 14, 9);
        const int slotAt[16] = {14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44};
        for (int k = 0; k < 16; ++k) {
            w.u8(off + slotAt[k], s.slotBytes[size_t(k)].low);
            w.u8(off + slotAt[k] + 1, s.slotBytes[size_t(k)].high);
        }
        for (int k = 55; k < 62; ++k)
            w.u8(off + k, 0xEE);   // not read
    }
    return w.data();
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

}  // namespace chainfixtures
