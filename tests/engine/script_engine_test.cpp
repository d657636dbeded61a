/*
 * Tests ScriptEngine, which runs JavaScript through a QJSValue-based engine and keeps code added
 * with AddCode for later Eval and call calls. Failures come back as ScriptFailure carrying the
 * engine's description. failureOf returns that text, or "<no failure>" when nothing failed.
 * Scripts that run past the time limit are stopped, and each failure leaves the engine usable for
 * the next call. Objects such as MyVlxFacade can be exposed read-only under a name. Reset drops
 * definitions and exposed objects and changes generation().
 */
#include "FailureOf.h"
#include "evaluator/MyVlxFacade.h"
#include "evaluator/ScriptEngine.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(ScriptEngine, DeclarationsAndUndeclaredAssignmentsStayForLaterCalls)
{
    ScriptEngine engine;
    // b is assigned without var but is still visible in later Eval calls, just like a and twice.
    engine.AddCode(QStringLiteral("var a=2; function twice(x){return 2*x} b=5"));
    EXPECT_EQ(engine.Eval(QStringLiteral("twice(a)+b")).toNumber(), 9);

    engine.AddCode(QStringLiteral("function twice(x){return 3*x}"));
    EXPECT_EQ(engine.Eval(QStringLiteral("twice(a)")).toNumber(), 6) << "a new declaration replaces the old one";
}

TEST(ScriptEngine, EvalReturnsEveryKindOfValue)
{
    ScriptEngine engine;
    EXPECT_TRUE(engine.Eval(QStringLiteral("1+2")).isNumber());
    EXPECT_EQ(engine.Eval(QStringLiteral("'ab'+'c'")).toString(), QStringLiteral("abc"));
    EXPECT_TRUE(engine.Eval(QStringLiteral("3>2")).isBool());
    EXPECT_TRUE(engine.Eval(QStringLiteral("void 0")).isUndefined());
    // The parentheses make the braces an object literal rather than a block.
    EXPECT_TRUE(engine.Eval(QStringLiteral("({a:1})")).isObject());
}

TEST(ScriptEngine, FailuresCarryTheEngineDescription)
{
    ScriptEngine engine;
    EXPECT_EQ(failureOf([&] { engine.Eval(QStringLiteral("eval(x)")); }),
              QStringLiteral("ReferenceError: x is not defined"));
    EXPECT_TRUE(failureOf([&] { engine.AddCode(QStringLiteral("var = 1")); }).startsWith(u"SyntaxError"));
    // A thrown value that is not an Error object is reported as "Uncaught exception:" followed by
    // the value.
    EXPECT_EQ(failureOf([&] { engine.Eval(QStringLiteral("(function(){throw 5})()")); }),
              QStringLiteral("Uncaught exception: 5"));
    EXPECT_EQ(engine.Eval(QStringLiteral("1+1")).toNumber(), 2) << "a failure leaves the engine usable";
}

TEST(ScriptEngine, NamedFunctionExpressionInEvalDefinesItsName)
{
    ScriptEngine engine;
    // Handing a named function expression to eval() both returns it as a callable and defines sq
    // for later calls.
    const QJSValue value = engine.Eval(QStringLiteral("eval(function sq(x){return x*x})"));
    EXPECT_TRUE(value.isCallable());
    EXPECT_EQ(engine.Eval(QStringLiteral("sq(4)")).toNumber(), 16);

    engine.Eval(QStringLiteral("eval(function sq(x){return x*x*x})"));
    EXPECT_EQ(engine.Eval(QStringLiteral("sq(2)")).toNumber(), 8) << "a second definition replaces the first";

    // Neither an anonymous function handed to eval() nor a named function expression assigned to g
    // defines a name.
    engine.Eval(QStringLiteral("eval(function(x){return 1})"));
    engine.Eval(QStringLiteral("g=function h(x){return 1}"));
    EXPECT_TRUE(engine.Eval(QStringLiteral("typeof h")).toString() == u"undefined")
        << "only a named function handed to eval() defines its name";
}

TEST(ScriptEngine, RunawayScriptIsStoppedAtTheTimeLimit)
{
    // The limit is given in milliseconds, and the message states it in seconds: 200 ms becomes
    // "0.2 s".
    ScriptEngine engine(200ms);
    EXPECT_EQ(failureOf([&] { engine.AddCode(QStringLiteral("while(true){}")); }),
              QStringLiteral("script stopped after 0.2 s"));
    EXPECT_EQ(engine.Eval(QStringLiteral("6*7")).toNumber(), 42) << "the next call runs normally";

    engine.AddCode(QStringLiteral("function spin(){for(;;){}}"));
    // The limit also stops a loop reached through a function called inside eval().
    EXPECT_EQ(failureOf([&] { engine.Eval(QStringLiteral("eval(spin())")); }),
              QStringLiteral("script stopped after 0.2 s"));
    // Calling a function value through call() is subject to the same limit.
    EXPECT_EQ(failureOf([&] { engine.call(engine.Eval(QStringLiteral("spin"))); }),
              QStringLiteral("script stopped after 0.2 s"));

    engine.setTimeLimit(5000ms);
    // The sum of 0 through 99999 is 99999*100000/2 = 4999950000.
    EXPECT_EQ(engine.Eval(QStringLiteral("var s=0; for(var i=0;i<100000;i++){s+=i}; s")).toNumber(), 4999950000.0)
        << "a script within its limit is left alone";
}

