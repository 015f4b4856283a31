#pragma once
// The interface language a program starts in when its settings file does not
// say. Programs call followSystem() in main(): a first start follows the
// system's locale (Chinese for zh_*, English otherwise). Everything else
// (tests, socktool) keeps the Chinese design texts unless the file says so.
#include <QString>

namespace InterfaceLanguage {
// True when a locale name such as "zh_CN", "en_US.UTF-8" or "C" asks for
// the English interface.
bool englishForLocale(const QString& localeName);
// Takes the default from the system's locale (LC_ALL, LC_MESSAGES, LANG).
void followSystem();
void setDefaultEnglish(bool english);
bool defaultEnglish();
}
