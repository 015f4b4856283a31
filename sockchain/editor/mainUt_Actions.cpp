// TfrmMain: the valve actions, the valve list, the circulation table, undo and redo.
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
#include "QfdzUt.h"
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
// actions and the valve list

int TfrmMain::valveCursorRow() const { return qMax(1, m_actions->Cell1->CursorRow()); }

// The count comes from ChainEditor; the window keeps no count of its own.
int TfrmMain::filledValveRows() const { return m_editor->filledValveRows(); }

void TfrmMain::showAction(int k, bool force)
{
    // The action field shows the 1-based number (k = 0 shows "1") even when k is outside 0 .. 39.
    // The valve list is redrawn only when ChainEditor::showAction returns true. `force` is passed
    // through so undo and redo can redraw the action already shown.
    m_actions->edtdz->setText(QString::number(k + 1));
    if (m_editor->showAction(k, force))
        showValveList();
}

void TfrmMain::showValveList()
{
    TCell* list = m_actions->Cell1;
    // Every one of the kValveRows grid rows is rewritten. An empty row (valve 0) is blanked and
    // its I/O cell turned white. A filled row shows the valve, its I/O text and its angle, with
    // the I/O cell green when isInText says in, red otherwise.
    for (int r = 1; r <= kValveRows; ++r) {
        const ValveOperation op = m_editor->valveRow(r);
        if (op.valve == 0) {
            for (int c = 1; c <= 3; ++c)
                list->PutText(c, r, 0, QString());
            list->PutBackColor(2, r, 0, TCell::White);
            continue;
        }
        const QString io = m_editor->valveIoText(r);
        list->PutNumber(1, r, 0, op.valve);
        list->PutText(2, r, 0, io);
        list->PutText(3, r, 0, ValveTable::angleText(op.angle));
        list->PutBackColor(2, r, 0, list->PaletteIndexOf((ChainEditor::isInText(io) ? Green : Red).rgb(), 1));
    }
    // A CurrentAction below 0 means no action is shown. The feeder editors are then left as they
    // are, and the valve buttons and set spin boxes are disabled.
    const bool shown = m_prog.CurrentAction >= 0;
    if (shown)
        refreshFeederEditors();
    refreshOverview();
    for (QToolButton* b : m_actions->valveButtons)
        b->setEnabled(shown);
    // The set numbers belong to the action shown; with none there is
    // nowhere to keep a number typed.
    for (QSpinBox* e : m_machine->feederEdits)
        e->setEnabled(shown);
}

void TfrmMain::refreshFeederEditors()
{
    const int k = m_prog.CurrentAction;
    // The action list is indexed by CurrentAction, so nothing is loaded without one.
    if (k < 0)
        return;
    // m_loading brackets the setValue calls, marking them as loads from the program. It is cleared
    // before the previews are drawn.
    m_loading = true;
    for (int f = 0; f < FeederJacWords::FeederCount; ++f) {
        // A number past the 20 sets (from an imported file) is shown and
        // kept as it is; its preview stays empty.
        const int set = m_prog.actions[size_t(k)].feederJacWords.feeder(FeederJacWords::Feeder(f));
        QSpinBox* e = m_machine->feederEdits[size_t(f)];
        // The maximum is raised to a stored number above SelectionSetCount so setValue does not
        // clamp it. With 20 sets and a stored 23, the maximum becomes 23.
        e->setMaximum(qMax(chain::SelectionSetCount, set));
        e->setValue(set);
    }
    m_loading = false;
    refreshPreviews();
}

void TfrmMain::refreshPreview(int feeder)
{
    // The preview reads the spin box, not the program, so it follows a number just typed. Set 0 or
    // any number past SelectionSetCount draws an empty pattern over TotalNeedles.
    const int set = m_machine->feederEdits[size_t(feeder)]->value();
    if (set < 1 || set > chain::SelectionSetCount) {
        m_machine->previews[size_t(feeder)]->setNeedles(QByteArray(), m_prog.TotalNeedles);
        return;
    }
    // Set numbers are 1-based and selectionSets is 0-based, so set 1 reads index 0.
    const auto& bytes = m_prog.selectionSets[size_t(set - 1)].bytes;
    m_machine->previews[size_t(feeder)]->setNeedles(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())), m_prog.TotalNeedles);
}

void TfrmMain::refreshPreviews()
{
    for (int f = 0; f < FeederJacWords::FeederCount; ++f)
        refreshPreview(f);
}

void TfrmMain::refreshOverview()
{
    bool in[chain::ValveCount] = {};
    bool out[chain::ValveCount] = {};
    // Rows whose valve is outside 1 .. ValveCount are skipped, empty rows (valve 0) included. A
    // state of 1 counts as in; any other state counts as out.
    for (int r = 1; r <= kValveRows; ++r) {
        const int v = m_editor->valveRow(r).valve;
        if (v < 1 || v > chain::ValveCount)
            continue;
        (m_editor->valveRow(r).state == 1 ? in : out)[v - 1] = true;
    }
    for (int i = 0; i < chain::ValveCount; ++i)
        m_actions->valveShapes[size_t(i)]->setBrush(in[i] && out[i] ? Blue : out[i] ? Red : in[i] ? Green : Qt::white);
}

