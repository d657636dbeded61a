/*
 * Checks what entering a line does through the Calculator fixture: the text left in the input, the
 * history rows written as "category|label|text" with the top row first, ans, the mode label,
 * sounds and window requests. Each test builds its own Calculator, and the loop tests build one
 * per case, so no state passes from one check to the next. Enter with Shift plots, Enter with
 * Control adds program code, and an empty Enter reloads, trims and selects. The later tests drive
 * keyDown, keyUp and browseTo to walk the history and come back to the typed line.
 */
#include "CalculatorFixture.h"
#include "engine/ValueConversion.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using Sound = CalculatorWindow::Sound;

TEST(LineEvaluation, AnExpressionShowsItsResultAndBecomesAns)
{
    Calculator calc;
    EXPECT_EQ(calc.enter(QStringLiteral("2+3")), QStringLiteral("5"));
    EXPECT_EQ(calc.rows(), QStringList{QStringLiteral("expression||2+3")});
    EXPECT_EQ(calc.core.modeLabel(), QStringLiteral("ND"));
    EXPECT_EQ(calc.number("ans"), 5);
    EXPECT_EQ(calc.core.lastResultText(), QStringLiteral("5"));
    EXPECT_EQ(calc.core.caret(), 1);
    EXPECT_TRUE(calc.core.history().isSelected(1));

    // A true comparison gives -1 and a false one gives 0, so 3>2 shows -1 and 3<2 shows 0.
    EXPECT_EQ(calc.enter(QStringLiteral("3>2")), QStringLiteral("-1"));
    EXPECT_EQ(calc.enter(QStringLiteral("3<2")), QStringLiteral("0"));
    // Division by zero is not a failure here: the result shows as Infinity.
    EXPECT_EQ(calc.enter(QStringLiteral("1/0")), QStringLiteral("Infinity"));
    EXPECT_EQ(calc.number("ans"), std::numeric_limits<double>::infinity()) << "a value that is not finite is ans too";
}

TEST(LineEvaluation, ATranslatedLineGetsItsNoteRowBelowIt)
{
    Calculator calc;
    calc.enter(QStringLiteral("x=4"));
    EXPECT_EQ(calc.enter(QStringLiteral("2x")), QStringLiteral("8"));
    EXPECT_EQ(calc.rows().mid(0, 2), (QStringList{QStringLiteral("expression||2x"), QStringLiteral("note|解釋|2*x")}));
}

TEST(LineEvaluation, ADefinitionIsRelabelledAndKeepsAns)
{
    Calculator calc;
    calc.enter(QStringLiteral("6*7"));
    // An assignment is filed as a define row instead of an expression row, and ans keeps the 42
    // from 6*7.
    EXPECT_EQ(calc.enter(QStringLiteral("x=7")), QStringLiteral("7"));
    EXPECT_EQ(calc.rows().first(), QStringLiteral("define|定義|x=7"));
    EXPECT_EQ(calc.number("ans"), 42);
}

TEST(LineEvaluation, ALineIsEvaluatedOnce)
{
    Calculator calc;
    calc.enter(QStringLiteral("x=1"));
    // Had the line been evaluated twice, x would be 3 here instead of 2.
    EXPECT_EQ(calc.enter(QStringLiteral("x=x+1")), QStringLiteral("2"));
    EXPECT_EQ(calc.number("x"), 2);

    // random() gives a new value on each call, so ans, the last result and the input text can only
    // match if they come from one evaluation.
    calc.enter(QStringLiteral("random()"));
    EXPECT_EQ(ValueConversion::plainText(calc.number("ans")), ValueConversion::plainText(calc.core.lastResultValue()))
        << "the shown value, last_result_value and ans come from one evaluation";
    EXPECT_EQ(calc.core.inputText(), calc.core.engine().format(calc.core.lastResultValue()));
}

