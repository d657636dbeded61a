/*
 * Tests text taken in from outside the window. A calculation is evaluated, adds only its note row,
 * and sets ans and calInput; other text is shown as it is, and blank text is ignored. valueToPaste
 * evaluates the current line without translation, and showTransfer marks the direction in the mode
 * label and the sound.
 */
#include "CalculatorFixture.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

TEST(TextCapture, ACalculationShowsItsResultWithANoteRowOnly)
{
    Calculator calc;
    calc.enter(QStringLiteral("x=3"));
    const qsizetype rows = calc.rows().size();
    // With x=3, 2x+1 is translated to 2*x+1 and gives 7.
    calc.core.captureText(QStringLiteral("2x+1"));
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("7"));
    ASSERT_EQ(calc.rows().size(), rows + 1) << "no expression row";
    EXPECT_EQ(calc.rows().first(), QStringLiteral("note|解釋|2*x+1"));
    EXPECT_EQ(calc.number("ans"), 7);
    EXPECT_EQ(calc.core.calInput(), 7);

    calc.core.showTransfer(true);
    EXPECT_EQ(calc.core.modeLabel(), QStringLiteral(">D"));
    EXPECT_EQ(calc.window.sounds.last(), CalculatorWindow::Sound::Input);
}

TEST(TextCapture, OtherTextShowsAsItIsAndBlankTextChangesNothing)
{
    Calculator calc;
    calc.enter(QStringLiteral("5"));
    const QStringList rows = calc.rows();
    calc.core.captureText(QStringLiteral("plain words"));
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("plain words"));
    EXPECT_EQ(calc.rows(), rows);
    EXPECT_EQ(calc.number("ans"), 5) << "ans as it was";

    calc.core.setInput(QStringLiteral("42"));
    calc.core.captureText(QStringLiteral("  \n"));
    EXPECT_EQ(calc.core.inputText(), QStringLiteral("42"));
    EXPECT_EQ(calc.rows(), rows);
}

TEST(TextCapture, ThePastedValueIsTheLineEvaluatedAsItStands)
{
    Calculator calc;
    const struct
    {
        const char *line;
        std::optional<QString> value;
    } cases[] = {
        {"7", QStringLiteral("7")},
        {"1/3", QStringLiteral("0.333333333333333")},
        {"2x", std::nullopt}, // not translated: no value
        {"#message#", std::nullopt},
    };
    for (const auto &c : cases) {
        calc.core.setInput(QString::fromUtf8(c.line));
        // 1/3 is shown with 15 decimals. Untranslated, 2x fails, and a #message# has no value, so
        // both give nullopt.
        EXPECT_EQ(calc.core.valueToPaste(), c.value) << c.line;
    }
    calc.core.showTransfer(false);
    EXPECT_EQ(calc.core.modeLabel(), QStringLiteral("<D"));
    EXPECT_EQ(calc.window.sounds.last(), CalculatorWindow::Sound::Output);
}
