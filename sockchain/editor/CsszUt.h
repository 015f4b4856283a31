#pragma once
// The parameter dialog: the valve parameter table (state and angle of the 80
// valves) and the machine parameters. OK stores into the program only when
// every row reads back; otherwise it says which valve and stays open.
#include "ChainDialog.h"
#include "sockchain/chain/ChainProgram.h"
#include "sockchain/chain/ValveNames.h"

#include <map>

class Prompts;
class ProfileFile;
class TCell;

class TfrmCssz : public TChainDialog {
    Q_OBJECT
public:
    // `translations` (may be null) supplies the "csset" texts in English.
    TfrmCssz(QWidget* parent, bool english, Prompts& prompts, ChainProgram& program, const ValveNameList& names,
             const ProfileFile* translations);

    TCell* grid() const { return m_cell; }
    QSpinBox* editor(const QString& name) const;
    // Opens TfrmQfcsxg for `row` (1 .. 80) and writes its answer into the row.
    void editRow(int row);
    // Writes one row as TfrmQfcsxg's OK does.
    void setRow(int row, const QString& io, int angle);
    // OK: stores the rows and parameters; false (with a message) when an
    // angle does not read back.
    bool store();

    void accept() override;

private:
    Prompts& m_prompts;
    ChainProgram& m_program;
    TCell* m_cell = nullptr;
    std::map<QString, QSpinBox*> m_editors;
};