TEST(LineEvaluation, AFailureAddsAWarningAndMarksTheLineAsAnError)
{
    Calculator calc;
    calc.enter(QStringLiteral("6*7"));
    // The sounds from the first line are cleared so that the Alert check sees only the failing
    // line.
    calc.window.sounds.clear();
    EXPECT_EQ(calc.enter(QStringLiteral("2w")), QStringLiteral("2w")) << "the line stays for correcting";
    // A failing line adds three rows, top first: the engine's message, the line marked as an
    // error, and the translation that was tried.
    EXPECT_EQ(calc.rows().mid(0, 3),
              (QStringList{QStringLiteral("warning|警示|ReferenceError: w is not defined"),
                           QStringLiteral("error|錯誤|2w"), QStringLiteral("note|解釋|2*w")}));
    // The error sign leads the mode label until the next key clears it.
    EXPECT_EQ(calc.core.modeLabel(), QStringLiteral("! D"));
    EXPECT_EQ(calc.number("ans"), 42);
    EXPECT_TRUE(calc.window.sounds.contains(Sound::Alert));
    // The list is opened on failure only when autoexpand_as_error is set, as the end of this test
    // shows.
    EXPECT_FALSE(calc.window.requests.contains(QStringLiteral("expandList")));

    // The next key clears the mark and keeps the text.
    calc.core.keyDown(Qt::Key_Y);
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("2w"));
    EXPECT_TRUE(calc.core.errorSign().isEmpty());
    EXPECT_EQ(calc.core.modeLabel(), QStringLiteral(" D"));

    // With the setting on, the list result of [1,2] fails as a type mismatch and the window is
    // asked to expand its list.
    calc.core.settings().autoexpand_as_error = true;
    calc.enter(QStringLiteral("[1,2]"));
    EXPECT_EQ(calc.rows().first(), QStringLiteral("warning|警示|Type mismatch"));
    EXPECT_TRUE(calc.window.requests.contains(QStringLiteral("expandList")));
}

TEST(LineEvaluation, AFunctionDefinitionWithPlainEnterSucceeds)
{
    Calculator calc;
    // A function definition has no value to show, so the input keeps the line and its row is filed
    // as a define.
    EXPECT_EQ(calc.enter(QStringLiteral("function f(x){return x^2}")), QStringLiteral("function f(x){return x^2}"));
    EXPECT_EQ(calc.rows(), QStringList{QStringLiteral("define|定義|function f(x){return x^2}")});
    EXPECT_TRUE(calc.core.errorSign().isEmpty());
    // The body keeps ^ as written, so f(3) is 3 XOR 2, binary 11 XOR 10, which is 1.
    EXPECT_EQ(calc.enter(QStringLiteral("f(3)")), QStringLiteral("1")) << "^ inside a body is exclusive or";
}

TEST(LineEvaluation, KeysRightAfterAResultContinueOrStartANewLine)
{
    constexpr Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const struct
    {
        KeyStroke key;
        bool keeps;
    } cases[] = {
        {{Qt::Key_Plus, keypad}, true}, {{Qt::Key_Minus, keypad}, true}, {{Qt::Key_Minus}, true},
        {{Qt::Key_Slash}, true},        {{Qt::Key_Left}, true},          {{Qt::Key_5}, false},
        {{Qt::Key_A}, false},           {{Qt::Key_Escape}, false},       {{Qt::Key_Asterisk, shift}, true},
        {{Qt::Key_Plus, shift}, true},  {{Qt::Key_At, shift}, false},    {{Qt::Key_Return, shift}, false},
    };
    // Each case starts a fresh Calculator just after the result 42. Operator keys, from the keypad
    // or shifted, and Left keep the result to build on. Digits, letters, Escape, a shifted @ and
    // Shift+Return empty the input for a new line.
    for (const auto &c : cases) {
        Calculator calc;
        calc.enter(QStringLiteral("6*7"));
        calc.core.keyDown(c.key);
        EXPECT_EQ(calc.core.inputText().isEmpty(), !c.keeps) << c.key.key << " modifiers " << c.key.modifiers;
    }
    Calculator calc;
    calc.core.setInput(QStringLiteral("12+"));
    calc.core.keyDown(Qt::Key_Escape);
    EXPECT_TRUE(calc.core.inputText().isEmpty()) << "Escape always empties";
}

