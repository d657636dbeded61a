#pragma once

#include "core/CalculatorCore.h"
#include "common/LanguageChoice.h"

#include <QStringList>

// A window that records what the calculator asks of it.
struct RecordingWindow final : CalculatorWindow
{
    QStringList requests;
    QList<Sound> sounds;
    bool answerYes = false;
    QString question;

    void playSound(Sound sound) override { sounds << sound; }
    void request(Commands::Request request, int argument) override
    {
        using enum Commands::Request;
        switch (request) {
        case ExpandList: requests << QStringLiteral("expandList"); break;
        case RetractList: requests << QStringLiteral("retractList"); break;
        case LockOut: requests << QStringLiteral("lockOut"); break;
        case UnlockOut: requests << QStringLiteral("unlockOut"); break;
        case LockList: requests << QStringLiteral("lockList"); break;
        case UnlockList: requests << QStringLiteral("unlockList"); break;
        case About: requests << QStringLiteral("openHelp"); break;
        case Widen:
            // "widen SHARE TWIPS": share 0 a width in twips, 1 to 4 a quarter, third,
            // half and all of the screen.
            requests << QStringLiteral("widen %1 %2").arg(argument > 0 ? 0 : argument + 5).arg(std::max(argument, 0));
            break;
        default: requests << QStringLiteral("request %1").arg(int(request)); break;
        }
    }
    void plot(const QString &line) override { requests << QStringLiteral("plot ") + line; }
    void addToStartupTable(const QString &statement) override { requests << QStringLiteral("table ") + statement; }
    void deactivate() override { requests << QStringLiteral("deactivate"); }
    void expandListForBrowsing() override { requests << QStringLiteral("expandListForBrowsing"); }
    bool askYesNo(const QString &text) override
    {
        question = text;
        return answerYes;
    }
};

// The calculator core with a recording window, slid out once in degrees, its
// texts in Traditional Chinese (built in, no table needed).
struct Calculator
{
    RecordingWindow window;
    CalculatorCore core{InterfaceTexts(LanguageChoice::TraditionalChinese, TextTable())};

    Calculator()
    {
        core.setWindow(&window);
        core.settings().degree_mode = QStringLiteral("D");
        core.takeOverAngleMode();
    }
    ~Calculator() { core.setWindow(nullptr); }

    // Types `line` into the input line and presses Enter with the modifiers.
    QString enter(const QString &line, Qt::KeyboardModifiers modifiers = {})
    {
        core.setInput(line);
        core.enter(modifiers);
        return core.inputText();
    }
    // The rows top down as "category|label|content".
    QStringList rows() const
    {
        QStringList result;
        for (const HistoryRow &row : core.history().rows())
            result << row.category + u'|' + row.label + u'|' + row.content;
        return result;
    }
    // What a script gives in the calculator's evaluator, as the calculator reads it.
    double number(const char *script)
    {
        return CalculatorEngine::toDouble(core.engine().evaluate(QString::fromUtf8(script), false));
    }
};
