#pragma once
// The Help menu's shared parts: the user guide in a window of its own and the
// example files shipped with the suite. Both editors use them.
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace SuiteHelp {
// The guide in the interface language ("guide/guide.en.md" or
// "guide/guide.zh.md" among the shipped files).
QString guidePath(bool english);
// Shows the guide in a non-modal window (one per program; shown again and
// raised when already open). False when the guide file is not there.
bool showGuide(QWidget* parent, bool english);
// "语言" / "Language": a sub-menu of `parent` holding the two language
// actions as one exclusive group.
QMenu* addLanguageMenu(QMenu* parent, const QString& title, QAction* chinese, QAction* english);
// The folder of the shipped examples.
QString examplesFolder();
// The example files whose names end in one of `suffixes` (lower case, with
// the dot), sorted by name.
QStringList examples(const QStringList& suffixes);
}
