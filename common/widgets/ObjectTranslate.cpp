/*
 * Replaces interface texts with values from a profile section, matching each control by its object
 * name plus a suffix. applyWindow and applyDialog walk a widget's children and look up each key at
 * once. The pattern-editor functions first collect Slot records with paintWindowSlots or
 * paintFormSlots. Each record holds the key, the object and the property. They then either read
 * the current texts back as Keys or write the file's texts through setText. A key missing from the
 * section leaves its text unchanged. fitLongCaptions runs after a translation and caps the width
 * of controls whose caption became too wide.
 */
#include "ObjectTranslate.h"

#include "common/InterfaceLanguage.h"
#include "common/ProfileFile.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace {
// Gives the file's value only when the key exists in the section; otherwise it gives the text as
// it is.
QString lookup(const ProfileFile& p, const QString& section, const QString& key, const QString& current)
{
    return p.valueExists(section, key) ? p.readString(section, key, current) : current;
}
}

bool ObjectTranslate::englishUi(const ProfileFile& profile)
{
    // Without a [Language] English entry, the choice comes from InterfaceLanguage::defaultEnglish.
    return profile.readBool(QStringLiteral("Language"), QStringLiteral("English"), InterfaceLanguage::defaultEnglish());
}

void ObjectTranslate::applyWindow(QWidget* window, const ProfileFile& p, const QString& section)
{
    const QList<QObject*> all = window->findChildren<QObject*>();
    for (QObject* o : all) {
        const QString name = o->objectName();
        // Unnamed objects and Qt's own internal children, whose names start with "qt_", have no
        // key.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        const QString caption = name + QStringLiteral(".Caption");
        // The key with the trailing blank wins over the plain one, which wins over the current
        // text. For a menu named FileMenu, "FileMenu.Caption " beats "FileMenu.Caption".
        const QString itemCaption = caption + QLatin1Char(' ');
        if (auto* m = qobject_cast<QMenu*>(o)) {
            const QString fallback = lookup(p, section, caption, m->title());
            m->setTitle(lookup(p, section, itemCaption, fallback));
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            const QString fallback = lookup(p, section, caption, a->text());
            a->setText(lookup(p, section, itemCaption, fallback));
        } else if (auto* tb = qobject_cast<QToolButton*>(o)) {
            // A tool button that shows an action takes its text from that action, which is
            // translated as an object of its own.
            if (!tb->defaultAction()) {
                tb->setToolTip(lookup(p, section, name + QStringLiteral(".hint"), tb->toolTip()));
                // Flat buttons keep their captions unless the file gives one.
                tb->setText(lookup(p, section, caption, tb->text()));
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            b->setText(lookup(p, section, caption, b->text()));
        } else if (auto* l = qobject_cast<QLabel*>(o)) {
            l->setText(lookup(p, section, caption, l->text()));
        } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
            g->setTitle(lookup(p, section, caption, g->title()));
        } else if (auto* e = qobject_cast<QLineEdit*>(o)) {
            // A line edit whose parent is a spin box is left untouched.
            if (!qobject_cast<QAbstractSpinBox*>(e->parent()))
                e->setText(lookup(p, section, name + QStringLiteral(".text"), e->text()));
        }
    }
}

void ObjectTranslate::applyDialog(QWidget* dialog, const ProfileFile& p, const QString& section)
{
    const QList<QObject*> all = dialog->findChildren<QObject*>();
    for (QObject* o : all) {
        const QString name = o->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        // Dialogs use only the plain key: no trailing-blank variant and no hints.
        const QString key = name + QStringLiteral(".Caption");
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setText(lookup(p, section, key, b->text()));
        else if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(lookup(p, section, key, l->text()));
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            g->setTitle(lookup(p, section, key, g->title()));
    }
}