TEST(ScriptEngine, AnAbsurdTimeLimitIsHeldWithinTheClocksRange)
{
    // now + limit in the clock's nanoseconds overflows for these limits unless the
    // watchdog saturates the deadline; the overflow wrapped round to a deadline
    // already passed (a VLX_SANITIZE build reports it as undefined behaviour).
    const QString loop = QStringLiteral("var s=0; for(var i=0;i<1000000;i++){s+=i}; s");
    // Both the largest millisecond count and a thousand years have to behave as having no limit at
    // all.
    const std::chrono::milliseconds endless[] = {std::chrono::milliseconds::max(),
                                                 std::chrono::hours(24 * 365 * 1000)};
    for (const std::chrono::milliseconds limit : endless) {
        ScriptEngine engine(limit);
        double sum = 0;
        EXPECT_EQ(failureOf([&] { sum = engine.Eval(loop).toNumber(); }), QStringLiteral("<no failure>"))
            << limit.count() << " ms";
        // The sum of 0 through 999999 is 999999*1000000/2 = 499999500000.
        EXPECT_EQ(sum, 499999500000.0);
    }

    ScriptEngine engine;
    engine.AddCode(QStringLiteral("function spin(){for(;;){}}"));
    // The smallest, negative and zero limits all count as a deadline already passed, so the
    // endless call is stopped.
    for (const std::chrono::milliseconds limit : {std::chrono::milliseconds::min(), -5ms, 0ms}) {
        engine.setTimeLimit(limit);
        EXPECT_TRUE(failureOf([&] { engine.Eval(QStringLiteral("eval(spin())")); })
                        .startsWith(QStringLiteral("script stopped after")))
            << limit.count() << " ms: a deadline already passed";
    }
    engine.setTimeLimit(std::chrono::milliseconds::max());
    EXPECT_EQ(engine.Eval(QStringLiteral("6*7")).toNumber(), 42); // the watchdog now waits without a deadline
    // After the endless limit, the watchdog has to pick up the new, short deadline.
    engine.setTimeLimit(200ms);
    EXPECT_EQ(failureOf([&] { engine.Eval(QStringLiteral("eval(spin())")); }),
              QStringLiteral("script stopped after 0.2 s"))
        << "a short limit after an endless one still stops the script";
}

TEST(ScriptEngine, RunawayRecursionFailsWithoutCrashing)
{
    ScriptEngine engine;
    // fact(2.5) steps down through 1.5, 0.5, -0.5 and so on, never reaching 0 or 1, so the
    // recursion only ends when the stack overflows.
    engine.AddCode(QStringLiteral("function fact(x){if((x==0)||(x==1)){return 1}else{return (x*fact(x-1))}}"));
    EXPECT_TRUE(failureOf([&] { engine.Eval(QStringLiteral("eval(fact(2.5))")); }).startsWith(u"RangeError"));
    // The engine still evaluates normally after the RangeError.
    EXPECT_EQ(engine.Eval(QStringLiteral("fact(5)")).toNumber(), 120);
}

TEST(ScriptEngine, ResetForgetsDefinitionsAndObjects)
{
    ScriptEngine engine;
    MyVlxFacade facade;
    facade.setAngleMode(QStringLiteral("D"));
    engine.AddObject(QStringLiteral("myvlx"), &facade);
    engine.AddCode(QStringLiteral("var x=1"));
    EXPECT_EQ(engine.Eval(QStringLiteral("myvlx.angleMode")).toString(), QStringLiteral("D"));
    // The generation is saved so the test can confirm that Reset changes it.
    const auto before = engine.generation();

    engine.Reset();
    EXPECT_NE(engine.generation(), before);
    EXPECT_EQ(engine.Eval(QStringLiteral("typeof x")).toString(), QStringLiteral("undefined"));
    EXPECT_EQ(engine.Eval(QStringLiteral("typeof myvlx")).toString(), QStringLiteral("undefined"));
}

TEST(ScriptEngine, MyVlxIsReadOnly)
{
    ScriptEngine engine;
    MyVlxFacade facade;
    facade.setAngleMode(QStringLiteral("R"));
    facade.setDigits(4);
    engine.AddObject(QStringLiteral("myvlx"), &facade);
    // The writes run inside try/catch, so the check holds whether a write throws or is ignored. In
    // either case the facade keeps its values.
    engine.Eval(QStringLiteral("(function(){try{myvlx.angleMode='G'; myvlx.digits=9}catch(e){}})()"));
    EXPECT_EQ(facade.angleMode(), QStringLiteral("R"));
    EXPECT_EQ(engine.Eval(QStringLiteral("myvlx.digits")).toInt(), 4);
    EXPECT_EQ(engine.Eval(QStringLiteral("typeof myvlx.deleteLater")).toString(), QStringLiteral("undefined"))
        << "the object's slots are out of reach";
    // The change is made on the C++ side and is visible to the next script without exposing the
    // object again.
    facade.setDigits(5);
    EXPECT_EQ(engine.Eval(QStringLiteral("myvlx.digits")).toInt(), 5) << "scripts read the current value";
}

TEST(ScriptEngine, OnlyJavaScriptIsAccepted)
{
    ScriptEngine engine;
    engine.SetLanguage(QStringLiteral("JavaScript"));
    // Any language other than JavaScript, here VBScript, is rejected with a ScriptFailure.
    EXPECT_THROW(engine.SetLanguage(QStringLiteral("VBScript")), ScriptFailure);
}
