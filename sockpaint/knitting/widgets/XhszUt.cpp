/*
 * Builds the rounds dialog: three spin boxes (Begin, End and Times, each 0 to RoundValueMax) above
 * the shared OK/Cancel row. SetValues and Values pass the three numbers in that order, so index 0
 * is Begin, 1 is End and 2 is Times.
 */
#include "XhszUt.h"

#include "OkCancelButtons.h"

#include "sockpaint/knitting/KnittingData.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmXhsz::TfrmXhsz(bool english, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmXhsz"));
    setWindowTitle(english ? QStringLiteral("Rounds Options") : QStringLiteral("圈数设置"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* const names[3] = {"edtbegin", "edtend", "edttimes"};
    const QString labels[3] = {english ? QStringLiteral("Begin") : QStringLiteral("开始："),
                               english ? QStringLiteral("End") : QStringLiteral("结束："),
                               english ? QStringLiteral("Times") : QStringLiteral("次数：")};
    for (int i = 0; i < 3; ++i) {
        auto* e = new QSpinBox(this);
        e->setObjectName(QString::fromLatin1(names[i]));
        e->setRange(0, RoundValueMax);
        // Begin and End start at 1 and Times at 0 until SetValues is called.
        e->setValue(i < 2 ? 1 : 0);
        form->addRow(labels[i], e);
        m_edits[size_t(i)] = e;
    }
    lay->addLayout(form);
    AddOkCancelButtons(this, lay, english);
}

void TfrmXhsz::SetValues(int begin, int end, int times)
{
    // A spin box clamps a value outside its range, so Values can return something different from
    // what was set here.
    m_edits[0]->setValue(begin);
    m_edits[1]->setValue(end);
    m_edits[2]->setValue(times);
}

std::array<int, 3> TfrmXhsz::Values() const
{
    return {m_edits[0]->value(), m_edits[1]->value(), m_edits[2]->value()};
}
