/*
 * Tests the actions that replay history rows into the engine. Rows are seeded with addOldestFirst
 * or by entering lines, and then a load runs through its Commands id, with an optional row number,
 * or as a typed command. Each test checks the returned count and input line, the values of ans and
 * defined variables, the report row added to the list and the sounds the window recorded. The last
 * test covers clearing selected warning and error rows.
 */
#include "CalculatorFixture.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace HistoryCategory;
using Sound = CalculatorWindow::Sound;

namespace {

// Adds rows so that the first one given ends up at the bottom (oldest).
void addOldestFirst(HistoryModel &list, const QList<HistoryRow> &rows)
{
    for (const HistoryRow &row : rows)
        list.addRow(row);
}

} // namespace

TEST(HistoryActions, LoadingTheHistoryReplaysRowsOldestFirstAndSkipsFailures)
{
    Calculator calc;
    addOldestFirst(calc.core.history(), {{QStringLiteral("定義"), QStringLiteral("a=2"), Define},
                                         {{}, QStringLiteral("a*3"), Expression},
                                         {{}, QStringLiteral("nope+1"), Expression},
                                         {QStringLiteral("系統"), QStringLiteral("lock"), System}});
    // Resetting the evaluator and reloading the library starts from a clean engine, so any value
    // of a can only come from the replay.
    calc.core.engine().evaluator().reset();
    calc.core.engine().loadLibrary();
    const HistoryActions::Loaded loaded = calc.core.actions().load(Commands::command(Commands::Id::LoadHistory));
    // a=2 and a*3 succeed, nope+1 fails and is skipped, and lock is a System row that is never
    // replayed, so 2 of the 4 rows load.
    EXPECT_EQ(loaded.count, 2);
    // The input line shows the last replayed expression, a*3 with a=2, which is 6.
    EXPECT_EQ(loaded.inputLine, QStringLiteral("6"));
    EXPECT_EQ(calc.number("ans"), 6);
    // first() is the newest row, which is the report the load added.
    EXPECT_EQ(calc.rows().first(), QStringLiteral("system|系統|已載入2項歷程。(跳過所有指令並將忽略錯誤)"));
    EXPECT_EQ(calc.window.sounds, QList<Sound>{Sound::Load});
}

TEST(HistoryActions, TheLoadHistoryCommandShowsWhatItLoadedLast)
{
    Calculator calc;
    calc.enter(QStringLiteral("b=5"));
    calc.enter(QStringLiteral("b*2"));
    calc.enter(QStringLiteral("reset"));
    // b=5 and b*2 replay and give 10; reset is a command row and is skipped, so the report counts
    // 2.
    EXPECT_EQ(calc.enter(QStringLiteral("load history")), QStringLiteral("10"));
    EXPECT_EQ(calc.rows().at(1), QStringLiteral("system|系統|已載入2項歷程。(跳過所有指令並將忽略錯誤)"));
}

// Every command sees the same five rows and loads only its own category. The Note 2*w is never an
// Expression, and the Program 1/ fails, which leaves one row each.
TEST(HistoryActions, ReportsCountOnlyTheirOwnCategory)
{
    const struct
    {
        Commands::Id command;
        const char *report;
    } cases[] = {
        {Commands::Id::LoadDefine, "已載入1項定義。"},
        {Commands::Id::LoadExpression, "已載入1項算式。(忽略其中含未定義變數之算式)"},
        {Commands::Id::LoadPrograms, "已載入列表中的1項程式(忽略錯誤程式)"},
    };
    for (const auto &c : cases) {
        Calculator calc;
        addOldestFirst(calc.core.history(), {{{}, QStringLiteral("c=1"), Define},
                                             {{}, QStringLiteral("2+1"), Expression},
                                             {{}, QStringLiteral("2*w"), Note},
                                             {{}, QStringLiteral("function p(){return 3}"), Program},
                                             {{}, QStringLiteral("1/"), Program}});
        const HistoryActions::Loaded loaded = calc.core.actions().load(Commands::command(c.command));
        EXPECT_EQ(loaded.count, 1) << c.report;
        // The report row is compared by its content alone, against the text expected for that
        // command.
        EXPECT_EQ(calc.core.history().row(1).content, QString::fromUtf8(c.report));
    }
}

