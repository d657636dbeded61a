#include "engine/InputTranslation.h"
#include "ReferenceTranslation.h"

#include "QtPrinting.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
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

// ---------------------------------------------------------------------------
// The whole chain

struct ChainCase
{
    const char *input;
    bool engineering;
    const char *expected;
};

TEST(TranslationChain, WholeLines)
{
    const std::vector<ChainCase> cases = {
        {"2x+3(x+1)-4!", true, "2*x+3*(x+1)-fact(4)"},
        {"2x+3(x+1)-4!", false, "2*x+3*(x+1)-fact(4)"},
        {"1,000*2", true, "1000*2"},
        {"1,2", false, "12"},
        {"max(1,2)^2", true, "pow(max(1,2),2)"},
        {"2^3^2", true, "pow(pow(2,3),2)"},
        {"function f(x){return x^2}", true, "function f(x){return x^2}"},
        {"12.5%", true, "(12.5*0.01)"},
        {"5!%", true, "fact((5)*0.01)"},
        {"!x", true, "!x"},
        {"6\u00D77\u00F72", true, "6*7/2"},
        {"3(4+5)", true, "3*(4+5)"},
        {"(1+2)(3+4)", true, "(1+2)*(3+4)"},
        {"sin(x)cos(x)", true, "sin(x)*cos(x)"},
        {"2(3)^2", false, "2*pow((3),2)"},
        {"2^3!", true, "pow(2,fact(3))"},
        {"sin(5!)", true, "fact(sin(5))"},
        {"a!=b", true, "fact(a)=b"},
        {"x=010", true, "x=10"},
        {"007+2x", false, "7+2*x"},
        {"2e5", false, "2*e5"},
        {"3 k", true, "3 k"},
    };
    for (const ChainCase &c : cases) {
        SCOPED_TRACE(std::string("input: ") + c.input
                     + (c.engineering ? " (symbols on)" : " (symbols off)"));
        EXPECT_EQ(fix_input(QString::fromUtf8(c.input), c.engineering),
                  QString::fromUtf8(c.expected));
    }
}

TEST(TranslationChain, EngineeringSymbolsOnAndOff)
{
    const std::vector<ChainCase> cases = {
        {"4.7k", true, "(4.7*(pow(10,3)))"},
        {"4.7k", false, "4.7*k"},
        {"20m", true, "(20*(pow(10,-3)))"},
        {"5M", true, "(5*(pow(10,6)))"},
        {"1k+2k", true, "(1*(pow(10,3)))+(2*(pow(10,3)))"},
        {"2.2u*3", true, "(2.2*(pow(10,-6)))*3"},
        {"x=5k", true, "(x=5*(pow(10,3)))"},
        {"(1+2k)", true, "(1+(2*(pow(10,3))))"},
        {"2a+tan(1)", true, "(2*(pow(10,-18)))+tan(1)"},
        {"2a+tan(1)", false, "2*a+tan(1)"},
        {"tan(1)+2a", true, "tan(1)+2*a"},
        // Exponent notation survives either way.
        {"3E2", true, "3E2"},
        {"3E2", false, "3E2"},
        {"1E+5", true, "1E+5"},
        // A bare E after a number is exa only with the analysis on.
        {"3E", true, "(3*(pow(10,18)))"},
        {"3E", false, "3E"},
        {"2E+x", true, "(2*(pow(10,18)))+x"},
    };
    for (const ChainCase &c : cases) {
        SCOPED_TRACE(std::string("input: ") + c.input
                     + (c.engineering ? " (symbols on)" : " (symbols off)"));
        EXPECT_EQ(fix_input(QString::fromUtf8(c.input), c.engineering),
                  QString::fromUtf8(c.expected));
    }
}

// ---------------------------------------------------------------------------
// Long lines: the reference is too slow to compare at 100,000 characters, so these
// check the shape of the translation of long pasted lines against a formula, which
// the reference confirms for a few repetitions.

// Equality of long texts, with a short message: where they first differ.
::testing::AssertionResult sameText(const QString &got, const QString &expected)
{
    if (got == expected)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < got.size() && at < expected.size() && got.at(at) == expected.at(at))
        ++at;
    return ::testing::AssertionFailure() << "lengths " << got.size() << " and " << expected.size()
                                         << ", first difference at " << at << ": got \""
                                         << got.mid(std::max<qsizetype>(0, at - 20), 40) << "\", expected \""
                                         << expected.mid(std::max<qsizetype>(0, at - 20), 40) << '"';
}