TEST(LineEvaluation, MessagesAndTheTitleAreClearedByTheNextKey)
{
    Calculator titled;
    // Each shown text is set in a fresh Calculator and must be cleared by a digit: a message
    // between # signs, the software title, the start stamp and a fixed text. titled only supplies
    // the title.
    for (const QString &shown : {QStringLiteral("#已啟動#"), titled.core.softwareTitle(),
                                 QStringLiteral("start : 2026"), QStringLiteral("計算")}) {
        Calculator calc;
        calc.core.setInput(shown);
        calc.core.keyDown(Qt::Key_1);
        EXPECT_TRUE(calc.core.inputText().isEmpty()) << shown;
    }
}

TEST(LineEvaluation, ReservedSymbolsCannotBeDefinedWhileEngineeringSymbolsAreOn)
{
    const struct
    {
        const char *line;
        bool refused;
    } cases[] = {
        {"k=5", true}, {"k =5", true}, {"var k =5", true}, {"var kx =5", true},
        {"kx=5", false}, {"var k=5", false}, {"function k(){return 1}", false},
    };
    // In the table, a bare k= or k = is refused, and a var line is refused only when a space comes
    // before the =, even for kx. A function named k passes. The warning prefix alone sets the
    // flag, and the full texts are checked afterwards.
    for (const auto &c : cases) {
        Calculator calc;
        calc.enter(QString::fromUtf8(c.line));
        const bool refused = calc.rows().first().startsWith(QStringLiteral("warning|警示|啟用"));
        EXPECT_EQ(refused, c.refused) << c.line;
        if (refused) {
            EXPECT_EQ(calc.rows().first(), QStringLiteral("warning|警示|啟用「工程符號解析」時， 'k' 是保留字，無法被定義。(k=10^3)"));
            EXPECT_EQ(calc.rows().at(1), QStringLiteral("error|錯誤|") + QString::fromUtf8(c.line));
            EXPECT_EQ(calc.core.errorSign(), QStringLiteral("!"));
        }
    }
    Calculator off;
    // With engineering symbol analysis off, k is an ordinary name and can hold 1.
    off.core.engine().setEngineeringAnalysis(false);
    EXPECT_EQ(off.enter(QStringLiteral("k=1")), QStringLiteral("1"));
    EXPECT_EQ(off.number("k"), 1);
}

TEST(LineEvaluation, ShiftEnterPlotsAndControlEnterAddsProgramCode)
{
    Calculator calc;
    // Shift+Enter sends a plot request carrying the line and adds no row.
    calc.enter(QStringLiteral("sin(x)"), Qt::ShiftModifier);
    EXPECT_EQ(calc.window.requests, QStringList{QStringLiteral("plot sin(x)")});
    EXPECT_TRUE(calc.rows().isEmpty());
    EXPECT_TRUE(calc.window.sounds.contains(Sound::FxPlotted));

    // Control+Enter adds the line to the engine's program code as a program row; sq can be called
    // afterwards, as the last line of this test checks.
    calc.enter(QStringLiteral("function sq(x){return x*x}"), Qt::ControlModifier);
    EXPECT_EQ(calc.rows(), QStringList{QStringLiteral("program|程式|function sq(x){return x*x}")});
    calc.enter(QStringLiteral("function cube(x){return x^3}"), Qt::ControlModifier);
    EXPECT_EQ(calc.rows().mid(0, 2), (QStringList{QStringLiteral("program|程式|function cube(x){return x^3}"),
                                                  QStringLiteral("program|程式|function sq(x){return x*x}")}))
        << "no note when the translation equals the line";
    // The parenthesis rule turns 3(2) into 3*(2), so this line gets a note row, which the function
    // lines did not.
    calc.enter(QStringLiteral("tw=3(2)"), Qt::ControlModifier);
    EXPECT_EQ(calc.rows().mid(0, 2),
              (QStringList{QStringLiteral("program|程式|tw=3(2)"), QStringLiteral("note|解釋|tw=3*(2)")}));
    EXPECT_EQ(calc.enter(QStringLiteral("sq(4)")), QStringLiteral("16"));
}

