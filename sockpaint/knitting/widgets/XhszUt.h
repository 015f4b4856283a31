#pragma once
// "圈数设置" for one round: Begin, End and Times (0 .. 9999 each).
#include <QDialog>

#include <array>

class QSpinBox;

class TfrmXhsz : public QDialog {
    Q_OBJECT
public:
    explicit TfrmXhsz(bool english, QWidget* parent = nullptr);
    void SetValues(int begin, int end, int times);
    std::array<int, 3> Values() const;
    QSpinBox* Edit(int i) const { return m_edits[size_t(i)]; }

private:
    std::array<QSpinBox*, 3> m_edits{};
};
