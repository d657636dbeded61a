/*
 * Checks the system commands typed into the input line, using the Calculator fixture with
 * Traditional Chinese texts. A command replaces the input with a message between "#" signs and
 * puts the caret at 0. It leaves one echo row in the system category and may send the window a
 * request, which the fixture records as text. Further tests cover exact matching, setting
 * switches, clearing by category, listings, reset, quit and English messages.
 */
#include "CalculatorFixture.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace HistoryCategory;
using Sound = CalculatorWindow::Sound;

// For each command: its exact text, the message it leaves in the input line, and the request the
// window receives.
TEST(SystemCommands, EachCommandLeavesItsMessageAndAsksTheWindow)
{
    const struct
    {
        const char *command;
        const char *message;
        // With share 0 the second number is a width in twips: widths 1 and 5 give 3500 and 11500,
        // that is 1500 plus 2000 per step. Screen shares use shares 1, 3 and 4.
        const char *request; // or nullptr
    } cases[] = {
        {"lock", "#計算區將保持顯示#", "lockOut"},
        {"unlock", "#計算區保持顯示已取消#", "unlockOut"},
        {"expand 1", "#目前計算區寬度:1#", "widen 0 3500"},
        {"expand 5", "#目前計算區寬度:5#", "widen 0 11500"},
        {"expand 1/4 screen", "#目前計算區寬度:1/4銀幕寬#", "widen 1 0"},
        {"expand 1/2 screen", "#目前計算區寬度:1/2銀幕寬#", "widen 3 0"},
        {"expand full screen", "#目前計算區寬度:銀幕全寬#", "widen 4 0"},
        {"list off", "#已縮回歷程列表#", "retractList"},
        {"list", "#已展開歷程列表#", "expandList"},
        {"lock list", "#歷程列表將保持顯示#", "lockList"},
        {"unlock list", "#歷程列表保持顯示已取消#", "unlockList"},
        {"help", "#已開啟說明#", "openHelp"},
        {"start", "#已啟動#", nullptr},
        {"reset", "#已重置系統中的全部定義與程式#", nullptr},
    };
    // A fresh calculator per case, so the rows and requests hold only this command's.
    for (const auto &c : cases) {
        Calculator calc;
        EXPECT_EQ(calc.enter(QString::fromUtf8(c.command)), QString::fromUtf8(c.message)) << c.command;
        EXPECT_EQ(calc.core.caret(), 0);
        EXPECT_EQ(calc.rows(), QStringList{QStringLiteral("system|系統|") + QString::fromUtf8(c.command)});
        EXPECT_EQ(calc.window.requests, c.request ? QStringList{QString::fromUtf8(c.request)} : QStringList())
            << c.command;
    }
}

// Changed case, added spaces and a doubled space make plain input, which is evaluated: no system
// row, no request.
TEST(SystemCommands, OnlyTheExactTextIsACommand)
{
    for (const char *line : {"Lock", "lock ", " lock", "lock  list", "LIST"}) {
        Calculator calc;
        calc.enter(QString::fromUtf8(line));
        EXPECT_NE(calc.rows().last().left(7), QStringLiteral("system|")) << line;
        EXPECT_TRUE(calc.window.requests.isEmpty()) << line;
    }
}

TEST(SystemCommands, SwitchesChangeTheSettings)
{
    Calculator calc;
    calc.enter(QStringLiteral("sound off"));
    EXPECT_FALSE(calc.core.settings().ifsound);
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("#已靜音#"));
    calc.enter(QStringLiteral("sound on"));
    EXPECT_TRUE(calc.core.settings().ifsound);
    calc.enter(QStringLiteral("auto list when review"));
    EXPECT_TRUE(calc.core.settings().autoexpand_as_wheel);
    calc.enter(QStringLiteral("dont list when review"));
    EXPECT_FALSE(calc.core.settings().autoexpand_as_wheel);
}

// Nine rows are added: errors and warnings alternate at first, then one expression, note, define
// and system row each.
TEST(SystemCommands, ClearingCountsTheFirstCategoryOfAPairOnly)
{
    Calculator calc;
    HistoryModel &list = calc.core.history();
    for (const QString &category : {Error, Warning, Error, Warning, Warning, Expression, Note, Define, System})
        list.addRow(QStringLiteral("l"), QStringLiteral("c"), category);
    // Only the two errors are counted, but the warnings are cleared with them, so "clear warning"
    // later finds 0.
    EXPECT_EQ(calc.enter(QStringLiteral("clear error")), QStringLiteral("#已清除列表中2項錯誤紀錄#"));
    EXPECT_EQ(calc.enter(QStringLiteral("clear expression")), QStringLiteral("#已清除列表中1項算式紀錄#"));
    EXPECT_FALSE(list.hasCategory(Note)) << "notes go with the expressions";
    EXPECT_EQ(calc.enter(QStringLiteral("clear warning")), QStringLiteral("#已清除列表中0項警告訊息#"));
    // The count is the added system row plus the echo rows of the three clears before it.
    EXPECT_EQ(calc.enter(QStringLiteral("clear system message")), QStringLiteral("#已清除列表中4項系統訊息#"))
        << "the system row and the three echo rows";
    EXPECT_EQ(calc.rows(), (QStringList{QStringLiteral("system|系統|clear system message"),
                                        QStringLiteral("define|l|c")}));
    EXPECT_TRUE(calc.window.sounds.indexOf(Sound::Clear) < 0) << "clearing commands are silent";

    // The rows are now the echo and the define row; row 2 is the define row.
    list.deselectAll();
    list.setSelected(2, true);
    EXPECT_EQ(calc.enter(QStringLiteral("clear selected")), QStringLiteral("#已清除列表中1項選定項目#"));
    EXPECT_EQ(calc.enter(QStringLiteral("clear all")), QStringLiteral("#已清除歷程列表#"));
    EXPECT_EQ(calc.rows(), QStringList{QStringLiteral("system|系統|clear all")});
}

