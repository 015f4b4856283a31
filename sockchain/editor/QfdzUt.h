#pragma once
// One valve operation: valve number, I/O text and angle. The number is
// checked by the main window, so the editor lets any byte through.
#include "ChainDialog.h"

class TfrmQfdz : public TChainDialog {
    Q_OBJECT
public:
    // `state` selects the I/O item by index first; a non-empty `ioText` then
    // selects the item with that text. An angle of 999 is the "∣&∣" mark.
    TfrmQfdz(QWidget* parent, bool english, int valve, int state, const QString& ioText, int angle);
    int valve() const;
    QString ioText() const;
    int angle() const;
    static QStringList ioItems();

private:
    QSpinBox* m_valve = nullptr;
    QComboBox* m_io = nullptr;
    QSpinBox* m_angle = nullptr;
};
