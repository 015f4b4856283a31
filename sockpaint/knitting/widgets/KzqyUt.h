#pragma once
// "控制区域设置": which control signals the next control-area drag writes,
// and the speeds of Slow and Slow1.
#include "sockpaint/knitting/KnittingData.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QSpinBox;

class Tfrmkzqy : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmkzqy(bool english, QWidget* parent = nullptr);

    // The boxes take the signals (R9 wins over Slow1 and Half position), the
    // spin edits the speeds (50 for 0 or less).
    void SetChoice(const ControlSignals& selection, const std::array<int, 2>& sizes);
    ControlAreaChoice Choice() const;
    QCheckBox* Box(int k) const { return m_boxes[size_t(k)]; }

private:
    std::array<QCheckBox*, 16> m_boxes{};
    QSpinBox* m_slow = nullptr;
    QSpinBox* m_slow1 = nullptr;
};
