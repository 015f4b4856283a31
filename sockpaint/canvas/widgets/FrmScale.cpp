/*
 * Builds a fixed-scale dialog: seven radio choices (six fixed percentages and one "Input" that
 * enables a spin box) inside a group box, with OK and Cancel. The constructor records each fixed
 * button with its percentage in m_fixed and keeps the input button apart. Percent reads whichever
 * button is checked.
 */
#include "FrmScale.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFrmScale::TFrmScale(bool en, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmScale"));
    setWindowTitle(en ? QStringLiteral("Fix Resize") : QStringLiteral("缩放比例"));
    auto* lay = new QVBoxLayout(this);
    auto* group = new QGroupBox(en ? QStringLiteral("Fix Resize Option") : QStringLiteral("缩放选项"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* grid = new QGridLayout(group);
    struct Item {
        const char* name;
        const char* caption;
        int percent;   // 0: the typed value
    };
    // Table order sets the layout. Item i goes to row i % 4 and column i / 4, so 50, 75, 100 and
    // Input fill the first column, and 150 (i = 4, row 0), 200 and 300 fill the second.
    static const Item items[] = {{"rb50", "  50%", 50},    {"rb75", "  75%", 75},   {"rb100", "100%", 100},
                                 {"rbInput", "Input(%)", 0}, {"rb150", "150%", 150}, {"rb200", "200%", 200},
                                 {"rb300", "300%", 300}};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(items[i].caption), group);
        b->setObjectName(QString::fromLatin1(items[i].name));
        grid->addWidget(b, i % 4, i / 4);
        // A percentage of 0 marks the input choice, which is the only such entry in the table.
        if (items[i].percent)
            m_fixed.emplace_back(b, items[i].percent);
        else
            m_input = b;
        // 100 % starts checked, so one button is always chosen when the dialog opens.
        if (items[i].percent == 100)
            b->setChecked(true);
    }
    m_value = new QSpinBox(group);
    m_value->setObjectName(QStringLiteral("edtInput"));
    // The range allows 0, so Percent can return 0 when Input is chosen.
    m_value->setRange(0, 1000);
    m_value->setValue(100);
    m_value->setEnabled(false);
    // Row 3, column 1 is the free slot beside Input, because column 1 holds only three fixed
    // items.
    grid->addWidget(m_value, 3, 1);
    // The spin box is usable only while Input is checked, and starts disabled because 100 % is
    // checked.
    connect(m_input, &QRadioButton::toggled, m_value, &QWidget::setEnabled);
    lay->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(en ? QStringLiteral("OK") : QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(en ? QStringLiteral("Cancel") : QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);
}

int TFrmScale::Percent() const
{
    // Input is checked first. Otherwise the first checked fixed button wins, and 100 is returned
    // only when nothing is checked.
    if (m_input->isChecked())
        return m_value->value();
    for (const auto& [b, p] : m_fixed)
        if (b->isChecked())
            return p;
    return 100;
}