namespace {
// Selects which property of the target a Slot reads and writes. textOf and setText must accept the
// same classes for each value.
enum class Prop { Title, Text, ToolTip, WindowTitle };

// One translatable text: its key, the object carrying it and the property holding it.
struct Slot {
    QString key;
    QObject* target;
    Prop prop;
};

bool isPopupItem(const QAction* a)
{
    // Popup menus make their items with the menu as parent; the bar's
    // commands belong to the window and are shared by menus and tool bar.
    return qobject_cast<QMenu*>(a->parent()) != nullptr;
}

QString textOf(const Slot& s)
{
    switch (s.prop) {
    case Prop::Title:
        if (auto* m = qobject_cast<QMenu*>(s.target))
            return m->title();
        // Title slots are made only for menus and group boxes, so anything that is not a menu is
        // taken as a group box. Text slots likewise hold only actions, buttons or labels.
        return qobject_cast<QGroupBox*>(s.target)->title();
    case Prop::Text:
        if (auto* a = qobject_cast<QAction*>(s.target))
            return a->text();
        if (auto* b = qobject_cast<QAbstractButton*>(s.target))
            return b->text();
        return qobject_cast<QLabel*>(s.target)->text();
    case Prop::ToolTip:
        if (auto* a = qobject_cast<QAction*>(s.target))
            return a->toolTip();
        return qobject_cast<QWidget*>(s.target)->toolTip();
    case Prop::WindowTitle:
        return qobject_cast<QWidget*>(s.target)->windowTitle();
    }
    return {};
}

void setText(const Slot& s, const QString& value)
{
    switch (s.prop) {
    case Prop::Title:
        if (auto* m = qobject_cast<QMenu*>(s.target))
            m->setTitle(value);
        else
            qobject_cast<QGroupBox*>(s.target)->setTitle(value);
        break;
    case Prop::Text:
        if (auto* a = qobject_cast<QAction*>(s.target))
            a->setText(value);
        else if (auto* b = qobject_cast<QAbstractButton*>(s.target))
            b->setText(value);
        else
            qobject_cast<QLabel*>(s.target)->setText(value);
        break;
    case Prop::ToolTip: {
        if (auto* a = qobject_cast<QAction*>(s.target)) {
            a->setToolTip(value);
            break;
        }
        auto* w = qobject_cast<QWidget*>(s.target);
        // The old tip is kept so that the combo's placeholder and the tool button's caption are
        // replaced only when they showed that same hint.
        const QString old = w->toolTip();
        w->setToolTip(value);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            // The recent list shows its hint while nothing is chosen.
            if (c->placeholderText() == old)
                c->setPlaceholderText(value);
        } else if (auto* b = qobject_cast<QToolButton*>(w)) {
            // Tool-box buttons show their hint as caption as well.
            if (!b->defaultAction() && b->text() == old)
                b->setText(value);
        }
        break;
    }
    case Prop::WindowTitle:
        qobject_cast<QWidget*>(s.target)->setWindowTitle(value);
        break;
    }
}

bool hasToolBarParent(const QObject* o)
{
    // All ancestors are checked, so a combo box nested in a container inside a tool bar still
    // counts.
    for (const QObject* p = o->parent(); p; p = p->parent())
        if (qobject_cast<const QToolBar*>(p))
            return true;
    return false;
}

// Every control of the main window with its key, by the first class it matches.
QList<Slot> paintWindowSlots(QWidget* window)
{
    QList<Slot> out;
    const QList<QObject*> all = window->findChildren<QObject*>();
    for (QObject* o : all) {
        const QString name = o->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        const QString caption = name + QStringLiteral(".Caption");
        const QString hint = name + QStringLiteral(".Hint");
        if (qobject_cast<QMenu*>(o)) {
            // Menus whose names start with "PM" get no title key; the others take the
            // trailing-blank key.
            if (!o->objectName().startsWith(QLatin1String("PM")))
                out.push_back({caption + QLatin1Char(' '), o, Prop::Title});
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            if (a->isSeparator())
                continue;
            // Items of pop-up menus take the plain key; commands owned by the window take the one
            // with the trailing blank.
            if (isPopupItem(a))
                out.push_back({caption, o, Prop::Text});
            else
                out.push_back({caption + QLatin1Char(' '), o, Prop::Text});
            // A tip of its own (not the one Qt derives from the caption) has its own key.
            if (a->toolTip() != QString(a->text()).remove(QLatin1String("...")).remove(QLatin1Char('&')).trimmed())
                out.push_back({hint, o, Prop::ToolTip});
        } else if (qobject_cast<QComboBox*>(o) && hasToolBarParent(o)) {
            out.push_back({hint, o, Prop::ToolTip});
        } else if (auto* tb = qobject_cast<QToolButton*>(o)) {
            // A tool button showing an action matches this branch but adds nothing, and does not
            // fall through to the button branch.
            if (!tb->defaultAction())
                out.push_back({hint, o, Prop::ToolTip});
        } else if (qobject_cast<QAbstractButton*>(o) || qobject_cast<QLabel*>(o)) {
            out.push_back({caption, o, Prop::Text});
        } else if (qobject_cast<QGroupBox*>(o)) {
            out.push_back({caption, o, Prop::Title});
        }
    }
    return out;
}