// The listing is an echo row on top, the 40 commands M40 down to M1, and a closing row. It also
// asks the window to expand the list.
TEST(SystemCommands, CommandsListingHasHeaderEntriesAndEcho)
{
    Calculator calc;
    EXPECT_EQ(calc.enter(QStringLiteral("commands")), QStringLiteral("#已列出系統指令#"));
    const QStringList rows = calc.rows();
    ASSERT_EQ(rows.size(), 42);
    EXPECT_EQ(rows.at(0), QStringLiteral("system|系統|commands"));
    EXPECT_EQ(rows.at(1), QStringLiteral("system|M40|commands"));
    EXPECT_EQ(rows.at(40), QStringLiteral("system|M1|lock"));
    EXPECT_EQ(rows.at(41), QStringLiteral("system|系統|commands"));
    EXPECT_TRUE(calc.window.requests.contains(QStringLiteral("expandList")));

    calc.enter(QStringLiteral("functions"));
    // The top entry is F65, named as catalogue entry 65.
    EXPECT_EQ(calc.rows().at(1), QStringLiteral("system|F65|") + calc.core.engine().library().functionCatalogue().at(65).name);
    calc.enter(QStringLiteral("constants"));
    EXPECT_EQ(calc.rows().at(1), QStringLiteral("system|C54|") + calc.core.engine().library().constantCatalogue().at(54).name);
}

// After reset, "a" is gone and its use leaves a warning row, while library functions such as sqrt
// still work.
TEST(SystemCommands, ResetForgetsDefinitionsButKeepsTheLibrary)
{
    Calculator calc;
    calc.enter(QStringLiteral("a=3"));
    calc.enter(QStringLiteral("reset"));
    calc.enter(QStringLiteral("a+1"));
    EXPECT_EQ(calc.rows().first(), QStringLiteral("warning|警示|ReferenceError: a is not defined"));
    EXPECT_EQ(calc.enter(QStringLiteral("sqrt(16)")), QStringLiteral("4"));
}

// quit leaves its message and asks the window to deactivate, without adding any row.
TEST(SystemCommands, QuitDeactivatesWithoutAnEchoRow)
{
    Calculator calc;
    EXPECT_EQ(calc.enter(QStringLiteral("quit")), QStringLiteral("#正在結束#"));
    EXPECT_EQ(calc.window.requests, QStringList{QStringLiteral("deactivate")});
    EXPECT_TRUE(calc.rows().isEmpty());
}

TEST(SystemCommands, MessagesFollowTheLanguage)
{
    TextTable::read(QStringLiteral(VLX_STAGE_DIR "/VorlinResource.db"));
    // English texts come from the resource table in the stage directory; both the message and the
    // row label follow it.
    CalculatorCore english{InterfaceTexts(LanguageChoice::English,
                                          TextTable::read(QStringLiteral(VLX_STAGE_DIR "/VorlinResource.db")))};
    english.setInput(QStringLiteral("lock"));
    english.enter();
    EXPECT_EQ(english.inputText(), QStringLiteral("#The calculator stays out#"));
    EXPECT_EQ(english.history().row(1).label, QStringLiteral("System"));
    EXPECT_EQ(english.engine().library().commandTable().at(1).description, QStringLiteral("Keep the calculator out"));
}

// A listing run from the menu marks the core as just evaluated. It has the same rows as the typed
// command: closing row on top, 54 constants, header last.
TEST(SystemCommands, TheMainMenuListingHasAClosingRowOnTop)
{
    Calculator calc;
    calc.core.runMenuCommand(Commands::Id::Constants);
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("#已列出內建常數#"));
    EXPECT_TRUE(calc.core.justEvaluated());
    const QStringList rows = calc.rows();
    ASSERT_EQ(rows.size(), 56) << "header, 54 constants, closing row";
    EXPECT_EQ(rows.first(), QStringLiteral("system|系統|constants"));
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("system|C54|")));
    EXPECT_EQ(rows.last(), QStringLiteral("system|系統|constants"));
}
