/*
 * Asks for a source and a target action number in two spin boxes seeded from the caller's values.
 * After the dialog closes, the caller reads them through edtbegin and edtcopy.
 */
#include "BxcopyUt.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

Tfrmbxcopy::Tfrmbxcopy(QWidget* parent, bool english, int edtbegin, int edtcopy)
    : TChainDialog(parent, english, QStringLiteral("Tfrmbxcopy"), QStringLiteral("气阀动作复制"), QStringLiteral("Action Copy"))
{
    auto* g = form();
    // A seed outside 0..50 is clamped by QSpinBox::setValue.
    m_edtbegin = spin(QStringLiteral("edtbegin"), 0, 50, edtbegin);
    g->addWidget(label(t(QStringLiteral("从第："), QStringLiteral("From"))), 0, 0);
    g->addWidget(m_edtbegin, 0, 1);
    m_edtcopy = spin(QStringLiteral("edtcopy"), 0, 50, edtcopy);
    g->addWidget(label(t(QStringLiteral("步 复制到："), QStringLiteral("Copy to："))), 1, 0);
    g->addWidget(m_edtcopy, 1, 1);
}

int Tfrmbxcopy::edtbegin() const { return m_edtbegin->value(); }
int Tfrmbxcopy::edtcopy() const { return m_edtcopy->value(); }