QList<Slot> paintFormSlots(QWidget* form, bool trailingBlank)
{
    // The suffix applies to every key of the form, including its window title.
    const QString suffix = trailingBlank ? QStringLiteral(".Caption ") : QStringLiteral(".Caption");
    QList<Slot> out;
    // findChildren does not return the form itself, so the form's title is added first.
    if (!form->objectName().isEmpty())
        out.push_back({form->objectName() + suffix, form, Prop::WindowTitle});
    const QList<QObject*> all = form->findChildren<QObject*>();
    for (QObject* o : all) {
        const QString name = o->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (qobject_cast<QAbstractButton*>(o) || qobject_cast<QLabel*>(o))
            out.push_back({name + suffix, o, Prop::Text});
        else if (qobject_cast<QGroupBox*>(o))
            out.push_back({name + suffix, o, Prop::Title});
    }
    return out;
}

QList<ObjectTranslate::Key> keysOf(const QList<Slot>& entries)
{
    QList<ObjectTranslate::Key> keys;
    for (const Slot& s : entries) {
        const QString text = textOf(s);
        // A text of only spaces yields no key.
        if (!text.trimmed().isEmpty())
            keys.push_back({s.key, s.target, text});
    }
    return keys;
}

void applySlots(const QList<Slot>& entries, const ProfileFile& p, const QString& section)
{
    // textOf gives the default, so only keys present in the file change a text.
    for (const Slot& s : entries)
        if (p.valueExists(section, s.key))
            setText(s, p.readString(section, s.key, textOf(s)));
}
}

QList<ObjectTranslate::Key> ObjectTranslate::paintWindowKeys(QWidget* window)
{
    return keysOf(paintWindowSlots(window));
}

void ObjectTranslate::applyPaintWindow(QWidget* window, const ProfileFile& p, const QString& section)
{
    applySlots(paintWindowSlots(window), p, section);
}

QList<ObjectTranslate::Key> ObjectTranslate::paintFormKeys(QWidget* form, bool trailingBlank)
{
    return keysOf(paintFormSlots(form, trailingBlank));
}

void ObjectTranslate::applyPaintForm(QWidget* form, const ProfileFile& p, const QString& section, bool trailingBlank)
{
    applySlots(paintFormSlots(form, trailingBlank), p, section);
}

void ObjectTranslate::fitLongCaptions(QWidget* window, int maxWidth)
{
    if (!window)
        return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QString caption;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            caption = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            caption = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            caption = g->title();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            caption = c->placeholderText();
        else
            continue;
        // Only the caption's own width counts: a group box may be wide for
        // its contents, which is the layout's business.
        int textWidth = 0;
        // The '&' mnemonics are removed and the widest line counts. For "&Save\nAll", the lines
        // "Save" and "All" are measured.
        for (const QString& line : QString(caption).remove(QLatin1Char('&')).split(QLatin1Char('\n')))
            textWidth = std::max(textWidth, w->fontMetrics().horizontalAdvance(line));
        // Top-level windows among the children are never capped.
        if (w->isWindow() || textWidth <= maxWidth)
            continue;
        w->setMaximumWidth(maxWidth);
        // An explicit minimum below the caption's width lets layouts narrow it.
        if (w->minimumWidth() > maxWidth || w->minimumWidth() == 0)
            w->setMinimumWidth(std::min(maxWidth, std::max(w->minimumWidth(), 1)));
        if (w->toolTip().isEmpty())
            w->setToolTip(QString(caption).remove(QLatin1Char('&')));
    }
}
