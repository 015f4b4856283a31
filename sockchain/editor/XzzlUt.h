#pragma once
// Needle selection of a step: selection data, pattern, all back.
#include "RadioChoiceDlg.h"

class TfrmXzzl : public TRadioChoiceDialog {
    Q_OBJECT
public:
    TfrmXzzl(QWidget* parent, bool english, int selection);
};
