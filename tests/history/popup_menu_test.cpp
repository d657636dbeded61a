/*
 * Checks the history popup menus. It covers pop_Prepare's scan of a history list for categories
 * that are present and selected, and how buildSetA, buildSetB, buildSetC and buildSetF lay out,
 * enable, caption and map their numbered entries to commands through commandOf. Each test fills a
 * HistoryModel through fill, builds one or more sets, and compares index lists gathered by
 * entriesWhere or enabledItems with hand-written expectations. In every set built here, entry 0
 * only carries the set's marker letter and stays hidden, and entries 1 to 18 are the menu itself.
 */
#include "common/InterfaceTexts.h"
#include "history/PopupMenu.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <map>

#include <functional>
#include <vector>

// Readable flags in failure messages: one letter per category, upper case when
// selected, '.' when absent.
static void PrintTo(const PresenceFlags &flags, std::ostream *out)
{
    // Fixed order, the same as the expected column of the first test. For example, a selected
    // warning and a present program print as "W.....p".
    const std::pair<char, CategoryPresence> categories[] = {
        {'w', flags.warning}, {'e', flags.error},  {'s', flags.system}, {'x', flags.expression},
        {'n', flags.note},    {'d', flags.define}, {'p', flags.program},
    };
    // Absence is tested first, so an absent flag prints '.' whatever its selected bit. `letter -
    // 'a' + 'A'` upper-cases the ASCII letter.
    for (const auto &[letter, presence] : categories)
        *out << (!presence.present ? '.' : presence.selected ? char(letter - 'a' + 'A') : letter);
}

namespace {

using namespace HistoryCategory;

// One history row to append: its category and whether it starts selected.
struct Line
{
    QString category;
    bool selected = false;
};

// Rows from the top down.
void fill(HistoryModel &list, const std::vector<Line> &lines)
{
    for (const Line &line : lines) {
        // Label and content are fixed placeholders; the tests that use fill look only at
        // categories and selection.
        list.appendRow({QStringLiteral("label"), QStringLiteral("content"), line.category});
        // count() is read right after the append, so rows are addressed from 1: the first row
        // appended is row 1, matching buildSetB's clicked-row argument below.
        if (line.selected)
            list.setSelected(list.count(), true);
    }
}

// Traditional Chinese captions on a default TextTable, unlike the English test, which reads its
// table from the staged resource file.
InterfaceTexts traditional()
{
    return InterfaceTexts(LanguageChoice::TraditionalChinese, TextTable());
}

// Differs from withoutHost only in the third field. The F cases show that this field decides
// whether entries 4, 5, 14, 15 and 17 appear, and with them separators 5 and 17.
const MainSetInfo withHost{QStringLiteral("Vorlinex"), QStringLiteral("7"), true};
const MainSetInfo withoutHost{QStringLiteral("Vorlinex"), QStringLiteral("7"), false};

// Entries 1 to 18 for which `test` holds.
QList<int> entriesWhere(const PopupMenuSet &set, const std::function<bool(const MenuEntry &)> &test)
{
    QList<int> indices;
    // Starts at 1 because entry 0 holds the set's marker, not a menu item.
    for (int index = 1; index < PopupMenuSet::entryCount; ++index) {
        if (test(set.entries[index]))
            indices.append(index);
    }
    return indices;
}

QList<int> enabledItems(const PopupMenuSet &set)
{
    // An entry counts only when it is also shown and is not a separator, so hidden entries and
    // separators are left out whatever their enabled flag.
    return entriesWhere(set, [](const MenuEntry &entry) { return entry.visible && !entry.separator && entry.enabled; });
}

// Inclusive at both ends: range(13, 18) gives six indices, and range(5, 4) gives none.
QList<int> range(int first, int last)
{
    QList<int> indices;
    for (int index = first; index <= last; ++index)
        indices.append(index);
    return indices;
}

} // namespace

