#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// What the command line of vlx-calc asks for.
struct CalcOptions
{
    QStringList expressions;        // -e LINE, in order
    bool translateOnly = false;     // --translate
    QString displayMode = QStringLiteral("normal");
    int digits = 2;
    QString angleMode = QStringLiteral("D");
    bool engineeringSymbols = true;
    std::chrono::milliseconds timeLimit{5000};
    std::optional<int> language;    // --lang; unset: from the locale
    bool showHelp = false;
    bool showVersion = false;
};

// Parses the arguments (without the program name). On a bad argument returns
// nothing and sets `error` to a message that says what is wrong.
std::optional<CalcOptions> parseCalcOptions(const QStringList &arguments, QString *error);

QString calcHelpText();
