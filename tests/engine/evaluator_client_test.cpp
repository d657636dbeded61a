/*
 * Tests EvaluatorClient, which runs script requests in a separate evaluator process. The tests
 * cover evaluation, persistent definitions, sampling and integration, and what happens when that
 * process crashes, is killed, runs past the time or memory limit, cannot be started or sends an
 * answer that cannot be read. Prepared sets up a library, an answer and a definition first. After
 * a replacement, expectFreshEvaluatorWithLibraryAndAnswer then checks that the first two are
 * restored and the third is gone. takeRestart reports a replacement once and then clears it. Every
 * failure reaches the test as a description through failureOf.
 */
#include "engine/EvaluatorClient.h"
#include "FailureOf.h"
#include "engine/ScriptFailure.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sys/wait.h>

using namespace std::chrono_literals;
using EvaluatorProtocol::ValueKind;

namespace {

// Passing false does not store the result as ans; Prepared passes true so that 6*7 becomes ans 42,
// which these helper calls leave alone.
double number(EvaluatorClient &client, const QString &code)
{
    const EvaluatorClient::Evaluation value = client.evaluate(code, false);
    // EXPECT rather than ASSERT: a wrong kind is reported, but the number field is still returned,
    // so the caller's own check also runs.
    EXPECT_EQ(value.kind, ValueKind::Number) << code.toStdString();
    return value.number;
}

// A library state with angle mode "D", the mode in which sin(30) is 0.5 in the replacement check.
const EvaluatorProtocol::LibraryState degrees{QStringLiteral("D"), QStringLiteral("normal"), 0, QStringLiteral("t")};

// A client whose evaluator has the library in degrees, ans 42 and a definition.
struct Prepared
{
    // The launch is moved into the client, so each Prepared starts its own evaluator with these
    // settings.
    explicit Prepared(EvaluatorClient::Launch launch = {})
        : client(std::move(launch))
    {
        // The order sets up three separate things that a replacement treats differently: the
        // library is reloaded, the stored answer comes back and the definition is lost.
        client.loadLibrary(degrees);
        client.evaluate(QStringLiteral("6*7"), true);
        client.addCode(QStringLiteral("var mine=5"));
        // Setup must not have replaced the evaluator, so any later restart is caused by the test
        // itself.
        EXPECT_FALSE(client.takeRestart());
    }

    // After a replacement: the library and ans are back, the definition is gone.
    void expectFreshEvaluatorWithLibraryAndAnswer()
    {
        EXPECT_NEAR(number(client, QStringLiteral("sin(30)")), 0.5, 1e-12) << "the library in degrees";
        EXPECT_EQ(number(client, QStringLiteral("ans")), 42);
        // A true comparison reads as -1 here, so -1 means mine is undefined.
        EXPECT_EQ(number(client, QStringLiteral("typeof mine=='undefined'")), -1) << "definitions are lost";
    }

    EvaluatorClient client;
};

// Sets an environment variable for the object's lifetime and unsets it on destruction; the name
// must outlive the object, as the string literals passed here do.
struct ScopedEnvironment
{
    ScopedEnvironment(const char *name, const QByteArray &value)
        : name(name)
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment() { qunsetenv(name); }
    const char *name;
};

} // namespace

// A sample is the value of the text "eval(VLXfunctionFx(X))", X being x to the
// given digits; the sampler gets it without that text. Both must agree exactly.
TEST(EvaluatorClient, SamplesAgreeWithTheTextForm)
{
    const struct
    {
        const char *body;
        double from;
        double step;
        int digits;
    } cases[] = {
        {"x*x-1/3", -5, 10.0 / 300, 15},
        {"Math.sin(x)/x", -1, 0.1, 15}, // 0 at x = 0 reads NaN: a failure
        {"x<0?'2+3':'x*2'", -1, 0.25, 15}, // a text runs as code
        {"'no such thing'", 0, 1, 15},
        {"x>0.5?undefined:x", 0, 0.25, 15},
        {"(function(){if(x>0)throw new Error('no');return 1})()", -1, 0.5, 15},
        {"Math.tan(x)", 1.5707963267, 1e-11, 15}, // near a pole: the digits decide the side
        {"x", 1.0 / 3, 1.0 / 7, 7},
        {"x===0.3?1:0", 0.1, 0.1, 15}, // 0.1 + 2·0.1 is 0.30000000000000004 until written to 15 digits
    };
    // One client serves every case; each addCode replaces VLXfunctionFx with the case's body
    // before sampling.
    EvaluatorClient client;
    for (const auto &c : cases) {
        client.addCode(QStringLiteral("function VLXfunctionFx(x){return %1}").arg(QString::fromUtf8(c.body)));
        const int count = 5;
        const std::vector<double> samples =
            client.sample(QStringLiteral("VLXfunctionFx"), c.from, c.step, count, c.digits);
        ASSERT_EQ(samples.size(), size_t(count));
        for (int i = 0; i < count; ++i) {
            // The test computes x as from + i·step and writes it to the case's digits, so the text
            // form sees the same rounded x that the sampler must use.
            const double x = c.from + i * c.step;
            const QString text = QStringLiteral("eval(VLXfunctionFx(%1))").arg(QString::number(x, 'g', c.digits));
            // A failure and a non-number result both leave NaN, which is the value a sample holds
            // in either case.
            double expected = std::nan("");
            try {
                const EvaluatorClient::Evaluation value = client.evaluate(text, false);
                if (value.kind == ValueKind::Number)
                    expected = value.number;
            } catch (const ScriptFailure &) {
            }
            // NaN never equals itself, so NaN samples are matched with isnan instead of EXPECT_EQ.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(samples[i])) << c.body << " at " << text.toStdString();
            else
                EXPECT_EQ(samples[i], expected) << c.body << " at " << text.toStdString();
        }
    }
    // The last case: the text's rounding makes the third point exactly 0.3.
    EXPECT_EQ(client.sample(QStringLiteral("VLXfunctionFx"), 0.1, 0.1, 3).back(), 1);
}

