#pragma once

#include <QString>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>

// How the evaluator process is started.
struct EvaluatorLaunch
{
    static constexpr std::int64_t defaultMemoryLimit = std::int64_t(2) << 30; // 2 GiB

    // vlx-evaluator beside the module holding this code, else beside the program.
    static QString defaultProgram();

    QString program = defaultProgram();
    std::int64_t memoryLimit = defaultMemoryLimit; // bytes of address space
    std::chrono::milliseconds grace{500};          // after the time limit, before a kill
};

// One running evaluator: the child process and the calculator's end of the socket
// pair between them. The process ends (killed and reaped) with this object.
class EvaluatorProcess
{
public:
    // Starts the evaluator; throws ScriptFailure saying why it could not.
    explicit EvaluatorProcess(const EvaluatorLaunch &launch);
    ~EvaluatorProcess();
    EvaluatorProcess(const EvaluatorProcess &) = delete;
    EvaluatorProcess &operator=(const EvaluatorProcess &) = delete;

    int channel() const { return channel_; }
    pid_t id() const { return pid_; }

    // How it ended, as a wait status. waitForEnd is for an evaluator that closed
    // its end and is ending by itself; end stops one that may still run.
    int waitForEnd();
    int end();

    std::int64_t residentBytes() const;
    // Places its main thread on `processor`, where the caller waits for it.
    void placeOn(int processor);

private:
    int reap();

    pid_t pid_ = 0;
    int channel_ = -1;
    int processor_ = -1;
    std::optional<int> status_;
};

// What the user reads about an evaluator that ended with wait status `status`.
QString describeEvaluatorEnd(int status, std::int64_t memoryLimit);
QString describeMemoryLimit(std::int64_t memoryLimit);
