// SPDX-License-Identifier: GPL-3.0-or-later
// The translation one stage at a time: character classes, operand scans and each rewrite.

#include "engine/InputTranslation.h"

#include "QtPrinting.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace VLXJavaFixModule;

struct Case
{
    const char *input;
    const char *expected;
};

using Stage = std::function<QString(const QString &)>;

void expectStage(const Stage &stage, const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        const QString input = QString::fromUtf8(c.input);
        SCOPED_TRACE(std::string("input: ") + c.input);
        EXPECT_EQ(stage(input), QString::fromUtf8(c.expected));
    }
}

// ---------------------------------------------------------------------------
// Character classes

TEST(TranslationCharacters, DigitsAndLettersAreAsciiOnly)
{
    for (char c = '0'; c <= '9'; ++c)
        EXPECT_TRUE(isDigit(QChar(c))) << c;
    for (char c = 'a'; c <= 'z'; ++c)
        EXPECT_TRUE(isLetter(QChar(c))) << c;
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_TRUE(isLetter(QChar(c))) << c;

    // Other scripts' digits and letters are neither.
    EXPECT_FALSE(isDigit(QChar(0x0663)));  // ARABIC-INDIC DIGIT THREE
    EXPECT_FALSE(isDigit(QChar(0x00B2)));  // SUPERSCRIPT TWO
    EXPECT_FALSE(isDigit(QChar(0xFF11)));  // FULLWIDTH DIGIT ONE
    EXPECT_FALSE(isLetter(QChar(0x00E9))); // e with acute
    EXPECT_FALSE(isLetter(QChar(0x03C0))); // greek pi
    EXPECT_FALSE(isLetter(QChar('_')));
    EXPECT_FALSE(isLetter(QChar('1')));
    EXPECT_FALSE(isDigit(QChar('a')));
    EXPECT_FALSE(isDigit(QChar('.')));
}

TEST(TranslationCharacters, OperandAndPowerStops)
{
    const QString operandStops = QStringLiteral("+-*/^,{}[]");
    for (QChar c : operandStops) {
        EXPECT_TRUE(isOperandStop(c)) << QString(c).toStdString();
        EXPECT_TRUE(isPowerStop(c)) << QString(c).toStdString();
    }
    // "=" stops a power operand but not a postfix operand.
    EXPECT_FALSE(isOperandStop(QChar('=')));
    EXPECT_TRUE(isPowerStop(QChar('=')));

    const QString others = QStringLiteral("()0a .!%@$;<>");
    for (QChar c : others) {
        EXPECT_FALSE(isOperandStop(c)) << QString(c).toStdString();
        EXPECT_FALSE(isPowerStop(c)) << QString(c).toStdString();
    }
}

// ---------------------------------------------------------------------------
// Operand scan

struct ScanCase
{
    const char *text;
    qsizetype mark;
    std::optional<qsizetype> start;
};

TEST(TranslationOperandScan, FindsOperandStart)
{
    const std::vector<ScanCase> cases = {
        {"5!", 2, 1},
        {"3+5!", 4, 3},
        {"200*15%", 7, 5},
        {"12.5%", 5, 1},
        // A group before the mark is the whole operand.
        {"(2+3)!", 6, 1},
        {"2*(3+4)!", 8, 3},
        // A name before the group is not part of the operand.
        {"f(2)!", 5, 2},
        {"fact(5)!", 8, 5},
        // "=" is no stop: the operand runs back over it.
        {"x=5k", 4, 1},
        // An unclosed "(" on the way disables the stops.
        {"sin(5!)", 6, 1},
        {"1+sin(5!)", 8, 1},
        // Nested group ending right before the mark.
        {"2+((1+2)*3)!", 12, 3},
        // No operand at all: the mark starts the line.
        {"!x", 1, std::nullopt},
        // A ")" without a matching "(".
        {"2)!", 3, std::nullopt},
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(std::string("text: ") + c.text + " mark: " + std::to_string(c.mark));
        const std::optional<qsizetype> got = operand_scan(QString::fromUtf8(c.text), c.mark);
        ASSERT_EQ(got.has_value(), c.start.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.start);
        }
    }
}

// ---------------------------------------------------------------------------
// Stage 1: operator signs