// With checkSelected off, the cases expect that selection is never reported and that only the
// first row is read; with it on, every row is scanned and a selected row of a category marks that
// category selected.
TEST(PopupMenu, PrepareScansEachCategoryForPresenceAndSelection)
{
    // Each pair is {present, selected}; no case expects selected without present.
    constexpr CategoryPresence no{};
    constexpr CategoryPresence present{true, false};
    constexpr CategoryPresence selected{true, true};
    const struct
    {
        const char *what;
        std::vector<Line> rows;
        bool checkSelected;
        PresenceFlags expected; // warning, error, system, expression, note, define, program
    } cases[] = {
        {"empty list", {}, true, {no, no, no, no, no, no, no}},
        {"an unselected row sets present only", {{Program}}, true, {no, no, no, no, no, no, present}},
        {"the scan goes on to a selected row further down", {{Program}, {Program, true}}, true,
         {no, no, no, no, no, no, selected}},
        {"without checking the scan stops at the first row", {{Program}, {Program, true}}, false,
         {no, no, no, no, no, no, present}},
        {"without checking a selected first row is not reported", {{Warning, true}}, false,
         {present, no, no, no, no, no, no}},
        {"a selected row of another category does not count", {{Expression, true}, {Define}}, true,
         {no, no, no, selected, no, present, no}},
        {"each category on its own",
         {{Program, true}, {Define}, {Note, true}, {Expression}, {System, true}, {Error}, {Warning, true}}, true,
         {selected, present, selected, present, selected, present, selected}},
    };
    for (const auto &c : cases) {
        HistoryModel list;
        fill(list, c.rows);
        EXPECT_EQ(pop_Prepare(list, c.checkSelected), c.expected) << c.what;
    }
}

