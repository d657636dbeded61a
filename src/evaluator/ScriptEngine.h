#pragma once

#include "engine/ScriptFailure.h"
#include "evaluator/ScriptWatchdog.h"

#include <QJSValue>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

class QJSEngine;
class QObject;

// The calculator's ECMAScript interpreter. All calls are synchronous and come from
// the thread that created it; a watchdog interrupts any call that runs past the
// time limit, which then fails like any script error.
class ScriptEngine
{
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{5000};

    explicit ScriptEngine(std::chrono::milliseconds timeLimit = defaultTimeLimit);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine &) = delete;
    ScriptEngine &operator=(const ScriptEngine &) = delete;

    // "JavaScript" (also "JScript" or "ECMAScript"); anything else fails.
    void SetLanguage(const QString &language);
    // Kept for callers that ask for it; this interpreter shows no dialogs of its own.
    void SetAllowUI(bool allow);
    bool allowUI() const { return allowUI_; }
    // Makes `object` reachable from scripts as the global `name`; the engine never owns it.
    void AddObject(const QString &name, QObject *object);
    // Runs `code` as global code; its declarations stay for later calls.
    void AddCode(const QString &code);
    // Evaluates `expression` and returns its value.
    QJSValue Eval(const QString &expression);
    // Forgets every definition and added object.
    void Reset();

    // Calls a function value held by the caller, under the same time limit.
    QJSValue call(const QJSValue &function, const QJSValueList &arguments = {});

    void setTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }
    std::chrono::milliseconds timeLimit() const { return timeLimit_; }

    // Changes whenever `Reset` gives the engine a fresh global scope, so that
    // callers can tell when values they hold belong to a forgotten scope.
    std::uint64_t generation() const { return generation_; }

    QJSEngine &jsEngine() { return *engine_; }

private:
    template<typename Run>
    QJSValue guarded(Run &&run);
    [[noreturn]] void failInterrupted();

    std::unique_ptr<QJSEngine> engine_;
    ScriptWatchdog watchdog_;
    std::chrono::milliseconds timeLimit_;
    std::uint64_t generation_ = 1;
    bool allowUI_ = false;
};
