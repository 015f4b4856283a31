#pragma once
// Rotation of a step: forward, upper picker, down picker.
#include "RadioChoiceDlg.h"

class TFrmzx : public TRadioChoiceDialog {
    Q_OBJECT
public:
    TFrmzx(QWidget* parent, bool english, int rotation);
};
