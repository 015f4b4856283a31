#pragma once
// "圈数设置": the ten rounds in a grid (Begin, End, Times); a double click on
// a row edits it in TfrmXhsz.
#include "sockpaint/document/PatternDocument.h"

#include <QDialog>

#include <array>
#include <functional>

class TCell;
class TfrmXhsz;

class TfrmQssz : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQssz(bool english, QWidget* parent = nullptr);

    // The grid shows the table (1-based rows for rounds with Times > 0).
    void ShowTable(const std::array<RoundEntry, 10>& table);
    // The table as the grid holds it now: rows not edited keep their record
    // exactly (a Times 0 row is shown 0-based and would lose a row on OK).
    std::array<RoundEntry, 10> Table() const;
    // Edited rows must lie inside a pattern of this many rows.
    void SetPatternHeight(int rows) { m_patternHeight = rows; }
    TCell* Grid() const { return m_cell; }
    // Edits grid row `row` (1 .. 10) with the round dialog; true on OK.
    bool EditRow(int row);
    // Tests answer the round dialog themselves; null = modal.
    std::function<int(TfrmXhsz&)> ExecRoundDialog;
    // Tells the user why an edited round was refused; null = message box.
    std::function<void(const QString&)> Warn;

private:
    bool m_english;
    TCell* m_cell = nullptr;
    std::array<RoundEntry, 10> m_shown{};
    std::array<bool, 10> m_edited{};
    int m_patternHeight = 0;
};
