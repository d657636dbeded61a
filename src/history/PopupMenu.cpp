/*
 * Builds the four popup menu sets as plain data. Each set starts from emptySet, gets its entries
 * laid out in order by place, and has them enabled from a PresenceFlags scan of the history list.
 * Sets A and C share allRowsSet and differ in captions, one separator and the entry they start at.
 * Set B depends on the selection and on the right-clicked row, while set F is the main menu and
 * reads no list. commandOf turns a chosen entry index back into the command that entry carries.
 */
#include "history/PopupMenu.h"

#include "common/InterfaceTexts.h"

#include <vector>

using namespace HistoryCategory;

namespace {

// One entry as a set lays it out; a caption "-" makes a separator.
struct Item
{
    // An Item defaults to enabled and visible with no command, so a bare caption, like B's title,
    // gives a visible entry that runs nothing.
    QString caption;
    bool enabled = true;
    bool visible = true;
    Commands::Id command = Commands::Id::None;
};

// Separators stay enabled; only their visibility varies, as in set F, where they follow the host
// flag.
Item separator(bool visible = true)
{
    return {QStringLiteral("-"), true, visible};
}

// Entry 0 carries the marker; every other entry starts hidden, enabled and
// without a caption, so that entries a set does not list stay out of sight.
PopupMenuSet emptySet(QChar marker)
{
    // MenuEntry defaults to hidden, so entry 0 stays hidden while it names the set.
    PopupMenuSet set{marker, {}};
    set.entries[0].caption = QString(marker);
    return set;
}

// Lays `items` out on consecutive entries from `first` on.
void place(PopupMenuSet &set, int first, const std::vector<Item> &items)
{
    // Uses at(), so a list too long for the 19 entries throws instead of writing past the array.
    // Entries outside the placed range keep their emptySet state.
    int index = first;
    for (const Item &item : items) {
        MenuEntry &entry = set.entries.at(index++);
        entry.caption = item.caption;
        entry.visible = item.visible;
        entry.enabled = item.enabled;
        entry.separator = item.caption == QLatin1String("-");
        entry.command = item.command;
    }
}

// Sets A and C offer the same entries under texts of their own, in this order:
// clear all, clear warnings, errors, system messages, expressions, definitions,
// programs, load definitions, expressions, programs, the whole history.
using AllRowsCaptions = std::array<QString, 11>;

PopupMenuSet allRowsSet(QChar marker, const AllRowsCaptions &caption, const PresenceFlags &p)
{
    // Set C lays out 13 items from entry 5 (entries 5 to 17); set A lays out 12 items from entry 1
    // (entries 1 to 12).
    const bool setC = marker == u'C';
    // Set C also offers "load all expressions" when only note rows are there; the
    // load then finds nothing to take and reports 0.
    const bool loadExpressions = p.expression.present || (setC && p.note.present);
    using enum Commands::Id;
    // Clearing everything is enabled as soon as any of the seven categories has a row.
    std::vector<Item> items{{caption[0], p.anyPresent(), true, ClearAll}};
    if (setC)
        items.push_back(separator());
    // The error entry is also enabled when only warnings are there, and the expression entry is
    // also enabled by notes.
    items.insert(items.end(), {
                                  {caption[1], p.warning.present, true, ClearWarning},
                                  {caption[2], p.error.present || p.warning.present, true, ClearError},
                                  {caption[3], p.system.present, true, ClearSystem},
                                  {caption[4], p.expression.present || p.note.present, true, ClearExpression},
                                  {caption[5], p.define.present, true, ClearDefine},
                                  {caption[6], p.program.present, true, ClearProgram},
                                  separator(),
                                  {caption[7], p.define.present, true, LoadDefine},
                                  {caption[8], loadExpressions, true, LoadExpression},
                                  {caption[9], p.program.present, true, LoadPrograms},
                                  {caption[10], p.expression.present || p.define.present || p.program.present, true,
                                   LoadHistory},
                              });
    // A fresh set is used, so nothing from an earlier set survives in entries this layout skips.
    PopupMenuSet set = emptySet(marker);
    // Set C keeps entries 1 to 4 hidden.
    place(set, setC ? 5 : 1, items);
    return set;
}

// The captions of set A or C, in the order above.
AllRowsCaptions allRowsCaptions(QChar marker, const InterfaceTexts &texts)
{
    // Sets A and C look their captions up under separate text ids with the same default, so each
    // can be localized on its own.
    const bool a = marker == u'A';
    return {
        a ? texts.localized(48, u"全部清除(&T)") : texts.localized(74, u"全部清除(&T)"),
        a ? texts.localized(49, u"清除所有警示項(&W)") : texts.localized(75, u"清除所有警示項(&W)"),
        a ? texts.localized(50, u"清除所有錯誤項(&E)") : texts.localized(76, u"清除所有錯誤項(&E)"),
        a ? texts.localized(51, u"清除所有系統項(&S)") : texts.localized(77, u"清除所有系統項(&S)"),
        a ? texts.localized(52, u"清除所有算式項(&A)") : texts.localized(78, u"清除所有算式項(&A)"),
        a ? texts.localized(53, u"清除所有定義項(&D)") : texts.localized(79, u"清除所有定義項(&D)"),
        a ? texts.localized(54, u"清除所有程式項(&P)") : texts.localized(80, u"清除所有程式項(&P)"),
        a ? texts.localized(55, u"載入所有定義項(&L)") : texts.localized(81, u"載入所有定義項(&L)"),
        a ? texts.localized(56, u"載入所有算式項(&M)") : texts.localized(82, u"載入所有算式項(&M)"),
        a ? texts.localized(57, u"載入所有程式項(&N)") : texts.localized(83, u"載入所有程式項(&N)"),
        a ? texts.localized(58, u"載入所有歷程(&H)") : texts.localized(84, u"載入所有歷程(&H)"),
    };
}

} // namespace

