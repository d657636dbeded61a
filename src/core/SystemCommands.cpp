/*
 * Turns a typed line or a menu choice into an action on the window, the settings, the history
 * actions, the engine's evaluator or the history list. check_sys_command looks the line up in the
 * command table and passes it to run, which does the work and returns the message to leave. Quit
 * is answered without running anything, so the caller can show the text and then deactivate.
 * fromMenu takes the same Command records but handles only requests, quit and clears. list fills
 * the history list from one of the engine's three catalogues.
 */
#include "core/SystemCommands.h"

#include "common/ErrorReport.h"
#include "common/InterfaceTexts.h"
#include "engine/CalculatorEngine.h"

#include <exception>

using namespace HistoryCategory;
using Commands::Kind;

SystemCommands::SystemCommands(HistoryModel &list, HistoryActions &actions, CalculatorEngine &engine,
                               const InterfaceTexts &texts, CalculatorWindow &window, CalculatorSettings &settings)
    : list_(list)
    , actions_(actions)
    , engine_(engine)
    , texts_(texts)
    , window_(window)
    , settings_(settings)
{
}

QString SystemCommands::text(const Commands::Text &text) const
{
    return texts_.localized(text.index, QString::fromUtf16(text.traditional));
}

SystemCommands::Outcome SystemCommands::check_sys_command(const QString &line)
{
    const Commands::Command *command = Commands::find(line);
    // A line not in the table gives a default Outcome: isCommand false and no message.
    if (!command)
        return {};

    Outcome outcome;
    outcome.isCommand = true;
    if (command->kind == Kind::Quit) {
        outcome.quit = true;
        outcome.message = text(command->message);
        return outcome;
    }
    // A failure is reported, not rethrown; the outcome still has isCommand set and no message, so
    // the line counts as a handled command.
    try {
        outcome.message = run(*command);
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_cal:check_sys_command", QString::fromUtf8(failure.what()));
    }
    return outcome;
}

std::optional<QString> SystemCommands::run(const Commands::Command &command)
{
    switch (command.kind) {
    case Kind::Nothing:
    case Kind::Quit:
        break;
    case Kind::Request:
        window_.request(command.request, command.argument);
        break;
    case Kind::Sound:
        // Any nonzero argument turns the sound on; zero turns it off.
        settings_.ifsound = command.argument != 0;
        break;
    case Kind::ListOnReview:
        settings_.autoexpand_as_wheel = command.argument != 0;
        break;
    case Kind::Clear: {
        const int removed = actions_.clear(command);
        // With a closing text, the message wraps the count: removing 3 rows gives the message,
        // then "3", then messageEnd. Without a closing text, control falls through to the plain
        // message below.
        if (!command.messageEnd.isEmpty())
            return text(command.message) + QString::number(removed) + text(command.messageEnd);
        break;
    }
    case Kind::Load:
    case Kind::LoadQuietly:
        // A load returns the input line the action produced, in place of the command's message.
        return actions_.load(command).inputLine;
    case Kind::Reset:
        engine_.evaluator().reset();
        break;
    case Kind::Listing:
        list(command);
        break;
    }
    // Nothing and Quit also reach this line, so every kind except Load, LoadQuietly and a Clear
    // with a closing text leaves its table message.
    return text(command.message);
}

void SystemCommands::fromMenu(const Commands::Command &command, int menuRow)
{
    switch (command.kind) {
    case Kind::Request:
        window_.request(command.request, command.argument);
        break;
    case Kind::Quit:
        window_.deactivate();
        break;
    case Kind::Clear:
        actions_.clear(command, menuRow);
        // A menu clear plays a sound in place of the count message a typed clear would leave.
        playIfOn(window_, settings_, CalculatorWindow::Sound::Clear);
        break;
    default:
        break;
    }
}

void SystemCommands::list(const Commands::Command &command)
{
    const LibraryCatalogues &library = engine_.library();
    // The argument is a character code: F picks the function catalogue, C the constants, and any
    // other value the command table.
    const QChar tag(command.argument);
    const QList<CatalogueEntry> &entries = tag == u'F' ? library.functionCatalogue()
        : tag == u'C'                                  ? library.constantCatalogue()
                                                       : library.commandTable();
    window_.request(Commands::Request::ExpandList);
    list_.addRow(text(command.report[0]), QString::fromUtf16(command.typed), System);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Unnamed entries are skipped but still use up their index, so a row's tag and number,
        // such as F12, is always the entry's position in its catalogue.
        if (!entries.at(i).name.isEmpty())
            list_.addRow(tag + QString::number(i), entries.at(i).name, System);
    }
}
