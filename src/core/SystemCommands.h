#pragma once

#include "engine/CommandTable.h"
#include "engine/LibraryCatalogues.h"
#include "core/CalculatorSettings.h"
#include "core/CalculatorWindow.h"
#include "core/HistoryActions.h"
#include "history/HistoryModel.h"

#include <QString>

#include <optional>

class CalculatorEngine;
class InterfaceTexts;

// Carries out the commands of the command table: typed in the input line
// ("lock", "expand 3", "clear error", "functions", ...) or chosen in a menu. A
// line is a command only when it equals a command text exactly; nothing is
// trimmed or folded.
class SystemCommands
{
public:
    SystemCommands(HistoryModel &list, HistoryActions &actions, CalculatorEngine &engine,
                   const InterfaceTexts &texts, CalculatorWindow &window, CalculatorSettings &settings);

    struct Outcome
    {
        bool isCommand = false;
        // The message the command leaves (system_msg); nothing when it leaves none.
        std::optional<QString> message;
        // "quit": the text to show at once; the caller then deactivates and stops.
        bool quit = false;
    };

    // The typed line as a command.
    Outcome check_sys_command(const QString &text);
    // A command chosen in a menu: clears play the clear sound instead of leaving a
    // count, and the window's requests go to the window. Loads, the reset and the
    // listings, which change the input line, are the caller's.
    void fromMenu(const Commands::Command &command, int menuRow);

    // A listing command: a header row, one row per catalogue entry tagged M, F or
    // C with its number, highest number on top; expands the list first.
    void list(const Commands::Command &command);

    // A text of the command table in the interface language.
    QString text(const Commands::Text &text) const;

private:
    std::optional<QString> run(const Commands::Command &command);

    HistoryModel &list_;
    HistoryActions &actions_;
    CalculatorEngine &engine_;
    const InterfaceTexts &texts_;
    CalculatorWindow &window_;
    CalculatorSettings &settings_;
};
