#pragma once
// The chain window's machine diagram: the cylinder with its main feeders,
// the yarn feeders and pickers, the needle-selection set of each feeder
// with a preview, and the 20 set buttons. It only holds the controls; the
// window colours and wires them.
#include <QWidget>
#include <array>

class ChainMessages;
class ChainPanelParts;
class QLabel;
class QSpinBox;
class TColorButton;
class TSetPreview;
class TShape;

class TChainMachinePanel : public QWidget {
    Q_OBJECT
public:
    TChainMachinePanel(const ChainPanelParts& parts, const ChainMessages& msg, QWidget* parent = nullptr);

    TShape* Shap = nullptr;                  // the cylinder
    std::array<TShape*, 12> mainShapes{};    // MM-1 .. MM-9, MD, Ela, Ela2
    std::array<TShape*, 11> yarnShapes{};    // 1C .. 7C, DP(R), DP(L), PP(R), PP(L)
    std::array<QLabel*, 4> dirLabels{};      // sp1fx .. sp4fx
    std::array<QSpinBox*, 9> feederEdits{};  // in the order of FeederJacWords::Feeder
    std::array<TSetPreview*, 9> previews{};
    std::array<TColorButton*, 20> setButtons{};
    TColorButton* setsButton = nullptr;      // "选针资料"
};
