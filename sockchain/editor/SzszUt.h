#pragma once
// Yarn slot settings: needle count, IN/OUT, and either the three "-1/-2/-3"
// options (yarn feeders) or the press direction (the picker slots).
#include "ChainDialog.h"

#include <QtGlobal>

class QButtonGroup;
class QCheckBox;
class QGroupBox;

class TFrmSzsz : public TChainDialog {
    Q_OBJECT
public:
    TFrmSzsz(QWidget* parent, bool english, const QString& slotName, quint8 low, quint8 high);

    static bool isPickerName(const QString& slotName);
    // Slot bytes from a count (0 .. 2047), option bits (8, 16, 32 or the
    // direction bit 8) and the I/O item (0 none, 1 IN, 2 OUT).
    static void compose(int count, int optionBits, int io, quint8& low, quint8& high);

    bool isPicker() const { return m_picker; }
    quint8 low() const;
    quint8 high() const;
    // Picker slots: true when "正向" / "Forward" is chosen.
    bool forward() const;

private:
    bool m_picker;
    QSpinBox* m_count = nullptr;
    QComboBox* m_io = nullptr;
    QCheckBox* m_opt[3] = {nullptr, nullptr, nullptr};
    QButtonGroup* m_dir = nullptr;
};