struct LongLineCase
{
    const char *name;
    std::function<QString(int)> input;    // the line with k repetitions
    std::function<QString(int)> expected; // its translation
    int repetitions;                      // for a line of about 100,000 characters
};

TEST(TranslationLongLines, PastedLinesKeepTheirShape)
{
    auto times = [](const char16_t *text, int k) { return QString::fromUtf16(text).repeated(k); };
    const std::vector<LongLineCase> cases = {
        {"1k+1k+...", [&](int k) { return times(u"1k+", k) + QStringLiteral("1k"); },
         [&](int k) { return times(u"(1*(pow(10,3)))+", k) + QStringLiteral("(1*(pow(10,3)))"); }, 33333},
        {"2^2^...", [&](int k) { return times(u"2^", k) + QStringLiteral("2"); },
         [&](int k) { return times(u"pow(", k) + QStringLiteral("2") + times(u",2)", k); }, 49999},
        {"(2^(2^(...)))", [&](int k) { return times(u"(2^", k) + QStringLiteral("2") + times(u")", k); },
         [&](int k) { return times(u"(pow(2,", k) + QStringLiteral("2") + times(u"))", k); }, 24999},
        {"5!!!...", [&](int k) { return QStringLiteral("5") + times(u"!", k); },
         [&](int k) { return times(u"fact", k) + times(u"(", k) + QStringLiteral("5") + times(u")", k); }, 99999},
        {"5%%%...", [&](int k) { return QStringLiteral("5") + times(u"%", k); },
         [&](int k) { return times(u"(", k) + QStringLiteral("5") + times(u"*0.01)", k); }, 99999},
        {"(1)!(1)!...", [&](int k) { return times(u"(1)!", k); },
         [&](int k) { return times(u"fact((1))", k); }, 25000},
        {"3(3(3(...)))", [&](int k) { return times(u"3(", k) + QStringLiteral("3") + times(u")", k); },
         [&](int k) { return times(u"3*(", k) + QStringLiteral("3") + times(u")", k); }, 33333},
        {"007+007+...", [&](int k) { return times(u"007+", k) + QStringLiteral("007"); },
         [&](int k) { return times(u"7+", k) + QStringLiteral("7"); }, 24999},
    };
    for (const LongLineCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 1; k <= 4; ++k)
            EXPECT_TRUE(sameText(VLXReferenceTranslation::fix_input(c.input(k), true), c.expected(k))) << "k = " << k;
        const QString line = c.input(c.repetitions);
        EXPECT_GE(line.size(), 99990);
        EXPECT_LE(line.size(), 100002);
        EXPECT_TRUE(sameText(fix_input(line, true), c.expected(c.repetitions)));
    }
}

// ---------------------------------------------------------------------------
// Differential test: the linear stages against the edit-by-edit reference
// (ReferenceTranslation.cpp, the implementation before the rewrite), on many
// generated lines. Every stage must give exactly the reference's text.

namespace ref = VLXReferenceTranslation;

// Random lines over weighted pieces: the characters that the stages act on, the
// engineering symbols, and the word "function".
class LineGenerator
{
public:
    struct Piece
    {
        const char16_t *text;
        int weight;
    };

    LineGenerator(std::vector<Piece> pieces, unsigned seed)
        : pieces_(std::move(pieces))
        , random_(seed)
    {
        std::vector<int> weights;
        for (const Piece &piece : pieces_)
            weights.push_back(piece.weight);
        pick_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    }

    QString line(int maxPieces)
    {
        const int count = std::uniform_int_distribution<int>(0, maxPieces)(random_);
        QString line;
        for (int i = 0; i < count; ++i)
            line += QString::fromUtf16(pieces_[pick_(random_)].text);
        return line;
    }

private:
    std::vector<Piece> pieces_;
    std::mt19937 random_;
    std::discrete_distribution<std::size_t> pick_;
};

// Lines of calculator notation: numbers with suffixes, commas and leading zeros,
// names, calls, groups, powers, postfix marks, implicit multiplication.
class ExpressionGenerator
{
public:
    explicit ExpressionGenerator(unsigned seed)
        : random_(seed)
    {
    }

