#pragma once
// Part of a step: one of the 22 parts in a grid; OK or a double-click on a
// row chooses it.
#include "ChainDialog.h"

class TCell;

class TFrmBjwz : public TChainDialog {
    Q_OBJECT
public:
    TFrmBjwz(QWidget* parent, bool english, int currentCode = 0);
    // The part code chosen (cursor row - 1).
    int partCode() const;
    TCell* grid() const { return m_cell; }
    // The names listed, row r giving code r - 1.
    static QStringList partNames(bool english);

private:
    TCell* m_cell = nullptr;
};
