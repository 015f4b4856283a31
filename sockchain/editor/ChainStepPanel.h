#pragma once
// The chain window's step column: total needles, step count, current step,
// the step list and its buttons. It only holds the controls; the window
// fills them from the program and wires their gestures.
#include <QWidget>

class ChainPanelParts;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TCell;

class TChainStepPanel : public QWidget {
    Q_OBJECT
public:
    TChainStepPanel(const ChainPanelParts& parts, bool english, QWidget* parent = nullptr);

    QSpinBox* edtzs = nullptr;      // total needles
    QLineEdit* edtbz = nullptr;     // step count
    QLineEdit* edtcbx = nullptr;    // current step
    TCell* bjCell = nullptr;        // the step list (part name, hidden part code)
    QToolButton* addButton = nullptr;      // "添加"
    QToolButton* deleteButton = nullptr;   // "删除"
    QToolButton* copyButton = nullptr;     // "复制"
    QToolButton* upButton = nullptr;       // "向上"
    QToolButton* downButton = nullptr;     // "向下"
};
