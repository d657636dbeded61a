/*
 * Tests LineEvaluator, which evaluates one line of calculator input per call and returns an
 * Outcome whose kind is Value, Failure, FunctionDefined or Empty, with the shown text, the numeric
 * value or the failure description. The evaluator keeps its state between calls: defined names,
 * functions, ans, the angle mode, the formatter and the engineering-analysis switch all carry over
 * to later lines. The tests check that ans changes only when an expression shows a value, and
 * stays the same after a definition or a failure.
 */
#include "LineEvaluator.h"
#include "ValueConversion.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using Kind = LineEvaluator::Outcome::Kind;

TEST(LineEvaluator, ExpressionsShowTheirResultAndBecomeAns)
{
    LineEvaluator evaluator;
    const auto outcome = evaluator.evaluate(QStringLiteral("2+3"));
    EXPECT_EQ(outcome.kind, Kind::Value);
    EXPECT_EQ(outcome.text, QStringLiteral("5"));
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("ans*2")).text, QStringLiteral("10"));
    // "2x" is implicit multiplication. Once x=7, the default degree mode gives sin(30)=0.5, so
    // 2*7+0.5 shows 14.5.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("2x+sin(30)")).kind, Kind::Failure) << "x is not defined yet";
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("x=7")).text, QStringLiteral("7"));
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("ans")).text, QStringLiteral("10")) << "a definition keeps ans";
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("2x+sin(30)")).text, QStringLiteral("14.5"));
}

TEST(LineEvaluator, ALineIsEvaluatedOnce)
{
    LineEvaluator evaluator;
    evaluator.evaluate(QStringLiteral("x=1"));
    // The result is 2 and not 3, so the assignment ran exactly once.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("x=x+1")).text, QStringLiteral("2"));
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("x")).text, QStringLiteral("2"));

    const auto random = evaluator.evaluate(QStringLiteral("random()"));
    // ans is read straight from the engine. random() would give a different number if the line
    // were evaluated a second time.
    const double ans = evaluator.engine().Eval(QStringLiteral("ans")).toNumber();
    EXPECT_EQ(ValueConversion::plainText(ans), ValueConversion::plainText(random.value))
        << "the shown value and ans come from the same evaluation";
}

TEST(LineEvaluator, FailuresCarryTheDescriptionAndKeepAns)
{
    LineEvaluator evaluator;
    evaluator.evaluate(QStringLiteral("6*7"));
    const auto failed = evaluator.evaluate(QStringLiteral("(1+2"));
    EXPECT_EQ(failed.kind, Kind::Failure);
    EXPECT_TRUE(failed.failure.startsWith(u"SyntaxError")) << failed.failure.toStdString();
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("fact(2.5)")).kind, Kind::Failure);
    // A result that is not a number, here an array, fails with this fixed text instead of being
    // shown.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("[1,2]")).failure, QStringLiteral("Type mismatch"));
    // ans still holds 42 from 6*7 after three failures in a row.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("ans")).text, QStringLiteral("42"));
}

TEST(LineEvaluator, FunctionDefinitionsStayDefined)
{
    LineEvaluator evaluator;
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("function f(x){return x^2}")).kind, Kind::FunctionDefined);
    // 3 XOR 2 = 1.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("f(3)")).text, QStringLiteral("1")) << "^ in a body is exclusive or";
    // At top level ^ is a power applied left to right: (2^3)^2 = 64, not 2^9 = 512.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("2^3^2")).text, QStringLiteral("64"));
}

TEST(LineEvaluator, ModesAndSwitchesApply)
{
    LineEvaluator evaluator;
    evaluator.setAngleMode(QStringLiteral("R"));
    // In radian mode 30 is taken as radians, so sin(30) is about -0.988.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("sin(30)")).text, QStringLiteral("-0.9880316241"));
    evaluator.formatter().digittype = QStringLiteral("engineering");
    // With the engineering digit type, k is read as the thousands suffix and the result is shown
    // with a suffix and two decimals.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("4.7k")).text, QStringLiteral("4.70k"));
    evaluator.setEngineeringAnalysis(false);
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("4.7k")).kind, Kind::Failure) << "k is then a name";
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("k=1")).text, QStringLiteral("1.00"));
    // Now 4.7k is 4.7 times k, and k is 1.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("4.7k")).text, QStringLiteral("4.70"));
    EXPECT_EQ(evaluator.evaluate(QString()).kind, Kind::Empty);
}
