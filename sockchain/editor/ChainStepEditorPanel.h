#pragma once
// The chain window's editor column: the fields of the current step, its
// switches and modes, the rotation positions and the two feeder grids.
// It only holds the controls; the window fills and wires them.
#include <QWidget>
#include <cstdint>

class ChainMessages;
class ChainPanelParts;
class QComboBox;
class QFrame;
class QSpinBox;
class TCell;
class TClickLabel;

class TChainStepEditorPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int YarnRows = 14;   // slot 15 is never shown
    static constexpr int MainRows = 12;
    static constexpr int SwitchCount = 8;
    // The step switch each label stands for, in window order.
    static uint8_t switchBit(int label);

    TChainStepEditorPanel(const ChainPanelParts& parts, const ChainMessages& msg, bool english,
                          QWidget* parent = nullptr);

    QSpinBox* edtdzcs = nullptr;   // action
    QSpinBox* edtcccs = nullptr;   // size
    QSpinBox* edtsdcs = nullptr;   // speed
    QSpinBox* edtxjcs = nullptr;   // elastic
    QSpinBox* edtmd1 = nullptr;
    QSpinBox* edtmd2 = nullptr;
    QSpinBox* hidden[4] = {};      // intervals and progressions, never shown
    QComboBox* combfenm = nullptr; // fan door
    TClickLabel* switchLabels[SwitchCount] = {};
    TClickLabel* edtzx = nullptr;      // rotation
    TClickLabel* edtxzzl = nullptr;    // needle selection
    TClickLabel* edtmdxzzl = nullptr;  // terry knife
    TClickLabel* edtltxh = nullptr;    // chain circulation
    QFrame* zxPanel1 = nullptr;        // the rotation positions
    QSpinBox* edtwzpy = nullptr;
    QSpinBox* edtzzwz = nullptr;
    QSpinBox* edtfzwz = nullptr;
    QSpinBox* edtxzfw = nullptr;
    TCell* szCell = nullptr;   // yarn slots
    TCell* zzCell = nullptr;   // main slots
};
