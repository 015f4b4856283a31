/*
 * Implements the Prompts interface with Qt dialogs parented to m_parent. Message boxes get English
 * or Chinese button captions depending on m_english. The open, save and folder pickers share one
 * configured QFileDialog. The colour, font, integer and text prompts report cancellation as
 * nullopt, and chooseOption reports it as -1. installQtTranslations loads Qt's own Chinese
 * catalogue into the application at most once, so the stock dialogs and buttons match a Chinese
 * interface.
 */
#include "QtPrompts.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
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
    // Any other icon value shows no icon.
    default: return QMessageBox::NoIcon;
    }
}
}

Prompts::Answer QtPrompts::ask(const QString& caption, const QString& text, Buttons buttons, Icon icon)
{
    // The box starts with no buttons, so only the captioned buttons added below appear.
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
    // Escape picks Cancel when the box has one, otherwise No.
    if (cancel)
        box.setEscapeButton(cancel);
    else if (no)
        box.setEscapeButton(no);
    box.exec();
    QAbstractButton* c = box.clickedButton();
    // Each answer is matched by button pointer, so the caption language does not matter.
    if (c && c == yes) return Answer::Yes;
    if (c && c == no) return Answer::No;
    if (c && c == ok) return Answer::Ok;
    // A box closed with no button clicked answers No for Yes/No and Cancel for every other set. A
    // Yes/No box closed from the title bar therefore gives No.
    if (!cancel && no) return Answer::No;
    return Answer::Cancel;
}

void QtPrompts::message(const QString& caption, const QString& text, Icon icon)
{
    // The answer of the single OK button is discarded.
    ask(caption, text, Buttons::Ok, icon);
}

bool QtPrompts::installQtTranslations(bool english)
{
    // The static pointer keeps the installed translator across calls. It is parented to the
    // application, which owns it.
    static QTranslator* installed = nullptr;
    // An English interface needs no Qt translation, and without an application there is nothing to
    // install it into.
    if (english || !QCoreApplication::instance())
        return false;
    if (installed)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    // Loads the qtbase catalogue for Chinese (China) from Qt's installed translations folder. On
    // failure the translator is deleted and installed stays null, so a later call tries again.
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

namespace {
// Qt's file dialog at its default size cuts names and dates off: give it
// room and the detail view.
QString runFileDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                      QString* selectedFilter, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    // A dialog object is built instead of a static getter so that its size, view and options can
    // be set.
    QFileDialog dlg(parent, caption, start, filter);
    dlg.setAcceptMode(mode);
    dlg.setFileMode(fileMode);
    dlg.setOption(QFileDialog::DontConfirmOverwrite); // the commands word that question
    if (fileMode == QFileDialog::Directory)
        dlg.setOption(QFileDialog::ShowDirsOnly);
    dlg.setViewMode(QFileDialog::Detail);
    dlg.resize(860, 540);
    // The caller's filter is selected first, and the chosen one is written back only when the
    // dialog is accepted.
    if (selectedFilter && !selectedFilter->isEmpty())
        dlg.selectNameFilter(*selectedFilter);
    // Cancelling, or accepting with nothing selected, gives an empty string.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    if (selectedFilter)
        *selectedFilter = dlg.selectedNameFilter();
    // Only the first selected path is returned; the file modes used here pick a single entry.
    return dlg.selectedFiles().first();
}
}

QString QtPrompts::openFileName(const QString& caption, const QString& filter, const QString& startDir, QString* selectedFilter)
{
    return runFileDialog(m_parent, caption, startDir, filter, selectedFilter, QFileDialog::AcceptOpen,
                         QFileDialog::ExistingFile);
}

QString QtPrompts::saveFileName(const QString& caption, const QString& filter, const QString& startPath, QString* selectedFilter)
{
    return runFileDialog(m_parent, caption, startPath, filter, selectedFilter, QFileDialog::AcceptSave,
                         QFileDialog::AnyFile);
}

QString QtPrompts::folderName(const QString& caption, const QString& startDir)
{
    return runFileDialog(m_parent, caption, startDir, QString(), nullptr, QFileDialog::AcceptOpen,
                         QFileDialog::Directory);
}

std::optional<QColor> QtPrompts::chooseColor(const QColor& initial, const QString& caption)
{
    const QColor c = QColorDialog::getColor(initial, m_parent, caption);
    // QColorDialog returns an invalid colour when cancelled.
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
    // The option dialog is built by hand with one radio button per option, in list order. Radio
    // buttons sharing a parent are exclusive, so at most one is checked.
    QDialog dlg(m_parent);
    dlg.setWindowTitle(caption);
    auto* lay = new QVBoxLayout(&dlg);
    if (!text.isEmpty())
        lay->addWidget(new QLabel(text, &dlg));
    QList<QRadioButton*> radios;
    for (int i = 0; i < options.size(); ++i) {
        auto* r = new QRadioButton(options[i], &dlg);
        // A current outside 0..size-1 checks none, so accepting without a choice returns -1.
        r->setChecked(i == current);
        lay->addWidget(r);
        radios << r;
    }
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(bb, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(bb);
    // Both cancelling and finding no checked button give -1, so callers cannot tell them apart.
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
    // The step is 1. ok is false when the user cancels.
    const int v = QInputDialog::getInt(m_parent, caption, label, value, min, max, 1, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QString> QtPrompts::askText(const QString& caption, const QString& label, const QString& value)
{
    bool ok = false;
    // An accepted empty text is returned as an empty string, not as nullopt.
    const QString v = QInputDialog::getText(m_parent, caption, label, QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}
