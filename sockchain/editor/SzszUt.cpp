/*
 * Edits one yarn or picker slot stored as two bytes. The low byte holds the needle count's low 8
 * bits. The high byte holds the count's top 3 bits (0–7), option or direction bits 8/16/32, IN as
 * 64 and OUT as 128. The constructor decodes the bytes into the widgets, and low()/high()
 * re-encode them through compose(). A slot whose name contains "P(R)" or "P(L)" shows a
 * forward/reverse choice; any other slot shows three option check boxes.
 */
#include "SzszUt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QString captionZh(const QString& n)
{
    // "DP" is tested before "PP", so a name containing both gets the down-picker caption.
    if (n.contains(QLatin1String("DP")))
        return QStringLiteral("揿针设置");
    if (n.contains(QLatin1String("PP")))
        return QStringLiteral("挑针设置");
    return QStringLiteral("纱嘴设置");
}
QString captionEn(const QString& n)
{
    if (n.contains(QLatin1String("DP")))
        return QStringLiteral("Down Picker");
    if (n.contains(QLatin1String("PP")))
        return QStringLiteral("Up Picker");
    return QStringLiteral("Yarn Setting");
}
}

bool TFrmSzsz::isPickerName(const QString& n)
{
    // Only these two substrings decide picker mode. The captions use "DP"/"PP" instead, so the
    // caption and the widgets can disagree for some names.
    return n.contains(QLatin1String("P(R)")) || n.contains(QLatin1String("P(L)"));
}

void TFrmSzsz::compose(int count, int optionBits, int io, quint8& low, quint8& high)
{
    // Counts outside 0..2047 are clamped, so the count always fits in 11 bits (8 low plus 3 in the
    // high byte).
    count = qBound(0, count, 2047);
    low = quint8(count & 0xFF);
    // Example: count 300, optionBits 16, io 1 (IN). This gives low = 300 & 0xFF = 44 and h = 1 +
    // 16 + 64 = 81.
    int h = (count >> 8) + optionBits;
    if (io == 1)
        h += 64;
    else if (io == 2)
        h -= 128;
    high = quint8(h & 0xFF);
}

TFrmSzsz::TFrmSzsz(QWidget* parent, bool english, const QString& slotName, quint8 low, quint8 high)
    : TChainDialog(parent, english, QStringLiteral("TFrmSzsz"), captionZh(slotName), captionEn(slotName)),
      m_picker(isPickerName(slotName))
{
    auto* g = form();
    // Decoding reverses compose(): high % 8 holds the count's top bits. Example: low 44, high 81
    // gives 44 + 256 * 1 = 300.
    m_count = spin(QStringLiteral("edtzs"), 0, 2047, low + 256 * (high % 8));
    m_io = combo(QStringLiteral("cobio"), {QStringLiteral("*"), QStringLiteral("IN"), QStringLiteral("OUT")});
    // high / 64 yields 0 (none), 1 (IN), 2 (OUT) or 3 when both bits are set, which qMin shows as
    // OUT. Example: 81 / 64 = 1 gives IN, and 145 / 64 = 2 gives OUT.
    m_io->setCurrentIndex(qMin(high / 64, 2));
    g->addWidget(label(t(QStringLiteral("针数："), QStringLiteral("Needle："))), 0, 0);
    g->addWidget(m_count, 0, 1);
    g->addWidget(label(t(QStringLiteral("出入："), QStringLiteral("I/O："))), 1, 0);
    g->addWidget(m_io, 1, 1);
    if (m_picker) {
        auto* box = new QGroupBox(slotName + t(QStringLiteral("方向"), QStringLiteral(" Direction")), this);
        box->setObjectName(QStringLiteral("ckqzfx"));
        auto* lay = new QHBoxLayout(box);
        m_dir = new QButtonGroup(this);
        const QStringList items = {t(QStringLiteral("反向"), QStringLiteral("Reverse")),
                                   t(QStringLiteral("正向"), QStringLiteral("Forward"))};
        for (int i = 0; i < 2; ++i) {
            auto* r = new QRadioButton(items[i], box);
            r->setObjectName(QStringLiteral("ckqzfx%1").arg(i));
            m_dir->addButton(r, i);
            lay->addWidget(r);
        }
        // Bit 8 of the high byte is the direction: set means "Forward" (id 1), clear means
        // "Reverse" (id 0).
        m_dir->button((high & 8) ? 1 : 0)->setChecked(true);
        body()->addWidget(box);
    } else {
        auto* box = new QGroupBox(t(QStringLiteral("纱嘴："), QStringLiteral("Yarn")), this);
        box->setObjectName(QStringLiteral("Panel1"));
        auto* lay = new QHBoxLayout(box);
        for (int i = 0; i < 3; ++i) {
            m_opt[i] = new QCheckBox(slotName + QStringLiteral("-%1").arg(i + 1), box);
            m_opt[i]->setObjectName(QStringLiteral("chksz%1").arg(i + 1));
            // Option i uses bit 8 << i, so "-1", "-2" and "-3" are bits 8, 16 and 32. Example:
            // high 81 checks only "-2", because 81 & 16 is non-zero.
            m_opt[i]->setChecked(high & (8 << i));
            lay->addWidget(m_opt[i]);
        }
        body()->addWidget(box);
    }
}

// Non-picker slots never create m_dir, so they always report false.
bool TFrmSzsz::forward() const { return m_dir && m_dir->checkedId() == 1; }

quint8 TFrmSzsz::low() const
{
    quint8 l = 0, h = 0;
    // Options and I/O only touch the high byte, so they are left out here.
    compose(m_count->value(), 0, 0, l, h);
    return l;
}

quint8 TFrmSzsz::high() const
{
    int bits = 0;
    if (m_picker) {
        // In picker mode only the direction bit can be set; the check boxes do not exist.
        if (forward())
            bits = 8;
    } else {
        for (int i = 0; i < 3; ++i)
            if (m_opt[i]->isChecked())
                bits += 8 << i;
    }
    quint8 l = 0, h = 0;
    // The combo index is passed straight on as compose's io code: 0 ("*") adds nothing, 1 adds 64,
    // 2 adds 128.
    compose(m_count->value(), bits, m_io->currentIndex(), l, h);
    return h;
}
