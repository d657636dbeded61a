/*
 * Tests ResultFormatter, which turns a double into display text according to digittype (the mode)
 * and digit (the number of decimals). The modes covered are "normal", "fixed", "science" and
 * "engineering". The cases pin down rounding on the exact binary value, the SI prefixes in
 * engineering mode, the text for infinities and NaN, empty text for an unknown mode or an
 * out-of-range digit count, and the one-letter mode code. Every case gets a fresh formatter,
 * except in RemembersPrefix, where one formatter keeps the prefix of its last value.
 */
#include "engine/ResultFormatter.h"

#include "QtPrinting.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct FormatCase
{
    double value;
    const char *expected;
};

struct ModeCase
{
    const char *mode;
    int digits;
    double value;
    const char *expected;
};

// %.17g prints enough digits to tell any two doubles apart, so a failing case names its exact
// input.
std::string describe(const char *mode, int digits, double value)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "mode %s, digits %d, value %.17g", mode, digits, value);
    return buf;
}

// One mode and digit count for all cases; expectModeCases below takes both from each case instead.
void expectFormats(const char *mode, int digits, const std::vector<FormatCase> &cases)
{
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(describe(mode, digits, c.value));
        // A fresh formatter per case, so no prefix or setting carries over from the case before.
        ResultFormatter f;
        f.digittype = QString::fromUtf8(mode);
        // digit is a qint16; the invalid-digit test uses 32767 and -32768, the extreme values that
        // fit in it.
        f.digit = static_cast<qint16>(digits);
        EXPECT_EQ(f.formatcontrol(c.value), QString::fromUtf8(c.expected));
    }
}

void expectModeCases(const std::vector<ModeCase> &cases)
{
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(describe(c.mode, c.digits, c.value));
        ResultFormatter f;
        f.digittype = QString::fromUtf8(c.mode);
        f.digit = static_cast<qint16>(c.digits);
        EXPECT_EQ(f.formatcontrol(c.value), QString::fromUtf8(c.expected));
    }
}

// ---------------------------------------------------------------------------

TEST(ResultFormatterDefaults, NormalModeWithTwoDigits)
{
    ResultFormatter f;
    EXPECT_EQ(f.digittype, QStringLiteral("normal"));
    EXPECT_EQ(f.digit, 2);
    EXPECT_EQ(f.formatcontrol(2.5), QStringLiteral("2.5"));
}

TEST(ResultFormatterNormal, WholeAndFractionalValues)
{
    // Normal mode never uses an exponent (1e-5 is "0.00001"). It rounds to ten decimals and drops
    // trailing zeros, so 2.00000000000001 becomes "2".
    expectFormats("normal", 2, {
        {5, "5"},
        {-7, "-7"},
        {0, "0"},
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1e-5, "0.00001"},
        {1234.5, "1234.5"},
        {12345.678, "12345.678"},
        {123456789, "123456789"},
        {1e15, "1000000000000000"},
        // At most ten decimals, trailing zeros dropped.
        {1.0 / 3.0, "0.3333333333"},
        {2.0 / 3.0, "0.6666666667"},
        {-1.0 / 3.0, "-0.3333333333"},
        // Whole at ten decimals: no bare point is left.
        {2.00000000000001, "2"},
        {1.99999999999, "2"},
        {0.98765432105, "0.987654321"},
        // The half is decided on the binary value.
        {0.12345678905, "0.1234567891"},
    });
}

TEST(ResultFormatterNormal, DigitCountDoesNotMatter)
{
    for (int digits : {0, 5, 9}) {
        expectFormats("normal", digits, {
            {5, "5"},
            {1.0 / 3.0, "0.3333333333"},
        });
    }
}

TEST(ResultFormatterFixed, TwoDigits)
{
    // Fixed mode always prints the digit count's decimals; 1.005 gives "1.00" because its stored
    // binary value lies just below 1.005.
    expectFormats("fixed", 2, {
        {3.14159, "3.14"},
        {5, "5.00"},
        {0, "0.00"},
        {-7, "-7.00"},
        {1234567.891, "1234567.89"},
        {1e15, "1000000000000000.00"},
        // Exact halves go away from zero.
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {0.375, "0.38"},
        {0.625, "0.63"},
        // The binary values lie below the half.
        {1.005, "1.00"},
        {2.675, "2.67"},
        {-2.675, "-2.67"},
        // The binary value lies above the half.
        {0.025, "0.03"},
    });
}

