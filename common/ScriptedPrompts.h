#pragma once
// Prompts answered from a script: what each call returns is queued in
// advance, and every call is recorded so that a test can check the texts
// asked and their order. A call with nothing queued gets the neutral answer
// (Cancel, an empty name, nullopt) and is still recorded.
#include "Prompts.h"

#include <deque>
#include <variant>
#include <vector>

class ScriptedPrompts : public Prompts {
public:
    struct Call {
        QString kind;     // "ask", "message", "open", "save", "folder", "color", "font", "option", "integer", "text"
        QString caption;
        QString text;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
    };
    using Reply = std::variant<Answer, QString, QColor, QFont, int>;

    // Built in place: moving a temporary variant makes GCC warn of a QString it never reads.
    void push(Answer a) { m_replies.emplace_back(std::in_place_type<Answer>, a); }
    void push(const QString& s) { m_replies.emplace_back(std::in_place_type<QString>, s); }
    void push(const char* s) { m_replies.emplace_back(std::in_place_type<QString>, QString::fromUtf8(s)); }
    void push(const QColor& c) { m_replies.emplace_back(std::in_place_type<QColor>, c); }
    void push(const QFont& f) { m_replies.emplace_back(std::in_place_type<QFont>, f); }
    void push(int n) { m_replies.emplace_back(std::in_place_type<int>, n); }
    void clear() { m_replies.clear(); calls.clear(); }
    bool allUsed() const { return m_replies.empty(); }

    std::vector<Call> calls;
    // Messages only, in order (for quick assertions).
    QStringList messages() const;
    QStringList texts() const;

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
    template <class T> std::optional<T> next()
    {
        if (m_replies.empty())
            return std::nullopt;
        if (auto* v = std::get_if<T>(&m_replies.front())) {
            T out = *v;
            m_replies.pop_front();
            return out;
        }
        return std::nullopt;
    }
    std::deque<Reply> m_replies;
};
