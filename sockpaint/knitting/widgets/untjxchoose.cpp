/*
 * Builds the machine-model dialog from a TMachineTypeGroup, a red warning label and OK/Cancel
 * buttons. The getter and setter only forward to the group. OK accepts and Cancel rejects, and the
 * caller reads machineType() afterwards.
 */
#include "untjxchoose.h"
#include "MachineTypeGroup.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmjxchoose::Tfrmjxchoose(bool english, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmjxchoose"));
    setWindowTitle(english ? QStringLiteral("Machine Type") : QStringLiteral("机型选择"));
    auto* lay = new QVBoxLayout(this);
    m_type = new TMachineTypeGroup(english, QStringLiteral("rgjx"), this);
    lay->addWidget(m_type);

    auto* hint = new QLabel(english ? QStringLiteral("When 7F turn to 6F,ensure no 6C color in the image.")
                                    : QStringLiteral("提示：7F转6F时请确保图形中没有6C颜色梭子，若存在请用换色先修改，否则6C颜色会丢失！"),
                            this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: red"));
    // The cap makes the long warning wrap inside the dialog instead of widening it.
    hint->setMaximumWidth(320);
    lay->addWidget(hint);

    auto* box = new QDialogButtonBox(this);
    auto* ok = box->addButton(QStringLiteral("ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnok"));
    ok->setDefault(true);
    auto* cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
    // Starts on 7, so the dialog opens on "7F" unless the caller sets another type before showing
    // it.
    setMachineType(7);
}

void Tfrmjxchoose::setMachineType(int t) { m_type->setMachineType(t); }
int Tfrmjxchoose::machineType() const { return m_type->machineType(); }
