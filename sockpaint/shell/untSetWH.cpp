/*
 * New-pattern dialog: width and height spin boxes in a form, a machine-type group, and OK/Cancel
 * that accept or reject directly. The constructor ends by loading defaults through setValues, and
 * the three getters read the widgets back after exec.
 */
#include "untSetWH.h"
#include "sockpaint/document/PatternLimits.h"
#include "sockpaint/knitting/widgets/MachineTypeGroup.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmSetWH::TfrmSetWH(bool english, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetWH"));
    setWindowTitle(english ? QStringLiteral("New") : QStringLiteral("新建花型尺寸..."));

    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Both size boxes share the PatternLimits range and a step of 10, with acceleration so a held
    // arrow speeds up. Sizes outside the range passed to setValues are clamped.
    auto makeSpin = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(PatternLimits::MinSize, PatternLimits::MaxSize);
        s->setSingleStep(10);
        s->setAccelerated(true);
        return s;
    };
    m_width = makeSpin("edtWidth");
    m_height = makeSpin("edtHeight");
    auto* lw = new QLabel(english ? QStringLiteral("Image Width") : QStringLiteral("花型宽度："), this);
    lw->setObjectName(QStringLiteral("Label1"));
    auto* lh = new QLabel(english ? QStringLiteral("Image Height") : QStringLiteral("花型高度："), this);
    lh->setObjectName(QStringLiteral("Label2"));
    form->addRow(lw, m_width);
    form->addRow(lh, m_height);
    lay->addLayout(form);

    // The machine type is set and read only through this group's setMachineType and machineType.
    m_type = new TMachineTypeGroup(english, QStringLiteral("rgJxchoose"), this);
    lay->addWidget(m_type);

    auto* box = new QDialogButtonBox(this);
    auto* ok = box->addButton(english ? QStringLiteral("OK") : QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = box->addButton(english ? QStringLiteral("Cancel") : QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
    // Defaults are width 144, height 500 and machine type 7; a caller may call setValues again
    // before exec.
    setValues(144, 500, 7);
}

void TfrmSetWH::setValues(int width, int height, int machineType)
{
    m_width->setValue(width);
    m_height->setValue(height);
    m_type->setMachineType(machineType);
}

int TfrmSetWH::patternWidth() const { return m_width->value(); }
int TfrmSetWH::patternHeight() const { return m_height->value(); }
int TfrmSetWH::machineType() const { return m_type->machineType(); }
