/*
 * Keeps one process-wide default, false (the Chinese texts) until followSystem() or
 * setDefaultEnglish() changes it.
 */
#include "InterfaceLanguage.h"

#include <QLocale>

namespace {
bool g_defaultEnglish = false;
}

bool InterfaceLanguage::englishForLocale(const QString& localeName)
{
    return !localeName.startsWith(QLatin1String("zh"), Qt::CaseInsensitive);
}

void InterfaceLanguage::followSystem()
{
    // QLocale::system() reads the same variables, in the order the C library does.
    const QLocale system = QLocale::system();
    // Any Chinese locale becomes "zh", so the prefix test sees it whatever name() spells.
    const QString name = system.language() == QLocale::Chinese ? QStringLiteral("zh") : system.name();
    g_defaultEnglish = englishForLocale(name);
}

void InterfaceLanguage::setDefaultEnglish(bool english) { g_defaultEnglish = english; }

bool InterfaceLanguage::defaultEnglish() { return g_defaultEnglish; }
