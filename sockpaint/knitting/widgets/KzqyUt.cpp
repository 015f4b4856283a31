/*
 * Builds the control-area dialog: sixteen signal checkboxes in two columns of eight, a Speed group
 * with spin boxes for Slow and Slow1, and the shared OK/Cancel row. SetChoice fills every control
 * from a selection through ControlAreaShown, and Choice reads them back as a ControlAreaChoice, so
 * a caller sets, runs the dialog, then reads. Checking box 15 also unchecks boxes 13 and 14.
 */
#include "KzqyUt.h"

#include "OkCancelButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

Tfrmkzqy::Tfrmkzqy(bool english, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmkzqy"));
    setWindowTitle(english ? QStringLiteral("Control Area Options") : QStringLiteral("控制区域设置"));
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Object names count from 1 (dz1 to dz16), while indices in m_boxes count from 0.
    for (int k = 0; k < 16; ++k) {
        auto* b = new QCheckBox(ControlSignalLabel(k, english), this);
        b->setObjectName(QStringLiteral("dz%1").arg(k + 1));
        // Row k % 8 and column k / 8 put boxes 0 to 7 in the first column and 8 to 15 in the
        // second; for example, k = 13 goes to row 5, column 1.
        grid->addWidget(b, k % 8, k / 8);
        m_boxes[size_t(k)] = b;
    }
    // Choosing R9 clears Slow1 and Half position (the machine cannot do both).
    connect(m_boxes[15], &QCheckBox::toggled, this, [this](bool on) {
        // Only turning box 15 on clears the other two; turning it off leaves boxes 13 and 14 as
        // they are.
        if (on) {
            m_boxes[13]->setChecked(false);
            m_boxes[14]->setChecked(false);
        }
    });
    lay->addLayout(grid);

    auto* speed = new QGroupBox(english ? QStringLiteral("Speed") : QStringLiteral("速度"), this);
    speed->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(speed);
    m_slow = new QSpinBox(speed);
    m_slow->setObjectName(QStringLiteral("edtslow"));
    m_slow1 = new QSpinBox(speed);
    m_slow1->setObjectName(QStringLiteral("edtslow1"));
    for (QSpinBox* s : {m_slow, m_slow1}) {
        s->setRange(ControlSpeedMin, ControlSpeedMax);
        // Both speeds show 50 until SetChoice puts in the values from ControlAreaShown.
        s->setValue(50);
    }
    form->addRow(english ? QStringLiteral("Slow :") : QStringLiteral("Slow ："), m_slow);
    form->addRow(english ? QStringLiteral("Slow1:") : QStringLiteral("Slow1："), m_slow1);
    lay->addWidget(speed);

    AddOkCancelButtons(this, lay, english);
}

void Tfrmkzqy::SetChoice(const ControlSignals& selection, const std::array<int, 2>& sizes)
{
    const ControlAreaChoice shown = ControlAreaShown(selection, sizes);
    // Box 15 is set after boxes 13 and 14. If it changes to checked here, its toggled handler
    // unchecks them again after the loop set them.
    for (int k = 0; k < 16; ++k)
        m_boxes[size_t(k)]->setChecked(shown.bits[size_t(k)]);
    m_slow->setValue(shown.slow);
    m_slow1->setValue(shown.slow1);
}

ControlAreaChoice Tfrmkzqy::Choice() const
{
    ControlAreaChoice c;
    for (int k = 0; k < 16; ++k)
        c.bits[size_t(k)] = m_boxes[size_t(k)]->isChecked();
    c.slow = m_slow->value();
    c.slow1 = m_slow1->value();
    return c;
}
