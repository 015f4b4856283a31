/*
 * Builds a live rotate-and-shift dialog from three rows, for angle, X shift and Y shift. Each row
 * has a scroll bar and a spin box, both limited to −360..360, plus a reset button. The scroll bars
 * hold the values the getters read. A spin box edit sets its bar; a bar change writes back into
 * the spin box with its signals blocked and then calls the Rotate callback with all three current
 * values. The reject override calls the callback with zeros before the dialog closes.
 */
#include "FrmRotate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

TFrmRotate::TFrmRotate(bool en, Rotate rotate, QWidget* parent) : QDialog(parent), m_rotate(std::move(rotate))
{
    setObjectName(QStringLiteral("FrmRotate"));
    setWindowTitle(en ? QStringLiteral("Free Rotation and Translation") : QStringLiteral("自由旋转平移"));
    auto* grid = new QGridLayout(this);
    // Row i is bar i. The getters rely on this order: 0 is the angle, 1 is X, 2 is Y.
    const char* labels[3] = {"旋转角度：", "X轴平移：", "Y轴平移："};
    const char* labelsEn[3] = {"Rotation angle:", "X translation:", "Y translation:"};
    const char* names[3] = {"ScrollBar1", "ScrollBar2", "ScrollBar3"};
    const char* editNames[3] = {"edtAngle", "edtX", "edtY"};
    const char* resetNames[3] = {"btnReset1", "btnReset2", "btnReset3"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(en ? QString::fromUtf8(labelsEn[i]) : QString::fromUtf8(labels[i]), this);
        label->setObjectName(QStringLiteral("Label") + QString::number(i + 1));
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(QString::fromLatin1(names[i]));
        bar->setRange(-360, 360);
        bar->setPageStep(10);
        bar->setMinimumWidth(260);
        auto* edit = new QSpinBox(this);
        edit->setObjectName(QString::fromLatin1(editNames[i]));
        edit->setRange(-360, 360);
        auto* reset = new QPushButton(en ? QStringLiteral("Reset") : QStringLiteral("重置"), this);
        reset->setObjectName(QString::fromLatin1(resetNames[i]));
        grid->addWidget(label, i, 0);
        grid->addWidget(bar, i, 1);
        grid->addWidget(edit, i, 2);
        grid->addWidget(reset, i, 3);
        m_bars[i] = bar;
        m_edits[i] = edit;
        // The blocker keeps the spin box's valueChanged from feeding back into bar->setValue, so
        // each bar change calls the callback once.
        connect(bar, &QScrollBar::valueChanged, this, [this, edit](int v) {
            QSignalBlocker block(edit);
            edit->setValue(v);
            changed();
        });
        // A typed value reaches the callback only through the bar, whose valueChanged runs the
        // lambda above.
        connect(edit, &QSpinBox::valueChanged, bar, &QScrollBar::setValue);
        // Reset goes through the bar so the callback sees the zero. A bar already at 0 emits
        // nothing, so no call is made.
        connect(reset, &QPushButton::clicked, bar, [bar] { bar->setValue(0); });
    }
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(en ? QStringLiteral("OK") : QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = new QPushButton(en ? QStringLiteral("Cancel") : QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 4);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel goes to the override, so the zero call runs. Escape also ends in the virtual reject.
    connect(cancel, &QPushButton::clicked, this, &TFrmRotate::reject);
}

int TFrmRotate::Angle() const { return m_bars[0]->value(); }
int TFrmRotate::ShiftX() const { return m_bars[1]->value(); }
int TFrmRotate::ShiftY() const { return m_bars[2]->value(); }

// Indices outside 0..2 are ignored. The bar's own range limits the value, and the value change
// drives the spin box and the callback just as dragging would.
void TFrmRotate::SetBar(int which, int value)
{
    if (which >= 0 && which < 3)
        m_bars[which]->setValue(value);
}

void TFrmRotate::changed()
{
    // An empty callback makes every change a no-op apart from the widgets.
    if (m_rotate)
        m_rotate(ShiftX(), ShiftY(), Angle());
}

void TFrmRotate::reject()
{
    // The callback runs before the base reject, so the picture is back to its earlier state when
    // exec returns.
    if (m_rotate)
        m_rotate(0, 0, 0);
    QDialog::reject();
}
