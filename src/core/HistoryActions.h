#pragma once

#include "engine/CommandTable.h"
#include "core/CalculatorSettings.h"
#include "core/CalculatorWindow.h"
#include "history/HistoryModel.h"

#include <QString>

#include <optional>

class CalculatorEngine;
class InterfaceTexts;

// The two things a command does to rows of the history list: clearing them, and
// loading them back into the script engine. The command's table row names the
// rows (all, the selected ones, or the row the menu was opened on, in some
// categories). Loads ignore failing rows; each multi-row load reports what it
// loaded in a "system" row.
class HistoryActions
{
public:
    HistoryActions(HistoryModel &list, CalculatorEngine &engine, const InterfaceTexts &texts,
                   CalculatorWindow &window, const CalculatorSettings &settings);

    struct Loaded
    {
        int count = 0;
        // What the input line shows after the load: the last loaded row's result or
        // program text; nothing when no row loaded.
        std::optional<QString> inputLine;
    };

    // Removes the rows; returns how many of them are in the command's counted categories.
    int clear(const Commands::Command &command, int menuRow = 0);
    // Evaluates the rows again, oldest first, so that definitions come back in the
    // order they were made.
    Loaded load(const Commands::Command &command, int menuRow = 0);

private:
    // The result text of an evaluated row; throws on failure.
    QString evaluateRow(const QString &content, bool storesAnswer);
    QString addProgramRow(const QString &content);
    QString loadRow(const HistoryRow &row, bool storesAnswer);
    Loaded loadThis(int menuRow);
    bool inScope(const Commands::Command &command, int position) const;

    HistoryModel &list_;
    CalculatorEngine &engine_;
    const InterfaceTexts &texts_;
    CalculatorWindow &window_;
    const CalculatorSettings &settings_;
};
