#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>

// What the command line of vlx-calc asks for.
struct CalcOptions
{
    struct Line
    {
        QString text;
        bool program = false; // -p: entered as program code (Ctrl+Enter)
    };
    QList<Line> lines;              // -e LINE and -p CODE, in order
    bool translateOnly = false;     // --translate
    QString displayMode = QStringLiteral("normal");
    int digits = 2;
    std::optional<QString> angleMode; // --angle; unset: the history file's, else D
    QString historyFile;            // --history
    QString sequenceFile;           // --sequence
    bool printRows = false;         // --rows
    std::optional<int> rowLimit;    // --limit
    bool engineeringSymbols = true;
    std::chrono::milliseconds timeLimit{5000};
    std::int64_t memoryLimit = std::int64_t(2048) << 20; // bytes of the evaluator's address space
    std::optional<int> language;    // --lang; unset: from the locale
    // --plot: render the function as the plotter's Zoom Fit shows it, into a
    // file; --integral: print its area as the plotter's Integral shows it.
    struct Plot
    {
        bool integral = false;
        QString function;
        QString from = QStringLiteral("-5");
        QString to = QStringLiteral("5");
        QString scale = QStringLiteral("R-R");
        int width = 320; // the plotter's picture at 96 dots per inch
        int height = 231;
        QString output;
    };
    std::optional<Plot> plot;
    bool showHelp = false;
    bool showVersion = false;
};

// Parses the arguments (without the program name). On a bad argument returns
// nothing and sets `error` to a message that says what is wrong.
std::optional<CalcOptions> parseCalcOptions(const QStringList &arguments, QString *error);

QString calcHelpText();
