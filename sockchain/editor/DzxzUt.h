#pragma once
// The action number for an action module export or import.
#include "ChainDialog.h"

class TFrmdzxz : public TChainDialog {
    Q_OBJECT
public:
    enum class Mode { Export, Import };
    TFrmdzxz(QWidget* parent, bool english, Mode mode, int action = 1);
    int action() const;

private:
    QSpinBox* m_action = nullptr;
};