TEST(PopupMenu, SetsLayOutTheirEntries)
{
    const InterfaceTexts texts = traditional();
    HistoryModel list;
    // One selected expression row. B takes its title from row 1, while A and C read the list for
    // presence.
    fill(list, {{Expression, true}});
    const struct
    {
        const char *what;
        PopupMenuSet set;
        QChar marker;
        QList<int> visible;
        QList<int> separators;
        QList<int> blank; // hidden without a caption
    } cases[] = {
        {"A", buildSetA(list, texts), u'A', range(1, 12), {8}, range(13, 18)},
        {"B", buildSetB(list, texts, 1), u'B', range(1, 18), {2, 6, 14}, {}},
        {"C", buildSetC(list, texts), u'C', range(5, 17), {6, 13}, range(1, 4) << 18},
        {"F with host", buildSetF(texts, withHost), u'F', range(1, 15) << 17 << 18, {2, 5, 9, 13, 17}, {16}},
        {"F without host", buildSetF(texts, withoutHost), u'F', {1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 18},
         {2, 9, 13}, {16}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const MenuEntry &marker = c.set.entries[0];
        EXPECT_EQ(c.set.marker, c.marker);
        EXPECT_EQ(marker.caption, QString(c.marker));
        EXPECT_FALSE(marker.visible);
        EXPECT_EQ(entriesWhere(c.set, [](const MenuEntry &e) { return e.visible; }), c.visible);
        EXPECT_EQ(entriesWhere(c.set, [](const MenuEntry &e) { return e.visible && e.separator; }), c.separators);
        // Checked over hidden entries too: any entry whose separator flag disagrees with a "-"
        // caption lands in this list, which must stay empty.
        EXPECT_EQ(entriesWhere(c.set, [](const MenuEntry &e) { return e.separator != (e.caption == u"-"); }),
                  QList<int>());
        // Hidden entries may keep a caption. The host-only entries of F without host are hidden
        // but captioned, so only 16 is blank in both F cases.
        EXPECT_EQ(entriesWhere(c.set, [](const MenuEntry &e) { return !e.visible && e.caption.isEmpty(); }),
                  c.blank);
    }
}

// With a single row, A and C enable exactly the entries tied to that row's category. Entry 1 of A
// and entry 5 of C map to ClearAll in the command test; they open for any row but not for an empty
// list.
TEST(PopupMenu, AllRowsSetsEnableByCategoryPresent)
{
    const InterfaceTexts texts = traditional();
    const struct
    {
        std::vector<Line> rows;
        QList<int> enabledInA;
        QList<int> enabledInC;
    } cases[] = {
        {{}, {}, {}},
        {{{Warning}}, {1, 2, 3}, {5, 7, 8}},
        {{{Error}}, {1, 3}, {5, 8}},
        {{{System}}, {1, 4}, {5, 9}},
        {{{Expression}}, {1, 5, 10, 12}, {5, 10, 15, 17}},
        {{{Note}}, {1, 5}, {5, 10, 15}},
        {{{Define}}, {1, 6, 9, 12}, {5, 11, 14, 17}},
        {{{Program}}, {1, 7, 11, 12}, {5, 12, 16, 17}},
    };
    for (const auto &c : cases) {
        HistoryModel list;
        fill(list, c.rows);
        // Label for failure output only; front() is reached only when rows is non-empty.
        const QString category = c.rows.empty() ? QStringLiteral("no rows") : c.rows.front().category;
        EXPECT_EQ(enabledItems(buildSetA(list, texts)), c.enabledInA) << category;
        EXPECT_EQ(enabledItems(buildSetC(list, texts)), c.enabledInC) << category;
    }
}

TEST(PopupMenu, LoadAllExpressionsOverProgramsWithNotesIsOfferedInSetCOnly)
{
    const InterfaceTexts texts = traditional();
    HistoryModel list;
    // Notes and programs but no expression row. This matches the single-row cases, where a note
    // alone enables C's entry 15 but not A's entry 10.
    fill(list, {{Note}, {Program}, {Note}, {Program}});
    const MenuEntry a = buildSetA(list, texts).entries[10];
    const MenuEntry c = buildSetC(list, texts).entries[15];
    EXPECT_EQ(a.caption, QStringLiteral("載入所有算式項(&M)"));
    EXPECT_FALSE(a.enabled);
    EXPECT_EQ(c.caption, QStringLiteral("載入所有算式項(&M)"));
    EXPECT_TRUE(c.enabled);
}

// Row 2 is the clicked one. The title joins its label and content with two spaces, is shown
// checked but disabled, and is the only checked entry in the set.
TEST(PopupMenu, SetBTitleIsTheClickedRow)
{
    HistoryModel list;
    list.appendRow({QStringLiteral("定義"), QStringLiteral("a=2"), Define});
    list.appendRow({QStringLiteral("算式"), QStringLiteral("1+2"), Expression});
    list.setSelected(2, true);
    const PopupMenuSet set = buildSetB(list, traditional(), 2);
    const MenuEntry &title = set.entries[1];
    EXPECT_EQ(title.caption, QStringLiteral("算式  1+2"));
    EXPECT_TRUE(title.visible);
    EXPECT_FALSE(title.enabled);
    EXPECT_TRUE(title.checked);
    EXPECT_EQ(entriesWhere(set, [](const MenuEntry &e) { return e.checked; }), QList<int>{1});
}

// Entry 3 (ClearThis) is enabled for every category. Entries 4 and 5 (LoadThis, AddToStartupTable)
// follow whether the clicked row can be loaded: system, warning and error rows cannot.
TEST(PopupMenu, SetBLoadsOrAddsOnlyRowsThatCanBeEvaluated)
{
    const InterfaceTexts texts = traditional();
    const struct
    {
        QString category;
        bool loadable;
    } cases[] = {
        {System, false}, {Warning, false}, {Error, false},  {Expression, true},
        {Define, true},  {Note, true},     {Program, true},
    };
    for (const auto &c : cases) {
        // The clicked row is the second, under a loadable one, so that the
        // entries must follow the clicked row and not the top one.
        HistoryModel list;
        fill(list, {{Expression, true}, {c.category, true}});
        const PopupMenuSet set = buildSetB(list, texts, 2);
        EXPECT_TRUE(set.entries[3].enabled) << c.category;
        EXPECT_EQ(set.entries[4].enabled, c.loadable) << c.category;
        EXPECT_EQ(set.entries[5].enabled, c.loadable) << c.category;
    }
}

// The clicked row is always 1 here. Entries past 5 follow the categories of selected rows only: in
// the first case the unselected define and expression rows add nothing.
TEST(PopupMenu, SetBEnablesBySelectedRowsOnly)
{
    const InterfaceTexts texts = traditional();
    const struct
    {
        std::vector<Line> rows;
        QList<int> enabled;
    } cases[] = {
        {{{Warning, true}, {Define}, {Expression}, {Note, true}}, {3, 7, 8, 9, 11, 16}},
        {{{Program, true}, {Error, true}, {Warning}, {System}}, {3, 4, 5, 7, 9, 13, 17, 18}},
        {{{Define, true}, {System, true}, {Expression}}, {3, 4, 5, 7, 10, 12, 15, 18}},
    };
    for (const auto &c : cases) {
        HistoryModel list;
        fill(list, c.rows);
        EXPECT_EQ(enabledItems(buildSetB(list, texts, 1)), c.enabled) << c.rows.front().category;
    }
}

// The caption is the first two MainSetInfo fields joined by a dot. Unlike B's title, this one is
// enabled, and the command test maps it to Help.
TEST(PopupMenu, MainSetTitleIsTitleDotRevision)
{
    const MenuEntry title = buildSetF(traditional(), withoutHost).entries[1];
    EXPECT_EQ(title.caption, QStringLiteral("Vorlinex.7"));
    EXPECT_TRUE(title.visible);
    EXPECT_TRUE(title.enabled);
    EXPECT_FALSE(title.checked);
}

TEST(PopupMenu, EnglishCaptionsKeepOneAccessKey)
{
    // The English captions come from the staged resource database, so this test needs that file
    // under VLX_STAGE_DIR.
    const InterfaceTexts english(LanguageChoice::English, TextTable::read(QStringLiteral(VLX_STAGE_DIR "/VorlinResource.db")));
    HistoryModel list;
    fill(list, {{Expression, true}});
    const PopupMenuSet sets[] = {buildSetA(list, english), buildSetB(list, english, 1), buildSetC(list, english),
                                 buildSetF(english, withHost)};
    for (const PopupMenuSet &set : sets) {
        // Entry 1 of B and F is a title, not a command.
        for (int index = 2; index < PopupMenuSet::entryCount; ++index) {
            const MenuEntry &entry = set.entries[index];
            if (entry.visible && !entry.separator) {
                // Counts '&' characters, so each shown command caption must carry exactly one
                // access-key marker.
                EXPECT_EQ(entry.caption.count(u'&'), 1) << set.marker.toLatin1() << index << ": " << entry.caption;
            }
        }
    }
    EXPECT_EQ(sets[0].entries[1].caption, QStringLiteral("Clear &All"));
    EXPECT_EQ(sets[1].entries[5].caption, QStringLiteral("Add to the Start-&up Table"));
    EXPECT_EQ(sets[3].entries[18].caption, QStringLiteral("&Quit"));
}

// Every index from 0 to 18 is checked. Hidden entries, separators and B's title must map to
// Commands::Id::None, and every other entry must map to some command.
TEST(PopupMenu, EveryCommandEntryHasAnActionAndNoOtherEntryHas)
{
    const InterfaceTexts texts = traditional();
    HistoryModel list;
    fill(list, {{Expression, true}});
    for (const PopupMenuSet &set : {buildSetA(list, texts), buildSetB(list, texts, 1), buildSetC(list, texts),
                                    buildSetF(texts, withHost)}) {
        const bool hasTitle = set.marker == u'B';
        for (int index = 0; index < PopupMenuSet::entryCount; ++index) {
            const MenuEntry &entry = set.entries[index];
            // Only B is given a title exemption; F's entry 1 is a command (Help).
            const bool command = entry.visible && !entry.separator && !(hasTitle && index == 1);
            EXPECT_EQ(commandOf(set, index) != Commands::Id::None, command) << set.marker.toLatin1() << index;
        }
    }
}

TEST(PopupMenu, CommandsOfEntries)
{
    using enum Commands::Id;
    const InterfaceTexts texts = traditional();
    HistoryModel list;
    fill(list, {{Expression, true}});
    // X has nothing beyond its marker, so commandOf must answer None for it. The cases at -1 and
    // 19 probe both ends of the index range.
    const std::map<char16_t, PopupMenuSet> sets{
        {u'A', buildSetA(list, texts)},
        {u'B', buildSetB(list, texts, 1)},
        {u'C', buildSetC(list, texts)},
        {u'F', buildSetF(texts, withHost)},
        {u'X', PopupMenuSet{u'X', {}}},
    };
    const struct
    {
        char16_t marker;
        int index;
        Commands::Id command;
    } cases[] = {
        {u'A', 1, ClearAll},
        {u'A', 3, ClearError},
        {u'A', 10, LoadExpression},
        {u'A', 12, LoadHistory},
        {u'C', 5, ClearAll},
        {u'C', 8, ClearError},
        {u'C', 15, LoadExpression},
        {u'C', 17, LoadHistory},
        {u'B', 3, ClearThis},
        {u'B', 4, LoadThis},
        {u'B', 5, AddToStartupTable},
        {u'B', 7, ClearSelected},
        {u'B', 11, ClearSelectedExpression},
        {u'B', 18, LoadSelectedHistory},
        {u'F', 1, Help},
        {u'F', 4, Minimize},
        {u'F', 6, Reset},
        {u'F', 7, StartupTable},
        {u'F', 8, Plotter},
        {u'F', 11, Functions},
        {u'F', 14, Settings},
        {u'F', 15, UpdatePage},
        {u'F', 18, Quit},
        {u'X', 1, None},
        {u'A', -1, None},
        {u'A', 19, None},
    };
    // sets.at throws for an unknown marker, so every case's marker must be a key of sets.
    for (const auto &c : cases)
        EXPECT_EQ(commandOf(sets.at(c.marker), c.index), c.command) << char(c.marker) << c.index;
}
