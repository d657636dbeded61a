/*
 * Chooses Qt's own translation catalogue by interface language and loads it from the folder where
 * Qt's translations are installed.
 */
#include "host/QtTranslations.h"

#include "common/LanguageChoice.h"

#include <QLibraryInfo>
#include <QTranslator>

bool loadQtTranslations(QTranslator &translator, int language)
{
    QString name;
    if (language == LanguageChoice::TraditionalChinese)
        name = QStringLiteral("qtbase_zh_TW");
    else if (language == LanguageChoice::SimplifiedChinese)
        name = QStringLiteral("qtbase_zh_CN");
    else
        return false;
    return translator.load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
