// TfrmMain: the step list, the step editors and the feeders.
#include "mainUt.h"
#include "mainUtShared.h"

#include "BjwzUt.h"
#include "ChainActionPanel.h"
#include "ChainMachinePanel.h"
#include "ChainPanelParts.h"
#include "ChainShapes.h"
#include "ChainStepEditorPanel.h"
#include "ChainStepPanel.h"
#include "CsszUt.h"
#include "SzszUt.h"
#include "SzzszUt.h"
#include "XzzlszUt.h"

#include "common/AppPaths.h"
#include "common/FileNames.h"
#include "common/Prompts.h"
#include "common/widgets/Cell.h"
#include "common/widgets/ColorButton.h"
#include "common/widgets/ObjectTranslate.h"
#include "common/widgets/QtPrompts.h"
#include "sockchain/chain/ChainFile.h"
#include "sockchain/chain/ValveTable.h"

#include <QAction>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using namespace ChainColours;
using namespace chainwindow;


// ---------------------------------------------------------------------------
// steps

int TfrmMain::cursorStepRow() const { return qMax(1, m_steps->bjCell->CursorRow()); }

// Steps occupy grid rows 1 to `rows`, so the grid gets `rows + 1` rows; columns 1 and 2 are
// cleared and only rows holding a step are filled again, leaving the rest empty to take a new
// step.
void TfrmMain::rebuildStepList(int rows)
{
    TCell* bj = m_steps->bjCell;
    const QSignalBlocker quiet(bj);   // a rebuilt list is no move of the user's
    // The row count is clamped to 1 through `StepRecords`; a request of 0 still leaves one step
    // row.
    rows = qBound(1, rows, chain::StepRecords);
    bj->SetRowCount(rows + 1, 0);
    bj->ClearCells(1, 1, 2, rows, 0);
    for (int r = 1; r <= m_prog.StepCount && r <= rows; ++r)
        putStepRow(r);
    m_steps->edtbz->setText(QString::number(m_prog.StepCount));
}

void TfrmMain::putStepRow(int row)
{
    // Grid rows are 1-based and `steps` is 0-based, so row 3 reads `steps[2]`.
    const int code = m_prog.steps[size_t(row - 1)].partCode();
    QString name = m_msg.sockPartName(code);
    // When the message table has no name, codes from 20 to below `PartCodeCount` fall back to the
    // part dialog's names; other codes keep an empty name beside their number.
    if (name.isEmpty() && code >= 20 && code < chain::PartCodeCount)
        name = TFrmBjwz::partNames(m_english).value(code);
    m_steps->bjCell->PutText(1, row, 0, name);
    m_steps->bjCell->PutNumber(2, row, 0, code);
}

void TfrmMain::showStep(int row)
{
    // The step is selected first, so `currentStep` and the refreshes below refer to the new row.
    m_editor->selectStep(row);
    refreshStepEditors();
    // The step stores its action 1-based while `showAction` takes an index, so a step with action
    // 3 shows index 2.
    showAction(int(m_editor->currentStep().action()) - 1);
    refreshUsedMarks();
}

void TfrmMain::refreshStepEditors()
{
    TChainStepEditorPanel* p = m_stepEdit;
    const ChainStep& s = m_editor->currentStep();
    // `takeInEdit` returns at once while `m_loading` is set, so the spin box values set here are
    // not read back as user input.
    m_loading = true;
    m_steps->edtcbx->setText(QString::number(m_editor->currentRow()));
    p->edtdzcs->setValue(s.action());
    p->edtcccs->setValue(s.size());
    p->edtsdcs->setValue(s.speed());
    p->edtxjcs->setValue(s.elastic());
    p->edtmd1->setValue(s.density1());
    p->edtmd2->setValue(s.density2());
    p->hidden[0]->setValue(s.byte(StepField::Interval1));
    p->hidden[1]->setValue(s.byte(StepField::Progression1));
    p->hidden[2]->setValue(s.byte(StepField::Interval2));
    p->hidden[3]->setValue(s.byte(StepField::Progression2));
    // Only index 0 or 1 can be shown; any other stored value appears as 1.
    p->combfenm->setCurrentIndex(qBound(0, int(s.fanDoor()), 1));
    p->edtwzpy->setValue(s.positionOffset());
    p->edtzzwz->setValue(s.forwardPosition());
    p->edtfzwz->setValue(s.reversePosition());
    p->edtxzfw->setValue(s.selectionRange());
    m_loading = false;
    refreshSwitchLabels();
    refreshModeLabels();
    updatePositionPanel();
    refreshFeeders();
}

