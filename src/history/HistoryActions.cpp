/*
 * Carries out the history list's load and clear menu actions on a HistoryModel. Loads walk rows
 * from the highest position down, which is oldest first because new rows are prepended. Program
 * rows are added as code and other rows are evaluated and formatted. Any std::exception from a row
 * is swallowed, and the last success is kept for the input line. Multi-row loads then add a System
 * report row through reported. Clear actions remove rows by category or by selection and play the
 * clear sound when sound is on.
 */
#include "history/HistoryActions.h"

#include "engine/CalculatorEngine.h"
#include "common/InterfaceTexts.h"
#include "engine/ScriptFailure.h"

#include <exception>

using namespace HistoryCategory;

HistoryActions::HistoryActions(HistoryModel &list, CalculatorEngine &engine, const InterfaceTexts &texts,
                               CalculatorWindow &window, const CalculatorSettings &settings)
    : list_(list)
    , engine_(engine)
    , texts_(texts)
    , window_(window)
    , settings_(settings)
{
}

QString HistoryActions::evaluateRow(const QString &content, bool storesAnswer)
{
    // ans takes the value itself, as after Enter, so that a result shown with an
    // engineering prefix ("4.70k") still loads.
    const CalculatorEngine::Evaluation value = engine_.evaluate(engine_.translate(content), storesAnswer);
    // The value is formatted first, but a non-empty answerFailure still fails the row, and the
    // text is then discarded.
    const QString result = engine_.format(CalculatorEngine::toDouble(value));
    if (!value.answerFailure.isEmpty())
        throw ScriptFailure(value.answerFailure);
    return result;
}

QString HistoryActions::addProgramRow(const QString &content)
{
    // A program row is added as global code and yields no result, so the input line shows its
    // source text.
    engine_.evaluator().addCode(engine_.translate(content));
    return content;
}

HistoryActions::Loaded HistoryActions::loadRows(Scope scope, const QStringList &categories)
{
    Loaded loaded;
    // Oldest first, so that definitions come back in the order they were made.
    for (int position = list_.count(); position >= 1; --position) {
        const HistoryRow row = list_.row(position);
        // Scope::All ignores the selection; Scope::Selected also needs the row to be selected.
        if (!categories.contains(row.category) || (scope == Scope::Selected && !list_.isSelected(position)))
            continue;
        try {
            // Each success overwrites inputLine, so after the loop it holds the newest loaded
            // row's text.
            loaded.inputLine = row.category == Program ? addProgramRow(row.content) : evaluateRow(row.content, true);
            // Only rows that loaded without throwing are counted.
            ++loaded.count;
        } catch (const std::exception &) {
            // A failing row is skipped and not counted.
        }
    }
    return loaded;
}

HistoryActions::Loaded HistoryActions::reported(const Loaded &loaded, const QString &label, const QString &first,
                                                const QString &second)
{
    // With a count of 3 the content reads first + "3" + second; the row is added after the loop,
    // so it is never loaded itself.
    list_.addRow(label, first + QString::number(loaded.count) + second, System);
    playIfOn(window_, settings_, CalculatorWindow::Sound::Load);
    return loaded;
}

HistoryActions::Loaded HistoryActions::lvw_load_all_define()
{
    // Each multi-row load differs only in its scope, its categories and the texts of its report.
    return reported(loadRows(Scope::All, {Define}), texts_.localized(112, u"系統"), texts_.localized(113, u"已載入"),
                    texts_.localized(114, u"項定義。"));
}

HistoryActions::Loaded HistoryActions::lvw_load_all_expression()
{
    return reported(loadRows(Scope::All, {Expression}), texts_.localized(115, u"系統"),
                    texts_.localized(116, u"已載入"), texts_.localized(117, u"項算式。(忽略其中含未定義變數之算式)"));
}

HistoryActions::Loaded HistoryActions::lvw_load_all_history()
{
    // The category list only filters; the loading order comes from the loop in loadRows.
    return reported(loadRows(Scope::All, {Program, Expression, Define}), texts_.localized(118, u"系統"),
                    texts_.localized(119, u"已載入"), texts_.localized(120, u"項歷程。(跳過所有指令並將忽略錯誤)"));
}

HistoryActions::Loaded HistoryActions::lvw_load_all_program()
{
    return reported(loadRows(Scope::All, {Program}), texts_.localized(121, u"系統"),
                    texts_.localized(122, u"已載入列表中的"), texts_.localized(123, u"項程式(忽略錯誤程式)"));
}

HistoryActions::Loaded HistoryActions::lvw_load_select_define()
{
    return reported(loadRows(Scope::Selected, {Define}), texts_.localized(124, u"系統"),
                    texts_.localized(125, u"已載入"), texts_.localized(126, u"項定義。"));
}

