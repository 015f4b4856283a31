#pragma once
// Machine-model dialog: "6F" or "7F", with the warning that 6C colours are
// lost when going to 6F.
#include <QDialog>

class TMachineTypeGroup;

class Tfrmjxchoose : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmjxchoose(bool english, QWidget* parent = nullptr);
    void setMachineType(int t);   // 6 selects "6F", anything else "7F"
    int machineType() const;      // 6 or 7

private:
    TMachineTypeGroup* m_type;
};
