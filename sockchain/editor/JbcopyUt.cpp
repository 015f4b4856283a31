/*
 * Local-copy dialog with four spin boxes, each 0 .. 360: a source range (Copy .. TO) and a target
 * range (Past .. TO). Each box is seeded from the constructor argument of the same name, and the
 * caller reads them back through the four getters after the dialog closes. Every label picks its
 * Chinese or English text through t.
 */
#include "JbcopyUt.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

TfrmJbcopy::TfrmJbcopy(QWidget* parent, bool english, int edtbegin, int edtend, int edtbeginc, int edtentc)
    : TChainDialog(parent, english, QStringLiteral("TfrmJbcopy"), QStringLiteral("局部复制"), QStringLiteral("Local Copy"))
{
    auto* g = form();
    m_edtbegin = spin(QStringLiteral("edtbegin"), 0, 360, edtbegin);
    g->addWidget(label(t(QStringLiteral("复制："), QStringLiteral("Copy"))), 0, 0);
    g->addWidget(m_edtbegin, 0, 1);
    m_edtend = spin(QStringLiteral("edtend"), 0, 360, edtend);
    g->addWidget(label(t(QStringLiteral("到："), QStringLiteral("TO"))), 1, 0);
    g->addWidget(m_edtend, 1, 1);
    m_edtbeginc = spin(QStringLiteral("edtbeginc"), 0, 360, edtbeginc);
    g->addWidget(label(t(QStringLiteral("粘贴："), QStringLiteral("Past"))), 2, 0);
    g->addWidget(m_edtbeginc, 2, 1);
    m_edtentc = spin(QStringLiteral("edtentc"), 0, 360, edtentc);
    g->addWidget(label(t(QStringLiteral("到："), QStringLiteral("TO"))), 3, 0);
    g->addWidget(m_edtentc, 3, 1);
}

int TfrmJbcopy::edtbegin() const { return m_edtbegin->value(); }
int TfrmJbcopy::edtend() const { return m_edtend->value(); }
int TfrmJbcopy::edtbeginc() const { return m_edtbeginc->value(); }
int TfrmJbcopy::edtentc() const { return m_edtentc->value(); }