TEST(TranslationStageOperatorSigns, ReplacesTimesAndDivide)
{
    expectStage(fix_operator_signs, {
        {"6\u00D77", "6*7"},
        {"8\u00F72", "8/2"},
        {"2\u00D73\u00F74\u00D75\u00F76", "2*3/4*5/6"},
        {"\u00D7\u00D7", "**"},
        {"1+2", "1+2"},
        {"", ""},
    });
}

// ---------------------------------------------------------------------------
// Stage 2: thousands commas

TEST(TranslationStageThousandsCommas, DropsCommasOnlyWithoutParentheses)
{
    expectStage(fix_thousands_commas, {
        {"1,000", "1000"},
        {"1,000,000*2", "1000000*2"},
        {"1,000*2", "1000*2"},
        // A bare list also loses its commas.
        {"1,2", "12"},
        // Any parenthesis keeps every comma.
        {"max(1,2)", "max(1,2)"},
        {"1,000+max(1,2)", "1,000+max(1,2)"},
        {"1,000+(2", "1,000+(2"},
        {"1,000)", "1,000)"},
        {"1000", "1000"},
    });
}

// ---------------------------------------------------------------------------
// Stage 3: engineering symbols

TEST(TranslationStageEngineeringSymbols, NumberWithSuffixBecomesProduct)
{
    expectStage(fix_engineering_symbols, {
        {"4.7k", "(4.7*(10^3))"},
        {"20m", "(20*(10^-3))"},
        {"5M", "(5*(10^6))"},
        {"5m", "(5*(10^-3))"},
        {"2.2u*3", "(2.2*(10^-6))*3"},
        {"1Y", "(1*(10^24))"},
        {"1Z", "(1*(10^21))"},
        {"1P", "(1*(10^15))"},
        {"1T", "(1*(10^12))"},
        {"1G", "(1*(10^9))"},
        {"1n", "(1*(10^-9))"},
        {"1p", "(1*(10^-12))"},
        {"1f", "(1*(10^-15))"},
        {"1z", "(1*(10^-21))"},
        {"1y", "(1*(10^-24))"},
        // Several occurrences of one symbol.
        {"1k+2k", "(1*(10^3))+(2*(10^3))"},
        // Different symbols in one line.
        {"1M+2m", "(1*(10^6))+(2*(10^-3))"},
        // The operand runs back to the nearest stop only.
        {"3*47k", "3*(47*(10^3))"},
        {"(1+2k)", "(1+(2*(10^3)))"},
        // "=" is no stop, so the assignment lands inside the product.
        {"x=5k", "(x=5*(10^3))"},
        // An unclosed "(" before the number: the operand runs to the line start.
        {"sin(5k)", "(sin(5*(10^3)))"},
        // Each allowed follower.
        {"2k 3", "(2*(10^3)) 3"},
        {"2k=1", "(2*(10^3))=1"},
        {"2k^2", "(2*(10^3))^2"},
        {"2k,1", "(2*(10^3)),1"},
        {"2k(1)", "(2*(10^3))(1)"},
    });
}

TEST(TranslationStageEngineeringSymbols, ExponentNotationAndCapitalE)
{
    expectStage(fix_engineering_symbols, {
        {"1E", "(1*(10^18))"},
        {"3E2", "3E2"},
        {"1E5", "1E5"},
        {"1E+5", "1E+5"},
        {"1E-5", "1E-5"},
        // A sign that is not followed by a digit leaves E as exa.
        {"2E+x", "(2*(10^18))+x"},
        {"2E*3", "(2*(10^18))*3"},
    });
}

TEST(TranslationStageEngineeringSymbols, SuffixNotApplied)
{
    expectStage(fix_engineering_symbols, {
        // A blank between number and letter.
        {"3 k", "3 k"},
        // The letter is part of a name or is followed by a digit.
        {"2km", "2km"},
        {"2k1", "2k1"},
        {"2kx+1", "2kx+1"},
        // A line that starts with the symbol ends the search for it at once.
        {"k=5", "k=5"},
        {"Max(1,2M)", "Max(1,2M)"},
        {"m+2m", "m+2m"},
        // The first occurrence of a symbol that does not follow a digit ends the
        // search for that symbol: the "a" of "tan" hides the later 2a.
        {"tan(1)+2a", "tan(1)+2a"},
        {"x", "x"},
        {"", ""},
    });
}

