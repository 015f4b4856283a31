#pragma once
// A chain dialog whose body is one radio group; the chosen item is the result.
#include "ChainDialog.h"

#include <QList>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

class TRadioChoiceDialog : public TChainDialog {
    Q_OBJECT
public:
    TRadioChoiceDialog(QWidget* parent, bool english, const QString& className, const QString& zhCaption,
                       const QString& enCaption, const QString& groupName, const QString& groupTitle,
                       const QStringList& items, int current);
    int itemIndex() const;
    void setItemIndex(int index);
    QGroupBox* group() const { return m_group; }

signals:
    void itemChosen(int index);

private:
    QGroupBox* m_group = nullptr;
    QButtonGroup* m_buttons = nullptr;
};