TEST(HistoryActions, SelectedLoadsTakeSelectedRowsOnly)
{
    Calculator calc;
    HistoryModel &list = calc.core.history();
    addOldestFirst(list, {{{}, QStringLiteral("d=1"), Define}, {{}, QStringLiteral("e=2"), Define}});
    list.setSelected(1, true); // e=2
    // Only the selected Define row loads, so e becomes defined and d does not.
    EXPECT_EQ(calc.core.actions().load(Commands::command(Commands::Id::LoadSelectedDefine)).count, 1);
    EXPECT_EQ(calc.number("e"), 2);
    EXPECT_EQ(calc.number("typeof d=='undefined'"), -1) << "d stays undefined";
}

TEST(HistoryActions, LoadingOneRowEvaluatesANoteAsAnExpression)
{
    Calculator calc;
    calc.enter(QStringLiteral("x=4"));
    // With x defined, 3x is kept as a Note, as the assertion below requires.
    calc.enter(QStringLiteral("3x"));
    // Cleared so that only the sound of the single-row load is checked.
    calc.window.sounds.clear();
    ASSERT_EQ(calc.core.history().row(2).category, Note);
    const HistoryActions::Loaded loaded = calc.core.actions().load(Commands::command(Commands::Id::LoadThis), 2);
    // LoadThis evaluates the Note as an expression, 3*4, and plays Clear rather than Load.
    EXPECT_EQ(loaded.inputLine, QStringLiteral("12"));
    EXPECT_EQ(calc.window.sounds, QList<Sound>{Sound::Clear});

    calc.window.sounds.clear();
    calc.core.history().addRow({}, QStringLiteral("nope"), Expression);
    // A row that fails to evaluate counts 0.
    EXPECT_EQ(calc.core.actions().load(Commands::command(Commands::Id::LoadThis), 1).count, 0);
    EXPECT_TRUE(calc.window.sounds.isEmpty()) << "no sound when the row failed";
}

TEST(HistoryActions, LoadingWorksWhileResultsShowEngineeringPrefixes)
{
    Calculator calc;
    // In engineering form 4700 is shown as 4.70k in the input line, yet ans must still be the
    // plain number 4700.
    calc.core.engine().formatter().digittype = QStringLiteral("engineering");
    calc.core.history().addRow({}, QStringLiteral("4700"), Expression);
    const HistoryActions::Loaded loaded = calc.core.actions().load(Commands::command(Commands::Id::LoadExpression));
    EXPECT_EQ(loaded.count, 1);
    EXPECT_EQ(loaded.inputLine, QStringLiteral("4.70k"));
    EXPECT_EQ(calc.number("ans"), 4700);
}

TEST(HistoryActions, LoadDefineAndExpressionLeavesAnsToExpressions)
{
    Calculator calc;
    // 7*6 is the oldest row and f=9 the newest, so the Define replays after the Expression.
    addOldestFirst(calc.core.history(), {{{}, QStringLiteral("7*6"), Expression}, {{}, QStringLiteral("f=9"), Define}});
    calc.enter(QStringLiteral("load define and expression"));
    // 42 shows that replaying f=9 after 7*6 did not overwrite ans.
    EXPECT_EQ(calc.number("ans"), 42);
    EXPECT_EQ(calc.number("f"), 9);
    EXPECT_TRUE(calc.window.sounds.contains(Sound::Load));
}

TEST(HistoryActions, ClearingSelectedErrorsTakesSelectedWarningsOnly)
{
    Calculator calc;
    HistoryModel &list = calc.core.history();
    addOldestFirst(list, {{{}, QStringLiteral("w1"), Warning},
                          {{}, QStringLiteral("e1"), Error},
                          {{}, QStringLiteral("w2"), Warning},
                          {{}, QStringLiteral("x"), Expression}});
    list.setSelected(2, true); // w2
    list.setSelected(3, true); // e1
    calc.core.runMenuCommand(Commands::Id::ClearSelectedError);
    // Both selected rows go, the Error and the Warning; w1 is a Warning but unselected, and x is
    // no error row, so those two stay.
    EXPECT_EQ(calc.rows(), (QStringList{QStringLiteral("expression||x"), QStringLiteral("warning||w1")}));
    EXPECT_EQ(calc.window.sounds, QList<Sound>{Sound::Clear});
}
