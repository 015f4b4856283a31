#pragma once
// Copy the valve operations of one action over another (action numbers, 1-based).
#include "ChainDialog.h"

class Tfrmbxcopy : public TChainDialog {
    Q_OBJECT
public:
    Tfrmbxcopy(QWidget* parent, bool english, int edtbegin, int edtcopy);
    int edtbegin() const;
    int edtcopy() const;

private:
    QSpinBox* m_edtbegin = nullptr;
    QSpinBox* m_edtcopy = nullptr;
};
