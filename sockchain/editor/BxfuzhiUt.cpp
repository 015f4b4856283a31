/*
 * Asks for a step span and a destination: From, Step to and Copy to, each in a 0..360 spin box
 * seeded by the caller. The getters return whatever the boxes hold when the caller reads them.
 */
#include "BxfuzhiUt.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

TfrmBxfuzhi::TfrmBxfuzhi(QWidget* parent, bool english, int edtbegin, int edtend, int edtbeginc)
    : TChainDialog(parent, english, QStringLiteral("TfrmBxfuzhi"), QStringLiteral("步序复制"), QStringLiteral("Copy"))
{
    auto* g = form();
    // The dialog does not order From and Step to; both are returned as entered, and seeds outside
    // 0..360 are clamped by the spin box.
    m_edtbegin = spin(QStringLiteral("edtbegin"), 0, 360, edtbegin);
    g->addWidget(label(t(QStringLiteral("从第："), QStringLiteral("From"))), 0, 0);
    g->addWidget(m_edtbegin, 0, 1);
    m_edtend = spin(QStringLiteral("edtend"), 0, 360, edtend);
    g->addWidget(label(t(QStringLiteral("步 到："), QStringLiteral("Step to："))), 1, 0);
    g->addWidget(m_edtend, 1, 1);
    m_edtbeginc = spin(QStringLiteral("edtbeginc"), 0, 360, edtbeginc);
    g->addWidget(label(t(QStringLiteral("复制到："), QStringLiteral("Copy to："))), 2, 0);
    g->addWidget(m_edtbeginc, 2, 1);
}

int TfrmBxfuzhi::edtbegin() const { return m_edtbegin->value(); }
int TfrmBxfuzhi::edtend() const { return m_edtend->value(); }
int TfrmBxfuzhi::edtbeginc() const { return m_edtbeginc->value(); }