TEST(EvaluatorClient, EvaluatesAndKeepsDefinitionsBetweenRequests)
{
    EvaluatorClient client;
    client.addCode(QStringLiteral("function twice(x){return 2*x}"));
    EXPECT_EQ(number(client, QStringLiteral("twice(21)")), 42);
    // A function value comes back as Callable and an array as NotNumber, not as a failure.
    EXPECT_EQ(client.evaluate(QStringLiteral("twice"), false).kind, ValueKind::Callable);
    EXPECT_EQ(client.evaluate(QStringLiteral("[1,2]"), false).kind, ValueKind::NotNumber);
    // The script's own error text reaches the caller unchanged through the ScriptFailure
    // description.
    EXPECT_EQ(failureOf([&] { client.evaluate(QStringLiteral("nothing+1"), false); }),
              QStringLiteral("ReferenceError: nothing is not defined"));

    client.addCode(QStringLiteral("function f(x){return x<0?undefined:x*x}"));
    // The points are -1, -0.5, 0, 0.5 and 1; f is undefined at -1 and equals 1 at x = 1.
    const std::vector<double> samples = client.sample(QStringLiteral("f"), -1, 0.5, 5);
    ASSERT_EQ(samples.size(), 5u);
    EXPECT_EQ(samples[0], 0) << "undefined reads as 0, as a line's result does";
    EXPECT_EQ(samples[4], 1);
    // 32768 steps of 3/32768 span [0, 3], and the integral of x² over that range is 27/3 = 9.
    EXPECT_NEAR(client.integrate(QStringLiteral("f"), 0, 3.0 / 32768, 32768), 9, 1e-9);
    // Script errors and non-numbers above fail only their own request; none of them replaced the
    // evaluator.
    EXPECT_FALSE(client.takeRestart());
}

TEST(EvaluatorClient, ACrashFailsOneRequestAndAFreshEvaluatorTakesOver)
{
    Prepared prepared;
    EvaluatorClient &client = prepared.client;
    // The process id taken before the crash shows later that a new process took over.
    const pid_t before = client.processId();
    const QString description = failureOf([&] {
        // A pattern nested 100000 groups deep, which this test expects to bring the evaluator
        // process down rather than raise a script error.
        client.evaluate(QStringLiteral("new RegExp('('.repeat(1E5)+')'.repeat(1E5)).test(1)"), true);
    });
    EXPECT_TRUE(description.startsWith(QStringLiteral("The script stopped: the evaluator "))) << description;
    const std::optional<QString> restart = client.takeRestart();
    ASSERT_TRUE(restart);
    // The restart note carries the same text as the failed request's description.
    EXPECT_EQ(*restart, description);
    EXPECT_NE(client.processId(), before);
    prepared.expectFreshEvaluatorWithLibraryAndAnswer();
    EXPECT_FALSE(client.takeRestart()) << "asking clears it";
}

TEST(EvaluatorClient, AnEvaluatorKilledBetweenRequestsIsReplacedAtTheNext)
{
    Prepared prepared;
    EvaluatorClient &client = prepared.client;
    // SIGKILL between requests, while the client is not waiting on the evaluator.
    ASSERT_EQ(::kill(client.processId(), SIGKILL), 0);
    siginfo_t info{};
    // WNOWAIT waits until the process has died without reaping it, so the client can still collect
    // its exit status and name the signal.
    ASSERT_EQ(::waitid(P_PID, id_t(client.processId()), &info, WEXITED | WNOWAIT), 0) << "left for the client to reap";
    // The request had not started: it runs on the fresh evaluator.
    EXPECT_EQ(number(client, QStringLiteral("2+2")), 4);
    const std::optional<QString> restart = client.takeRestart();
    ASSERT_TRUE(restart);
    EXPECT_TRUE(restart->contains(QStringLiteral("signal 9"))) << *restart;
    prepared.expectFreshEvaluatorWithLibraryAndAnswer();
}

