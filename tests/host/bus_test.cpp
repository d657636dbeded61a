// The calculator's D-Bus service, called over a session bus of its own (the
// test runs under dbus-run-session) by a second connection, as another
// program would.
#include "host/CalculatorBus.h"
#include "host/HostCommand.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// The component as the service sees it: its state, and what was asked of it.
class CalculatorDouble final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool State MEMBER active)
    Q_PROPERTY(double DataInput MEMBER dataInput)
    Q_PROPERTY(bool AutoOutputAfterInput MEMBER autoOutput)
    Q_PROPERTY(bool Visible MEMBER visible)

public:
    // Read by the service through the State property; the inactive test sets it false and expects
    // each bus method to be refused before anything reaches the double.
    bool active = true;
    // Returned by LastResult(); the property test sets it to 42 and expects the same number back
    // through the standard Properties interface.
    double lastResult = 0;
    double dataInput = 0;
    bool autoOutput = false;
    bool visible = false;
    // Every invokable method below appends one entry, in call order, so a test can check the last
    // thing the service asked for, or that nothing was asked at all.
    QStringList calls;

    // Returns a map with "text" and "failure". Only the exact input "nothing(" gets a non-empty
    // failure ("SyntaxError"); any other line gets text "7". The tests expect an empty failure to
    // become a normal reply carrying the text, and a non-empty one to become a FailedError reply
    // whose message is the failure.
    Q_INVOKABLE QVariantMap EvaluateLine(const QString &line)
    {
        calls << QStringLiteral("EvaluateLine ") + line;
        if (line == u"nothing(")
            return {{QStringLiteral("text"), line}, {QStringLiteral("failure"), QStringLiteral("SyntaxError")}};
        return {{QStringLiteral("text"), QStringLiteral("7")}, {QStringLiteral("failure"), QString()}};
    }
    // Logs "Shift+Enter" for true and "Enter" for false, so the DataInput checks can tell which of
    // the two the service sent.
    Q_INVOKABLE void EnterInput(bool shift) { calls << (shift ? QStringLiteral("Shift+Enter") : QStringLiteral("Enter")); }
    Q_INVOKABLE void SharpOutNow() { calls << QStringLiteral("SharpOutNow"); }
    Q_INVOKABLE double LastResult() const { return lastResult; }
};

// The double and the service are members, built before SetUp runs. SetUp publishes the service on
// the default session connection, while calls go out on a separately named connection, so each
// request travels over the bus.
struct Bus : ::testing::Test
{
    CalculatorDouble calculator;
    CalculatorBus service{calculator};
    // The name "client" must match the one TearDown disconnects, so the next test can open a fresh
    // connection under the same name.
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));

    void SetUp() override
    {
        QString failure;
        // A failed publish ends the test here and prints the reason the service filled in.
        ASSERT_TRUE(service.publish(QDBusConnection::sessionBus(), &failure)) << failure.toStdString();
    }
    void TearDown() override
    {
        // Releases the name and the object path that publish registered, so the next test's SetUp
        // starts with both unclaimed.
        QDBusConnection::sessionBus().unregisterService(QLatin1String(CalculatorBus::Service));
        QDBusConnection::sessionBus().unregisterObject(QLatin1String(CalculatorBus::Path));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    // A call from the other connection; the service answers in this thread's loop.
    QDBusMessage call(const QString &method, const QVariantList &arguments = {},
                      const char *interface = CalculatorBus::Interface)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(CalculatorBus::Service),
                                                              QLatin1String(CalculatorBus::Path),
                                                              QLatin1String(interface), method);
        message.setArguments(arguments);
        // The call is asynchronous, and the spy's wait runs an event loop for up to 5000 ms until
        // the watcher reports finished.
        QDBusPendingCallWatcher watcher(client.asyncCall(message));
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        finished.wait(5000);
        return watcher.reply();
    }
};

} // namespace

