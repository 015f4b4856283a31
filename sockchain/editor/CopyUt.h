#pragma once
// Needles From .. To of a selection set, repeated over all needles.
#include "ChainDialog.h"

class TfrmCopy : public TChainDialog {
    Q_OBJECT
public:
    TfrmCopy(QWidget* parent, bool english, int edtbegin, int edtend);
    int edtbegin() const;
    int edtend() const;

private:
    QSpinBox* m_edtbegin = nullptr;
    QSpinBox* m_edtend = nullptr;
};
