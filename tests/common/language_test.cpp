/*
 * Tests how a numeric language identifier is chosen from locale names and from the process
 * environment, and how that identifier maps to an interface language and a version suffix. A last
 * test checks the long-time pattern TimeFormat builds for several QLocale values. The cases are
 * table-driven, and each failure is labelled with its input.
 */
#include "common/InterfaceTexts.h"
#include "common/LanguageChoice.h"
#include "common/TimeFormat.h"

#include "QtPrinting.h"

#include <QTime>

#include <gtest/gtest.h>

using namespace LanguageChoice;

TEST(LanguageChoice, LocaleNamesGiveTheLanguageIdentifier)
{
    // Only language and territory matter: the codeset and any @ modifier are ignored, an unknown
    // language or a bare zh gives the default 1033, while a bare ja still gives 1041.
    const struct
    {
        const char *locale;
        int id;
    } cases[] = {
        {"zh_TW.UTF-8", 1028}, {"zh_CN.UTF-8", 2052}, {"zh_HK", 3076},   {"zh_SG.GB2312", 4100},
        {"zh_MO.UTF-8", 5124}, {"ja_JP.UTF-8", 1041}, {"ja", 1041},      {"en_US.UTF-8", 1033},
        {"de_DE@euro", 1033},  {"C", 1033},           {"zh", 1033},      {"zh_TW.Big5@stroke", 1028},
    };
    for (const auto &c : cases)
        EXPECT_EQ(langIdForLocale(QString::fromLatin1(c.locale)), c.id) << c.locale;
}

TEST(LanguageChoice, EnvironmentOrderAndOverride)
{
    // An empty QProcessEnvironment, not the real one, keeps the result independent of the machine
    // running the test.
    QProcessEnvironment environment;
    EXPECT_EQ(systemDefaultLangId(environment), 1033) << "no locale at all";
    environment.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    EXPECT_EQ(systemDefaultLangId(environment), 2052);
    // Each later insert must win over the earlier ones: LC_MESSAGES over LANG, LC_ALL over both,
    // and a numeric VLX_LANGID over all of them.
    environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("zh_TW.UTF-8"));
    EXPECT_EQ(systemDefaultLangId(environment), 1028);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ja_JP.UTF-8"));
    EXPECT_EQ(systemDefaultLangId(environment), 1041);
    environment.insert(QStringLiteral("VLX_LANGID"), QStringLiteral("4100"));
    EXPECT_EQ(systemDefaultLangId(environment), 4100);
    // Replacing the override with text makes the choice fall back to the locale variables, where
    // LC_ALL still wins.
    environment.insert(QStringLiteral("VLX_LANGID"), QStringLiteral("chinese"));
    EXPECT_EQ(systemDefaultLangId(environment), 1041) << "an override that is no number is ignored";
}

TEST(LanguageChoice, IdentifierGivesInterfaceLanguageAndVersionSuffix)
{
    const struct
    {
        int id;
        int language;
        const char *suffix;
    } cases[] = {
        {1028, TraditionalChinese, " (Traditional Chinese Version)"},
        {2052, SimplifiedChinese, " (Simplfied Chinese Version)"},
        {3076, TraditionalChinese, " (Traditional Chinese Version)"},
        {4100, SimplifiedChinese, " (Simplfied Chinese Version)"},
        {5124, TraditionalChinese, ""},
        {1041, Declined, ""},
        {1033, English, " (English Version)"},
        {1036, English, " (English Version)"},
    };
    // Both fields are compared for each identifier; 5124 shows that a Chinese language can come
    // with an empty suffix, and 1036 that an unlisted identifier still gives English.
    for (const auto &c : cases) {
        const InterfaceLanguage chosen = interfaceLanguageFor(c.id);
        EXPECT_EQ(chosen.language, c.language) << c.id;
        EXPECT_EQ(chosen.versionSuffix, QString::fromLatin1(c.suffix)) << c.id;
    }
}

TEST(TimeFormat, EveryLanguagesLongTimeIsWrittenWithoutLeftovers)
{
    // 15:04:05 makes the hour differ between 12- and 24-hour forms, and it gives minutes and
    // seconds a leading zero each.
    const QTime time(15, 4, 5);
    for (const char *name : {"zh_TW", "zh_CN", "zh_HK", "en_US", "en_GB", "ja_JP", "de_DE", "C"}) {
        const QLocale locale(QString::fromLatin1(name));
        const QString text = locale.toString(time, TimeFormat::longTime(locale));
        EXPECT_TRUE(text.contains(QStringLiteral("04")) && text.contains(QStringLiteral("05")))
            << name << ": " << text.toStdString();
        // None of these characters may appear in the output, so the pattern handed to QLocale must
        // contain no piece that would be printed as-is.
        EXPECT_FALSE(text.contains(u'B') || text.contains(u'[') || text.contains(u't')) << name << ": " << text.toStdString();
    }
    // For zh_TW the hour 15 is written as 3 with a marker in front, and minutes and seconds keep
    // two digits.
    EXPECT_EQ(QLocale(QStringLiteral("zh_TW")).toString(time, TimeFormat::longTime(QLocale(QStringLiteral("zh_TW")))),
              QStringLiteral("下午3:04:05"));
}
