#include "ObjectTranslate.h"

#include "common/ProfileFile.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace {
QString lookup(const ProfileFile& p, const QString& section, const QString& key, const QString& current)
{
    return p.valueExists(section, key) ? p.readString(section, key, current) : current;
}
}

bool ObjectTranslate::englishUi(const ProfileFile& profile)
{
    return profile.readBool(QStringLiteral("Language"), QStringLiteral("English"), false);
}

void ObjectTranslate::applyWindow(QWidget* window, const ProfileFile& p, const QString& section)
{
    const QList<QObject*> all = window->findChildren<QObject*>();
    for (QObject* o : all) {
        const QString name = o->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        const QString caption = name + QStringLiteral(".Caption");
        const QString itemCaption = caption + QLatin1Char(' ');
        if (auto* m = qobject_cast<QMenu*>(o)) {
            const QString fallback = lookup(p, section, caption, m->title());
            m->setTitle(lookup(p, section, itemCaption, fallback));
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            const QString fallback = lookup(p, section, caption, a->text());
            a->setText(lookup(p, section, itemCaption, fallback));
        } else if (auto* tb = qobject_cast<QToolButton*>(o)) {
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
        const QString key = name + QStringLiteral(".Caption");
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setText(lookup(p, section, key, b->text()));
        else if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(lookup(p, section, key, l->text()));
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            g->setTitle(lookup(p, section, key, g->title()));
    }
}
