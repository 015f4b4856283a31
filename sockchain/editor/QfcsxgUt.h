#pragma once
// One row of the valve parameter table: the name (shown only), the default
// state "I" / "O" and the angle.
#include "ChainDialog.h"

class TfrmQfcsxg : public TChainDialog {
    Q_OBJECT
public:
    TfrmQfcsxg(QWidget* parent, bool english, const QString& name, const QString& io, int angle);
    QString name() const { return m_name; }
    QString io() const;
    int angle() const;

private:
    QString m_name;
    QComboBox* m_io = nullptr;
    QSpinBox* m_angle = nullptr;
};
