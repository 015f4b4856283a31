/*
 * Gives the panels labels and spin boxes without parents. Unnamed labels are numbered from the
 * window-wide counter this object refers to.
 */
#include "ChainPanelParts.h"

#include <QLabel>
#include <QSpinBox>

QLabel* ChainPanelParts::label(const QString& text, const QString& name) const
{
    auto* l = new QLabel(text);
    // The counter is incremented before use, so with the counter at 0 the first unnamed label
    // becomes "cxLabel1".
    l->setObjectName(name.isEmpty() ? QStringLiteral("cxLabel%1").arg(++m_labelNo) : name);
    return l;
}

QSpinBox* ChainPanelParts::spin(const QString& name, int min, int max, int value)
{
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(min, max);
    s->setValue(value);
    s->setMinimumWidth(64);
    return s;
}