    QString line() { return expression(0); }

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    QString number()
    {
        static const char16_t *const forms[] = {u"1", u"2", u"5", u"0", u"007", u"10", u"0.5", u"4.7",
                                                u"1,000", u"3E2", u"2E+5", u"1E-3", u"05"};
        static const char16_t *const suffixes[] = {u"k", u"M", u"u", u"m", u"E", u"p", u"a", u"G", u"y"};
        QString text = QString::fromUtf16(forms[below(std::size(forms))]);
        if (below(3) == 0)
            text += QString::fromUtf16(suffixes[below(std::size(suffixes))]);
        return text;
    }

    QString operand(int depth)
    {
        static const char16_t *const names[] = {u"x", u"pi", u"sin", u"max", u"f", u"e", u"Ex", u"k"};
        QString text;
        switch (depth > 2 ? below(2) : below(6)) {
        case 0:
            text = number();
            break;
        case 1:
            text = QString::fromUtf16(names[below(std::size(names))]);
            break;
        case 2:
            text = u'(' + expression(depth + 1) + u')';
            break;
        case 3:
            text = QString::fromUtf16(names[below(std::size(names))]) + u'(' + expression(depth + 1)
                 + (below(2) ? QStringLiteral(",") + expression(depth + 1) : QString()) + u')';
            break;
        case 4:
            text = number() + u'(' + expression(depth + 1) + u')'; // implicit multiplication
            break;
        default:
            text = number() + QString::fromUtf16(names[below(std::size(names))]);
            break;
        }
        while (below(4) == 0)
            text += below(2) ? u'!' : u'%';
        return text;
    }

    QString expression(int depth)
    {
        static const char16_t operators[] = {u'+', u'-', u'*', u'/', u'^', u'^', u'^', u'='};
        QString text = operand(depth);
        const int terms = below(depth > 1 ? 2 : 4);
        for (int i = 0; i < terms; ++i) {
            if (below(6) == 0)
                text += operand(depth); // juxtaposed
            else
                text += QChar(operators[below(std::size(operators))]) + operand(depth);
        }
        return text;
    }

    std::mt19937 random_;
};

class TranslationDifferential : public ::testing::Test
{
protected:
    // Compares every stage, the operand scan and the whole chain on `line`, and every
    // stage on the input that the reference chain hands it.
    void compare(const QString &line)
    {
        if (failures_ >= 20)
            return;
        using RefStage = QString (*)(const QString &);
        struct StagePair
        {
            const char *name;
            RefStage now;
            RefStage reference;
        };
        static const StagePair stages[] = {
            {"fix_operator_signs", fix_operator_signs, ref::fix_operator_signs},
            {"fix_thousands_commas", fix_thousands_commas, ref::fix_thousands_commas},
            {"fix_engineering_symbols", fix_engineering_symbols, ref::fix_engineering_symbols},
            {"fix_paren_multiplication", fix_paren_multiplication, ref::fix_paren_multiplication},
            {"fix_digit_letter_multiplication", fix_digit_letter_multiplication,
             ref::fix_digit_letter_multiplication},
            {"fix_factorial", fix_factorial, ref::fix_factorial},
            {"fix_power", fix_power, ref::fix_power},
            {"fix_percent", fix_percent, ref::fix_percent},
            {"fix_leading_zeros", fix_leading_zeros, ref::fix_leading_zeros},
        };
        for (const StagePair &stage : stages)
            check(stage.name, line, stage.now(line), stage.reference(line));

        for (const bool engineering : {true, false}) {
            QString input = line;
            for (const StagePair &stage : stages) {
                if (stage.reference == ref::fix_engineering_symbols && !engineering)
                    continue;
                const QString expected = stage.reference(input);
                check(stage.name, input, stage.now(input), expected);
                input = expected;
            }
            check(engineering ? "fix_input (symbols on)" : "fix_input (symbols off)", line,
                  fix_input(line, engineering), ref::fix_input(line, engineering));
        }

        // Every mark position of a short line, about 48 of a longer one.
        const qsizetype step = std::max<qsizetype>(1, line.size() / 48);
        for (qsizetype mark = 1; mark <= line.size() + 1; mark += step) {
            const std::optional<qsizetype> expected = ref::operand_scan(line, mark);
            const std::optional<qsizetype> got = operand_scan(line, mark);
            if (got != expected) {
                ++failures_;
                ADD_FAILURE() << "operand_scan(\"" << line << "\", " << mark << "): got "
                              << (got ? std::to_string(*got) : "nothing") << ", reference "
                              << (expected ? std::to_string(*expected) : "nothing");
            }
        }
        ++lines_;
    }