void TfrmMain::refreshUsedMarks()
{
    // Action and set buttons are green when the program uses them and cream otherwise. The
    // circulation grid is redrawn with them.
    const auto actions = m_prog.usedActions();
    for (int i = 0; i < chain::ActionCount; ++i)
        m_actions->actionButtons[size_t(i)]->setBackColor(actions[size_t(i)] ? Green : Cream);
    const auto sets = m_prog.usedSelectionSets();
    for (int i = 0; i < chain::SelectionSetCount; ++i)
        m_machine->setButtons[size_t(i)]->setBackColor(sets[size_t(i)] ? Green : Cream);
    refreshCirculation();
}

void TfrmMain::refreshCirculation()
{
    TCell* c = m_actions->Cell2;
    for (int r = 1; r <= chain::CirculationRows; ++r) {
        const CirculationEntry& e = m_prog.circulation[size_t(r - 1)];
        // A row whose begin, end and times are all 0 shows blank cells instead of three zeros.
        const bool empty = e.begin == 0 && e.end == 0 && e.times == 0;
        c->PutText(1, r, 0, empty ? QString() : QString::number(e.begin));
        c->PutText(2, r, 0, empty ? QString() : QString::number(e.end));
        c->PutText(3, r, 0, empty ? QString() : QString::number(e.times));
    }
}

void TfrmMain::setCirculationRow(int row, int begin, int end, int times)
{
    m_editor->setCirculationRow(row, begin, end, times);
    refreshCirculation();
}

void TfrmMain::showValveTip(int valve)
{
    // A valve outside 1 .. ValveCount leaves the tip unchanged. m_names is 0-based, so valve 1
    // reads entry 0.
    if (valve < 1 || valve > chain::ValveCount)
        return;
    m_actions->edttip->setText(m_msg.text(ChainText::ValveTipPrefix) + QString::number(valve) + QStringLiteral("--")
                               + m_names[size_t(valve - 1)]);
}

bool TfrmMain::insertValve(int valve, const QString& io, int angle)
{
    // The valve goes in before the cursor row, which is at least 1. A returned row below 1 means
    // the editor refused, and nothing is redrawn.
    const int row = m_editor->insertValve(valveCursorRow(), valve, io, angle);
    if (row < 1)
        return false;
    showValveList();
    m_actions->Cell1->MoveCursor(1, row);
    refreshUsedMarks();
    return true;
}

bool TfrmMain::editValve(int row, int valve, const QString& io, int angle)
{
    // A result below 1 means refused. Unlike insertValve, the cursor and the used marks are left
    // as they were.
    if (m_editor->editValve(row, valve, io, angle) < 1)
        return false;
    showValveList();
    return true;
}

void TfrmMain::valveRowDoubleClick(int row)
{
    takeInEdit();
    if (m_prog.CurrentAction < 0 || row < 1 || row > kValveRows)
        return;
    const ValveOperation op = m_editor->valveRow(row);
    const QString io = m_editor->valveIoText(row);
    // An empty row (valve 0) opens the dialog with valve 1 preset.
    TfrmQfdz dlg(this, m_english, op.valve > 0 ? op.valve : 1, ChainEditor::ioState(io), io, op.angle);
    if (dlg.exec() == QDialog::Accepted)
        editValve(row, dlg.valve(), dlg.ioText(), dlg.angle());
}

bool TfrmMain::deleteValve()
{
    const int row = valveCursorRow();
    if (!m_editor->deleteValve(row))
        return false;
    showValveList();
    // The cursor goes back to the same row number, which now holds the row that followed the
    // deleted one.
    m_actions->Cell1->MoveCursor(1, row);
    return true;
}

bool TfrmMain::copyAction(int from, int to)
{
    if (!m_editor->copyAction(from, to))
        return false;
    // `to` is 1-based while CurrentAction is 0-based. Copying to action 3 redraws the list only
    // when index 2 is shown.
    if (to - 1 == m_prog.CurrentAction)
        showValveList();
    refreshUsedMarks();
    return true;
}

// ---------------------------------------------------------------------------
// undo and redo

bool TfrmMain::acUndoExecute()
{
    // As with every command, the number being typed is taken in before the history moves.
    takeInEdit();
    if (!m_editor->undo())
        return false;
    // An undo can touch any part of the program, so the whole window is redrawn.
    showProgram();
    return true;
}

bool TfrmMain::acRedoExecute()
{
    takeInEdit();
    if (!m_editor->redo())
        return false;
    showProgram();
    return true;
}

void TfrmMain::showProgram()
{
    // The step and the action that were current at the edit come back with it.
    const int action = m_prog.CurrentAction;
    // The action index is read before the steps are redrawn, and is shown with force afterwards.
    m_steps->edtzs->setValue(m_prog.TotalNeedles);
    // The grid keeps at least its current rows less one. With 30 steps and a 51-row grid, the
    // result is max(50, min(StepRecords, 40)), which is 50 when StepRecords is at least 40.
    rebuildStepList(stepListRows(m_prog.StepCount, m_steps->bjCell->RowCount() - 1));
    const int row = m_editor->currentRow();
    // The highlight goes to the editor's current row without counting as a move of the user's.
    moveStepCursor(row);
    refreshStepEditors();
    // Shown afresh, not left: the program comes back exactly as it was.
    showAction(action, true);
    refreshUsedMarks();
    // showAction skips the feeder editors when no action is current, so the previews are redrawn
    // here regardless.
    refreshPreviews();
}

