/*
 * Edits a main-feeder slot held in the same two-byte form as TFrmSzsz: the count spreads over the
 * low byte and the high byte's low 3 bits, and the I/O choice sits in the high byte's 64/128 bits.
 * The slot name is shown read-only. low() and high() rebuild both bytes from the count and I/O
 * alone, through TFrmSzsz::compose.
 */
#include "SzzszUt.h"

#include "SzszUt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TFrmSzzsz::TFrmSzzsz(QWidget* parent, bool english, const QString& slotName, quint8 low, quint8 high)
    : TChainDialog(parent, english, QStringLiteral("TFrmSzzsz"), QStringLiteral("主嘴设置"), QStringLiteral("MM Seting"))
{
    auto* g = form();
    auto* name = new QLineEdit(slotName, this);
    name->setObjectName(QStringLiteral("edtzzsz"));
    name->setReadOnly(true);
    m_io = combo(QStringLiteral("combzz"), {QStringLiteral("*"), QStringLiteral("IN"), QStringLiteral("OUT")});
    // Example: high 145 gives 145 / 64 = 2, which selects OUT; a high byte with both I/O bits set
    // (3) also shows as OUT.
    m_io->setCurrentIndex(qMin(high / 64, 2));
    // Example: low 44, high 145 gives 44 + 256 * (145 % 8) = 44 + 256 = 300.
    m_count = spin(QStringLiteral("edtzs"), 0, 2047, low + 256 * (high % 8));
    g->addWidget(label(t(QStringLiteral("主嘴："), QStringLiteral("MM："))), 0, 0);
    g->addWidget(name, 0, 1);
    g->addWidget(label(t(QStringLiteral("出入："), QStringLiteral("I/O："))), 1, 0);
    g->addWidget(m_io, 1, 1);
    g->addWidget(label(t(QStringLiteral("针数："), QStringLiteral("Needle："))), 2, 0);
    g->addWidget(m_count, 2, 1);
}

quint8 TFrmSzzsz::low() const
{
    quint8 l = 0, h = 0;
    TFrmSzsz::compose(m_count->value(), 0, m_io->currentIndex(), l, h);
    return l;
}

quint8 TFrmSzzsz::high() const
{
    quint8 l = 0, h = 0;
    // No option bits are passed, so the high byte carries only the count's top bits and the I/O
    // bits, whatever else the incoming high byte held.
    TFrmSzsz::compose(m_count->value(), 0, m_io->currentIndex(), l, h);
    return h;
}
