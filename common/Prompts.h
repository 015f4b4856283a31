#pragma once
// The only way commands talk to the user. The editors implement it with
// message boxes and file dialogs (QtPrompts); tests and socktool implement it
// with scripted answers (ScriptedPrompts), so every flow runs without a window.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class Prompts {
public:
    enum class Answer { Yes, No, Cancel, Ok };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~Prompts() = default;

    // A modal question or notice; returns the button pressed (Cancel when closed).
    virtual Answer ask(const QString& caption, const QString& text, Buttons buttons, Icon icon = Icon::Question) = 0;
    // A modal notice with an OK button.
    virtual void message(const QString& caption, const QString& text, Icon icon = Icon::Information) = 0;

    // File dialogs; an empty string means the user cancelled. `filter` is a
    // Qt name filter list ("Pattern (*.cdf *.hly);;Bitmap (*.bmp)").
    virtual QString openFileName(const QString& caption, const QString& filter, const QString& startDir,
                                 QString* selectedFilter = nullptr) = 0;
    virtual QString saveFileName(const QString& caption, const QString& filter, const QString& startPath,
                                 QString* selectedFilter = nullptr) = 0;
    virtual QString folderName(const QString& caption, const QString& startDir) = 0;

    virtual std::optional<QColor> chooseColor(const QColor& initial, const QString& caption = QString()) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial, const QString& caption = QString()) = 0;
    // One of several options (a radio choice); -1 when cancelled.
    virtual int chooseOption(const QString& caption, const QString& text, const QStringList& options, int current) = 0;
    // A whole number in [min, max]; nullopt when cancelled.
    virtual std::optional<int> askInteger(const QString& caption, const QString& label, int value, int min, int max) = 0;
    virtual std::optional<QString> askText(const QString& caption, const QString& label, const QString& value) = 0;
};