TEST(TranslationStageEngineeringSymbols, EarlierQualifyingOccurrenceIsTaken)
{
    expectStage(fix_engineering_symbols, {
        {"2a+tan(1)", "(2*(10^-18))+tan(1)"},
    });
}

// ---------------------------------------------------------------------------
// Stage 4: multiplication around parentheses

TEST(TranslationStageParenMultiplication, InsertsTimes)
{
    expectStage(fix_paren_multiplication, {
        {"3(4+5)", "3*(4+5)"},
        {"(1+2)(3+4)", "(1+2)*(3+4)"},
        {"(1)(2)(3)", "(1)*(2)*(3)"},
        {"(1+2)3", "(1+2)*3"},
        {"(2)x", "(2)*x"},
        {"sin(x)cos(x)", "sin(x)*cos(x)"},
        {"((1)(2))", "((1)*(2))"},
        {"2*(3)4", "2*(3)*4"},
        // A digit before "(" always gets a "*", even inside a name.
        {"f2(3)", "f2*(3)"},
        {"log10(x)", "log10*(x)"},
    });
}

TEST(TranslationStageParenMultiplication, LeavesCallsAndClosedRunsAlone)
{
    expectStage(fix_paren_multiplication, {
        // A letter before "(" is a function call.
        {"sin(x)", "sin(x)"},
        {"max(1,2)", "max(1,2)"},
        {"(1+2)", "(1+2)"},
        {"(1+2)*3", "(1+2)*3"},
        {"2+(3)", "2+(3)"},
        // A ")" that follows another ")" is never examined.
        {"(1+(2))3", "(1+(2))3"},
        {"sin(sqrt(4))2", "sin(sqrt(4))2"},
        {"f(g(x))y", "f(g(x))y"},
        // A "(" as the last character ends the first pass.
        {"2(", "2("},
        {"", ""},
    });
}

// ---------------------------------------------------------------------------
// Stage 5: multiplication between a digit and a letter

TEST(TranslationStageDigitLetterMultiplication, InsertsTimes)
{
    expectStage(fix_digit_letter_multiplication, {
        {"2x", "2*x"},
        {"3pi", "3*pi"},
        {"2x+3y", "2*x+3*y"},
        {"10abc", "10*abc"},
        {"x1y", "x1*y"},
        {"2ab3c", "2*ab3*c"},
        // Lowercase e has no exponent exception.
        {"2e5", "2*e5"},
        {"2e", "2*e"},
        // Capital E followed by a letter is a name.
        {"2Ex", "2*Ex"},
        {"2EE", "2*EE"},
    });
}

TEST(TranslationStageDigitLetterMultiplication, KeepsExponentNotationAndOtherPairs)
{
    expectStage(fix_digit_letter_multiplication, {
        {"2E5", "2E5"},
        {"2E-5", "2E-5"},
        {"2E+5", "2E+5"},
        {"2E", "2E"},
        {"1.5E3*2", "1.5E3*2"},
        {"x2", "x2"},
        {"2+x", "2+x"},
        {"2 x", "2 x"},
        {"2(x)", "2(x)"},
        // Only ASCII letters count.
        {"2\u00E9", "2\u00E9"},
        {"2\u03C0", "2\u03C0"},
        // Only ASCII digits count.
        {"\u0663x", "\u0663x"},
        {"", ""},
    });
}

// ---------------------------------------------------------------------------
// Stage 6: factorial

TEST(TranslationStageFactorial, RewritesPostfixMark)
{
    expectStage(fix_factorial, {
        {"5!", "fact(5)"},
        {"3+5!", "3+fact(5)"},
        {"-3!", "-fact(3)"},
        {"10!/2", "fact(10)/2"},
        {"1.5!", "fact(1.5)"},
        {"2^3!", "2^fact(3)"},
        {"x!+y!", "fact(x)+fact(y)"},
        {"(2+3)!", "fact((2+3))"},
        {"2*(3+4)!", "2*fact((3+4))"},
        // A name before the group stays outside.
        {"f(2)!", "ffact((2))"},
        {"5!!", "factfact((5))"},
        // The mark inside an unclosed group takes everything back to the start.
        {"sin(5!)", "fact(sin(5))"},
        // "!=" is read as a factorial mark.
        {"a!=b", "fact(a)=b"},
    });
}

