#pragma once
// Chain circulation of a step: not used, begin, or end with an end count.
#include "RadioChoiceDlg.h"

class TFrmltxh : public TRadioChoiceDialog {
    Q_OBJECT
public:
    // `value` is the step byte: mode in bits 0-1, end count in bits 2-7.
    TFrmltxh(QWidget* parent, bool english, int value);
    // The byte to store: 0, 1, or 2 + 4 * count.
    int value() const;
    QSpinBox* countEditor() const { return m_count; }

private:
    QSpinBox* m_count = nullptr;
};
