/*
 * A titled group box with two side-by-side radio buttons, 6F and 7F, whose choice is read and
 * written as the number 6 or 7.
 */
#include "MachineTypeGroup.h"

#include <QHBoxLayout>
#include <QRadioButton>

TMachineTypeGroup::TMachineTypeGroup(bool english, const QString& objectName, QWidget* parent)
    : QGroupBox(english ? QStringLiteral("Machine Type") : QStringLiteral("机型选择"), parent)
{
    setObjectName(objectName);
    auto* gl = new QHBoxLayout(this);
    m_6f = new QRadioButton(QStringLiteral("6F"), this);
    m_6f->setObjectName(QStringLiteral("rb6F"));
    m_7f = new QRadioButton(QStringLiteral("7F"), this);
    m_7f->setObjectName(QStringLiteral("rb7F"));
    gl->addWidget(m_6f);
    gl->addWidget(m_7f);
}

void TMachineTypeGroup::setMachineType(int t) { (t == 6 ? m_6f : m_7f)->setChecked(true); }

// Until setMachineType is called neither button is checked, and this then reports 7.
int TMachineTypeGroup::machineType() const { return m_6f->isChecked() ? 6 : 7; }
