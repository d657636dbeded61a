#include "engine/CalculatorEngine.h"
#include "evaluator/ScriptEngine.h"
#include "evaluator/ScriptValues.h"
#include "engine/ValueConversion.h"

#include "ExactDoubles.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using ValueConversion::plainText;
using ValueConversion::toDouble;

TEST(ValueConversion, EngineValuesBecomeDoubles)
{
    ScriptEngine engine;
    // true becomes -1, not 1. Strings may carry surrounding spaces, an exponent or a bare leading
    // dot.
    const struct
    {
        const char *expression;
        double expected;
    } cases[] = {
        {"2.5", 2.5},         {"'1010'", 1010},  {"' -2.5e3 '", -2500}, {"'.5'", 0.5},
        {"true", -1},         {"false", 0},      {"void 0", 0},         {"1/0", std::numeric_limits<double>::infinity()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toDouble(engine.Eval(QString::fromLatin1(c.expression))), c.expected) << c.expression;
    // NaN never equals itself, so EXPECT_EQ cannot check it and isnan is used instead.
    EXPECT_TRUE(std::isnan(toDouble(engine.Eval(QStringLiteral("0/0")))));
}

TEST(ValueConversion, OtherValuesAreATypeMismatch)
{
    ScriptEngine engine;
    // The empty string, strings with trailing letters and null are rejected, although JavaScript's
    // Number() would turn '' and null into 0.
    for (const char *expression : {"'abc'", "''", "'12abc'", "null", "({})", "[1]", "(function(){})"}) {
        try {
            toDouble(engine.Eval(QString::fromLatin1(expression)));
            ADD_FAILURE() << expression << " converted";
        } catch (const ScriptFailure &failure) {
            EXPECT_EQ(failure.description(), QStringLiteral("Type mismatch")) << expression;
        }
    }
}

TEST(ValueConversion, PlainTextHasFifteenSignificantDigits)
{
    // For example, 1234567890123456 has sixteen digits, so it switches to exponent form rounded to
    // fifteen digits. 999999999999999.9 rounds up to 1E+15. 0.0001 stays fixed but 0.00001 does
    // not, and exponents have at least two digits, as in 1E-05.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {5, "5"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {std::sqrt(7.0), "2.64575131106459"},
        {123456789012345, "123456789012345"},
        {1234567890123456, "1.23456789012346E+15"},
        {1e20, "1E+20"},
        {-1e100, "-1E+100"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-2.7e-9, "-2.7E-09"},
        {999999999999999.9, "1E+15"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plainText(c.value).toStdString(), c.text) << c.value;
}

TEST(ValueConversion, TheEngineReadsThePlainTextBack)
{
    ScriptEngine engine;
    for (const double value : {1.0 / 3, -2.7e-9, 1e20, 6.02214076e23, 1.6e-19, 123456.789, -0.5, 1e-300}) {
        const double back = engine.Eval(plainText(value)).toNumber();
        // The tolerance is relative because fifteen digits cannot hold every double exactly. For
        // 1/3 it is about 3.3e-15.
        EXPECT_NEAR(back, value, std::fabs(value) * 1e-14) << plainText(value).toStdString();
    }
}

TEST(ValueConversion, AnswerTextKeepsTextsAndWritesNumbers)
{
    ScriptEngine engine;
    EXPECT_EQ(ValueConversion::answerText(engine.Eval(QStringLiteral("'1010'"))), QStringLiteral("1010"));
    EXPECT_EQ(ValueConversion::answerText(engine.Eval(QStringLiteral("1e21"))), QStringLiteral("1E+21"));
    // 3>2 is true, which is written as -1 like any other number.
    EXPECT_EQ(ValueConversion::answerText(engine.Eval(QStringLiteral("3>2"))), QStringLiteral("-1"));
}

TEST(ValueConversion, AnswerTextReadsBackAsTheSameDouble)
{
    ScriptEngine engine;
    for (const double value : ExactDoubles) {
        const QString text = ValueConversion::answerText(QJSValue(value));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(sameDouble(engine.Eval(text).toNumber(), value)) << "the engine reads another number";
        EXPECT_TRUE(ValueConversion::readsAsNumber(text)) << "the stored ans must read as a number";
        double read = 0;
        // The second argument receives the number that was read.
        ValueConversion::readsAsNumber(text, &read);
        EXPECT_TRUE(sameDouble(read, value));
    }
}

TEST(ValueConversion, AnswerTextIsTheShortestInTheProgramsStyle)
{
    // 1e14 has fifteen digits and stays in fixed form, while 1e15 switches to exponent form. -0
    // keeps its sign.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1E+21"},
        {123456789012345680000.0, "1.2345678901234568E+20"},
        {-0.0, "-0"},
        {12.5, "12.5"},
        {-0.0001, "-0.0001"},
        {0.00001, "1E-05"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValueConversion::answerText(QJSValue(c.value)).toStdString(), c.text) << c.value;
}

TEST(ValueConversion, StoredAnswerIsTheSameDouble)
{
    // Through the evaluator and back: nothing on the way may round.
    CalculatorEngine calculator;
    for (const double value : ExactDoubles) {
        // The answer goes into the calculator as a double and comes out as the text it stores.
        calculator.restoreAnswer(value);
        const QString text = calculator.answerText();
        const std::optional<double> ans = ValueConversion::answerNumber(text);
        // ASSERT ends the test here so that an empty optional is never dereferenced on the next
        // line.
        ASSERT_TRUE(ans) << text.toStdString();
        EXPECT_TRUE(sameDouble(*ans, value)) << value << " came back as " << text.toStdString();
    }
}

TEST(ValueConversion, AnswerNumberTakesNumbersOnly)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // 1E+999 overflows to infinity instead of being rejected, and surrounding spaces are allowed.
    const struct
    {
        const char *text;
        double number;
    } numbers[] = {
        {"12.5", 12.5}, {"-0.5", -0.5}, {".5", 0.5}, {"1E+308", 1e308}, {"1E+999", infinity},
        {"-1.7976931348623157E+308", -1.7976931348623157e308}, {"Infinity", infinity}, {"-Infinity", -infinity},
        {"-0", -0.0}, {" 2 ", 2},
    };
    for (const auto &c : numbers) {
        const std::optional<double> number = ValueConversion::answerNumber(QString::fromLatin1(c.text));
        ASSERT_TRUE(number.has_value()) << c.text;
        EXPECT_TRUE(sameDouble(*number, c.number)) << c.text << " read as " << *number;
    }
    // value_or(0) turns a missing result into 0, which fails isnan.
    EXPECT_TRUE(std::isnan(ValueConversion::answerNumber(QStringLiteral("NaN")).value_or(0)));
    // Rejected inputs are script code, hex, an incomplete exponent, the wrong case, a plus sign
    // before Infinity, arithmetic on Infinity, a comma as the decimal point and a bare exponent.
    for (const char *text : {"", "Math.pow=0", "1;x=1", "0x10", "1e", "infinity", "+Infinity", "Infinity-1", "1,5", "e5"})
        EXPECT_FALSE(ValueConversion::answerNumber(QString::fromLatin1(text)).has_value()) << text;
}