TEST(ResultFormatterFixed, EveryDigitCount)
{
    // Digit counts 0 through 9 are all valid; at 0 no decimal point is printed and halves round
    // away from zero (2.5 gives "3").
    expectModeCases({
        {"fixed", 0, 3.14159, "3"},
        {"fixed", 0, 2.5, "3"},
        {"fixed", 0, -2.5, "-3"},
        {"fixed", 0, 0.5, "1"},
        {"fixed", 0, 1234, "1234"},
        {"fixed", 1, 3.14159, "3.1"},
        {"fixed", 1, 0.25, "0.3"},
        {"fixed", 1, 0.35, "0.3"},
        {"fixed", 1, 0.45, "0.5"},
        {"fixed", 3, 3.14159, "3.142"},
        {"fixed", 4, 3.14159, "3.1416"},
        {"fixed", 5, 3.14159, "3.14159"},
        {"fixed", 6, 3.14159, "3.141590"},
        {"fixed", 7, 1.0 / 3.0, "0.3333333"},
        {"fixed", 8, 2.0 / 3.0, "0.66666667"},
        {"fixed", 9, 1.0 / 3.0, "0.333333333"},
        {"fixed", 9, 0.1 + 0.2, "0.300000000"},
        {"fixed", 9, 1, "1.000000000"},
    });
}

TEST(ResultFormatterScience, TwoDigits)
{
    // One digit before the point, the given number of decimals, then E with a sign and no zero
    // padding; 9.999 rounds to 10.00 and becomes "1.00E+1".
    expectFormats("science", 2, {
        {12345, "1.23E+4"},
        {-12345, "-1.23E+4"},
        {0.00012, "1.20E-4"},
        {-0.00012, "-1.20E-4"},
        {0, "0.00E+0"},
        {1, "1.00E+0"},
        {5, "5.00E+0"},
        {2.675, "2.67E+0"},
        {1e100, "1.00E+100"},
        {1.5e-300, "1.50E-300"},
        // Rounding can carry into the exponent.
        {9.999, "1.00E+1"},
        {99999, "1.00E+5"},
    });
}

TEST(ResultFormatterScience, EveryDigitCount)
{
    expectModeCases({
        {"science", 0, 12345, "1E+4"},
        {"science", 0, 0.015, "1E-2"}, // binary value below the half
        {"science", 0, 0.025, "3E-2"}, // binary value above the half
        {"science", 1, 125, "1.3E+2"}, // exact half
        {"science", 1, 0.125, "1.3E-1"},
        {"science", 3, 12345, "1.235E+4"},
        {"science", 4, 12345, "1.2345E+4"},
        {"science", 5, 12345, "1.23450E+4"},
        {"science", 6, 1.0 / 3.0, "3.333333E-1"},
        {"science", 9, 1.0 / 3.0, "3.333333333E-1"},
        {"science", 9, 6.02214076e23, "6.022140760E+23"},
    });
}

TEST(ResultFormatterEngineering, PrefixRanges)
{
    // The value is scaled by a power of 1000 and given that prefix. Values between 1 and 999.99
    // get none, and 5e-23 is shown as 50 yocto because y is the smallest prefix.
    expectFormats("engineering", 2, {
        {3.3e24, "3.30Y"},
        {1e24, "1.00Y"},
        {1.2e21, "1.20Z"},
        {4.7e18, "4.70E"},
        {6.8e15, "6.80P"},
        {1.5e12, "1.50T"},
        {2.2e9, "2.20G"},
        {3.3e6, "3.30M"},
        {1e6, "1.00M"},
        {4700, "4.70k"},
        {1000, "1.00k"},
        {999, "999.00"},
        {1, "1.00"},
        {0.999, "999.00m"},
        {0.02, "20.00m"},
        {2.2e-6, "2.20u"},
        {3.3e-9, "3.30n"},
        {4.7e-12, "4.70p"},
        {1.5e-15, "1.50f"},
        {2e-18, "2.00a"},
        {5e-21, "5.00z"},
        {5e-23, "50.00y"},
        {0, "0.00"},
    });
}