TEST(TranslationStageFactorial, NoOperandLeavesLineUnchanged)
{
    expectStage(fix_factorial, {
        {"!x", "!x"},
        // Every other "!" of such a line stays too.
        {"!x+3!", "!x+3!"},
        {"2)!", "2)!"},
        {"5", "5"},
        {"", ""},
    });
}

// ---------------------------------------------------------------------------
// Stage 7: power

TEST(TranslationStagePower, RewritesCaret)
{
    expectStage(fix_power, {
        {"2^3", "pow(2,3)"},
        {"2^-1", "pow(2,-1)"},
        {"2^-x*3", "pow(2,-x)*3"},
        {"-2^2", "-pow(2,2)"},
        {"2*3^2", "2*pow(3,2)"},
        {"2^3+1", "pow(2,3)+1"},
        {"2^3-1", "pow(2,3)-1"},
        {"x=2^3", "x=pow(2,3)"},
        {"x^2=4", "pow(x,2)=4"},
        {"1+2^3*4", "1+pow(2,3)*4"},
        {"sin(x)^2", "pow(sin(x),2)"},
        {"2^(1+1)", "pow(2,(1+1))"},
        {"(-3)^2", "pow((-3),2)"},
        {"max(1,2)^2", "pow(max(1,2),2)"},
        {"(2^3)+1", "(pow(2,3))+1"},
        {"(1+2^2)*3", "(1+pow(2,2))*3"},
        {"2^fact(3)", "pow(2,fact(3))"},
        {"(3*(10^18))", "(3*(pow(10,18)))"},
        {"(20*(10^-3))", "(20*(pow(10,-3)))"},
        // Chains group from the left.
        {"2^3^4", "pow(pow(2,3),4)"},
        {"2^3^2", "pow(pow(2,3),2)"},
        // Typed "@" and "$" come out as parentheses.
        {"@1+2$^2", "pow((1+2),2)"},
    });
}

TEST(TranslationStagePower, LeavesLineUnchanged)
{
    expectStage(fix_power, {
        // No caret.
        {"1+2", "1+2"},
        {"a@b$", "a@b$"},
        // Blocks and function bodies keep "^" as the script's own operator.
        {"function f(x){return x^2}", "function f(x){return x^2}"},
        {"[1,2]^2", "[1,2]^2"},
        {"{x^2}", "{x^2}"},
        {"function(x)^2", "function(x)^2"},
        // Unbalanced parentheses.
        {"(2^3", "(2^3"},
        {"2^3)", "2^3)"},
        {")2^3(", ")2^3("},
        {"", ""},
    });
}

// ---------------------------------------------------------------------------
// Stage 8: percent

TEST(TranslationStagePercent, RewritesPostfixMark)
{
    expectStage(fix_percent, {
        {"50%", "(50*0.01)"},
        {"12.5%", "(12.5*0.01)"},
        {"200*15%", "200*(15*0.01)"},
        {"10%+20%", "(10*0.01)+(20*0.01)"},
        {"(1+2)%", "((1+2)*0.01)"},
        // After ")" the operand is the group alone.
        {"fact(5)%", "fact((5)*0.01)"},
        {"%5", "%5"},
        {"2)%", "2)%"},
        {"5", "5"},
    });
}

// ---------------------------------------------------------------------------
// Stage 9: leading zeros

TEST(TranslationStageLeadingZeros, DropsLeadingZerosOfNumbers)
{
    expectStage(fix_leading_zeros, {
        {"007", "7"},
        {"00", "0"},
        {"x=010", "x=10"},
        {"2+05", "2+5"},
        {"0+05", "0+5"},
        {"(05)", "(5)"},
        {"0007+0008", "7+8"},
        {"100+001", "100+1"},
        // Digits in names count.
        {"a01", "a1"},
    });
}

TEST(TranslationStageLeadingZeros, KeepsSignificantZeros)
{
    expectStage(fix_leading_zeros, {
        {"0", "0"},
        {"0.5", "0.5"},
        {"10.05", "10.05"},
        {"100", "100"},
        {"0x1F", "0x1F"},
        {"1+0", "1+0"},
        {"x=0", "x=0"},
        {"(0)", "(0)"},
        {"2*0.05", "2*0.05"},
        {"(50*0.01)", "(50*0.01)"},
        {"", ""},
    });
}

} // namespace
