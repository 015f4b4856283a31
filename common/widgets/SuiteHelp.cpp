/*
 * Finds the user guide and the example files among the shipped files, shows the guide in one
 * non-modal window, and builds the language sub-menu. The guide window is kept in a static
 * QPointer inside showGuide. Because the window deletes itself on close, that pointer goes null
 * again, and the next call builds a new window. While the window exists, later calls only show and
 * raise it. It keeps the parent and language it was built with; the new `english` is used only to
 * check that the guide file exists.
 */
#include "SuiteHelp.h"

#include "common/AppPaths.h"

#include <QActionGroup>
#include <QDialog>
#include <QMenu>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

QString SuiteHelp::guidePath(bool english)
{
    return AppPaths::shippedFile(english ? QStringLiteral("guide/guide.en.md") : QStringLiteral("guide/guide.zh.md"));
}

bool SuiteHelp::showGuide(QWidget* parent, bool english)
{
    const QString path = guidePath(english);
    if (!QFileInfo(path).isFile())
        return false;
    static QPointer<QDialog> window;
    if (!window) {
        // Qt::Window makes the dialog a top-level window even though it has a parent.
        window = new QDialog(parent, Qt::Window);
        window->setObjectName(QStringLiteral("frmGuide"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(english ? QStringLiteral("User Guide") : QStringLiteral("使用说明"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* text = new QTextBrowser(window);
        text->setObjectName(QStringLiteral("tbGuide"));
        // Links to the web leave the window; links inside the guide stay in it.
        text->setOpenExternalLinks(true);
        // Relative links and images in the guide resolve against the guide's own folder.
        text->setSearchPaths({QFileInfo(path).absolutePath()});
        text->setSource(QUrl::fromLocalFile(path), QTextDocument::MarkdownResource);
        layout->addWidget(text);
        window->resize(900, 760);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

QMenu* SuiteHelp::addLanguageMenu(QMenu* parent, const QString& title, QAction* chinese, QAction* english)
{
    QMenu* menu = parent->addMenu(title);
    menu->setObjectName(QStringLiteral("mnLanguage"));
    // A QActionGroup is exclusive by default, so checking one language unchecks the other. The
    // group is parented to the menu and is deleted with it.
    auto* group = new QActionGroup(menu);
    for (QAction* a : {chinese, english}) {
        group->addAction(a);
        menu->addAction(a);
    }
    return menu;
}

QString SuiteHelp::examplesFolder() { return AppPaths::shippedFile(QStringLiteral("examples")); }

QStringList SuiteHelp::examples(const QStringList& suffixes)
{
    QStringList files;
    const QDir dir(examplesFolder());
    // Only readable plain files are listed, sorted by name. A missing folder gives an empty list.
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        // The name is lowered before matching, so "Demo.CDF" matches ".cdf". An empty `suffixes`
        // list matches nothing.
        const QString name = fi.fileName().toLower();
        if (std::any_of(suffixes.begin(), suffixes.end(), [&](const QString& s) { return name.endsWith(s); }))
            files << fi.absoluteFilePath();
    }
    return files;
}
