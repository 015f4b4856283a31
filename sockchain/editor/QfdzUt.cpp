/*
 * Edits one valve operation: a spin box for the valve number (0 to 255), a combo of the eight I/O
 * items and a spin box for the angle (0 to 999), laid out in a three-row grid. The caller seeds
 * all three in the constructor and reads them back through valve(), ioText() and angle() after the
 * dialog closes.
 */
#include "QfdzUt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

QStringList TfrmQfdz::ioItems()
{
    // The order of this list is what the constructor's `state` index refers to, so index 3 is
    // always "IN->".
    return {QStringLiteral("OUT"), QStringLiteral("IN"), QStringLiteral("OUT->"), QStringLiteral("IN->"),
            QStringLiteral("OUT<-"), QStringLiteral("IN<-"), QStringLiteral("->OUT"), QStringLiteral("->IN")};
}

TfrmQfdz::TfrmQfdz(QWidget* parent, bool english, int valve, int state, const QString& ioText, int angle)
    : TChainDialog(parent, english, QStringLiteral("TfrmQfdz"), QStringLiteral("气阀动作"),
                   QStringLiteral("Air Name Modification"))
{
    auto* g = form();
    m_valve = spin(QStringLiteral("edtqfname"), 0, 255, valve);
    m_io = combo(QStringLiteral("combio"), ioItems());
    // An out-of-range `state`, such as -1 or 8, is skipped and the combo keeps its default item.
    if (state >= 0 && state < m_io->count())
        m_io->setCurrentIndex(state);
    // The text match runs after the index and wins over it. For example, state 0 with ioText
    // "IN->" ends on index 3. Text that matches no item (findText gives -1) leaves the index
    // chosen by `state`.
    const int byText = m_io->findText(ioText);
    if (!ioText.isEmpty() && byText >= 0)
        m_io->setCurrentIndex(byText);
    m_angle = spin(QStringLiteral("edtjd"), 0, 999, angle);
    g->addWidget(label(t(QStringLiteral("气阀："), QStringLiteral("Air Valve:"))), 0, 0);
    g->addWidget(m_valve, 0, 1);
    g->addWidget(label(t(QStringLiteral("进出："), QStringLiteral("I/O："))), 1, 0);
    g->addWidget(m_io, 1, 1);
    g->addWidget(label(t(QStringLiteral("角度："), QStringLiteral("Angle："))), 2, 0);
    g->addWidget(m_angle, 2, 1);
}

int TfrmQfdz::valve() const { return m_valve->value(); }
QString TfrmQfdz::ioText() const { return m_io->currentText(); }
int TfrmQfdz::angle() const { return m_angle->value(); }
