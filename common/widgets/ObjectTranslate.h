#pragma once
// Interface translations applied to a window by the object names of its
// controls, read from a profile (ini) file. Shared by both editors.
#include <QList>
#include <QString>

class ProfileFile;
class QObject;
class QWidget;

namespace ObjectTranslate {

// Whether the profile switches the interface to English ([Language] English).
bool englishUi(const ProfileFile& profile);

// A main window: from `section`, menu and toolbar items by "name.Caption "
// (falling back to "name.Caption"), labels, check boxes, group boxes and
// plain buttons by "name.Caption", flat (tool) buttons' hints by
// "name.hint" (and their caption only when "name.Caption" is given), line
// edits by "name.text". A missing key leaves the text as it is.
void applyWindow(QWidget* window, const ProfileFile& profile,
                 const QString& section = QStringLiteral("Translations"));

// A dialog: from `section`, labels, buttons and group boxes by "name.Caption".
void applyDialog(QWidget* dialog, const ProfileFile& profile, const QString& section);

// ---- The pattern editor's translation file (englanguage.ini).
// Its keys differ from the chain editor's: bar menus and bar buttons take
// "name.Caption " (the trailing blank matters), the tool bar's combo boxes and
// the tool box's buttons "name.Hint", popup-menu items, labels, check boxes
// and plain buttons "name.Caption".

// One translatable text of a window: the key that would replace it, the
// object that carries it and the text it shows now.
struct Key {
    QString key;
    QObject* target = nullptr;
    QString current;
};

// Every text of the main window that the translation file can replace, in
// the order the controls were made. Controls with no text are left out.
QList<Key> paintWindowKeys(QWidget* window);

// Applies `section` to the main window; a missing key leaves the text as it is.
void applyPaintWindow(QWidget* window, const ProfileFile& profile,
                      const QString& section = QStringLiteral("Translations"));

// After a translation: a control whose caption alone is wider than
// `maxWidth` pixels (a caption far longer than the design's) is held to that
// width, its caption cut off at the edge and shown whole as its tool tip
// (unless it has a tool tip of its own), so no caption can push the window
// past the screen. Controls that fit are left exactly as they are.
void fitLongCaptions(QWidget* window, int maxWidth);

// The keys of a dialog: the form's caption, labels and buttons by
// "name.Caption", with a trailing blank when `trailingBlank`.
QList<Key> paintFormKeys(QWidget* form, bool trailingBlank);
void applyPaintForm(QWidget* form, const ProfileFile& profile, const QString& section, bool trailingBlank);

}
