/*
 * Repeat-copy dialog asking for a From .. To needle range, each 0 .. 360 and seeded from the
 * caller's values; the caller reads edtbegin and edtend after the dialog closes.
 */
#include "CopyUt.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

TfrmCopy::TfrmCopy(QWidget* parent, bool english, int edtbegin, int edtend)
    : TChainDialog(parent, english, QStringLiteral("TfrmCopy"), QStringLiteral("重复复制"), QStringLiteral("Repeat Copy"))
{
    auto* g = form();
    m_edtbegin = spin(QStringLiteral("edtbegin"), 0, 360, edtbegin);
    g->addWidget(label(t(QStringLiteral("从："), QStringLiteral("From"))), 0, 0);
    g->addWidget(m_edtbegin, 0, 1);
    m_edtend = spin(QStringLiteral("edtend"), 0, 360, edtend);
    g->addWidget(label(t(QStringLiteral("到："), QStringLiteral("TO"))), 1, 0);
    g->addWidget(m_edtend, 1, 1);
}

int TfrmCopy::edtbegin() const { return m_edtbegin->value(); }
int TfrmCopy::edtend() const { return m_edtend->value(); }
