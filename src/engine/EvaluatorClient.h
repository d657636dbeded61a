#pragma once

#include "engine/EvaluatorProcess.h"
#include "engine/EvaluatorProtocol.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// The calculator's end of its evaluator: a process of ours that holds the script
// engine, so that no script can take the calculator down. Each call is one
// request, answered before it returns; every failure, the evaluator's own end
// included, throws ScriptFailure with a description for the user.
//
// Limits are enforced from outside: the evaluator interrupts a script at the time
// limit, and one that has not answered a grace period later is killed; it runs
// with a limit on its address space. After a crash, a kill or a limit, the request
// fails, a fresh evaluator is started at once with the library and the last answer
// put back, and `takeRestart()` says what was lost.
class EvaluatorClient
{
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{5000};
    using Launch = EvaluatorLaunch;

    // Starts the evaluator; the call returns before it is ready, so that the
    // caller's own start-up goes on meanwhile. One that cannot start is reported
    // by the first request.
    explicit EvaluatorClient(Launch launch = Launch());
    ~EvaluatorClient();
    EvaluatorClient(const EvaluatorClient &) = delete;
    EvaluatorClient &operator=(const EvaluatorClient &) = delete;

    void setTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }
    std::chrono::milliseconds timeLimit() const { return timeLimit_; }
    // A new limit starts a new evaluator with the library and ans, without the
    // definitions made so far: set it before any.
    void setMemoryLimit(std::int64_t bytes);
    std::int64_t memoryLimit() const { return launch_.memoryLimit; }

    // Runs `code` as global code; its declarations stay for later calls.
    void addCode(const QString &code);

    struct Evaluation
    {
        EvaluatorProtocol::ValueKind kind = EvaluatorProtocol::ValueKind::Number;
        double number = 0;
        QString answerFailure; // storing ans failed, after the value was had
    };
    // eval(translated); with `storeAnswer`, a value that converts becomes ans.
    Evaluation evaluate(const QString &translated, bool storeAnswer);

    // Forgets every definition and added object.
    void reset();
    // Puts the library, the trigonometric set of the angle mode and the facts the
    // script facade shows in force; returns the library constants' values.
    std::vector<double> loadLibrary(const EvaluatorProtocol::LibraryState &state);
    // The same load, done first by the next request, which fails without running
    // when the load fails: the reload before every line costs no round trip.
    void loadLibraryBeforeNext(const EvaluatorProtocol::LibraryState &state);
    // The values of the library's constants from the last load that said them;
    // empty before the first.
    const std::vector<double> &constantValues() const { return constantValues_; }
    void installTrigonometricSet(const QString &mode);
    // The same load, and ans set to `value`, without waiting for the evaluator: the
    // reply is read before the next request's, and a failure is dropped (the
    // library loads again before every line; a script that made ans a constant
    // keeps it).
    void postLoadLibrary(const EvaluatorProtocol::LibraryState &state);
    void postStoreAnswer(double value);

    // f(x) at x = from + i*step for i < count, a failing point NaN; `function` is
    // an expression that names a function ("VLXfunctionFx"). Each value is what
    // the text "eval(f(X))" gives, X being x written to `significantDigits`
    // significant digits.
    std::vector<double> sample(const QString &function, double from, double step, int count,
                               int significantDigits = 15);
    // The composite Simpson sum of `function` over [from, from + intervals*step].
    double integrate(const QString &function, double from, double step, int intervals);

    // ans as its exact number text; empty when there is none or it is no number.
    QString answerText();

    // Why the evaluator was replaced since the last call, if it was: the user's
    // definitions went with it. Asking clears it.
    std::optional<QString> takeRestart();

    // The evaluator's process id, 0 when none runs (for tests).
    pid_t processId() const { return process_ ? process_->id() : 0; }

private:
    class OneProcessor;

    EvaluatorProtocol::Reply request(EvaluatorProtocol::Request request);
    // Starts an evaluator and sends it the state it must have; throws
    // ScriptFailure when it cannot start.
    void start();
    void sendStartingRequests();
    void post(const EvaluatorProtocol::Request &request);
    // Sends a request whose reply is read and dropped before the next one's.
    void send(EvaluatorProtocol::Request request);
    // Sends `request` to an evaluator that has not answered it yet; one found gone
    // is replaced first, since the request has not run.
    void deliver(EvaluatorProtocol::Request &request, int processor);
    // Reads the reply to `id`, skipping the replies to requests sent without waiting.
    EvaluatorProtocol::Reply receive(std::uint32_t id);
    // Ends the evaluator and starts another; throws `cause` (or, when empty, how
    // the evaluator ended) as the request's failure.
    [[noreturn]] void replace(const QString &cause);

    Launch launch_;
    std::chrono::milliseconds timeLimit_ = defaultTimeLimit;
    std::optional<EvaluatorProcess> process_;
    std::uint32_t nextId_ = 1;
    std::deque<std::uint32_t> droppedReplies_; // replies to read and drop
    // What a fresh evaluator gets back: the library state last loaded since the
    // last reset, and ans.
    std::optional<EvaluatorProtocol::LibraryState> library_;
    bool libraryDue_ = false; // the next request loads library_ first
    std::vector<double> constantValues_;
    QString answer_;
    std::optional<QString> restart_;
    bool memoryExceeded_ = false;
};