TEST_F(Bus, EachMethodReachesTheCalculator)
{
    // "2x+1" goes to EvaluateLine, which returns "7" for any line except "nothing(", so the
    // reply's first argument must be "7".
    QDBusMessage reply = call(QStringLiteral("Evaluate"), {QStringLiteral("2x+1")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toString(), QStringLiteral("7"));

    // The double's one failing input, which the service is expected to turn into an error reply
    // named FailedError.
    reply = call(QStringLiteral("Evaluate"), {QStringLiteral("nothing(")});
    EXPECT_EQ(reply.errorName(), QLatin1String(CalculatorBus::FailedError));
    EXPECT_EQ(reply.errorMessage(), QStringLiteral("SyntaxError")) << "the calculator's warning";

    // With autoOutput false, the arguments (4.5, true, true) must store 4.5 and end in
    // EnterInput(true).
    call(QStringLiteral("DataInput"), {4.5, true, true});
    EXPECT_EQ(calculator.dataInput, 4.5);
    EXPECT_EQ(calculator.calls.last(), QStringLiteral("Shift+Enter"));
    calculator.autoOutput = true;
    // Now that autoOutput is true, the last entry must still be the earlier Shift+Enter, so the
    // service sent no plain Enter of its own.
    call(QStringLiteral("DataInput"), {5.0, true, false});
    EXPECT_EQ(calculator.calls.last(), QStringLiteral("Shift+Enter")) << "a calculator set to go on entered it itself";

    // Show is expected to set Visible and then call SharpOutNow, in that order, because
    // SharpOutNow has to be the last entry.
    call(QStringLiteral("Show"));
    EXPECT_TRUE(calculator.visible);
    EXPECT_EQ(calculator.calls.last(), QStringLiteral("SharpOutNow"));

    calculator.lastResult = 42;
    // A standard Properties Get with the interface name and "LastResult". The value comes back
    // wrapped in a QDBusVariant, so it is unwrapped twice before the comparison with 42.
    reply = call(QStringLiteral("Get"), {QLatin1String(CalculatorBus::Interface), QStringLiteral("LastResult")},
                 "org.freedesktop.DBus.Properties");
    EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().toDouble(), 42);
}

TEST_F(Bus, EveryCallIsRefusedWhileTheCalculatorIsInactive)
{
    // Set before any call, so every request in the table meets an inactive calculator.
    calculator.active = false;
    const struct
    {
        const char *method;
        QVariantList arguments;
    } calls[] = {
        {"Evaluate", {QStringLiteral("1+1")}},
        {"DataInput", {1.0, true, false}},
        {"Show", {}},
    };
    // Each method must fail with the same error name and a message containing "not active"; the
    // method name is streamed so that a failure shows which call it was.
    for (const auto &c : calls) {
        const QDBusMessage reply = call(QString::fromLatin1(c.method), c.arguments);
        EXPECT_EQ(reply.errorName(), QLatin1String(CalculatorBus::InactiveError)) << c.method;
        EXPECT_TRUE(reply.errorMessage().contains(QStringLiteral("not active"))) << c.method;
    }
    // Refusal must happen before the double is touched: the call log stays empty and dataInput
    // keeps its initial 0.
    EXPECT_TRUE(calculator.calls.isEmpty()) << "nothing reached it";
    EXPECT_EQ(calculator.dataInput, 0);
}

TEST_F(Bus, ASecondCopyCannotTakeTheName)
{
    CalculatorDouble other;
    CalculatorBus second(other);
    // A second named connection, distinct from the fixture's default one that already holds the
    // service name from SetUp.
    const QDBusConnection elsewhere = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    QString failure;
    // publish must fail because the name is taken, and its failure text must say the name is held
    // by another program.
    EXPECT_FALSE(second.publish(elsewhere, &failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("held by another program"))) << failure.toStdString();
    // Closes the extra connection so its name is free for any later test.
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

// Each argument list must parse to the expected kind, and the error text must be non-empty exactly
// when the kind is Bad. "--input" accepts a number either as the next argument or after "=", and
// "--input=-3" gives value -3. A missing or non-numeric value, or an unknown option, is Bad.
TEST(HostCommandLine, OptionsAndTheirMistakes)
{
    using Kind = HostCommand::Kind;
    const struct
    {
        QStringList arguments;
        Kind kind;
    } cases[] = {
        {{}, Kind::Run},
        {{QStringLiteral("--help")}, Kind::Help},
        {{QStringLiteral("-h")}, Kind::Help},
        {{QStringLiteral("--version")}, Kind::Version},
        {{QStringLiteral("--input"), QStringLiteral("2.5")}, Kind::Input},
        {{QStringLiteral("--input=-3")}, Kind::Input},
        {{QStringLiteral("--evaluate"), QStringLiteral("2x+3")}, Kind::Evaluate},
        {{QStringLiteral("--input"), QStringLiteral("two")}, Kind::Bad},
        {{QStringLiteral("--input")}, Kind::Bad},
        {{QStringLiteral("--evaluate")}, Kind::Bad},
        {{QStringLiteral("--frobnicate")}, Kind::Bad},
    };
    for (const auto &c : cases) {
        const HostCommand command = HostCommand::parse(c.arguments);
        EXPECT_EQ(command.kind, c.kind) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(command.error.isEmpty(), c.kind != Kind::Bad);
    }
    EXPECT_EQ(HostCommand::parse({QStringLiteral("--input=-3")}).value, -3);
    EXPECT_EQ(HostCommand::parse({QStringLiteral("--evaluate"), QStringLiteral("2x+3")}).line, QStringLiteral("2x+3"));
}

#include "bus_test.moc"
