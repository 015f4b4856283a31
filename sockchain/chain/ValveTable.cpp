/*
 * Turns a program's valve table and machine parameters into grid and editor texts, and stores them
 * back. rows builds one Row per valve from valveParameters and the name list, using stateText and
 * angleText. apply goes the other way: it parses every angle cell before writing anything, then
 * stores states, angles and each parameter listed by parameterEditors, clamped to that editor's
 * maximum. shownParameter gives the value an editor displays, which can differ from the stored
 * value.
 */
#include "ValveTable.h"

#include "ChainMessages.h"

#include <algorithm>

namespace ValveTable {

static const QString& bothText()
{
    // Built once on first use and shared by angleText and parseAngle, so the both-angle text reads
    // back exactly as it is written.
    static const QString t = QString::fromUtf8("∣&∣");
    return t;
}

QString angleText(uint16_t angle)
{
    return angle == chain::AngleBoth ? bothText() : QString::number(angle);
}

bool parseAngle(const QString& text, uint16_t& angle)
{
    const QString t = text.trimmed();
    // A blank cell is valid and means angle 0.
    if (t.isEmpty()) {
        angle = 0;
        return true;
    }
    if (t == bothText()) {
        angle = chain::AngleBoth;
        return true;
    }
    bool ok = false;
    const uint v = t.toUInt(&ok);
    // toUInt fails on signs, spaces inside or letters, and the limit stops the uint16_t cast from
    // wrapping; for example "70000" returns false and leaves `angle` as it was.
    if (!ok || v > 65535)
        return false;
    angle = uint16_t(v);
    return true;
}

QString stateText(uint8_t state)
{
    // 255 marks "no state"; a zero byte (a table never set) shows as nothing too.
    if (state == 255 || state == 0)
        return QString();
    // The byte is shown as the one character with that code, so 73 shows as "I".
    return QString(QChar(state));
}

uint8_t stateFromText(const QString& text)
{
    if (text.isEmpty())
        return 255;
    const char16_t c = text.at(0).unicode();
    // Only the first character counts, and codes of 255 and above become 255, which stateText
    // shows as empty; for example "IO" stores 73.
    return c < 255 ? uint8_t(c) : uint8_t(255);
}

std::array<Row, chain::ValveCount> rows(const ChainProgram& program, const ValveNameList& names)
{
    std::array<Row, chain::ValveCount> out;
    for (int i = 0; i < chain::ValveCount; ++i) {
        const ValveParameter& vp = program.valveParameters[size_t(i)];
        // The name list is read with the same index as the valves, so it must hold at least
        // ValveCount entries.
        out[size_t(i)] = Row{names[size_t(i)], stateText(vp.state), angleText(vp.angle)};
    }
    return out;
}

const std::vector<ParameterEditor>& parameterEditors()
{
    // Each entry ties an editor's object name to a machineParameters slot and to the upper bound
    // that apply clamps to; indices 0..28 each appear once.
    static const std::vector<ParameterEditor> editors = {
        {"edtjd1c", 0, 360, false},  {"edtjd2c", 1, 360, false},  {"edtjd3c", 2, 360, false},
        {"edtjd4c", 3, 360, false},  {"edtjd5c", 4, 360, false},  {"edtjd6c", 5, 360, false},
        {"edtjd7c", 6, 360, false},  {"edtjd1F", 7, 360, false},  {"edtjdMin", 8, 360, false},
        {"edtxj1", 9, 360, false},   {"edtxj2", 10, 360, false},  {"edtxj3", 11, 360, false},
        {"edtxj31", 12, 360, false}, {"edtxj4", 13, 360, false},  {"edtxj41", 14, 360, false},
        {"edtxj5", 15, 360, false},  {"edtxj6", 16, 360, false},  {"edtxj7", 17, 360, false},
        {"edtxj71", 18, 360, false}, {"edtxj8", 19, 360, false},  {"edtxj81", 20, 360, false},
        {"edtcs1", 21, 65535, true}, {"edtcs2", 22, 65535, true}, {"edtcs3", 23, 65535, false},
        {"edtcs4", 24, 65535, false}, {"edtcs5", 25, 65535, false}, {"edtcs6", 26, 65535, false},
        {"edtcs7", 27, 65535, false}, {"edtcs8", 28, 65535, false},
    };
    return editors;
}

int shownParameter(const ChainProgram& program, int index)
{
    // An out-of-range index shows 0 instead of reading past the array.
    if (index < 0 || index >= chain::MachineParameterCount)
        return 0;
    const int v = program.machineParameters[index];
    // Only the shown value changes; for example, with TotalNeedles 200 a stored 500 in slot 23
    // shows as 20 and stays 500 in the program.
    if ((index == 23 || index == 24) && v > program.TotalNeedles)
        return 20;
    return v;
}

bool apply(ChainProgram& program, const std::array<Row, chain::ValveCount>& rows,
           const std::array<int, chain::MachineParameterCount>& parameters, QString* error, bool englishUi)
{
    // Check every angle before storing anything, so a bad cell changes nothing.
    std::array<uint16_t, chain::ValveCount> angles{};
    // The first pass writes only the local array, so the program is untouched if any cell fails.
    for (int i = 0; i < chain::ValveCount; ++i) {
        if (!parseAngle(rows[size_t(i)].angle, angles[size_t(i)])) {
            if (error)
                *error = ChainMessages::text(ChainText::BadAngle, englishUi).arg(i + 1).arg(rows[size_t(i)].angle);
            return false;
        }
    }
    // Nothing in this pass can fail, so either all rows are stored or none are.
    for (int i = 0; i < chain::ValveCount; ++i) {
        ValveParameter& vp = program.valveParameters[size_t(i)];
        vp.state = stateFromText(rows[size_t(i)].state);
        vp.angle = angles[size_t(i)];
    }
    for (const ParameterEditor& e : parameterEditors())
        program.machineParameters[e.index] = uint16_t(std::clamp(parameters[size_t(e.index)], 0, e.maximum));
    return true;
}

}
