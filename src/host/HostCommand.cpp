/*
 * Parses the command line into one HostCommand and carries out --input and --evaluate over the
 * session bus, against the service, path and interface names that CalculatorBus exports. Each
 * option sets the kind, so the last option given wins. The first error stops parsing with a Bad
 * command.
 */
#include "host/HostCommand.h"

#include "host/CalculatorBus.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

#include <cstdio>

HostCommand HostCommand::parse(const QStringList &arguments)
{
    HostCommand command;
    const auto bad = [](const QString &error) {
        HostCommand wrong;
        wrong.kind = Kind::Bad;
        wrong.error = error;
        return wrong;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString option = arguments.at(i);
        QString value;
        bool hasValue = false;
        // Only long options split at the first '=': "--evaluate=a=b" gives the value "a=b", while
        // "-h=x" stays whole and is unknown.
        if (option.startsWith(QStringLiteral("--")) && option.contains(u'=')) {
            value = option.section(u'=', 1);
            option = option.section(u'=', 0, 0);
            hasValue = true;
        }
        // Without an inline value, the next argument is taken whatever it looks like, so
        // "--evaluate --help" evaluates the line "--help".
        const auto takeValue = [&]() {
            if (hasValue)
                return true;
            if (i + 1 >= arguments.size())
                return false;
            value = arguments.at(++i);
            return true;
        };
        if (option == u"-h" || option == u"--help") {
            command.kind = Kind::Help;
        } else if (option == u"--version") {
            command.kind = Kind::Version;
        } else if (option == u"--input") {
            if (!takeValue())
                return bad(QStringLiteral("--input needs a number."));
            bool ok = false;
            command.value = value.trimmed().toDouble(&ok);
            if (!ok)
                return bad(QStringLiteral("--input takes a number, not \"%1\".").arg(value));
            command.kind = Kind::Input;
        } else if (option == u"--evaluate") {
            if (!takeValue())
                return bad(QStringLiteral("--evaluate needs a line."));
            command.line = value;
            command.kind = Kind::Evaluate;
        } else {
            // The message quotes the argument as it was given, including any "=value".
            return bad(QStringLiteral("Unknown option \"%1\"; see VLX --help.").arg(arguments.at(i)));
        }
    }
    // An empty argument list leaves the kind at Run.
    return command;
}

QString hostHelpText()
{
    return QStringLiteral(R"(Usage: VLX [OPTION]
The VLX engineering calculator, docked at the edge of the screen: touch the
point at the bottom-right corner with the pointer and it slides out into an
input line. Without options VLX starts it (a second start shows the one that
runs). It needs an X11 display, or XWayland under Wayland.

Options:
  -h, --help          show this help and exit
      --version       show the version and exit
      --input VALUE   hand the number VALUE to the running calculator, as a
                      host program does, and end
      --evaluate LINE enter LINE in the running calculator and print what its
                      input line then shows; a line that fails prints its
                      warning on standard error

Other programs reach the running calculator on the session bus: service
org.brindlework.VLX, object /Calculator, interface org.brindlework.VLX.Calculator
with DataInput(double value, boolean enter, boolean shift), Show(),
Evaluate(string line) -> string and the property LastResult (double), e.g.
  gdbus call --session --dest org.brindlework.VLX --object-path /Calculator \
    --method org.brindlework.VLX.Calculator.Evaluate '2x+3'

Exit status: 0 on success; 1 when the calculator is not running, not active
or the line fails; 2 for a bad command line.
)");
}

int runOnRunningCalculator(const HostCommand &command)
{
    QDBusInterface calculator(QLatin1String(CalculatorBus::Service), QLatin1String(CalculatorBus::Path),
                              QLatin1String(CalculatorBus::Interface), QDBusConnection::sessionBus());
    // The interface is invalid when no program holds the service name on the session bus.
    if (!calculator.isValid()) {
        std::fprintf(stderr, "VLX: the calculator is not running (%s). Start VLX first.\n",
                     qPrintable(calculator.lastError().message()));
        return 1;
    }
    // Any kind other than Input is sent as Evaluate, so callers must pass only Input or Evaluate.
    if (command.kind == HostCommand::Kind::Input) {
        // Enter and Shift are both false, so the value is only handed over, not entered.
        const QDBusMessage reply = calculator.call(QStringLiteral("DataInput"), command.value, false, false);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            std::fprintf(stderr, "VLX: %s\n", qPrintable(reply.errorMessage()));
            return 1;
        }
        return 0;
    }
    const QDBusReply<QString> reply = calculator.call(QStringLiteral("Evaluate"), command.line);
    // An Inactive or Failed error reply makes the reply invalid. Its message, such as the
    // calculator's warning, goes to standard error.
    if (!reply.isValid()) {
        std::fprintf(stderr, "VLX: %s\n", qPrintable(reply.error().message()));
        return 1;
    }
    std::printf("%s\n", qPrintable(reply.value()));
    return 0;
}
