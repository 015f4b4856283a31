/*
 * Each call appends a Call whose text field packs what that kind of dialog shows, then takes its
 * answer from the queue through next<T>(). next<T>() pops the front reply only when it holds the
 * type asked for. A reply of another type stays at the front, so this call gets its neutral answer
 * and later calls meet the same reply.
 */
#include "ScriptedPrompts.h"

QStringList ScriptedPrompts::messages() const
{
    QStringList out;
    for (const Call& c : calls)
        if (c.kind == QLatin1String("message"))
            out << c.text;
    return out;
}

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    // The texts of every recorded call, whatever its kind.
    for (const Call& c : calls)
        out << c.text;
    return out;
}

Prompts::Answer ScriptedPrompts::ask(const QString& caption, const QString& text, Buttons buttons, Icon icon)
{
    calls.push_back({QStringLiteral("ask"), caption, text, buttons, icon});
    // No reply, or one of another type, answers Cancel.
    return next<Answer>().value_or(Answer::Cancel);
}

void ScriptedPrompts::message(const QString& caption, const QString& text, Icon icon)
{
    calls.push_back({QStringLiteral("message"), caption, text, Buttons::Ok, icon});
}

QString ScriptedPrompts::openFileName(const QString& caption, const QString& filter, const QString&, QString* selectedFilter)
{
    calls.push_back({QStringLiteral("open"), caption, filter});
    QString name = next<QString>().value_or(QString());
    // A second queued string becomes the chosen filter; without one the caller's value is kept.
    if (selectedFilter)
        *selectedFilter = next<QString>().value_or(*selectedFilter);
    return name;
}

QString ScriptedPrompts::saveFileName(const QString& caption, const QString& filter, const QString& startPath,
                                      QString* selectedFilter)
{
    // Filter and start path joined by '|', e.g. "Bitmap (*.bmp)|/tmp/a.bmp", so a test can check
    // both.
    calls.push_back({QStringLiteral("save"), caption, filter + QLatin1Char('|') + startPath});
    QString name = next<QString>().value_or(QString());
    if (selectedFilter)
        *selectedFilter = next<QString>().value_or(*selectedFilter);
    return name;
}

QString ScriptedPrompts::folderName(const QString& caption, const QString& startDir)
{
    calls.push_back({QStringLiteral("folder"), caption, startDir});
    return next<QString>().value_or(QString());
}

std::optional<QColor> ScriptedPrompts::chooseColor(const QColor&, const QString& caption)
{
    calls.push_back({QStringLiteral("color"), caption, QString()});
    // With nothing queued this is nullopt, as for a cancel, not the initial colour.
    return next<QColor>();
}

std::optional<QFont> ScriptedPrompts::chooseFont(const QFont&, const QString& caption)
{
    calls.push_back({QStringLiteral("font"), caption, QString()});
    return next<QFont>();
}

int ScriptedPrompts::chooseOption(const QString& caption, const QString& text, const QStringList& options, int)
{
    // Text and options joined by '|': "Pick|A|B".
    calls.push_back({QStringLiteral("option"), caption, text + QLatin1Char('|') + options.join(QLatin1Char('|'))});
    return next<int>().value_or(-1);
}

std::optional<int> ScriptedPrompts::askInteger(const QString& caption, const QString& label, int, int, int)
{
    calls.push_back({QStringLiteral("integer"), caption, label});
    return next<int>();
}

std::optional<QString> ScriptedPrompts::askText(const QString& caption, const QString& label, const QString&)
{
    calls.push_back({QStringLiteral("text"), caption, label});
    return next<QString>();
}
