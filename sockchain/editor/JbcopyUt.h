#pragma once
// Needles Copy .. TO of a selection set, repeated over Past .. TO.
#include "ChainDialog.h"

class TfrmJbcopy : public TChainDialog {
    Q_OBJECT
public:
    TfrmJbcopy(QWidget* parent, bool english, int edtbegin, int edtend, int edtbeginc, int edtentc);
    int edtbegin() const;
    int edtend() const;
    int edtbeginc() const;
    int edtentc() const;

private:
    QSpinBox* m_edtbegin = nullptr;
    QSpinBox* m_edtend = nullptr;
    QSpinBox* m_edtbeginc = nullptr;
    QSpinBox* m_edtentc = nullptr;
};