    void check(const char *stage, const QString &input, const QString &got, const QString &expected)
    {
        if (got == expected)
            return;
        ++failures_;
        ADD_FAILURE() << stage << "(\"" << input << "\")\n       got: \"" << got << "\"\n reference: \""
                      << expected << '"';
    }

    int failures_ = 0;
    int lines_ = 0;
};

// Every character that matters, evenly.
const std::vector<LineGenerator::Piece> allPieces = {
    {u"0", 6}, {u"1", 3}, {u"2", 3}, {u"5", 2}, {u"9", 1},
    {u"E", 3}, {u"e", 2}, {u"k", 3}, {u"M", 2}, {u"u", 2}, {u"m", 1}, {u"a", 1}, {u"x", 2},
    {u"p", 1}, {u"y", 1}, {u"G", 1}, {u"n", 1}, {u"f", 1}, {u"z", 1}, {u"Y", 1}, {u"T", 1},
    {u"(", 5}, {u")", 5}, {u"^", 5}, {u"!", 4}, {u"%", 3}, {u",", 3},
    {u"+", 3}, {u"-", 3}, {u"*", 2}, {u"/", 2}, {u"=", 2},
    {u"{", 1}, {u"}", 1}, {u"[", 1}, {u"]", 1}, {u"@", 2}, {u"$", 2}, {u".", 2}, {u" ", 1},
    {u"\u00D7", 1}, {u"\u00F7", 1}, {u"function", 1},
};

// Powers: groups, carets, typed markers and the power stops.
const std::vector<LineGenerator::Piece> powerPieces = {
    {u"2", 6}, {u"x", 3}, {u"(", 6}, {u")", 6}, {u"^", 8}, {u"@", 3}, {u"$", 3},
    {u"-", 3}, {u"+", 2}, {u"*", 1}, {u",", 2}, {u"=", 2}, {u"]", 1}, {u"sin(", 2}, {u"!", 1},
};

// Powers with many typed markers, which put carets inside earlier exponents and
// bases and power stops at every depth around them.
const std::vector<LineGenerator::Piece> typedMarkerPieces = {
    {u"2", 5}, {u"^", 8}, {u"@", 7}, {u"$", 7}, {u"@@", 2}, {u"$$", 2}, {u"(", 3}, {u")", 3},
    {u"-", 3}, {u"+", 3}, {u"=", 1}, {u",", 1}, {u"x", 1},
};

// Postfix marks: groups, names, marks and operand stops.
const std::vector<LineGenerator::Piece> postfixPieces = {
    {u"5", 5}, {u"x", 2}, {u"f", 2}, {u"(", 6}, {u")", 7}, {u"!", 7}, {u"%", 4},
    {u"+", 2}, {u"-", 1}, {u"^", 1}, {u",", 1}, {u"=", 1}, {u" ", 1}, {u"[", 1},
};

// Engineering symbols after numbers.
const std::vector<LineGenerator::Piece> symbolPieces = {
    {u"1", 5}, {u"4.7", 2}, {u"0", 2}, {u"k", 4}, {u"M", 2}, {u"u", 2}, {u"E", 3}, {u"m", 2},
    {u"a", 1}, {u"y", 1}, {u"+", 4}, {u"-", 3}, {u"*", 2}, {u"(", 3}, {u")", 3}, {u"=", 2},
    {u" ", 1}, {u"^", 1}, {u",", 1}, {u"x", 1}, {u"!", 1},
};

TEST_F(TranslationDifferential, ShortRandomLines)
{
    struct Profile
    {
        const std::vector<LineGenerator::Piece> *pieces;
        unsigned seed;
        int lines;
    };
    const Profile profiles[] = {
        {&allPieces, 1, 2000},
        {&powerPieces, 2, 2000},
        {&postfixPieces, 3, 2000},
        {&symbolPieces, 4, 2000},
        {&typedMarkerPieces, 7, 2000},
    };
    for (const Profile &profile : profiles) {
        LineGenerator generator(*profile.pieces, profile.seed);
        for (int i = 0; i < profile.lines; ++i)
            compare(generator.line(40));
    }
    EXPECT_EQ(failures_, 0);
    EXPECT_EQ(lines_, 10000);
}

TEST_F(TranslationDifferential, ExpressionLines)
{
    ExpressionGenerator generator(5);
    for (int i = 0; i < 1500; ++i)
        compare(generator.line());
    EXPECT_EQ(failures_, 0);
}

