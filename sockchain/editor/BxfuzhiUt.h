#pragma once
// Copy steps From .. Step to to start at Copy to (step numbers, 1-based).
#include "ChainDialog.h"

class TfrmBxfuzhi : public TChainDialog {
    Q_OBJECT
public:
    TfrmBxfuzhi(QWidget* parent, bool english, int edtbegin, int edtend, int edtbeginc);
    int edtbegin() const;
    int edtend() const;
    int edtbeginc() const;

private:
    QSpinBox* m_edtbegin = nullptr;
    QSpinBox* m_edtend = nullptr;
    QSpinBox* m_edtbeginc = nullptr;
};
