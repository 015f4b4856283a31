#pragma once
// A main window's commands as one table. Each entry says everything about
// one command: its action's object name (the translation file and the tests
// find it by it), its Chinese caption (the English one comes from the
// translation file), icon, shortcuts, when it may run and what it runs.
// The window makes its actions from the table once and then only places
// them, by name, in its menus, tool bars and pop-ups.
//
// Adding a command: one entry in the window's table and the function it
// runs; then put its name where it shows (menu, tool bar) and add its
// English caption to the translation file.
#include <QAction>
#include <QKeySequence>
#include <QSignalBlocker>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

enum class CommandNeeds {
    Nothing,        // runs at any time
    Document,       // without a document it only says "open or create one first"
    DocumentQuiet,  // without a document it does nothing
    Selection,      // enabled only while the selection tool's button is down
    UndoStep,       // enabled while there is a step to undo
    RedoStep,       // enabled while there is a step to redo
};

template <class Owner>
struct CommandEntry {
    const char* name;              // object name of the action
    const char* caption;           // Chinese caption
    // English caption built in, for a command the translation file does not
    // name (the file, applied afterwards, still wins); null: the file's only.
    const char* english = nullptr;
    const char* icon = nullptr;    // icon file without folder and ".svg"; null for none
    const char* keys = nullptr;    // shortcuts, "Ctrl+R; Ctrl+Y": the first is the one menus show
    CommandNeeds needs = CommandNeeds::Nothing;
    void (*run)(Owner& owner, QAction& action) = nullptr;
    bool checkable = false;
    // Runs whenever the check state changes, also when code sets it (a
    // setting restored at start-up); otherwise only when the user triggers it.
    bool onToggle = false;
    const char* tip = nullptr;     // tool tip when it is not the caption
};

// The actions made from a table, owned by the window. The owner answers
// whether a command may run now (and says why not itself).
template <class Owner>
class CommandActions {
public:
    using Entry = CommandEntry<Owner>;
    using Allowed = std::function<bool(CommandNeeds)>;
    using IconOf = std::function<QIcon(const char*)>;

    CommandActions(QWidget& window, Owner& owner, const std::vector<Entry>& table, bool english, Allowed allowed,
                   IconOf icon = nullptr)
        : m_table(table)
    {
        for (const Entry& e : table) {
            auto* a = new QAction(QString::fromUtf8(english && e.english ? e.english : e.caption), &window);
            a->setObjectName(QString::fromLatin1(e.name));
            if (e.keys)
                a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(e.keys)));
            if (e.icon && icon)
                a->setIcon(icon(e.icon));
            if (e.tip)
                a->setToolTip(QString::fromUtf8(e.tip));
            a->setCheckable(e.checkable);
            // Shortcuts answer even while the action is on no shown menu or bar.
            window.addAction(a);
            m_actions[a->objectName()] = a;
            if (!e.run)
                continue;
            const auto run = [&owner, a, e, allowed](bool checked) {
                if (!allowed(e.needs)) {
                    // A refused toggle shows the state it had.
                    if (e.checkable) {
                        QSignalBlocker block(a);
                        a->setChecked(!checked);
                    }
                    return;
                }
                e.run(owner, *a);
            };
            if (e.onToggle)
                QObject::connect(a, &QAction::toggled, a, run);
            else
                QObject::connect(a, &QAction::triggered, a, run);
        }
    }

    // The action of an entry; null for a name the table does not hold.
    QAction* Action(const QString& name) const
    {
        const auto it = m_actions.find(name);
        return it == m_actions.end() ? nullptr : it->second;
    }
    QAction* Action(const char* name) const { return Action(QString::fromLatin1(name)); }
    const std::vector<Entry>& Table() const { return m_table; }
    // Enables or disables every action whose entry has these needs.
    void SetEnabled(CommandNeeds needs, bool enabled) const
    {
        for (const Entry& e : m_table)
            if (e.needs == needs)
                if (QAction* a = Action(e.name))
                    a->setEnabled(enabled);
    }

private:
    const std::vector<Entry>& m_table;
    std::map<QString, QAction*> m_actions;
};