bool PresenceFlags::anyPresent() const
{
    // True when at least one category has a row; false for an empty list.
    return warning.present || error.present || system.present || expression.present || note.present
        || define.present || program.present;
}

bool PresenceFlags::anySelected() const
{
    // Only pop_Prepare(list, true) can set any selected flag, so this is false for flags scanned
    // without it.
    return warning.selected || error.selected || system.selected || expression.selected || note.selected
        || define.selected || program.selected;
}

PresenceFlags pop_Prepare(const HistoryModel &list, bool checkSelected)
{
    // Pairs a category key with the PresenceFlags member it fills, so one loop serves all seven
    // categories.
    struct Scan
    {
        const QString &category;
        CategoryPresence PresenceFlags::*flags;
    };
    const std::array<Scan, 7> scans{{
        {Warning, &PresenceFlags::warning},
        {Error, &PresenceFlags::error},
        {System, &PresenceFlags::system},
        {Expression, &PresenceFlags::expression},
        {Note, &PresenceFlags::note},
        {Define, &PresenceFlags::define},
        {Program, &PresenceFlags::program},
    }};
    PresenceFlags result;
    for (const Scan &scan : scans) {
        CategoryPresence &flags = result.*scan.flags;
        // Positions run from 1, as HistoryModel counts them. Example: rows expression (not
        // selected) then expression (selected): position 1 sets present and, with checkSelected,
        // the scan goes on until position 2 sets selected.
        for (int position = 1; position <= list.count(); ++position) {
            if (list.row(position).category != scan.category)
                continue;
            flags.present = true;
            // Without the selection, the first row found settles the category.
            if (!checkSelected)
                break;
            if (list.isSelected(position)) {
                flags.selected = true;
                break;
            }
        }
    }
    return result;
}

PopupMenuSet buildSetA(const HistoryModel &list, const InterfaceTexts &texts)
{
    // Sets A and C scan without the selection, so every selected flag stays false and only
    // presence matters.
    return allRowsSet(u'A', allRowsCaptions(u'A', texts), pop_Prepare(list, false));
}

PopupMenuSet buildSetC(const HistoryModel &list, const InterfaceTexts &texts)
{
    return allRowsSet(u'C', allRowsCaptions(u'C', texts), pop_Prepare(list, false));
}

