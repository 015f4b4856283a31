#include "QtPrompts.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QMessageBox::Icon toIcon(Prompts::Icon i)
{
    switch (i) {
    case Prompts::Icon::Information: return QMessageBox::Information;
    case Prompts::Icon::Warning: return QMessageBox::Warning;
    case Prompts::Icon::Error: return QMessageBox::Critical;
    case Prompts::Icon::Question: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}
}

Prompts::Answer QtPrompts::ask(const QString& caption, const QString& text, Buttons buttons, Icon icon)
{
    QMessageBox box(toIcon(icon), caption, text, QMessageBox::NoButton, m_parent);
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    const bool en = m_english;
    switch (buttons) {
    case Buttons::Ok:
        ok = box.addButton(en ? QStringLiteral("OK") : QStringLiteral("确定"), QMessageBox::AcceptRole);
        break;
    case Buttons::OkCancel:
        ok = box.addButton(en ? QStringLiteral("OK") : QStringLiteral("确定"), QMessageBox::AcceptRole);
        cancel = box.addButton(en ? QStringLiteral("Cancel") : QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    case Buttons::YesNo:
        yes = box.addButton(en ? QStringLiteral("&Yes") : QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        no = box.addButton(en ? QStringLiteral("&No") : QStringLiteral("否(&N)"), QMessageBox::NoRole);
        break;
    case Buttons::YesNoCancel:
        yes = box.addButton(en ? QStringLiteral("&Yes") : QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        no = box.addButton(en ? QStringLiteral("&No") : QStringLiteral("否(&N)"), QMessageBox::NoRole);
        cancel = box.addButton(en ? QStringLiteral("Cancel") : QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    }
    if (cancel)
        box.setEscapeButton(cancel);
    else if (no)
        box.setEscapeButton(no);
    box.exec();
    QAbstractButton* c = box.clickedButton();
    if (c && c == yes) return Answer::Yes;
    if (c && c == no) return Answer::No;
    if (c && c == ok) return Answer::Ok;
    if (!cancel && no) return Answer::No;
    return Answer::Cancel;
}

void QtPrompts::message(const QString& caption, const QString& text, Icon icon)
{
    ask(caption, text, Buttons::Ok, icon);
}

QString QtPrompts::openFileName(const QString& caption, const QString& filter, const QString& startDir, QString* selectedFilter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, startDir, filter, selectedFilter);
}

QString QtPrompts::saveFileName(const QString& caption, const QString& filter, const QString& startPath, QString* selectedFilter)
{
    // Overwrite questions belong to the commands, which word them.
    return QFileDialog::getSaveFileName(m_parent, caption, startPath, filter, selectedFilter,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtPrompts::folderName(const QString& caption, const QString& startDir)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, startDir);
}

std::optional<QColor> QtPrompts::chooseColor(const QColor& initial, const QString& caption)
{
    const QColor c = QColorDialog::getColor(initial, m_parent, caption);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> QtPrompts::chooseFont(const QFont& initial, const QString& caption)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, m_parent, caption);
    if (!ok)
        return std::nullopt;
    return f;
}

int QtPrompts::chooseOption(const QString& caption, const QString& text, const QStringList& options, int current)
{
    QDialog dlg(m_parent);
    dlg.setWindowTitle(caption);
    auto* lay = new QVBoxLayout(&dlg);
    if (!text.isEmpty())
        lay->addWidget(new QLabel(text, &dlg));
    QList<QRadioButton*> radios;
    for (int i = 0; i < options.size(); ++i) {
        auto* r = new QRadioButton(options[i], &dlg);
        r->setChecked(i == current);
        lay->addWidget(r);
        radios << r;
    }
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(bb, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(bb);
    if (dlg.exec() != QDialog::Accepted)
        return -1;
    for (int i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked())
            return i;
    return -1;
}

std::optional<int> QtPrompts::askInteger(const QString& caption, const QString& label, int value, int min, int max)
{
    bool ok = false;
    const int v = QInputDialog::getInt(m_parent, caption, label, value, min, max, 1, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QString> QtPrompts::askText(const QString& caption, const QString& label, const QString& value)
{
    bool ok = false;
    const QString v = QInputDialog::getText(m_parent, caption, label, QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}
