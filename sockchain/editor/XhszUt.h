#pragma once
// One row of the circulation table: Begin and End steps and the number of times.
#include "ChainDialog.h"

class TfrmXhsz : public TChainDialog {
    Q_OBJECT
public:
    TfrmXhsz(QWidget* parent, bool english, int edtbegin, int edtend, int edttimes);
    int edtbegin() const;
    int edtend() const;
    int edttimes() const;

private:
    QSpinBox* m_edtbegin = nullptr;
    QSpinBox* m_edtend = nullptr;
    QSpinBox* m_edttimes = nullptr;
};
