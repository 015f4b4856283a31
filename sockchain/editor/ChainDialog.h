#pragma once
// Base of the chain editor's small modal dialogs: a caption in the interface
// language, a body the dialog fills, and the OK / Cancel buttons at the foot.
#include <QDialog>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

class TChainDialog : public QDialog {
    Q_OBJECT
public:
    TChainDialog(QWidget* parent, bool english, const QString& className, const QString& zhCaption,
                 const QString& enCaption);

    bool english() const { return m_en; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    QString t(const QString& zh, const QString& en) const { return m_en ? en : zh; }
    QVBoxLayout* body() const { return m_body; }
    QSpinBox* spin(const QString& name, int min, int max, int value);
    QLabel* label(const QString& text, const QString& name = QString());
    QComboBox* combo(const QString& name, const QStringList& items);
    // A grid of "label: editor" pairs added to the body.
    QGridLayout* form();

private:
    bool m_en;
    QVBoxLayout* m_body = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