void TfrmMain::takeInEdit()
{
    // `m_takingIn` stops re-entry from `showAction` or `changeTotalNeedles`, `m_loading` skips
    // values being filled in by code, and a null `m_steps` means the panels do not exist yet.
    if (m_takingIn || m_loading || !m_steps)
        return;
    m_takingIn = true;
    // Text typed into a number field without Enter counts as entered.
    for (QAbstractSpinBox* s : centralWidget()->findChildren<QAbstractSpinBox*>())
        s->interpretText();
    if (m_actionTyped) {
        m_actionTyped = false;
        // The number typed into the action field is 1-based, so the shown index is that value
        // minus 1.
        showAction(m_stepEdit->edtdzcs->value() - 1);
    }
    // The needles question is answered before the command goes on.
    if (!m_askingNeedles && m_steps->edtzs->value() != m_prog.TotalNeedles)
        changeTotalNeedles(m_steps->edtzs->value());
    m_takingIn = false;
}

void TfrmMain::moveStepCursor(int row)
{
    // With signals blocked, a cursor moved by code is not mistaken for the user's move.
    const QSignalBlocker quiet(m_steps->bjCell);
    m_steps->bjCell->MoveCursor(1, row);
}

void TfrmMain::stepCursorMoved(int row)
{
    // Rows past `StepRecords` are ignored. The old step's editors are stored before the new row is
    // shown so their values are kept.
    if (row == m_editor->currentRow() || row > chain::StepRecords)
        return;
    takeInEdit();
    storeEditors();
    showStep(row);
}

void TfrmMain::storeEditors()
{
    m_editor->storeStep();
    updatePositionPanel();
}

void TfrmMain::markModified() { m_editor->markModified(); }

void TfrmMain::refreshSwitchLabels()
{
    // A set bit paints its label green; a clear bit paints it cream.
    const uint8_t sw = m_editor->currentStep().switches();
    for (int i = 0; i < TChainStepEditorPanel::SwitchCount; ++i)
        m_stepEdit->switchLabels[i]->setFill((sw & TChainStepEditorPanel::switchBit(i)) ? Green : Cream);
}

void TfrmMain::toggleSwitch(int bit)
{
    takeInEdit();
    m_editor->toggleSwitch(bit);
    refreshSwitchLabels();
}

void TfrmMain::refreshModeLabels()
{
    TChainStepEditorPanel* p = m_stepEdit;
    const ChainStep& s = m_editor->currentStep();
    const int rotation = s.rotation();
    // The colour index is clamped to 0 through 2, so out-of-range rotations still pick a colour.
    const QColor rot[3] = {Cream, Green, Yellow};
    p->edtzx->setText(m_msg.rotationName(rotation));
    p->edtzx->setFill(rot[qBound(0, rotation, 2)]);
    const QColor sel[4] = {Cream, Green, Yellow, Blue};
    p->edtxzzl->setText(m_msg.selectionName(s.needleSelection()));
    p->edtxzzl->setFill(sel[qBound(0, int(s.needleSelection()), 3)]);
    p->edtmdxzzl->setText(m_msg.selectionName(s.terryKnife()));
    p->edtmdxzzl->setFill(sel[qBound(0, int(s.terryKnife()), 3)]);
    const int circulation = s.circulation();
    // The low two bits hold the mode and the rest a count. For example, 14 (binary 1110) gives
    // mode 2 and count 3, shown as name 2 followed by "-3"; mode 3 is shown like mode 0.
    const int mode = circulation & 3;
    if (mode == 2) {
        p->edtltxh->setText(m_msg.circulationName(2) + QLatin1Char('-') + QString::number(circulation >> 2));
        p->edtltxh->setFill(Yellow);
    } else {
        p->edtltxh->setText(m_msg.circulationName(mode == 1 ? 1 : 0));
        p->edtltxh->setFill(mode == 1 ? Green : Cream);
    }
}

void TfrmMain::updatePositionPanel()
{
    const int i = m_prog.CurrentStep;
    const int rotation = m_editor->currentStep().rotation();
    // The panel also stays visible when the step before or after the current one, within
    // `StepCount`, has any non-zero rotation.
    bool visible = rotation == 1 || rotation == 2;
    if (i + 1 < m_prog.StepCount && m_prog.steps[size_t(i + 1)].rotation() != 0)
        visible = true;
    if (i >= 1 && i - 1 < m_prog.StepCount && m_prog.steps[size_t(i - 1)].rotation() != 0)
        visible = true;
    m_stepEdit->zxPanel1->setVisible(visible);
}

