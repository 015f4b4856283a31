/*
 * Base of the chain editor's small modal dialogs. The constructor stacks the body layout above a
 * right-aligned OK and Cancel row; OK accepts and Cancel rejects. Subclasses fill the body through
 * body() or form(), and the helper methods create widgets parented to the dialog and named as
 * requested.
 */
#include "ChainDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TChainDialog::TChainDialog(QWidget* parent, bool english, const QString& className, const QString& zhCaption,
                           const QString& enCaption)
    : QDialog(parent), m_en(english)
{
    // The class name given by the subclass becomes the object name that identifies the dialog.
    setObjectName(className);
    setWindowTitle(english ? enCaption : zhCaption);
    auto* outer = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(t(QStringLiteral("确定"), QStringLiteral("OK")), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is triggered by Enter anywhere in the dialog.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(t(QStringLiteral("取消"), QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QSpinBox* TChainDialog::spin(const QString& name, int min, int max, int value)
{
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setRange(min, max);
    // The value is set after the range, so it is clamped into min..max.
    s->setValue(value);
    s->setMinimumWidth(80);
    return s;
}

QLabel* TChainDialog::label(const QString& text, const QString& name)
{
    auto* l = new QLabel(text, this);
    // An empty name leaves the label's object name unset.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QComboBox* TChainDialog::combo(const QString& name, const QStringList& items)
{
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

QGridLayout* TChainDialog::form()
{
    // Each call appends a new grid below the earlier ones; the grid is owned once it is added to
    // the body.
    auto* g = new QGridLayout;
    m_body->addLayout(g);
    return g;
}
