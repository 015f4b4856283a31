/*
 * Parameter dialog that edits the valve table and the machine parameters of a ChainProgram. It
 * fills a table of one heading row plus one row per valve from ValveTable::rows, then three group
 * boxes of spin boxes built through ValveTable::parameterEditors and kept by object name in
 * m_editors. Double-clicking a row runs editRow, which opens TfrmQfcsxg, and setRow writes the
 * answer back as table text only. On OK, store collects the table text and spin values, and accept
 * closes only if ValveTable::apply succeeds; otherwise it shows the error through Prompts.
 */
#include "CsszUt.h"

#include "QfcsxgUt.h"
#include "common/widgets/ObjectTranslate.h"

#include "common/Prompts.h"
#include "common/widgets/Cell.h"
#include "sockchain/chain/ChainMessages.h"
#include "sockchain/chain/ValveTable.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

TfrmCssz::TfrmCssz(QWidget* parent, bool english, Prompts& prompts, ChainProgram& program,
                   const ValveNameList& names, const ProfileFile* translations)
    : TChainDialog(parent, english, QStringLiteral("TfrmCssz"), QStringLiteral("参数设置"),
                   QStringLiteral("Parameters Setting")),
      m_prompts(prompts), m_program(program)
{
    m_cell = new TCell(this);
    m_cell->setObjectName(QStringLiteral("csCell1"));
    m_cell->SetColumnCount(4, 0);
    m_cell->SetRowCount(81, 0);
    m_cell->SetDisplay(true, true, true);
    const int widths[4] = {120, 400, 160, 180};
    for (int c = 0; c < 4; ++c)
        m_cell->SetColumnWidth(c, widths[c], 0);
    // Both heading lists are built and one is picked by english; value(c) yields an empty string
    // if a list has fewer than four items.
    const QStringList headings = ChainMessages(false).valveParameterHeadings();
    const QStringList headingsEn = ChainMessages(true).valveParameterHeadings();
    for (int c = 0; c < 4; ++c)
        m_cell->PutText(c, 0, 0, (english ? headingsEn : headings).value(c));
    m_cell->setMinimumSize(900, 300);
    // rows is 0-based, so table row r shows rows[r - 1], and column 0 shows the 1-based valve
    // number.
    const auto rows = ValveTable::rows(program, names);
    for (int r = 1; r <= chain::ValveCount; ++r) {
        const auto& row = rows[size_t(r - 1)];
        m_cell->PutText(0, r, 0, QString::number(r));
        m_cell->PutText(1, r, 0, row.name);
        m_cell->PutText(2, r, 0, row.state);
        m_cell->PutText(3, r, 0, row.angle);
    }
    m_cell->MoveCursor(1, 1);
    body()->addWidget(m_cell);
    // Only the row of the double-click is used, so a double-click on any column of a valve row
    // edits that row.
    connect(m_cell, &TCell::OnMouseDClick, this, [this](int, int row) { editRow(row); });

    int labelNo = 0;
    // Labels are named cxLabel1, cxLabel2, ... in creation order, so reordering the newLabel calls
    // changes which name each label gets.
    auto newLabel = [&](const QString& text) { return label(text, QStringLiteral("cxLabel%1").arg(++labelNo)); };
    // Finds the parameter entry with this object name, makes a spin box 0 .. e.maximum seeded with
    // shownParameter for its index, registers it in m_editors and hides it if the entry says so;
    // an unknown name yields null.
    auto newEditor = [&](const char* name) {
        for (const auto& e : ValveTable::parameterEditors())
            if (QLatin1String(e.objectName) == QLatin1String(name)) {
                QSpinBox* s = spin(QString::fromLatin1(name), 0, e.maximum, ValveTable::shownParameter(program, e.index));
                m_editors[QString::fromLatin1(name)] = s;
                s->setVisible(!e.hidden);
                return s;
            }
        return static_cast<QSpinBox*>(nullptr);
    };

    auto* row = new QHBoxLayout;
    body()->addLayout(row);

    auto* angles = new QGroupBox(QStringLiteral("选针器基本角度"), this);
    angles->setObjectName(QStringLiteral("cxGroupBox1"));
    auto* ga = new QGridLayout(angles);
    const char* selectors[9] = {"edtjd1c", "edtjd2c", "edtjd3c", "edtjd4c", "edtjd5c",
                                "edtjd6c", "edtjd7c", "edtjd1F", "edtjdMin"};
    const QString selectorLabels[9] = {QStringLiteral("1C"), QStringLiteral("2C"), QStringLiteral("3C"),
                                       QStringLiteral("4C"), QStringLiteral("5C"), QStringLiteral("6C"),
                                       QStringLiteral("7C"), QStringLiteral("1F"), QStringLiteral("主梭MIN")};
    for (int i = 0; i < 9; ++i) {
        // Five selectors per column pair: i = 7 (1F) goes to row 2, columns 2 and 3, and i = 8
        // (main MIN) goes to row 3.
        ga->addWidget(newLabel(selectorLabels[i]), i % 5, (i / 5) * 2);
        ga->addWidget(newEditor(selectors[i]), i % 5, (i / 5) * 2 + 1);
    }
    row->addWidget(angles);

    auto* elastic = new QGroupBox(QStringLiteral("橡皮筋动作角度"), this);
    elastic->setObjectName(QStringLiteral("cxGroupBox2"));
    auto* ge = new QGridLayout(elastic);
    const QString columns[6] = {QStringLiteral("橡筋梭"), QStringLiteral("橡筋剪刀"), QStringLiteral("橡筋刀"),
                                QStringLiteral("橡筋眉毛7F"), QStringLiteral("橡筋马达"), QStringLiteral("橡筋盘7F")};
    // Column c + 1 holds one elastic part: its "in" editor in row 1 and its "out" editor in row 2.
    const char* ins[6] = {"edtxj1", "edtxj2", "edtxj3", "edtxj31", "edtxj4", "edtxj41"};
    const char* outs[6] = {"edtxj5", "edtxj6", "edtxj7", "edtxj71", "edtxj8", "edtxj81"};
    ge->addWidget(newLabel(QStringLiteral("进：")), 1, 0);
    ge->addWidget(newLabel(QStringLiteral("出：")), 2, 0);
    for (int c = 0; c < 6; ++c) {
        ge->addWidget(newLabel(columns[c]), 0, c + 1);
        ge->addWidget(newEditor(ins[c]), 1, c + 1);
        ge->addWidget(newEditor(outs[c]), 2, c + 1);
    }
    row->addWidget(elastic);

    auto* other = new QGroupBox(QStringLiteral("其他参数"), this);
    other->setObjectName(QStringLiteral("cxGroupBox3"));
    auto* go = new QGridLayout(other);
    const char* others[8] = {"edtcs4", "edtcs3", "edtcs6", "edtcs5", "edtcs8", "edtcs7", "edtcs2", "edtcs1"};
    const QString otherLabels[8] = {QStringLiteral("加油时间："), QStringLiteral("重叠针数："),
                                    QStringLiteral("选针器段数："), QStringLiteral("加油间隔："),
                                    QStringLiteral("PH+："), QStringLiteral("PH-："),
                                    QStringLiteral("左掀针："), QStringLiteral("右掀针：")};
    for (int i = 0; i < 8; ++i) {
        QLabel* l = newLabel(otherLabels[i]);
        QSpinBox* s = newEditor(others[i]);
        // For i = 6 and 7 only the label is hidden here; whether the spin box shows comes from its
        // parameter entry.
        if (i >= 6) // the down-picker parameters are kept but not edited here
            l->hide();
        // Two parameters per row: i = 5 goes to row 2, columns 2 and 3.
        go->addWidget(l, i / 2, (i % 2) * 2);
        go->addWidget(s, i / 2, (i % 2) * 2 + 1);
    }
    row->addWidget(other);

    // The translation is applied only in English and when one is given; the title is set after it,
    // so it ends up "Parameters Setting" whatever the translation holds.
    if (english && translations)
        ObjectTranslate::applyDialog(this, *translations, QStringLiteral("csset"));
    if (english)
        setWindowTitle(QStringLiteral("Parameters Setting"));
}

