#pragma once
// Terry-knife selection of a step: selection data, pattern, all back, all in.
#include "RadioChoiceDlg.h"

class Tfrmmdxzzl : public TRadioChoiceDialog {
    Q_OBJECT
public:
    Tfrmmdxzzl(QWidget* parent, bool english, int selection);
};
