#pragma once
// The chain window's action column: the 80-valve overview, the 40 action
// buttons, the valve list of the current action with its buttons, and the
// circulation table. It only holds the controls; the window fills and wires
// them.
#include <QWidget>
#include <array>

class ChainPanelParts;
class QLineEdit;
class QToolButton;
class TCell;
class TColorButton;
class TShape;

class TChainActionPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int ValveRows = 27;

    TChainActionPanel(const ChainPanelParts& parts, bool english, QWidget* parent = nullptr);

    std::array<TShape*, 80> valveShapes{};
    QLineEdit* edttip = nullptr;                 // the valve tip line
    std::array<TColorButton*, 40> actionButtons{};
    QLineEdit* edtdz = nullptr;                  // current action number
    TCell* Cell1 = nullptr;                      // the valve list
    // Insert, delete, copy action, cursor up, cursor down.
    QToolButton* valveButtons[5] = {};
    TCell* Cell2 = nullptr;                      // the circulation table
};