void TfrmMain::setRotation(int v)
{
    m_editor->setRotation(v);
    refreshModeLabels();
    // This only ever shows the panel; it is hidden again only when `updatePositionPanel` next
    // runs.
    if (m_editor->currentStep().rotation() != 0)
        m_stepEdit->zxPanel1->setVisible(true);
}

void TfrmMain::setNeedleSelection(int v)
{
    m_editor->setNeedleSelection(v);
    refreshModeLabels();
}

void TfrmMain::setTerryKnife(int v)
{
    m_editor->setTerryKnife(v);
    refreshModeLabels();
}

void TfrmMain::setCirculation(int v)
{
    m_editor->setCirculation(v);
    refreshModeLabels();
}

QColor TfrmMain::slotColour(quint8 high) const
{
    // The top bit gives red and bit 6 alone gives green, so 0xC0 is red, 0x40 is green and 0x20 is
    // white.
    return high >= 128 ? Red : high >= 64 ? Green : Qt::white;
}

void TfrmMain::refreshFeeders()
{
    TCell* sz = m_stepEdit->szCell;
    TCell* zz = m_stepEdit->zzCell;
    // The current step index is clamped so the per-step slot tables are never read out of range.
    const size_t i = size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1));
    for (int r = 1; r <= kYarnRows; ++r) {
        const YarnSlot& y = m_prog.yarnSlots[i][size_t(r - 1)];
        sz->PutNumber(2, r, 0, y.count());
        const QColor c = slotColour(y.high);
        sz->PutBackColor(1, r, 0, c == Qt::white ? TCell::White : sz->PaletteIndexOf(c.rgb(), 1));
        if (r <= 11)
            m_machine->yarnShapes[size_t(r - 1)]->setBrush(c);
        // Rows 8 to 11 map to direction labels 0 to 3, and the direction bit of the high byte
        // chooses forward or reverse.
        if (r >= 8 && r <= 11)
            m_machine->dirLabels[size_t(r - 8)]->setText(
                m_msg.text((y.high & SlotBytes::Direction) ? ChainText::DirectionForward : ChainText::DirectionReverse));
    }
    for (int r = 1; r <= kMainRows; ++r) {
        const MainSlot& m = m_prog.mainSlots[i][size_t(r - 1)];
        zz->PutNumber(2, r, 0, m.count());
        const QColor c = slotColour(m.high);
        zz->PutBackColor(1, r, 0, c == Qt::white ? TCell::White : zz->PaletteIndexOf(c.rgb(), 1));
        m_machine->mainShapes[size_t(r - 1)]->setBrush(c);
    }
}

void TfrmMain::setYarnSlot(int slot, quint8 low, quint8 high)
{
    m_editor->setYarnSlot(slot, low, high);
    refreshFeeders();
}

void TfrmMain::setMainSlot(int slot, quint8 low, quint8 high)
{
    m_editor->setMainSlot(slot, low, high);
    refreshFeeders();
}

void TfrmMain::openYarnDialog(int slot)
{
    // Slots are 1-based; out-of-range numbers are ignored before anything is taken in or moved.
    if (slot < 1 || slot > kYarnRows)
        return;
    takeInEdit();
    m_stepEdit->szCell->MoveCursor(1, slot);
    const YarnSlot& y = m_prog.yarnSlots[size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1))][size_t(slot - 1)];
    TFrmSzsz dlg(this, m_english, ChainMessages::yarnSlotName(slot - 1), y.low, y.high);
    if (dlg.exec() == QDialog::Accepted)
        setYarnSlot(slot, dlg.low(), dlg.high());
}

void TfrmMain::openMainDialog(int slot)
{
    if (slot < 1 || slot > chain::MainSlotCount)
        return;
    takeInEdit();
    m_stepEdit->zzCell->MoveCursor(1, slot);
    const MainSlot& m = m_prog.mainSlots[size_t(qBound(0, m_prog.CurrentStep, chain::StepRecords - 1))][size_t(slot - 1)];
    TFrmSzzsz dlg(this, m_english, m_msg.mainSlotName(slot - 1), m.low, m.high);
    if (dlg.exec() == QDialog::Accepted)
        setMainSlot(slot, dlg.low(), dlg.high());
}

