// SPDX-License-Identifier: GPL-3.0-or-later
// The whole translation chain on typed lines and on long pasted ones.

#include "engine/InputTranslation.h"
#include "ReferenceTranslation.h"

#include "QtPrinting.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace VLXJavaFixModule;

// ---------------------------------------------------------------------------
// The whole chain

struct ChainCase
{
    const char *input;
    // Passed to fix_input as its second argument; for example, "4.7k" gives "(4.7*(pow(10,3)))"
    // with true and "4.7*k" with false.
    bool engineering;
    const char *expected;
};

// Several cases show how the stages combine. For example, "5!%" becomes "fact((5)*0.01)": the "!"
// is rewritten first, and the "%" then takes only the group "(5)" after the closing ")" as its
// operand.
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
        // The same input appears with both flag values, so the trace names both the input and the
        // flag to tell failures apart.
        SCOPED_TRACE(std::string("input: ") + c.input
                     + (c.engineering ? " (symbols on)" : " (symbols off)"));
        EXPECT_EQ(fix_input(QString::fromUtf8(c.input), c.engineering),
                  QString::fromUtf8(c.expected));
    }
}

// "2a+tan(1)" and "tan(1)+2a" differ with symbols on. In the first, the "a" after "2" is the first
// "a" in the line and becomes atto. In the second, the "a" of "tan" comes first and ends the
// search, so the later "2a" is left for the digit-letter stage and becomes "2*a".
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
    // On a match, no index search or message is built.
    if (got == expected)
        return ::testing::AssertionSuccess();
    // Afterwards, "at" is the first differing index, or the shorter length when one text is a
    // prefix of the other.
    qsizetype at = 0;
    while (at < got.size() && at < expected.size() && got.at(at) == expected.at(at))
        ++at;
    // Shows at most 40 characters starting 20 before the difference, clamped at 0, so a failure
    // never prints a whole 100,000-character line.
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
    // Repeats a UTF-16 literal k times; with k = 0 the result is an empty string.
    auto times = [](const char16_t *text, int k) { return QString::fromUtf16(text).repeated(k); };
    // Each expected formula follows the stage rules. Chained carets group from the left, so with k
    // = 2, "2^2^2" gives "pow(pow(2,2),2)": k "pow(" prefixes, then "2", then k ",2)" suffixes.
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
        // The reference must agree with the formula for k = 1 to 4 before the formula is trusted
        // at full size.
        for (int k = 1; k <= 4; ++k)
            EXPECT_TRUE(sameText(VLXReferenceTranslation::fix_input(c.input(k), true), c.expected(k))) << "k = " << k;
        // The repetition counts keep each line near 100,000 characters. For example, "2^" times
        // 49999 plus "2" gives 99999 characters, and "(1)!" times 25000 gives 100000.
        const QString line = c.input(c.repetitions);
        // The bounds check that the repetition count still yields a line of roughly the intended
        // size.
        EXPECT_GE(line.size(), 99990);
        EXPECT_LE(line.size(), 100002);
        // At full size only the fast fix_input is run, checked against the formula alone.
        EXPECT_TRUE(sameText(fix_input(line, true), c.expected(c.repetitions)));
    }
}

} // namespace