TEST(LineEvaluation, AnEmptyEnterOnlyReloadsTrimsAndSelects)
{
    Calculator calc;
    // The limit is set first, and the rows are added straight to the history, so no evaluation
    // touches them.
    calc.core.settings().data_count_max = 3;
    for (int i = 0; i < 4; ++i)
        calc.core.history().addRow({}, QString::number(i), HistoryCategory::Expression);
    // Overwriting sin makes the reload visible: sin(30) gives 0.5, the sine of 30 degrees, only if
    // the library was loaded again.
    calc.core.engine().evaluator().addCode(QStringLiteral("sin=function(){return 99}"));
    EXPECT_EQ(calc.enter(QString()), QString());
    EXPECT_EQ(calc.core.history().count(), 2) << "4 rows over a limit of 3 leave 2";
    EXPECT_TRUE(calc.core.history().isSelected(1));
    EXPECT_NEAR(calc.number("sin(30)"), 0.5, 1e-12) << "the library is back";
}

TEST(LineEvaluation, TheTrimAtTheEndOfAnEnterLeavesOneRowUnderTheLimit)
{
    Calculator calc;
    // The 100 rows added directly plus the row for 1+1 make 101, and the trim brings them down to
    // 99.
    for (int i = 0; i < 100; ++i)
        calc.core.history().addRow({}, QString::number(i), HistoryCategory::Expression);
    calc.enter(QStringLiteral("1+1"));
    EXPECT_EQ(calc.core.history().count(), 99);
}

namespace {
// A QObject whose text is a property reachable by name, which setDataCombine takes as the target
// that output is written to.
class HostTextBox : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
public:
    QString text;
};
} // namespace

TEST(LineEvaluation, EnterOnTheShownResultSendsItToTheHost)
{
    Calculator calc;
    HostTextBox box;
    calc.core.setDataCombine(&box);
    EXPECT_EQ(calc.enter(QStringLiteral("6*7")), QStringLiteral("42"));
    // A second Enter on the unchanged result 42 sends it out instead of evaluating it again, so no
    // new row is added.
    calc.core.enter();
    EXPECT_EQ(calc.core.dataOutput(), 42);
    EXPECT_TRUE(calc.core.dataOutputTrigger());
    EXPECT_EQ(box.text, QStringLiteral("42"));
    EXPECT_EQ(calc.core.modeLabel(), QStringLiteral("<D"));
    EXPECT_EQ(calc.rows().size(), 1) << "no row for the output";
    EXPECT_TRUE(calc.window.sounds.contains(Sound::Output));

    // The trigger is reset so that the next output can be seen setting it again.
    calc.core.setDataOutputTrigger(false);
    calc.enter(QString());
    EXPECT_EQ(calc.core.dataOutput(), 0) << "an empty line sends 0";
    EXPECT_TRUE(calc.core.dataOutputTrigger());
}

TEST(LineEvaluation, AutomaticOutputWritesEachResultAndNeedsNoTarget)
{
    Calculator calc;
    // With the setting on, each result is written without a second Enter; while there is no
    // target, the write is skipped with no warning row.
    calc.core.settings().auto_output_after_input = true;
    EXPECT_EQ(calc.enter(QStringLiteral("6*7")), QStringLiteral("42"));
    EXPECT_EQ(calc.rows(), QStringList{QStringLiteral("expression||6*7")}) << "no warning without a target";

    HostTextBox box;
    calc.core.setDataCombine(&box);
    // 2^10 gives 1024, which is written to the box right after evaluation.
    calc.enter(QStringLiteral("2^10"));
    EXPECT_EQ(box.text, QStringLiteral("1024"));
}