QSpinBox* TfrmCssz::editor(const QString& name) const
{
    auto it = m_editors.find(name);
    return it == m_editors.end() ? nullptr : it->second;
}

void TfrmCssz::editRow(int row)
{
    // Row 0 is the heading row, so it and any row past the valves are ignored.
    if (row < 1 || row > chain::ValveCount)
        return;
    uint16_t angle = 0;
    // The angle starts at 0, and parseAngle's return value is not used, so the dialog opens with
    // whatever value it leaves there.
    ValveTable::parseAngle(m_cell->TextAt(3, row), angle);
    TfrmQfcsxg dlg(this, english(), m_cell->TextAt(1, row), m_cell->TextAt(2, row), angle);
    // Only OK writes the row, and only into the table; nothing reaches the program until store
    // runs.
    if (dlg.exec() == QDialog::Accepted)
        setRow(row, dlg.io(), dlg.angle());
}

void TfrmCssz::setRow(int row, const QString& io, int angle)
{
    m_cell->PutText(2, row, 0, io);
    // The angle goes back as the text angleText makes, the same column store later hands to
    // ValveTable::apply; the 0 .. 999 spin range fits uint16_t.
    m_cell->PutText(3, row, 0, ValveTable::angleText(uint16_t(angle)));
}

bool TfrmCssz::store()
{
    // Each row is rebuilt from table columns 1 .. 3 (name, state, angle) of rows 1 ..
    // chain::ValveCount.
    std::array<ValveTable::Row, chain::ValveCount> rows;
    for (int r = 1; r <= chain::ValveCount; ++r)
        rows[size_t(r - 1)] = {m_cell->TextAt(1, r), m_cell->TextAt(2, r), m_cell->TextAt(3, r)};
    // Starting from the program's own values keeps every parameter that has no editor unchanged.
    std::array<int, chain::MachineParameterCount> params{};
    for (int i = 0; i < chain::MachineParameterCount; ++i)
        params[size_t(i)] = m_program.machineParameters[i];
    // Every registered editor, hidden or not, overwrites the parameter at its index.
    for (const auto& e : ValveTable::parameterEditors())
        if (QSpinBox* s = editor(QString::fromLatin1(e.objectName)))
            params[size_t(e.index)] = s->value();
    QString error;
    // ValveTable::apply decides whether anything is written; on failure its error text is shown as
    // a warning and false keeps the dialog open.
    if (!ValveTable::apply(m_program, rows, params, &error, english())) {
        m_prompts.message(ChainMessages(english()).text(ChainText::Caption), error, Prompts::Icon::Warning);
        return false;
    }
    return true;
}

void TfrmCssz::accept()
{
    // The base accept runs only after store succeeds, so a failed store leaves the dialog open for
    // correction.
    if (store())
        TChainDialog::accept();
}
