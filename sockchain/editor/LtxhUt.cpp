/*
 * Chain circulation dialog that unpacks a step byte into a radio mode (0 not used, 1 begin, 2 end)
 * and an end count, and packs them back through value().
 */
#include "LtxhUt.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

// The initial radio index is the low two bits, and qMin folds mode bits 3 into End (index 2).
TFrmltxh::TFrmltxh(QWidget* parent, bool english, int value)
    : TRadioChoiceDialog(parent, english, QStringLiteral("TFrmltxh"), QStringLiteral("链条循环"),
                         QStringLiteral("Chain Circulation"), QStringLiteral("rxzzl"),
                         english ? QStringLiteral("Chain Circulation") : QStringLiteral("链条循环"),
                         english ? QStringList{QStringLiteral("Not Use"), QStringLiteral("Begin"), QStringLiteral("End")}
                                 : QStringList{QStringLiteral("不使用"), QStringLiteral("开始"), QStringLiteral("结束")},
                         qMin(value & 3, 2))
{
    auto* g = form();
    // The count comes from bits 2 .. 7 only when the mode is End, otherwise it starts at 0; value
    // 22 (binary 10110) gives mode 2 and count 5.
    m_count = spin(QStringLiteral("edtcs"), 0, 63, (value & 3) == 2 ? (value >> 2) & 63 : 0);
    g->addWidget(label(t(QStringLiteral("结束次数："), QStringLiteral("End Times"))), 0, 0);
    g->addWidget(m_count, 0, 1);
    // The count editor is enabled only while End is chosen, at start and on each itemChosen.
    m_count->setEnabled(itemIndex() == 2);
    connect(this, &TRadioChoiceDialog::itemChosen, this, [this](int i) { m_count->setEnabled(i == 2); });
}

int TFrmltxh::value() const
{
    const int mode = itemIndex();
    // This is the reverse of the unpacking: End with count 5 gives 2 + 20 = 22, and the largest,
    // count 63, gives 254; the other modes return their index and drop the count.
    return mode == 2 ? 2 + 4 * m_count->value() : mode;
}
