#pragma once
// The three density tables (needle density, edge density, elastic speed),
// 20 bytes each.
#include "ChainDialog.h"

#include <array>

class TFrmztljmd : public TChainDialog {
    Q_OBJECT
public:
    using Table = std::array<quint8, 20>;
    TFrmztljmd(QWidget* parent, bool english, const Table& needle, const Table& edge, const Table& elastic);
    Table table(int which) const; // 0 needle density, 1 edge density, 2 elastic speed
    QSpinBox* editor(int which, int index) const { return m_edit[which][index]; }

private:
    QSpinBox* m_edit[3][20] = {};
};
