/*
 * Declares the new-pattern dialog; callers construct it, may call setValues, run it, then read
 * width, height and machine type.
 */
#pragma once
// New-pattern size dialog: width, height (1..5000) and machine model.
#include <QDialog>

class QSpinBox;
class TMachineTypeGroup;
class QGroupBox;
class QLabel;
class QPushButton;

class TfrmSetWH : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetWH(bool english, QWidget* parent = nullptr);

    void setValues(int width, int height, int machineType);
    int patternWidth() const;
    int patternHeight() const;
    int machineType() const;   // 6 or 7

private:
    QSpinBox* m_width;
    QSpinBox* m_height;
    TMachineTypeGroup* m_type;
};
