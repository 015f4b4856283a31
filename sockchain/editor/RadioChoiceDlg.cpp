/*
 * Builds a chain dialog whose body is a single group box of radio buttons, one per item. Each
 * button's id in the button group is its position in `items`. itemIndex() and setItemIndex() work
 * only through those ids, and a user's click is passed on as itemChosen with the same id.
 */
#include "RadioChoiceDlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioChoiceDialog::TRadioChoiceDialog(QWidget* parent, bool english, const QString& className,
                                       const QString& zhCaption, const QString& enCaption, const QString& groupName,
                                       const QString& groupTitle, const QStringList& items, int current)
    : TChainDialog(parent, english, className, zhCaption, enCaption)
{
    m_group = new QGroupBox(groupTitle, this);
    m_group->setObjectName(groupName);
    auto* lay = new QVBoxLayout(m_group);
    m_buttons = new QButtonGroup(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], m_group);
        // Button names are the group name plus the index, for example "rzx0" to "rzx2" for a group
        // named "rzx".
        r->setObjectName(groupName + QString::number(i));
        m_buttons->addButton(r, i);
        lay->addWidget(r);
    }
    body()->addWidget(m_group);
    // A `current` with no matching button, such as -1 or past the end, checks the first item
    // instead.
    setItemIndex(current);
    // idClicked fires only on user clicks, so the check made by setItemIndex just above emits no
    // itemChosen.
    connect(m_buttons, &QButtonGroup::idClicked, this, &TRadioChoiceDialog::itemChosen);
    setMinimumWidth(240);
}

// checkedId() is -1 when nothing is checked, which happens only with an empty item list; qMax
// turns that into 0.
int TRadioChoiceDialog::itemIndex() const { return qMax(0, m_buttons->checkedId()); }

void TRadioChoiceDialog::setItemIndex(int index)
{
    // button() gives null for an unknown id, so the fallback to item 0 covers bad indexes. With no
    // buttons at all, nothing is checked.
    if (QAbstractButton* b = m_buttons->button(index))
        b->setChecked(true);
    else if (QAbstractButton* first = m_buttons->button(0))
        first->setChecked(true);
}
