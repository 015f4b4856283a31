#pragma once
// The "6F" / "7F" radio group that the new-pattern and machine-type dialogs share.
#include <QGroupBox>

class QRadioButton;

class TMachineTypeGroup : public QGroupBox {
public:
    TMachineTypeGroup(bool english, const QString& objectName, QWidget* parent);
    void setMachineType(int t);   // 6 selects "6F", anything else "7F"
    int machineType() const;      // 6 or 7

private:
    QRadioButton* m_6f;
    QRadioButton* m_7f;
};
