#pragma once
// Main feeder slot settings: needle count and IN/OUT.
#include "ChainDialog.h"

class TFrmSzzsz : public TChainDialog {
    Q_OBJECT
public:
    TFrmSzzsz(QWidget* parent, bool english, const QString& slotName, quint8 low, quint8 high);
    quint8 low() const;
    quint8 high() const;

private:
    QSpinBox* m_count = nullptr;
    QComboBox* m_io = nullptr;
};
