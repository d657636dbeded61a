#pragma once

#include <QStringView>
#include <QtGlobal>

#include <array>
#include <span>

// Every command of the calculator in one table: the forty that the user types in
// the input line (listed by "commands", in this order) and the entries of the
// history list's popup menus and the main menu that have no typed form. Each row
// says what its command does; the typed line, the menus and the catalogue all
// read it from here.
namespace Commands {

enum class Id : quint8 {
    None,
    // Typed commands, in catalogue order (1 to 40).
    Lock, Unlock, Expand1, Expand2, Expand3, Expand4, Expand5, ExpandQuarterScreen, ExpandThirdScreen,
    ExpandHalfScreen, ExpandFullScreen, ListOff, List, LockList, UnlockList, Help, Quit, Start, SoundOn, SoundOff,
    ListOnReview, NoListOnReview, ClearError, ClearWarning, ClearSystem, ClearExpression, ClearDefine, ClearProgram,
    ClearAll, Cls, ClearSelected, Reset, LoadDefine, LoadExpression, LoadDefineAndExpression, LoadHistory,
    LoadPrograms, Functions, Constants, CommandList,
    // Menu entries without a typed form.
    ClearThis, LoadThis, AddToStartupTable,
    ClearSelectedWarning, ClearSelectedError, ClearSelectedSystem, ClearSelectedExpression, ClearSelectedDefine,
    ClearSelectedProgram,
    LoadSelectedDefine, LoadSelectedExpression, LoadSelectedProgram, LoadSelectedHistory,
    Standby, Minimize, StartupTable, Plotter, Settings, UpdatePage, // the last: the table has a row for each
};

// The categories of history rows, as bits; the history list gives them names.
enum Category : quint8 {
    Warning = 1, Error = 2, System = 4, Expression = 8, Note = 16, Define = 32, Program = 64,
    AnyCategory = 127,
};
using Categories = quint8;

// The rows a command works on.
enum class Scope : quint8 { All, Selected, ThisRow };

enum class Kind : quint8 {
    Nothing,       // leaves its message only
    Quit,          // ends the calculator
    Request,       // asks the window for `request`
    Sound,         // sound effects on (argument 1) or off (0)
    ListOnReview,  // the list opens while browsing the history: on (1) or off (0)
    Clear,         // removes the rows of `scope` in `categories`
    Load,          // evaluates those rows again, with a report row
    LoadQuietly,   // expressions and definitions, without a report; definitions leave ans alone
    Reset,         // forgets every definition and program
    Listing,       // lists a catalogue: 'F' functions, 'C' constants, 'M' commands
};

// What only the window can do.
enum class Request : quint8 {
    None, LockOut, UnlockOut, Widen, SetWidth, RetractList, ExpandList, ToggleList, LockList, UnlockList, About,
    SlideOut, Standby, Minimize, StartupTable, Plotter, Settings, UpdatePage, AddToStartupTable,
};

// Arguments of Request::Widen: a positive width is in twips; these take a share of the screen.
enum Width : int { QuarterScreen = -4, ThirdScreen = -3, HalfScreen = -2, FullScreen = -1 };

// A text of the interface: its number in the text table and its Traditional
// Chinese form; number 0 is no text.
struct Text
{
    int index = 0;
    const char16_t *traditional = u"";

    constexpr bool isEmpty() const { return index == 0; }
};

struct Command
{
    Id id = Id::None;
    const char16_t *typed = nullptr; // what the user types; nullptr for menu entries
    const char16_t *description = u""; // Traditional Chinese; text number int(id) in the catalogue
    Kind kind = Kind::Nothing;
    Request request = Request::None;
    int argument = 0;
    Scope scope = Scope::All;
    Categories categories = 0; // the rows cleared or loaded
    Categories counted = 0;    // of those, the rows a clear's message counts
    // The message a typed command leaves in the input line; with `messageEnd` it
    // is message + count + messageEnd.
    Text message;
    Text messageEnd;
    // A load's report row (label, text before and after the count); a listing's
    // header row label.
    std::array<Text, 3> report;
};

std::span<const Command> table();
// The typed commands, catalogue order.
std::span<const Command> typed();
// The command typed as exactly `line`, or nullptr.
const Command *find(QStringView line);
const Command &command(Id id);

} // namespace Commands
