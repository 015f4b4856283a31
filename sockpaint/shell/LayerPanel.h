#pragma once
// The layer panel below the tool box: the six layer buttons ("添纱" ...
// "主梭") and the check boxes of the composite view. It only shows and
// reports; the window decides what a click does.
#include <QWidget>

#include <array>

class TColorButton;
class QCheckBox;

class LayerPanel : public QWidget {
    Q_OBJECT
public:
    // Tags of the layer buttons "添纱", "橡筋", "重色", "拉毛", "后跟", "主梭".
    static constexpr std::array<int, 6> LayerTags{4, 128, 64, 32, 23, 33};
    // Index of the layer button that shows a layer (PatternLayer).
    static int ButtonOfLayer(int layer);

    explicit LayerPanel(bool english, QWidget* parent = nullptr);

    TColorButton* Button(int i) const { return m_buttons[size_t(i)]; }
    QCheckBox* Box(int i) const { return m_boxes[size_t(i)]; }
    QCheckBox* AllBox() const { return m_all; }
    static constexpr int ButtonCount = 6;
    static constexpr int BoxCount = 4;

signals:
    void layerButtonClicked(int tag);
    void boxClicked(int box, bool on);
    void allClicked(bool on);

private:
    std::array<TColorButton*, 6> m_buttons{};   // ts, xj, cs, lm, hg, zs
    std::array<QCheckBox*, 4> m_boxes{};        // ts, xj, cs, lm
    QCheckBox* m_all = nullptr;
};
