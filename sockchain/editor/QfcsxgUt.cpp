/*
 * Valve row editor: it shows the valve name read-only, an I/O combo and an angle spin box 0 ..
 * 999. The caller reads io() and angle() after OK, while the name is only kept for name().
 */
#include "QfcsxgUt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TfrmQfcsxg::TfrmQfcsxg(QWidget* parent, bool english, const QString& name, const QString& io, int angle)
    : TChainDialog(parent, english, QStringLiteral("TfrmQfcsxg"), QStringLiteral("气阀参数修改"),
                   QStringLiteral("Air Name Modification")),
      m_name(name)
{
    auto* g = form();
    auto* edtName = new QLineEdit(name, this);
    edtName->setObjectName(QStringLiteral("edtqfname"));
    edtName->setReadOnly(true);
    edtName->setMinimumWidth(200);
    m_io = combo(QStringLiteral("combio"), {QStringLiteral("I"), QStringLiteral("O")});
    // Only the first character of io is matched; anything other than "I" or "O" leaves the combo
    // with no selection, so io() then returns an empty string.
    m_io->setCurrentIndex(m_io->findText(io.left(1)));
    m_angle = spin(QStringLiteral("edtjd"), 0, 999, angle);
    g->addWidget(label(t(QStringLiteral("气阀名称："), QStringLiteral("Air Name："))), 0, 0);
    g->addWidget(edtName, 0, 1);
    g->addWidget(label(QStringLiteral("I/O：")), 1, 0);
    g->addWidget(m_io, 1, 1);
    g->addWidget(label(t(QStringLiteral("角度："), QStringLiteral("Angle："))), 2, 0);
    g->addWidget(m_angle, 2, 1);
}

QString TfrmQfcsxg::io() const { return m_io->currentText(); }
int TfrmQfcsxg::angle() const { return m_angle->value(); }
