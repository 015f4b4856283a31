/*
 * Dialog choosing an action number 1 .. 40, seeded from action; Mode only picks the label text for
 * export or import, and the caller reads action() after the dialog closes.
 */
#include "DzxzUt.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

TFrmdzxz::TFrmdzxz(QWidget* parent, bool english, Mode mode, int action)
    : TChainDialog(parent, english, QStringLiteral("TFrmdzxz"), QStringLiteral("动作模块"), QStringLiteral("Act"))
{
    auto* g = form();
    m_action = spin(QStringLiteral("cxSpinEdit1"), 1, 40, action);
    g->addWidget(label(mode == Mode::Export ? t(QStringLiteral("动作模块导出:"), QStringLiteral("Act Export:"))
                                            : t(QStringLiteral("动作模块导入到:"), QStringLiteral("Act Import:")),
                       QStringLiteral("cxLabel1")),
                 0, 0);
    g->addWidget(m_action, 0, 1);
}

int TFrmdzxz::action() const { return m_action->value(); }
