#pragma once

#include "history/CalculatorSettings.h"
#include "history/CalculatorWindow.h"
#include "history/HistoryActions.h"
#include "history/HistoryModel.h"

#include "engine/LibraryCatalogues.h"

#include <QString>

#include <optional>

class CalculatorEngine;
class InterfaceTexts;

// The commands typed in the input line ("lock", "expand 3", "clear error",
// "functions", ...). A line is a command only when it equals a command text
// exactly; nothing is trimmed or folded.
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

    Outcome check_sys_command(const QString &text);

    // The three listings, also offered by the main menu: a header row, one row per
    // catalogue entry tagged M, F or C with its number, highest number on top.
    void listCommands();
    void listFunctions();
    void listConstants();
    // Adds the header row, then one row per non-empty entry, highest number on top;
    // expands the list first.
    void addListing(const QString &header, const QString &name, QChar tag, const QList<CatalogueEntry> &entries);

private:
    std::optional<QString> run(int number);
    QString cleared(int removed, const QString &first, const QString &second) const;

    HistoryModel &list_;
    HistoryActions &actions_;
    CalculatorEngine &engine_;
    const InterfaceTexts &texts_;
    CalculatorWindow &window_;
    CalculatorSettings &settings_;
};
