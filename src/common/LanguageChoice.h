#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringView>

// Which language the interface speaks, chosen once from the system's default
// language identifier (Windows-style numbers, so stored settings and tables
// keep their meaning across platforms).
namespace LanguageChoice {

constexpr int TraditionalChinese = 1;
constexpr int SimplifiedChinese = 2;
constexpr int English = 3;
constexpr int Declined = 0; // Japanese: the programs decline to run

// Identifier for a POSIX locale name such as "zh_TW.UTF-8" or "ja_JP".
int langIdForLocale(QStringView localeName);

// VLX_LANGID when it holds a number, else the first set of LC_ALL, LC_MESSAGES, LANG.
int systemDefaultLangId(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

struct InterfaceLanguage
{
    int language = English;
    QString versionSuffix; // LStr: shown after the software title
};

InterfaceLanguage interfaceLanguageFor(int langId);

} // namespace LanguageChoice