// Fewer, longer lines, where many marks, groups and carets meet in one line.
TEST_F(TranslationDifferential, LongerRandomLines)
{
    const std::vector<LineGenerator::Piece> *const sets[] = {&allPieces, &powerPieces, &postfixPieces,
                                                             &symbolPieces, &typedMarkerPieces};
    unsigned seed = 10;
    for (const auto *pieces : sets) {
        LineGenerator generator(*pieces, seed++);
        for (int i = 0; i < 25; ++i)
            compare(generator.line(400));
    }
    EXPECT_EQ(failures_, 0);
}

// Every line up to a few characters over small alphabets, for the stages whose
// bookkeeping has the most cases: the postfix marks (with the engineering symbols,
// which share it) and the power stage with typed markers.
TEST_F(TranslationDifferential, AllShortLines)
{
    struct Alphabet
    {
        const char16_t *characters;
        int maxLength;
    };
    const Alphabet alphabets[] = {
        {u"x()!+", 7},
        {u"1()k+", 6},
        {u"2()^@$-", 5},
        {u"2(^$=", 5},
        {u"2^@$-", 7},
    };
    const int limit = qEnvironmentVariableIntValue("VLX_TRANSLATION_EXHAUSTIVE_EXTRA");
    for (const Alphabet &alphabet : alphabets) {
        const QString characters = QString::fromUtf16(alphabet.characters);
        const int base = int(characters.size());
        for (int length = 0; length <= alphabet.maxLength + limit; ++length) {
            std::vector<int> digits(length, 0);
            for (;;) {
                QString line;
                for (int d : digits)
                    line += characters.at(d);
                check("fix_factorial", line, fix_factorial(line), ref::fix_factorial(line));
                check("fix_percent", line, fix_percent(line), ref::fix_percent(line));
                check("fix_power", line, fix_power(line), ref::fix_power(line));
                check("fix_engineering_symbols", line, fix_engineering_symbols(line),
                      ref::fix_engineering_symbols(line));
                int k = 0;
                while (k < length && ++digits[k] == base)
                    digits[k++] = 0;
                if (k == length)
                    break;
            }
        }
    }
    EXPECT_EQ(failures_, 0);
}

// Lines built from the documented cases and the benchmark's patterns.
TEST_F(TranslationDifferential, StructuredLines)
{
    const char16_t *const units[] = {
        u"2^", u"(2^", u"x^2+", u"5%", u"5!", u"1!+", u"(1)!", u"1k+", u"4.7k*2.2u", u"3(", u"(1)",
        u")(", u"1,000,", u"max(1,2),", u"2x", u"007+", u"sin(5!)", u"f(2)!", u"5!!", u"(1+(2))3",
        u"2^3^4", u"@1+2$^2", u"2^@3^4", u"$2^2", u"@@2^2^2", u"(a$+b)@^2", u"2)!", u"!x", u"a)b)c)",
        // A "^" inside an exponent, at another marker depth, rewritten inside that
        // exponent's pair, which a later walk at negative depth then meets.
        u"2^@+3^4+$+@@@^5", u"(2^@+3^4+$+@@^5)", u"2^@@+3^4+$$+@@@@^5+",
        // Typed markers that make the walks long: each "^" inside the previous exponent
        // or base, stops on either side of the caret's depth, markers around groups.
        u"3^@+", u"3^$+", u"@3^", u"3^@", u"$", u"$3^", u"(3^@+", u"3^@(", u")+", u"3^@+3^$$+3^@",
        u"3^@+$$+@", u"2^-@", u"$$2^-", u"@(2^$)^",
    };
    std::mt19937 random(6);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(units) - 1);
    std::uniform_int_distribution<int> repeat(1, 12);
    for (const char16_t *unit : units) {
        for (int count : {1, 2, 3, 7}) {
            compare(QString::fromUtf16(unit).repeated(count));
            compare(QString::fromUtf16(unit).repeated(count) + u'1');
            compare(QString::fromUtf16(unit).repeated(count) + QStringLiteral("1") + QString(u')').repeated(count));
        }
    }
    for (int i = 0; i < 1000; ++i) {
        QString line;
        for (int k = repeat(random) / 3; k >= 0; --k)
            line += QString::fromUtf16(units[pick(random)]).repeated(repeat(random) / 4 + 1);
        compare(line);
    }
    EXPECT_EQ(failures_, 0);
}

} // namespace
