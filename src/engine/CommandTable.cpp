/*
 * Holds every command in one compile-time table, built by small helpers that each start from row()
 * and fill only the fields their kind of command reads. The rows stand in Id order, so command()
 * finds a row at index id minus one, and a static_assert proves that order at build time. The
 * first forty rows are the typed commands, which typed() cuts off and find() searches by exact
 * text. The menu entries after them have no typed form and are reached only by id.
 */
#include "engine/CommandTable.h"

#include <algorithm>

namespace Commands {

namespace {

// Rows are built by assignment: designated initializers that leave members to
// their defaults draw a warning from GCC.
constexpr Command row(Id id, const char16_t *typed, const char16_t *description, Kind kind, Text message = {})
{
    // Starting from a default Command leaves every field a builder skips at its default: request
    // None, argument 0, scope All, no categories and empty texts.
    Command command;
    command.id = id;
    command.typed = typed;
    command.description = description;
    command.kind = kind;
    command.message = message;
    return command;
}

// For Request::Widen the argument is the width: a positive number of twips, such as 3500 for
// expand 1, or a negative Width value, such as -4 for a quarter of the screen.
constexpr Command request(Id id, const char16_t *typed, const char16_t *description, Request request, Text message,
                          int argument = 0)
{
    Command command = row(id, typed, description, Kind::Request, message);
    command.request = request;
    command.argument = argument;
    return command;
}

// A command on history rows.
constexpr Command onRows(Id id, const char16_t *typed, const char16_t *description, Kind kind, Scope scope,
                         Categories categories)
{
    // The scope picks the rows (all of them, the selected ones, or the one under the menu), and
    // the categories filter those rows by their bits.
    Command command = row(id, typed, description, kind);
    command.scope = scope;
    command.categories = categories;
    return command;
}

// The counted bits may be fewer than the removed ones: clear error removes Error | Warning (2 | 1
// = 3), but its message counts only the Error rows. Clear all and cls pass counted 0 and no
// messageEnd, so their message carries no count.
constexpr Command clear(Id id, const char16_t *typed, const char16_t *description, Scope scope, Categories categories,
                        Categories counted, Text message = {}, Text messageEnd = {})
{
    Command command = onRows(id, typed, description, Kind::Clear, scope, categories);
    command.counted = counted;
    command.message = message;
    command.messageEnd = messageEnd;
    return command;
}

// The report defaults to three empty texts. Load define and expression passes none together with
// Kind::LoadQuietly, and the ThisRow load also has none.
constexpr Command load(Id id, const char16_t *typed, const char16_t *description, Scope scope, Categories categories,
                       std::array<Text, 3> report = {}, Kind kind = Kind::Load)
{
    Command command = onRows(id, typed, description, kind, scope, categories);
    command.report = report;
    return command;
}

constexpr Command switched(Id id, const char16_t *typed, const char16_t *description, Kind kind, bool on,
                           Text message)
{
    // The switch's state travels in the argument as 1 for on and 0 for off, the values that
    // Kind::Sound and Kind::ListOnReview read.
    Command command = row(id, typed, description, kind, message);
    command.argument = on ? 1 : 0;
    return command;
}

constexpr Command listing(Id id, const char16_t *typed, const char16_t *description, char16_t tag, Text header,
                          Text message)
{
    // The argument keeps the catalogue tag as its character code ('F', 'C' or 'M'). Only report[0]
    // holds a text, the header row label; the other two report texts stay empty.
    Command command = row(id, typed, description, Kind::Listing, message);
    command.argument = tag;
    command.report[0] = header;
    return command;
}

constexpr Command menu(Id id, Request what)
{
    // Menu rows carry no typed form, an empty description and no message; only the window request
    // they name matters.
    Command command = row(id, nullptr, u"", Kind::Request);
    command.request = what;
    return command;
}

// Expressions, definitions and programs: 8 | 32 | 64 = 104, so loading the history skips warnings,
// errors, system rows and notes.
constexpr Categories Rows = Expression | Define | Program; // what "history" loads

// The array is sized by the value of the last id, UpdatePage (59), so it holds one row per id from
// Lock on. A row left out leaves a default row with Id::None at the end, which inIdOrder rejects.
constexpr std::array<Command, std::size_t(Id::UpdatePage)> rows{{
    request(Id::Lock, u"lock", u"保持顯示計算區", Request::LockOut, {143, u"#計算區將保持顯示#"}),
    request(Id::Unlock, u"unlock", u"取消計算區保持顯示", Request::UnlockOut, {144, u"#計算區保持顯示已取消#"}),
    request(Id::Expand1, u"expand 1", u"改變計算區寬度", Request::Widen, {145, u"#目前計算區寬度:1#"}, 3500),
    request(Id::Expand2, u"expand 2", u"改變計算區寬度", Request::Widen, {146, u"#目前計算區寬度:2#"}, 5500),
    request(Id::Expand3, u"expand 3", u"改變計算區寬度", Request::Widen, {147, u"#目前計算區寬度:3#"}, 7500),
    request(Id::Expand4, u"expand 4", u"改變計算區寬度", Request::Widen, {148, u"#目前計算區寬度:4#"}, 9500),
    request(Id::Expand5, u"expand 5", u"改變計算區寬度", Request::Widen, {149, u"#目前計算區寬度:5#"}, 11500),
    request(Id::ExpandQuarterScreen, u"expand 1/4 screen", u"改變計算區寬度", Request::Widen,
            {150, u"#目前計算區寬度:1/4銀幕寬#"}, QuarterScreen),
    request(Id::ExpandThirdScreen, u"expand 1/3 screen", u"改變計算區寬度", Request::Widen,
            {151, u"#目前計算區寬度:1/3銀幕寬#"}, ThirdScreen),
    request(Id::ExpandHalfScreen, u"expand 1/2 screen", u"改變計算區寬度", Request::Widen,
            {152, u"#目前計算區寬度:1/2銀幕寬#"}, HalfScreen),
    request(Id::ExpandFullScreen, u"expand full screen", u"改變計算區寬度", Request::Widen,
            {153, u"#目前計算區寬度:銀幕全寬#"}, FullScreen),
    request(Id::ListOff, u"list off", u"縮回歷程列表", Request::RetractList, {154, u"#已縮回歷程列表#"}),
    request(Id::List, u"list", u"展開歷程列表", Request::ExpandList, {155, u"#已展開歷程列表#"}),
    request(Id::LockList, u"lock list", u"保持顯示歷程列表", Request::LockList, {156, u"#歷程列表將保持顯示#"}),
    request(Id::UnlockList, u"unlock list", u"取消歷程列表保持顯示", Request::UnlockList,
            {157, u"#歷程列表保持顯示已取消#"}),
    request(Id::Help, u"help", u"開啟說明", Request::About, {158, u"#已開啟說明#"}),
    row(Id::Quit, u"quit", u"結束", Kind::Quit, {159, u"#正在結束#"}),
    row(Id::Start, u"start", u"啟動", Kind::Nothing, {160, u"#已啟動#"}),
    switched(Id::SoundOn, u"sound on", u"解除靜音", Kind::Sound, true, {161, u"#已解除靜音#"}),
    switched(Id::SoundOff, u"sound off", u"靜音", Kind::Sound, false, {162, u"#已靜音#"}),
    switched(Id::ListOnReview, u"auto list when review", u"檢視歷程時自動開啟歷程列表", Kind::ListOnReview, true,
             {163, u"#檢視歷程時將自動開啟歷程列表#"}),
    switched(Id::NoListOnReview, u"dont list when review", u"檢視歷程時不自動開啟歷程列表", Kind::ListOnReview,
             false, {164, u"#檢視歷程時將不自動開啟歷程列表#"}),
    // Clearing errors takes their warnings along, and clearing expressions their notes.
    clear(Id::ClearError, u"clear error", u"清除列表中所有錯誤項", Scope::All, Error | Warning, Error, {165, u"#已清除列表中"},
          {166, u"項錯誤紀錄#"}),
    clear(Id::ClearWarning, u"clear warning", u"清除列表中所有警示項", Scope::All, Warning, Warning,
          {167, u"#已清除列表中"}, {168, u"項警告訊息#"}),
    clear(Id::ClearSystem, u"clear system message", u"清除列表中所有系統項", Scope::All, System, System,
          {169, u"#已清除列表中"}, {170, u"項系統訊息#"}),
    clear(Id::ClearExpression, u"clear expression", u"清除列表中所有算式項", Scope::All, Expression | Note,
          Expression, {171, u"#已清除列表中"}, {172, u"項算式紀錄#"}),
    clear(Id::ClearDefine, u"clear define", u"清除列表中所有定義項", Scope::All, Define, Define,
          {173, u"#已清除列表中"}, {174, u"項定義紀錄#"}),
    clear(Id::ClearProgram, u"clear program", u"清除列表中所有程式項", Scope::All, Program, Program,
          {175, u"#已清除列表中"}, {176, u"項程式紀錄#"}),
    clear(Id::ClearAll, u"clear all", u"清空歷程列表", Scope::All, AnyCategory, 0, {177, u"#已清除歷程列表#"}),
    clear(Id::Cls, u"cls", u"清空歷程列表", Scope::All, AnyCategory, 0, {178, u"#已清除歷程列表#"}),
    clear(Id::ClearSelected, u"clear selected", u"清除列表中選定項目", Scope::Selected, AnyCategory, AnyCategory,
          {179, u"#已清除列表中"}, {180, u"項選定項目#"}),
    row(Id::Reset, u"reset", u"重置系統中的全部定義與程式", Kind::Reset, {181, u"#已重置系統中的全部定義與程式#"}),
    // The loads leave no message of their own: the input line shows what they loaded last.
    load(Id::LoadDefine, u"load define", u"載入列表中所有定義項", Scope::All, Define,
         {{{112, u"系統"}, {113, u"已載入"}, {114, u"項定義。"}}}),
    load(Id::LoadExpression, u"load expression", u"載入列表中所有算式項", Scope::All, Expression,
         {{{115, u"系統"}, {116, u"已載入"}, {117, u"項算式。(忽略其中含未定義變數之算式)"}}}),
    load(Id::LoadDefineAndExpression, u"load define and expression", u"載入列表中所有定義與算式", Scope::All,
         Expression | Define, {}, Kind::LoadQuietly),
    load(Id::LoadHistory, u"load history", u"載入列表中所有歷程", Scope::All, Rows,
         {{{118, u"系統"}, {119, u"已載入"}, {120, u"項歷程。(跳過所有指令並將忽略錯誤)"}}}),
    load(Id::LoadPrograms, u"load programs", u"載入列表中所有程式項", Scope::All, Program,
         {{{121, u"系統"}, {122, u"已載入列表中的"}, {123, u"項程式(忽略錯誤程式)"}}}),
    listing(Id::Functions, u"functions", u"列出內建函數", u'F', {184, u"系統"}, {185, u"#已列出內建函數#"}),
    listing(Id::Constants, u"constants", u"列出內建常數", u'C', {186, u"系統"}, {187, u"#已列出內建常數#"}),
    listing(Id::CommandList, u"commands", u"列出系統指令", u'M', {188, u"系統"}, {189, u"#已列出系統指令#"}),

    clear(Id::ClearThis, nullptr, u"", Scope::ThisRow, AnyCategory, AnyCategory),
    load(Id::LoadThis, nullptr, u"", Scope::ThisRow, AnyCategory),
    menu(Id::AddToStartupTable, Request::AddToStartupTable),
    clear(Id::ClearSelectedWarning, nullptr, u"", Scope::Selected, Warning, Warning),
    clear(Id::ClearSelectedError, nullptr, u"", Scope::Selected, Error | Warning, Error),
    clear(Id::ClearSelectedSystem, nullptr, u"", Scope::Selected, System, System),
    clear(Id::ClearSelectedExpression, nullptr, u"", Scope::Selected, Expression | Note, Expression),
    clear(Id::ClearSelectedDefine, nullptr, u"", Scope::Selected, Define, Define),
    clear(Id::ClearSelectedProgram, nullptr, u"", Scope::Selected, Program, Program),
    load(Id::LoadSelectedDefine, nullptr, u"", Scope::Selected, Define,
         {{{124, u"系統"}, {125, u"已載入"}, {126, u"項定義。"}}}),
    load(Id::LoadSelectedExpression, nullptr, u"", Scope::Selected, Expression,
         {{{127, u"系統"}, {128, u"已載入"}, {129, u"項算式。(忽略其中含未定義變數之算式)"}}}),
    load(Id::LoadSelectedProgram, nullptr, u"", Scope::Selected, Program,
         {{{133, u"系統"}, {134, u"已載入列表中的"}, {135, u"項程式(忽略錯誤程式)。"}}}),
    load(Id::LoadSelectedHistory, nullptr, u"", Scope::Selected, Rows,
         {{{130, u"系統"}, {131, u"已載入"}, {132, u"項歷程。(跳過所有指令並忽略錯誤)"}}}),
    menu(Id::Standby, Request::Standby),
    menu(Id::Minimize, Request::Minimize),
    menu(Id::StartupTable, Request::StartupTable),
    menu(Id::Plotter, Request::Plotter),
    menu(Id::Settings, Request::Settings),
    menu(Id::UpdatePage, Request::UpdatePage),
}};

// Row n holds command n + 1, so that a command is found by its number.
constexpr bool inIdOrder()
{
    // Row i must carry id i + 1: for example, rows[0] is Lock (1) and rows[39] is CommandList
    // (40). A row out of place or missing makes the static_assert below fail the build.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (int(rows[i].id) != int(i) + 1)
            return false;
    }
    return true;
}
static_assert(inIdOrder());

// CommandList is 40, the last typed id, so the typed commands are exactly the first 40 rows.
constexpr std::size_t typedCount = std::size_t(Id::CommandList);

} // namespace

std::span<const Command> table()
{
    return rows;
}

std::span<const Command> typed()
{
    return std::span(rows).first(typedCount);
}

const Command *find(QStringView line)
{
    const auto commands = typed();
    // The comparison is exact and case-sensitive over the whole line: "lock" matches, but "Lock"
    // does not, nor does "lock " with a trailing space. Only typed rows are searched, so no null
    // typed pointer is ever compared.
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command &command) { return line == QStringView(command.typed); });
    return found == commands.end() ? nullptr : &*found;
}

const Command &command(Id id)
{
    // The default command is static, so the reference returned for Id::None stays valid after the
    // call; it has no typed form and Kind::Nothing.
    static constexpr Command none;
    // Other ids index by id minus one, so Id::Lock (1) gives rows[0]. An id beyond the table makes
    // at() throw std::out_of_range.
    return id == Id::None ? none : rows.at(std::size_t(id) - 1);
}

} // namespace Commands