TEST(LineEvaluation, SoundsFollowTheSwitch)
{
    Calculator calc;
    // With ifsound off, neither a failing line nor Control+Enter plays anything. Once it is back
    // on, one key plays exactly one Keydown.
    calc.core.settings().ifsound = false;
    calc.enter(QStringLiteral("2w"));
    calc.enter(QStringLiteral("function g(){}"), Qt::ControlModifier);
    EXPECT_TRUE(calc.window.sounds.isEmpty());
    calc.core.settings().ifsound = true;
    calc.core.keyDown(Qt::Key_1);
    EXPECT_EQ(calc.window.sounds, QList<Sound>{Sound::Keydown});
}

#include "line_evaluation_test.moc"

TEST(HistoryRecall, UpAndDownWalkTheRowsAndComeBackToTheTypedLine)
{
    Calculator calc;
    for (const char *line : {"1+1", "2+2", "3+3"})
        calc.enter(QString::fromUtf8(line));
    calc.core.keyDown(Qt::Key_4); // a digit right after a result starts a new line
    calc.core.setInput(QStringLiteral("4+"));
    calc.core.keyDown({Qt::Key_Plus, Qt::KeypadModifier});
    // Down walks from the newest row: the first press shows 3+3 at row 1 and the second shows 2+2
    // at row 2. The two Up presses then step back past row 1 to the line that was typed.
    calc.core.keyDown(Qt::Key_Down);
    calc.core.keyDown(Qt::Key_Down);
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("2+2"));
    EXPECT_TRUE(calc.core.history().isSelected(2));
    calc.core.keyDown(Qt::Key_Up);
    calc.core.keyDown(Qt::Key_Up);
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("4+"));
}

TEST(HistoryRecall, DownPastTheOldestRowKeepsCounting)
{
    Calculator calc;
    for (const char *line : {"1+1", "2+2", "3+3"})
        calc.enter(QString::fromUtf8(line));
    calc.core.setInput(QString());
    calc.core.keyDown(Qt::Key_A);
    // Five Down presses over three rows leave the position at 5; rows 4 and 5 do not exist, so the
    // oldest row, 1+1, stays shown.
    for (int i = 0; i < 5; ++i)
        calc.core.keyDown(Qt::Key_Down);
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("1+1"));
    // Up counts back from 5 to 3, which is still the oldest row, and the third Up reaches 2+2 at
    // position 2.
    calc.core.keyDown(Qt::Key_Up);
    calc.core.keyDown(Qt::Key_Up);
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("1+1")) << "two Up presses leave the oldest row shown";
    calc.core.keyDown(Qt::Key_Up);
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("2+2"));
}

TEST(HistoryRecall, TheWheelClampsItsPositionAndOpensTheListWhenAsked)
{
    Calculator calc;
    for (const char *line : {"1+1", "2+2"})
        calc.enter(QString::fromUtf8(line));
    calc.core.settings().autoexpand_as_wheel = true;
    // browseTo returns the clamped position: with two rows, 9 becomes 2 and shows the oldest row,
    // and -3 becomes 0.
    EXPECT_EQ(calc.core.browseTo(9), 2);
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("1+1"));
    // With autoexpand_as_wheel set, browsing asks the window to open its list.
    EXPECT_EQ(calc.window.requests, QStringList{QStringLiteral("expandListForBrowsing")});
    EXPECT_EQ(calc.core.browseTo(-3), 0);
}

TEST(HistoryRecall, KeyUpRestoresTheModeLabelAfterAModifier)
{
    Calculator calc;
    // While Shift is held the mode label shows [X], and releasing it restores the usual label.
    calc.core.keyDown({Qt::Key_Shift, Qt::ShiftModifier});
    EXPECT_EQ(calc.core.modeLabel(), QStringLiteral("[X]"));
    calc.core.keyUp(Qt::Key_Shift);
    EXPECT_EQ(calc.core.modeLabel(), QStringLiteral(" D"));
}
