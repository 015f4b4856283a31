/*
 * Shows the ten round entries in a TCell grid: row 0 holds the headers and columns 1..3 hold
 * Begin, End and Times. ShowTable keeps the table exactly as given and clears the edited flags.
 * Table rebuilds a row from grid numbers only when EditRow has marked it edited, and returns the
 * kept record for every other row. EditRow opens TfrmXhsz and checks the result against the height
 * from SetPatternHeight before writing the row. ExecRoundDialog and Warn replace the modal dialog
 * and the message box when set.
 */
#include "untQssz.h"

#include "OkCancelButtons.h"

#include "XhszUt.h"
#include "common/widgets/Cell.h"
#include "sockpaint/knitting/KnittingData.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <algorithm>
#include <QPushButton>
#include <QVBoxLayout>

TfrmQssz::TfrmQssz(bool english, QWidget* parent) : QDialog(parent), m_english(english)
{
    setObjectName(QStringLiteral("frmQssz"));
    setWindowTitle(english ? QStringLiteral("Rounds Options") : QStringLiteral("圈数设置"));
    auto* lay = new QVBoxLayout(this);
    m_cell = new TCell(this);
    m_cell->setObjectName(QStringLiteral("Cell2"));
    m_cell->SetColumnCount(4);
    // The extra row is the header row; data rows run 1..RoundsRows.
    m_cell->SetRowCount(RoundsRows + 1);
    m_cell->SetColumnWidth(0, 100);
    for (int c = 1; c <= 3; ++c)
        m_cell->SetColumnWidth(c, 150);
    const char* const zh[3] = {"开始", "结束", "次数"};
    const char* const en[3] = {"Begin", "End", "Times"};
    for (int c = 1; c <= 3; ++c)
        m_cell->PutText(c, 0, 0, QString::fromUtf8(english ? en[c - 1] : zh[c - 1]));
    m_cell->SetDisplay(true, true, true);
    m_cell->SetEditable(false);
    m_cell->setMinimumSize(100 + 3 * 150 + 30, 330);
    connect(m_cell, &TCell::OnMouseDClick, this, [this](int, int row) { EditRow(row); });
    lay->addWidget(m_cell);

    AddOkCancelButtons(this, lay, english);
}

void TfrmQssz::ShowTable(const std::array<RoundEntry, 10>& table)
{
    m_shown = table;
    // Clearing the flags makes Table return the new table unchanged until a row is edited.
    m_edited = {};
    for (int i = 1; i <= RoundsRows; ++i) {
        const std::array<int, 3> v = RoundShown(table[size_t(i - 1)]);
        for (int c = 1; c <= 3; ++c)
            m_cell->PutNumber(c, i, 0, v[size_t(c - 1)]);
    }
}

std::array<RoundEntry, 10> TfrmQssz::Table() const
{
    std::array<RoundEntry, 10> t{};
    for (int i = 1; i <= RoundsRows; ++i)
        t[size_t(i - 1)] = m_edited[size_t(i - 1)]
            ? RoundFromShown(m_cell->NumberAt(1, i), m_cell->NumberAt(2, i), m_cell->NumberAt(3, i))
            : m_shown[size_t(i - 1)];
    return t;
}

bool TfrmQssz::EditRow(int row)
{
    if (row < 1 || row > RoundsRows)
        return false;
    TfrmXhsz dlg(m_english, this);
    // The dialog is filled from the cursor row when that lies in 1..RoundsRows, otherwise from
    // `row`.
    const int cursor = m_cell->CursorRow() >= 1 && m_cell->CursorRow() <= RoundsRows ? m_cell->CursorRow() : row;
    // Grid numbers are forced into 0..RoundValueMax before they reach the dialog.
    auto clampValue = [](double v) { return int(std::clamp(v, 0.0, double(RoundValueMax))); };
    dlg.SetValues(clampValue(m_cell->NumberAt(1, cursor)), clampValue(m_cell->NumberAt(2, cursor)),
                  clampValue(m_cell->NumberAt(3, cursor)));
    const int result = ExecRoundDialog ? ExecRoundDialog(dlg) : dlg.exec();
    if (result != QDialog::Accepted)
        return false;
    const std::array<int, 3> v = dlg.Values();
    // RoundProblem returns an empty text when the round is acceptable. Any other text refuses the
    // edit and leaves the grid row and its flag unchanged.
    const QString problem = RoundProblem(RoundFromShown(v[0], v[1], v[2]), m_patternHeight, m_english);
    if (!problem.isEmpty()) {
        if (Warn)
            Warn(problem);
        else
            QMessageBox::warning(this, windowTitle(), problem);
        return false;
    }
    for (int c = 1; c <= 3; ++c)
        m_cell->PutNumber(c, row, 0, v[size_t(c - 1)]);
    // Only after a successful write does Table take this row from the grid.
    m_edited[size_t(row - 1)] = true;
    return true;
}