TEST(ResultFormatterEngineering, SignAndRangeLimits)
{
    expectFormats("engineering", 2, {
        {-4700, "-4.70k"},
        {-0.02, "-20.00m"},
        {-3.3e6, "-3.30M"},
        // The range is chosen from the unformatted value.
        {999.999, "1000.00"},
        // Beyond the table the outermost prefixes stay.
        {1e27, "1000.00Y"},
        {1e-30, "0.00y"},
    });
}

TEST(ResultFormatterEngineering, DigitCount)
{
    // The digit count sets the decimals after scaling: 4700 at 0 digits is 4.7k rounded to "5k".
    expectModeCases({
        {"engineering", 0, 4700, "5k"},
        {"engineering", 0, 5, "5"},
        {"engineering", 3, 4700, "4.700k"},
        {"engineering", 9, 0.02, "20.000000000m"},
    });
}

TEST(ResultFormatterEngineering, RemembersPrefix)
{
    struct PrefixCase
    {
        double value;
        const char *prefix;
    };
    const std::vector<PrefixCase> cases = {
        {4700, "k"}, {0.02, "m"}, {3.3e6, "M"}, {2.2e-6, "u"},
        {5, ""},     {0, ""},     {1e-30, "y"}, {1e27, "Y"},
    };
    // A single formatter is reused here; prefix() reports the prefix chosen by the latest
    // formatcontrol call, and an empty one for 5 and 0.
    ResultFormatter f;
    f.digittype = QStringLiteral("engineering");
    for (const PrefixCase &c : cases) {
        SCOPED_TRACE(describe("engineering", 2, c.value));
        f.formatcontrol(c.value);
        EXPECT_EQ(f.prefix(), QString::fromUtf8(c.prefix));
    }
}

TEST(ResultFormatterNonFinite, SameTextInEveryMode)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The text for infinity and NaN is the same in every mode and at every digit count.
    for (const char *mode : {"normal", "fixed", "science", "engineering"}) {
        for (int digits : {0, 2, 9}) {
            expectModeCases({
                {mode, digits, inf, "Infinity"},
                {mode, digits, -inf, "-Infinity"},
                {mode, digits, nan, "NaN"},
            });
        }
    }
}

TEST(ResultFormatterInvalid, UnknownModeGivesEmptyText)
{
    // The mode is matched exactly: a different case, a trailing space or a longer word all give
    // empty text.
    for (const char *mode : {"", "Normal", "FIXED", "scientific", "eng", "normal "}) {
        expectModeCases({
            {mode, 2, 5, ""},
            {mode, 2, 0.02, ""},
        });
    }
}

TEST(ResultFormatterInvalid, DigitsOutsideRangeGiveEmptyText)
{
    for (const char *mode : {"fixed", "science", "engineering"}) {
        // For the three modes that use the digit count, anything outside 0 to 9 gives empty text;
        // normal mode ignores the count, as tested above.
        for (int digits : {-1, 10, 12, 32767, -32768}) {
            expectModeCases({
                {mode, digits, 5, ""},
                {mode, digits, 3.14159, ""},
            });
        }
    }
}

TEST(ResultFormatterModeLetter, OneLetterPerMode)
{
    struct LetterCase
    {
        const char *mode;
        char letter;
    };
    for (const LetterCase &c : {LetterCase{"normal", 'N'}, LetterCase{"fixed", 'F'},
                                LetterCase{"science", 'S'}, LetterCase{"engineering", 'E'}}) {
        ResultFormatter f;
        f.digittype = QString::fromUtf8(c.mode);
        // modeLetter depends only on digittype, so the digit count is left at its default here.
        EXPECT_EQ(f.modeLetter(), QChar(c.letter)) << c.mode;
    }
}

} // namespace