HistoryActions::Loaded HistoryActions::lvw_load_select_expression()
{
    return reported(loadRows(Scope::Selected, {Expression}), texts_.localized(127, u"系統"),
                    texts_.localized(128, u"已載入"), texts_.localized(129, u"項算式。(忽略其中含未定義變數之算式)"));
}

HistoryActions::Loaded HistoryActions::lvw_load_select_history()
{
    return reported(loadRows(Scope::Selected, {Program, Expression, Define}), texts_.localized(130, u"系統"),
                    texts_.localized(131, u"已載入"), texts_.localized(132, u"項歷程。(跳過所有指令並忽略錯誤)"));
}

HistoryActions::Loaded HistoryActions::lvw_load_selected_program()
{
    return reported(loadRows(Scope::Selected, {Program}), texts_.localized(133, u"系統"),
                    texts_.localized(134, u"已載入列表中的"), texts_.localized(135, u"項程式(忽略錯誤程式)。"));
}

HistoryActions::Loaded HistoryActions::lvw_load_this(int menu_row)
{
    Loaded loaded;
    // An out-of-range row returns a count of 0 with no input line and plays no sound.
    if (menu_row < 1 || menu_row > list_.count())
        return loaded;
    const HistoryRow row = list_.row(menu_row);
    try {
        loaded.inputLine = row.category == Program ? addProgramRow(row.content) : evaluateRow(row.content, true);
        loaded.count = 1;
        // A single-row load plays the Clear sound, not Load, and adds no report row.
        playIfOn(window_, settings_, CalculatorWindow::Sound::Clear);
    } catch (const std::exception &) {
        // The row failed: nothing changes and no sound plays.
    }
    return loaded;
}

HistoryActions::Loaded HistoryActions::load_define_and_expression()
{
    Loaded loaded;
    // Unlike loadRows, this ignores the selection and skips Program rows.
    for (int position = list_.count(); position >= 1; --position) {
        const HistoryRow row = list_.row(position);
        if (row.category != Expression && row.category != Define)
            continue;
        try {
            // Only Expression rows store their value in ans; Define rows don't.
            loaded.inputLine = evaluateRow(row.content, row.category == Expression);
            ++loaded.count;
        } catch (const std::exception &) {
        }
    }
    // The sound plays even when no row loaded.
    playIfOn(window_, settings_, CalculatorWindow::Sound::Load);
    return loaded;
}

void HistoryActions::cleared()
{
    playIfOn(window_, settings_, CalculatorWindow::Sound::Clear);
}

void HistoryActions::lvw_clear_all()
{
    list_.clear();
    cleared();
}

void HistoryActions::lvw_clear_this(int menu_row)
{
    // An out-of-range row removes nothing, but the clear sound still plays.
    if (menu_row >= 1 && menu_row <= list_.count())
        list_.removeAt(menu_row);
    cleared();
}

void HistoryActions::lvw_clear_selected()
{
    // With no category given, every selected row is removed.
    list_.removeSelected();
    cleared();
}

void HistoryActions::lvw_clear_all_warning()
{
    list_.removeCategory(Warning);
    cleared();
}

void HistoryActions::lvw_clear_all_error()
{
    list_.removeCategory(Error);
    // Clearing errors also clears warnings.
    list_.removeCategory(Warning);
    cleared();
}

void HistoryActions::lvw_clear_all_system()
{
    list_.removeCategory(System);
    cleared();
}

void HistoryActions::lvw_clear_all_expression()
{
    list_.removeCategory(Expression);
    // Clearing expressions also clears notes.
    list_.removeCategory(Note);
    cleared();
}

void HistoryActions::lvw_clear_all_define()
{
    list_.removeCategory(Define);
    cleared();
}

void HistoryActions::lvw_clear_all_program()
{
    list_.removeCategory(Program);
    cleared();
}

void HistoryActions::lvw_clear_selected_warning()
{
    list_.removeSelected(Warning);
    cleared();
}

void HistoryActions::lvw_clear_selected_error()
{
    list_.removeSelected(Error);
    // The same pairing applies to selected rows: errors with warnings.
    list_.removeSelected(Warning);
    cleared();
}

void HistoryActions::lvw_clear_selected_system()
{
    list_.removeSelected(System);
    cleared();
}

void HistoryActions::lvw_clear_selected_expression()
{
    list_.removeSelected(Expression);
    // Selected notes go with selected expressions.
    list_.removeSelected(Note);
    cleared();
}

void HistoryActions::lvw_clear_selected_define()
{
    list_.removeSelected(Define);
    cleared();
}

void HistoryActions::lvw_clear_selected_program()
{
    list_.removeSelected(Program);
    cleared();
}
