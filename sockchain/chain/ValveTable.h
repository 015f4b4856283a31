#pragma once
// The data side of the valve parameter dialog (TfrmCssz) and its edit
// dialog (TfrmQfcsxg): how the valve parameter table and the machine
// parameters are shown as texts and stored back from them.
#include "ChainProgram.h"
#include "ValveNames.h"

#include <QString>
#include <array>
#include <vector>

namespace ValveTable {

// The angle text of a valve operation or parameter ("∣&∣" for 999).
QString angleText(uint16_t angle);
// Parses an angle cell: "∣&∣" is 999, an empty cell 0; false for anything
// that is not a whole number 0 ... 65535.
bool parseAngle(const QString& text, uint16_t& angle);
// The state character ("I", "O", ...) or empty for 255 and 0.
QString stateText(uint8_t state);
// The character code of the first character, 255 when empty.
uint8_t stateFromText(const QString& text);

// One row of the parameter grid (row i = valve i + 1).
struct Row {
    QString name;
    QString state;   // column 2
    QString angle;   // column 3
};
std::array<Row, chain::ValveCount> rows(const ChainProgram& program, const ValveNameList& names);

// The machine parameter editors of the dialog and the parameter each shows.
struct ParameterEditor {
    const char* objectName;
    int index;       // MachineParameters index
    int maximum;     // 360 for angles, 65535 for the others
    bool hidden;     // edtcs1, edtcs2
};
const std::vector<ParameterEditor>& parameterEditors();
// What the editor of parameter `index` shows: overlap needles (23) and oil
// time (24) show 20 when their value exceeds TotalNeedles.
int shownParameter(const ChainProgram& program, int index);

// OK of the dialog: the 80 rows' state and angle and the 29 parameters.
// Every angle is checked first; on a bad one nothing is stored and `error`
// names the valve. Names are not stored.
bool apply(ChainProgram& program, const std::array<Row, chain::ValveCount>& rows,
           const std::array<int, chain::MachineParameterCount>& parameters, QString* error = nullptr,
           bool englishUi = false);

}
