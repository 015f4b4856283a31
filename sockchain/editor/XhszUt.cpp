/*
 * Edits one circulation row in three spin boxes: the begin and end steps (1 to 9999) and the
 * repeat count (0 to 9999). The caller passes the current values in and reads the new ones back
 * through edtbegin(), edtend() and edttimes().
 */
#include "XhszUt.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

TfrmChainXhsz::TfrmChainXhsz(QWidget* parent, bool english, int edtbegin, int edtend, int edttimes)
    : TChainDialog(parent, english, QStringLiteral("TfrmXhsz"), QStringLiteral("Circulation"), QStringLiteral("Circulation"))
{
    auto* g = form();
    m_edtbegin = spin(QStringLiteral("edtbegin"), 1, 9999, edtbegin);
    g->addWidget(label(t(QStringLiteral("开始："), QStringLiteral("Begin："))), 0, 0);
    g->addWidget(m_edtbegin, 0, 1);
    m_edtend = spin(QStringLiteral("edtend"), 1, 9999, edtend);
    g->addWidget(label(t(QStringLiteral("结束："), QStringLiteral("End："))), 1, 0);
    g->addWidget(m_edtend, 1, 1);
    // Unlike begin and end, the times box allows 0.
    m_edttimes = spin(QStringLiteral("edttimes"), 0, 9999, edttimes);
    g->addWidget(label(t(QStringLiteral("次数："), QStringLiteral("Times："))), 2, 0);
    g->addWidget(m_edttimes, 2, 1);
}

int TfrmChainXhsz::edtbegin() const { return m_edtbegin->value(); }
int TfrmChainXhsz::edtend() const { return m_edtend->value(); }
int TfrmChainXhsz::edttimes() const { return m_edttimes->value(); }
