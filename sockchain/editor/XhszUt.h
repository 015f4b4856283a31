#pragma once
// One row of the circulation table: Begin and End steps and the number of times.
// Named apart from the pattern editor's rounds dialog so both link into one program;
// its object name stays "TfrmXhsz" (the translation file keys on it).
#include "ChainDialog.h"

class TfrmChainXhsz : public TChainDialog {
    Q_OBJECT
public:
    TfrmChainXhsz(QWidget* parent, bool english, int edtbegin, int edtend, int edttimes);
    int edtbegin() const;
    int edtend() const;
    int edttimes() const;

private:
    QSpinBox* m_edtbegin = nullptr;
    QSpinBox* m_edtend = nullptr;
    QSpinBox* m_edttimes = nullptr;
};
