#include "ZtljmdUt.h"

#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

// Edits the three 20-byte density tables as three group boxes of 20 spin boxes each, with values
// from 0 to 255. table(k) reads group k back into a fresh array, and editor() gives direct access
// to a single box.
TFrmztljmd::TFrmztljmd(QWidget* parent, bool english, const Table& needle, const Table& edge, const Table& elastic)
    : TChainDialog(parent, english, QStringLiteral("TFrmztljmd"), QStringLiteral("密度设置"),
                   QStringLiteral("Density Setting"))
{
    // Group k is filled from tables[k], so group 1 holds the needle density, group 2 the edge
    // density and group 3 the elastic speed; table(which) uses the same 0-based order.
    const Table* tables[3] = {&needle, &edge, &elastic};
    const QString titles[3] = {t(QStringLiteral("针筒密度"), QStringLiteral("Needle Density")),
                               t(QStringLiteral("棱角密度"), QStringLiteral("Edge Density")),
                               t(QStringLiteral("橡筋速度"), QStringLiteral("Elastic Speed"))};
    for (int k = 0; k < 3; ++k) {
        auto* box = new QGroupBox(titles[k], this);
        box->setObjectName(QStringLiteral("cxGroupBox%1").arg(k + 1));
        box->setFixedSize(530, 90);
        for (int i = 0; i < 20; ++i) {
            QSpinBox* s = spin(QStringLiteral("edtmd%1_%2").arg(k + 1).arg(i + 1), 0, 255, (*tables[k])[size_t(i)]);
            s->setParent(box);
            s->setMinimumWidth(0);
            // Ten boxes per row, two rows. Example: entry 13 (i 12) goes to row 1, column 2, at x
            // 115 and y 55.
            s->setGeometry(15 + 50 * (i % 10), 30 + 25 * (i / 10), 46, 22);
            m_edit[k][i] = s;
        }
        body()->addWidget(box);
    }
}

TFrmztljmd::Table TFrmztljmd::table(int which) const
{
    Table out{};
    for (int i = 0; i < 20; ++i)
        out[size_t(i)] = quint8(m_edit[which][i]->value());
    return out;
}
