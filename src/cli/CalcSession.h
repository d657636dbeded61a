#pragma once

#include "cli/CalcOptions.h"
#include "core/CalculatorCore.h"
#include "core/CalculatorWindow.h"
#include "common/InterfaceTexts.h"

#include <QString>

#include <functional>

// One vlx-calc run: types each line into the calculator core's input line, presses
// Enter and says what to print. There is no window: its requests are ignored,
// except that "quit" ends the run.
class CalcSession
{
public:
    CalcSession(const CalcOptions &options, InterfaceTexts texts);
    // The texts are read once the evaluator is on its way, so that its start and
    // the reading of the text table overlap.
    CalcSession(const CalcOptions &options, const std::function<InterfaceTexts()> &texts);

    struct Reply
    {
        QString output; // for standard output
        QString error;  // for standard error; empty when the line succeeded
    };
    Reply handle(const QString &line, bool program = false);

    // At the interactive prompt, where the user may end the run any way they like
    // (Ctrl+C, a closed terminal): writes the history file now (with --history).
    void keepHistory();

    // "quit" was entered: read no further lines.
    bool quitting() const { return terminal_.deactivated; }

    // The end of the run: the history rows as "category TAB label TAB content"
    // lines (with --rows) in `output`, then the history saved (with --history).
    // `error` says why the history could not be saved, and what to do; empty when
    // it was saved or no file was named. The save failure is not reported anywhere
    // else, so that the user reads it once.
    Reply finish();

private:
    struct Terminal final : CalculatorWindow
    {
        bool deactivated = false;
        void deactivate() override { deactivated = true; }
    };

    Terminal terminal_;
    CalculatorCore core_;
    bool translateOnly_;
    bool printRows_;
    bool keepsHistory_;
    QString warning_;
};
