#pragma once
// Interface translations of the chain editor, read from "ZAraduvidi.ini" and
// applied to a window by the object names of its controls.
#include <QString>

class ProfileFile;
class QWidget;

namespace ChainTranslate {

// The translation file's name below the program folder.
inline QString fileName() { return QStringLiteral("ZAraduvidi.ini"); }

// Whether the profile switches the interface to English ([Language] English).
bool englishUi(const ProfileFile& profile);

// The main window: from section "Translations", menu and toolbar items by
// "name.Caption " (falling back to "name.Caption"), labels, check boxes,
// group boxes and plain buttons by "name.Caption", flat (tool) buttons'
// hints by "name.hint" (and their caption only when "name.Caption" is
// given), line edits by "name.text". A missing key leaves the text as it is.
void applyMainWindow(QWidget* window, const ProfileFile& profile);

// The parameter dialog: from section "csset", labels, buttons and group
// boxes by "name.Caption".
void applyParameterDialog(QWidget* dialog, const ProfileFile& profile);

}
