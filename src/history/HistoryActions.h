#pragma once

#include "history/CalculatorSettings.h"
#include "history/CalculatorWindow.h"
#include "history/HistoryModel.h"

#include <QString>

#include <optional>

class CalculatorEngine;
class InterfaceTexts;

// The actions on rows of the history list: loading rows back into the script
// engine and clearing rows by category or selection. Loads ignore failing rows;
// each multi-row load reports what it loaded in a "system" row.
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

    Loaded lvw_load_all_define();
    Loaded lvw_load_all_expression();
    Loaded lvw_load_all_history();
    Loaded lvw_load_all_program();
    Loaded lvw_load_select_define();
    Loaded lvw_load_select_expression();
    Loaded lvw_load_select_history();
    Loaded lvw_load_selected_program();
    Loaded lvw_load_this(int menu_row);
    // "load define and expression": expressions update ans, definitions do not; no report row.
    Loaded load_define_and_expression();

    void lvw_clear_all();
    void lvw_clear_this(int menu_row);
    void lvw_clear_selected();
    void lvw_clear_all_warning();
    void lvw_clear_all_error();
    void lvw_clear_all_system();
    void lvw_clear_all_expression();
    void lvw_clear_all_define();
    void lvw_clear_all_program();
    void lvw_clear_selected_warning();
    void lvw_clear_selected_error();
    void lvw_clear_selected_system();
    void lvw_clear_selected_expression();
    void lvw_clear_selected_define();
    void lvw_clear_selected_program();

private:
    enum class Scope { All, Selected };

    // The result text of an evaluated row; throws on failure.
    QString evaluateRow(const QString &content, bool storesAnswer);
    QString addProgramRow(const QString &content);
    Loaded loadRows(Scope scope, const QStringList &categories);
    // Adds the report row "first text, count, second text" and plays the load sound.
    Loaded reported(const Loaded &loaded, const QString &label, const QString &first, const QString &second);
    void cleared();

    HistoryModel &list_;
    CalculatorEngine &engine_;
    const InterfaceTexts &texts_;
    CalculatorWindow &window_;
    const CalculatorSettings &settings_;
};