PopupMenuSet buildSetB(const HistoryModel &list, const InterfaceTexts &texts, int menuRow)
{
    // Set B needs the selected flags, so this scan may walk the whole list for each category.
    const PresenceFlags p = pop_Prepare(list, true);
    const HistoryRow &row = list.row(menuRow);
    // Rows of these four categories can be loaded or added to the startup table; warnings, errors
    // and system rows cannot.
    const bool loadable =
        row.category == Expression || row.category == Define || row.category == Note || row.category == Program;
    using enum Commands::Id;
    PopupMenuSet set = emptySet(u'B');
    // 18 items fill entries 1 to 18. The title joins label and content with two spaces, is
    // disabled and carries no command.
    place(set, 1,
          {
              {row.label + QStringLiteral("  ") + row.content, false},
              separator(),
              {texts.localized(59, u"清除此一項(&I)"), true, true, ClearThis},
              {texts.localized(60, u"載入此一項(&J)"), loadable, true, LoadThis},
              {texts.localized(194, u"將此一項加到啟動程式表(&T)"), loadable, true, AddToStartupTable},
              separator(),
              {texts.localized(61, u"清除所選各項(&C)"), p.anySelected(), true, ClearSelected},
              {texts.localized(62, u"清除所選中警示項(&W)"), p.warning.selected, true, ClearSelectedWarning},
              {texts.localized(63, u"清除所選中錯誤項(&E)"), p.error.selected || p.warning.selected, true,
               ClearSelectedError},
              {texts.localized(64, u"清除所選中系統項(&S)"), p.system.selected, true, ClearSelectedSystem},
              {texts.localized(65, u"清除所選中算式項(&A)"), p.expression.selected || p.note.selected, true,
               ClearSelectedExpression},
              {texts.localized(66, u"清除所選中定義項(&D)"), p.define.selected, true, ClearSelectedDefine},
              {texts.localized(67, u"清除所選中程式項(&P)"), p.program.selected, true, ClearSelectedProgram},
              separator(),
              {texts.localized(68, u"載入所選中定義項(&L)"), p.define.selected, true, LoadSelectedDefine},
              {texts.localized(69, u"載入所選中算式項(&M)"), p.expression.selected || p.note.selected, true,
               LoadSelectedExpression},
              {texts.localized(70, u"載入所選中程式項(&N)"), p.program.selected, true, LoadSelectedProgram},
              {texts.localized(71, u"載入所選中所有歷程(&H)"),
               p.expression.selected || p.define.selected || p.program.selected, true, LoadSelectedHistory},
          });
    // Marks the title entry as checked.
    set.entries[1].checked = true;
    return set;
}

PopupMenuSet buildSetF(const InterfaceTexts &texts, const MainSetInfo &info)
{
    using enum Commands::Id;
    // The host flag shows Minimize, Settings, the update page and their separators; the other
    // entries are always visible.
    const bool host = info.hostHasSettingsWindow;
    // Fifteen items fill entries 1 to 15, then the last separator and Quit take entries 17 and 18.
    PopupMenuSet set = emptySet(u'F');
    place(set, 1,
          {
              // The title opens the about box.
              {.caption = info.softwareTitle + u'.' + info.revision, .command = Help},
              separator(),
              {.caption = texts.localized(41, u"待命(&S)"), .command = Standby},
              {.caption = texts.localized(203, u"最小化(&M)"), .visible = host, .command = Minimize},
              separator(host),
              {.caption = texts.localized(42, u"重置程式與定義(&R)"), .command = Reset},
              {.caption = texts.localized(43, u"啟動載入程式表(&T)"), .command = StartupTable},
              {.caption = texts.localized(195, u"簡易函數繪製板(&P)"), .command = Plotter},
              separator(),
              {.caption = texts.localized(44, u"指令清單(&D)"), .command = CommandList},
              {.caption = texts.localized(45, u"函數清單(&F)"), .command = Functions},
              {.caption = texts.localized(46, u"常數清單(&C)"), .command = Constants},
              separator(),
              {.caption = texts.localized(204, u"環境設定(&E)"), .visible = host, .command = Settings},
              {.caption = texts.localized(205, u"操作手冊與更新(&U)"), .visible = host, .command = UpdatePage},
          });
    // Entry 16 has no place in the main set.
    place(set, 17, {separator(host), {.caption = texts.localized(47, u"結束(&Q)"), .command = Quit}});
    return set;
}

Commands::Id commandOf(const PopupMenuSet &set, int index)
{
    // Guards against any index a menu could report, including -1 for none.
    if (index < 0 || index >= PopupMenuSet::entryCount)
        return Commands::Id::None;
    // Titles, separators and never-placed entries keep Commands::Id::None.
    return set.entries[index].command;
}
