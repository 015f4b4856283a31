#pragma once
// "缩放比例": the fixed scale of the selection (50 % .. 300 % or a typed
// percentage).
#include <QDialog>

#include <utility>
#include <vector>

class QRadioButton;
class QSpinBox;

class TFrmScale : public QDialog {
    Q_OBJECT
public:
    explicit TFrmScale(bool english, QWidget* parent = nullptr);
    // The percentage chosen (the typed one truncated to an integer).
    int Percent() const;

private:
    QRadioButton* m_input = nullptr;
    QSpinBox* m_value = nullptr;
    std::vector<std::pair<QRadioButton*, int>> m_fixed;
};
