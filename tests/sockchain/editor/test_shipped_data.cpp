// The translation file and valve names shipped in data/.
#include "EditorTestSupport.h"

#include "sockchain/editor/CsszUt.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

using namespace chaintest;

namespace {
QString shipped(const QString& name)
{
    // ctest names the folder; run by hand, it is found from this source file.
    QString dir = qEnvironmentVariable("SOCK_TEST_DATA");
    if (dir.isEmpty())
        dir = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/../../../data");
    return dir + QLatin1Char('/') + name;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Chinese characters left in a text mean a translation is missing.
bool hasChinese(const QString& s)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return s.contains(han);
}

QStringList untranslated(QWidget* root)
{
    QStringList out;
    for (QObject* o : root->findChildren<QObject*>()) {
        const QString n = o->objectName();
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_")))
            continue;
        QString text;
        if (auto* m = qobject_cast<QMenu*>(o))
            text = m->title();
        else if (auto* a = qobject_cast<QAction*>(o))
            text = a->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            text = b->text() + b->toolTip();
        else if (auto* l = qobject_cast<QLabel*>(o))
            text = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            text = g->title();
        else if (auto* e = qobject_cast<QLineEdit*>(o))
            text = e->text();
        if (hasChinese(text))
            out << n + QLatin1Char('=') + text;
    }
    return out;
}
}

TEST_F(EditorFixture, ShippedTranslationFileIsOffAndComplete)
{
    const QByteArray ini = readAll(shipped(QStringLiteral("ZAraduvidi.ini")));
    ASSERT_FALSE(ini.isEmpty());
    writeFile(QStringLiteral("ZAraduvidi.ini"), ini);
    writeFile(QStringLiteral("temp7.CFG"), readAll(shipped(QStringLiteral("temp7.CFG"))));
    open();
    EXPECT_FALSE(win->englishUi());
    EXPECT_EQ(win->valveNames()[0], QStringLiteral("气阀1"));
    EXPECT_EQ(win->valveNames()[79], QStringLiteral("气阀80"));

    QByteArray english = ini;
    english.replace("English=0", "English=1");
    writeFile(QStringLiteral("ZAraduvidi.ini"), english);
    open();
    ASSERT_TRUE(win->englishUi());
    EXPECT_EQ(untranslated(win.get()), QStringList());
    EXPECT_EQ(win->valveNames()[79], QStringLiteral("Valve 80"));

    ProfileFile profile;
    profile.loadFromText(QString::fromUtf8(english));
    TfrmCssz dlg(win.get(), true, prompts, win->program(), win->valveNames(), &profile);
    EXPECT_EQ(untranslated(&dlg), QStringList());
}
