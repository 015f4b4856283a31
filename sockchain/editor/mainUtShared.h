#pragma once
// Sizes the parts of the chain editor's window share (its files mainUt*.cpp).
#include "ChainActionPanel.h"
#include "ChainStepEditorPanel.h"
#include "sockchain/chain/ChainProgram.h"

#include <QtGlobal>

namespace chainwindow {
constexpr int kValveRows = TChainActionPanel::ValveRows;
constexpr int kYarnRows = TChainStepEditorPanel::YarnRows;
constexpr int kMainRows = TChainStepEditorPanel::MainRows;

// Enough grid rows for every step and ten more, at most one per record.
inline int stepListRows(int stepCount, int current)
{
    return qMax(current, qMin(chain::StepRecords, stepCount + 10));
}
} // namespace chainwindow
