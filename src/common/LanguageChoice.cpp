/*
 * Turns a POSIX locale name, or the VLX_LANGID override, into a Windows-style language identifier.
 * It then maps that identifier to the interface language and the version suffix shown after the
 * title. Only Chinese territories, Japanese and the English fallback are told apart.
 */
#include "common/LanguageChoice.h"

namespace LanguageChoice {

int langIdForLocale(QStringView localeName)
{
    // Drop ".codeset" and "@modifier"; what is left is language[_TERRITORY].
    qsizetype end = localeName.size();
    // Cuts at whichever of '.' and '@' comes first: "zh_TW.UTF-8@x" ends at 5, leaving "zh_TW".
    for (const QChar stop : {u'.', u'@'}) {
        const qsizetype at = localeName.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    const QStringView name = localeName.left(end);
    // The language is the part before '_', or the whole name when there is none: "ja_JP" gives
    // "ja".
    const QStringView language = name.left(name.indexOf(u'_') >= 0 ? name.indexOf(u'_') : name.size());

    struct Entry
    {
        const char16_t *name;
        int id;
    };
    static constexpr Entry chinese[] = {
        {u"zh_TW", 1028}, {u"zh_CN", 2052}, {u"zh_HK", 3076}, {u"zh_SG", 4100}, {u"zh_MO", 5124},
    };
    // Chinese needs its territory, compared without case; "zh" alone or an unlisted territory
    // falls through to 1033.
    for (const Entry &entry : chinese) {
        if (name.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return entry.id;
    }
    if (language.compare(u"ja", Qt::CaseInsensitive) == 0)
        return 1041;
    return 1033;
}

int systemDefaultLangId(const QProcessEnvironment &environment)
{
    bool isNumber = false;
    // An empty or non-numeric value leaves isNumber false and falls through to the locale
    // variables.
    const int overridden = environment.value(QStringLiteral("VLX_LANGID")).trimmed().toInt(&isNumber);
    if (isNumber)
        return overridden;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = environment.value(QLatin1String(variable));
        // Only the first non-empty variable counts; an unknown locale in it still gives 1033
        // rather than trying the next one.
        if (!value.isEmpty())
            return langIdForLocale(value);
    }
    return 1033;
}

InterfaceLanguage interfaceLanguageFor(int langId)
{
    switch (langId) {
    case 1028:
    case 3076:
        return {TraditionalChinese, QStringLiteral(" (Traditional Chinese Version)")};
    case 2052:
    case 4100:
        return {SimplifiedChinese, QStringLiteral(" (Simplfied Chinese Version)")};
    case 5124:
        return {TraditionalChinese, {}};
    case 1041:
        return {Declined, {}};
    default:
        return {English, QStringLiteral(" (English Version)")};
    }
}

} // namespace LanguageChoice
