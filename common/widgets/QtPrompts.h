#pragma once
// Prompts shown with the platform's message boxes and dialogs.
#include "common/Prompts.h"

class QWidget;

class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    // Button texts in English or Chinese.
    void setEnglish(bool english) { m_english = english; }
    // Qt's own dialogs (files, colours, fonts) in Chinese unless `english`:
    // installs Qt's Chinese translation once per application. Returns whether
    // a translation is in place (false when the translations are not installed).
    static bool installQtTranslations(bool english);

    Answer ask(const QString& caption, const QString& text, Buttons buttons, Icon icon = Icon::Question) override;
    void message(const QString& caption, const QString& text, Icon icon = Icon::Information) override;
    QString openFileName(const QString& caption, const QString& filter, const QString& startDir,
                         QString* selectedFilter = nullptr) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& startPath,
                         QString* selectedFilter = nullptr) override;
    QString folderName(const QString& caption, const QString& startDir) override;
    std::optional<QColor> chooseColor(const QColor& initial, const QString& caption = QString()) override;
    std::optional<QFont> chooseFont(const QFont& initial, const QString& caption = QString()) override;
    int chooseOption(const QString& caption, const QString& text, const QStringList& options, int current) override;
    std::optional<int> askInteger(const QString& caption, const QString& label, int value, int min, int max) override;
    std::optional<QString> askText(const QString& caption, const QString& label, const QString& value) override;

private:
    QWidget* m_parent = nullptr;
    bool m_english = false;
};
