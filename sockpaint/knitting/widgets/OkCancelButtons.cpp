/*
 * Appends an OK/Cancel button box, labelled in English or Chinese, to a dialog's layout and wires
 * its accept and reject roles to the dialog's accept and reject slots.
 */
#include "OkCancelButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

void AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout, bool english)
{
    auto* box = new QDialogButtonBox(dialog);
    auto* ok = box->addButton(english ? QStringLiteral("OK") : QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnok"));
    ok->setDefault(true);
    auto* cancel = box->addButton(english ? QStringLiteral("Cancel") : QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btncancel"));
    // Pointers to the virtual QDialog::accept and reject call through the dialog's own overrides,
    // so a dialog that checks its input before closing still does so.
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(box);
}
