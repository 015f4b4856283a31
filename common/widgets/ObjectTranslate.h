#pragma once
// Interface translations applied to a window by the object names of its
// controls, read from a profile (ini) file. Shared by both editors.
#include <QString>

class ProfileFile;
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

}
