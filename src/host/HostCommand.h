#pragma once

#include <QString>
#include <QStringList>

// VLX's command line. Without options it starts the calculator; --input and
// --evaluate hand a value or a line to the calculator that is running, over
// the session bus, and end.
struct HostCommand
{
    enum class Kind { Run, Help, Version, Input, Evaluate, Bad };
    Kind kind = Kind::Run;
    double value = 0;  // --input
    QString line;      // --evaluate
    QString error;     // Bad: what is wrong, for standard error

    // The arguments after the program's name.
    static HostCommand parse(const QStringList &arguments);
};

QString hostHelpText();

// Carries out --input or --evaluate on the running calculator: the answer on
// standard output, a failure on standard error; the exit status.
int runOnRunningCalculator(const HostCommand &command);
