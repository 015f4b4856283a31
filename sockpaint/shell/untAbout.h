#pragma once
// The about box: program name, version and an OK button. In the English
// interface its texts come from the translation file ("Aboutform").
#include <QDialog>

class ProfileFile;
class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // `translations` is read only when `english`; it may be null.
    TAboutBox(bool english, const ProfileFile* translations, QWidget* parent = nullptr);

    static constexpr const char* VersionText = "V3.04";
};
