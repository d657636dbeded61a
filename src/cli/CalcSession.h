#pragma once

#include "CalcOptions.h"
#include "InterfaceTexts.h"
#include "LineEvaluator.h"

#include <QString>

// One vlx-calc run: evaluates (or translates) lines and says what to print.
class CalcSession
{
public:
    CalcSession(const CalcOptions &options, InterfaceTexts texts);

    struct Reply
    {
        QString output; // for standard output
        QString error;  // for standard error; empty when the line succeeded
    };
    Reply handle(const QString &line);

private:
    InterfaceTexts texts_;
    LineEvaluator evaluator_;
    bool translateOnly_;
};
