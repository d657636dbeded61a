/*
 * Carries out a command's clear and load on the history list, with row positions counted from 1.
 * clear removes rows by scope and category and returns only the removals in the command's counted
 * categories. load runs each row through loadRow, which adds program rows to the evaluator's code
 * and evaluates and formats all others; a row that throws a std::exception is skipped. A multi-row
 * load always plays the Load sound and, unless quiet, appends a System row with its count, while a
 * single-row load plays Clear only when its row succeeds.
 */
#include "core/HistoryActions.h"

#include "common/InterfaceTexts.h"
#include "engine/CalculatorEngine.h"
#include "engine/ScriptFailure.h"

#include <exception>

using namespace HistoryCategory;
using Commands::Scope;

HistoryActions::HistoryActions(HistoryModel &list, CalculatorEngine &engine, const InterfaceTexts &texts,
                               CalculatorWindow &window, const CalculatorSettings &settings)
    : list_(list)
    , engine_(engine)
    , texts_(texts)
    , window_(window)
    , settings_(settings)
{
}

int HistoryActions::clear(const Commands::Command &command, int menuRow)
{
    // ThisRow ignores the categories; a menuRow outside 1..count, such as the default 0, removes
    // nothing and returns 0.
    if (command.scope == Scope::ThisRow) {
        if (menuRow < 1 || menuRow > list_.count())
            return 0;
        list_.removeAt(menuRow);
        return 1;
    }
    const bool selected = command.scope == Scope::Selected;
    // With every category chosen, the whole list or its selection goes at once, and every removed
    // row counts.
    if (command.categories == Commands::AnyCategory) {
        if (selected)
            return list_.removeSelected();
        const int count = list_.count();
        list_.clear();
        return count;
    }
    // Each chosen category is removed on its own; for example, two categories removing 3 and 2
    // rows, with only the first counted, return 3.
    int counted = 0;
    for (const Commands::Category category : categoryBits()) {
        if (!(command.categories & category))
            continue;
        const QString &name = categoryName(category);
        const int removed = selected ? list_.removeSelected(name) : list_.removeCategory(name);
        if (command.counted & category)
            counted += removed;
    }
    return counted;
}

QString HistoryActions::evaluateRow(const QString &content, bool storesAnswer)
{
    // ans takes the value itself, as after Enter, so that a result shown with an
    // engineering prefix ("4.70k") still loads.
    const CalculatorEngine::Evaluation value = engine_.evaluate(engine_.translate(content), storesAnswer);
    // The result is formatted before the answer failure is checked, and the throw then discards
    // it, so load treats that row as failed.
    const QString result = engine_.format(CalculatorEngine::toDouble(value));
    if (!value.answerFailure.isEmpty())
        throw ScriptFailure(value.answerFailure);
    return result;
}

QString HistoryActions::addProgramRow(const QString &content)
{
    // A program row is added to the evaluator's code without being evaluated, and its own text
    // becomes the input line.
    engine_.evaluator().addCode(engine_.translate(content));
    return content;
}

QString HistoryActions::loadRow(const HistoryRow &row, bool storesAnswer)
{
    return row.category == Program ? addProgramRow(row.content) : evaluateRow(row.content, storesAnswer);
}

bool HistoryActions::inScope(const Commands::Command &command, int position) const
{
    return (command.categories & categoryBit(list_.row(position).category))
        && (command.scope != Scope::Selected || list_.isSelected(position));
}

HistoryActions::Loaded HistoryActions::load(const Commands::Command &command, int menuRow)
{
    if (command.scope == Scope::ThisRow)
        return loadThis(menuRow);
    // The quiet load leaves ans to the expressions.
    const bool quiet = command.kind == Commands::Kind::LoadQuietly;
    Loaded loaded;
    // Positions run from count down to 1, so position 1 loads last and its text is what inputLine
    // keeps.
    for (int position = list_.count(); position >= 1; --position) {
        if (!inScope(command, position))
            continue;
        const HistoryRow row = list_.row(position);
        try {
            // A quiet load lets only Expression rows store ans.
            loaded.inputLine = loadRow(row, !quiet || row.category == Expression);
            ++loaded.count;
        } catch (const std::exception &) {
            // A failing row is skipped and not counted.
        }
    }
    if (!quiet) {
        const auto text = [this](const Commands::Text &text) {
            return texts_.localized(text.index, QString::fromUtf16(text.traditional));
        };
        // The first text fills the row's first field; the count sits between the second and third
        // texts, each text localized with its built-in text as the fallback.
        list_.addRow(text(command.report[0]), text(command.report[1]) + QString::number(loaded.count)
                                                  + text(command.report[2]), System);
    }
    // This plays even for a quiet load, and when no row loaded.
    playIfOn(window_, settings_, CalculatorWindow::Sound::Load);
    return loaded;
}

HistoryActions::Loaded HistoryActions::loadThis(int menuRow)
{
    Loaded loaded;
    if (menuRow < 1 || menuRow > list_.count())
        return loaded;
    try {
        // A non-program row always stores ans here.
        loaded.inputLine = loadRow(list_.row(menuRow), true);
        loaded.count = 1;
        playIfOn(window_, settings_, CalculatorWindow::Sound::Clear);
    } catch (const std::exception &) {
        // The row failed: nothing changes and no sound plays.
    }
    return loaded;
}
