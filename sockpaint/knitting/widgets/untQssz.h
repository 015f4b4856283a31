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
    // The table as the grid holds it now.
    std::array<RoundEntry, 10> Table() const;
    TCell* Grid() const { return m_cell; }
    // Edits grid row `row` (1 .. 10) with the round dialog; true on OK.
    bool EditRow(int row);
    // Tests answer the round dialog themselves; null = modal.
    std::function<int(TfrmXhsz&)> ExecRoundDialog;

private:
    bool m_english;
    TCell* m_cell = nullptr;
};