void TfrmMain::stepListClick(int row)
{
    takeInEdit();
    // A click on the row already shown (the highlight moved there first) shows nothing new.
    if (row == m_editor->currentRow())
        return;
    if (row != 1 || m_prog.StepCount >= 1)
        storeEditors();
    moveStepCursor(row);
    showStep(row);
}

void TfrmMain::stepListDoubleClick(int row)
{
    takeInEdit();
    // A row with no step opens the dialog with code 0; on accept, `setStepPart` either edits the
    // step or appends a new one.
    const int code = row <= m_prog.StepCount ? m_prog.steps[size_t(row - 1)].partCode() : 0;
    TFrmBjwz dlg(this, m_english, code);
    if (dlg.exec() == QDialog::Accepted)
        setStepPart(row, dlg.partCode());
}

bool TfrmMain::stepListEdit(const std::function<int()>& op)
{
    storeEditors();
    // The operation returns the row to show next, or less than 1 on failure, which leaves the list
    // as it was.
    const int row = op();
    if (row < 1)
        return false;
    rebuildStepList(stepListRows(m_prog.StepCount, m_steps->bjCell->RowCount() - 1));
    moveStepCursor(row);
    showStep(row);
    return true;
}

bool TfrmMain::setStepPart(int row, int partCode)
{
    // An existing step is changed in place, and only its row is redrawn.
    if (row >= 1 && row <= m_prog.StepCount) {
        storeEditors();
        if (!m_editor->setStepPart(row, partCode))
            return false;
        putStepRow(row);
        return true;
    }
    // An empty row: a new step after the last one, shown with no action.
    return stepListEdit([&] { return m_editor->setStepPart(row, partCode); });
}

bool TfrmMain::insertStep(int partCode)
{
    // The step on screen is where the new one goes.
    return stepListEdit([&] { return m_editor->insertStep(m_editor->currentRow(), partCode); });
}

void TfrmMain::deleteStep()
{
    takeInEdit();
    TCell* bj = m_steps->bjCell;
    const int row = m_editor->currentRow();   // the step on screen
    storeEditors();
    const QSignalBlocker quiet(bj);
    if (m_editor->deleteStep(row)) {
        // After a real deletion the list keeps the same number of grid rows.
        rebuildStepList(bj->RowCount() - 1);
    } else if (bj->RowCount() - 1 > m_prog.StepCount + 1) {
        bj->DeleteGridRows(row, 1, 0); // an empty row: only the grid row goes
    }
    m_steps->edtbz->setText(QString::number(m_prog.StepCount));
    // The cursor stays on the same row, clamped to the last grid row.
    const int stay = qBound(1, row, bj->RowCount() - 1);
    moveStepCursor(stay);
    showStep(stay);
}

bool TfrmMain::copySteps(int from, int to, int target)
{
    return stepListEdit([&] { return m_editor->copySteps(from, to, target); });
}

void TfrmMain::stepUp()
{
    takeInEdit();
    const int row = m_editor->currentRow();
    if (row <= 1)
        return;
    storeEditors();
    moveStepCursor(row - 1);
    showStep(row - 1);
}

void TfrmMain::stepDown()
{
    takeInEdit();
    const int row = m_editor->currentRow();
    // The last grid row is as far as it goes.
    if (row >= m_steps->bjCell->RowCount() - 1)
        return;
    storeEditors();
    moveStepCursor(row + 1);
    showStep(row + 1);
}

void TfrmMain::changeTotalNeedles(int newTotal)
{
    // The total is clamped to 0 through `MaxTotalNeedles`; an unchanged total asks nothing.
    newTotal = qBound(0, newTotal, chain::MaxTotalNeedles);
    if (newTotal == m_prog.TotalNeedles)
        return;
    storeEditors();
    // While the editor asks its question, `m_askingNeedles` stops a `takeInEdit` run in between
    // from starting the same question again.
    m_askingNeedles = true;
    const bool changed = m_editor->changeTotalNeedles(newTotal);
    m_askingNeedles = false;
    // Cancelled, the editor goes back to the count the program keeps.
    m_steps->edtzs->setValue(m_prog.TotalNeedles);
    if (!changed)
        return;
    // `CurrentStep` is 0-based, so the cursor goes to `CurrentStep + 1`.
    moveStepCursor(m_prog.CurrentStep + 1);
    showStep(m_prog.CurrentStep + 1);
    refreshPreviews();
}