TEST(EvaluatorClient, ABuiltInPastTheTimeLimitIsStoppedWithinTheGracePeriod)
{
    Prepared prepared;
    EvaluatorClient &client = prepared.client;
    // 300 ms is the limit that appears as "0.3 s" in the expected description.
    client.setTimeLimit(300ms);
    const auto start = std::chrono::steady_clock::now();
    const QString description =
        failureOf([&] { client.evaluate(QStringLiteral("new Array(1E8).fill(0).length"), true); });
    const auto took = std::chrono::steady_clock::now() - start;
    // The engine cannot interrupt its own built-in: the evaluator is killed.
    EXPECT_EQ(description, QStringLiteral("The script ran past 0.3 s and was stopped.")) << description;
    // The time limit plus the launch's default grace period plus one second of slack; if the
    // built-in ran to the end, it would take far longer.
    EXPECT_LT(took, 300ms + EvaluatorLaunch().grace + 1s) << "a generous bound: the kill, not the built-in, ends it";
    prepared.expectFreshEvaluatorWithLibraryAndAnswer();
}

TEST(EvaluatorClient, TheMemoryLimitEndsTheRequest)
{
    // Qt's strings fail an allocation; the script engine's own heap faults when a
    // mapping is refused. Both are the memory limit, not a crash.
    const char *scripts[] = {
        "[0].map(function(){var s='ab';for(var i=0;i<31;i++){s=s+s};return s.length})[0]",
        "new Array(1E8).fill(0).length",
    };
    // 512 << 20 is 536870912 bytes, the "512 MiB" named in the expected description.
    EvaluatorLaunch launch;
    launch.memoryLimit = std::int64_t(512) << 20;
    Prepared prepared(launch);
    EvaluatorClient &client = prepared.client;
    // A long time limit makes sure it is the memory limit, not the clock, that ends each script.
    client.setTimeLimit(60s);
    // Each script runs on the evaluator that replaced the one before it, so the limit is shown to
    // hold on a replacement too.
    for (const char *script : scripts) {
        SCOPED_TRACE(script);
        EXPECT_EQ(failureOf([&] { client.evaluate(QString::fromUtf8(script), true); }),
                  QStringLiteral("The script stopped: out of memory (limit 512 MiB)."));
        prepared.expectFreshEvaluatorWithLibraryAndAnswer();
    }
}

TEST(EvaluatorClient, AMissingEvaluatorIsAFailureThatNamesIt)
{
    EvaluatorLaunch launch;
    // A path that cannot exist, so starting the process fails and the description must name the
    // program.
    launch.program = QStringLiteral("/nonexistent/vlx-evaluator");
    EvaluatorClient client(launch);
    const QString description = failureOf([&] { client.evaluate(QStringLiteral("1"), false); });
    EXPECT_TRUE(description.contains(QStringLiteral("/nonexistent/vlx-evaluator"))) << description;
    EXPECT_TRUE(description.contains(QStringLiteral("could not be started"))) << description;
}

TEST(EvaluatorClient, AnAnswerItCannotReadIsAFailureNeverACrashOrAHang)
{
    const struct
    {
        const char *mode;
        const char *description;
    } cases[] = {
        {"garbage", "The evaluator's answer could not be read (not an evaluator message)."},
        {"wrong-id", "The evaluator's answer could not be read (answer to another request)."},
        {"bad-payload", "The evaluator's answer could not be read (unknown value kind)."},
        {"cut-short", "The script stopped: the evaluator ended unexpectedly (exit status 0)."},
        {"exit-at-start", "The script stopped: the evaluator ended unexpectedly (exit status 3)."},
        {"silent", "The script ran past 0.2 s and was stopped."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // The variable is set before the client starts its evaluator, so the fake evaluator
        // launched below inherits the mode for this case only.
        const ScopedEnvironment mode("VLX_FAKE_EVALUATOR_MODE", c.mode);
        EvaluatorLaunch launch;
        launch.program = QStringLiteral(VLX_FAKE_EVALUATOR);
        EvaluatorClient client(launch);
        // 200 ms is the "0.2 s" of the silent case, where the fake evaluator never answers.
        client.setTimeLimit(200ms);
        EXPECT_EQ(failureOf([&] { client.evaluate(QStringLiteral("1"), false); }), QLatin1String(c.description));
        // Every one of these outcomes, including the protocol errors, also replaces the evaluator.
        EXPECT_TRUE(client.takeRestart());
    }
}
