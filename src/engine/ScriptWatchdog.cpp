#include "ScriptWatchdog.h"

#include <QJSEngine>

ScriptWatchdog::ScriptWatchdog()
    : thread_([this] { watch(); })
{
}

ScriptWatchdog::~ScriptWatchdog()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ScriptWatchdog::arm(QJSEngine *engine, std::chrono::milliseconds limit)
{
    const std::lock_guard lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A shorter limit than the one the thread sleeps on needs a wake-up.
    const bool sooner = deadline < deadline_;
    engine_ = engine;
    deadline_ = deadline;
    ++callSeq_;
    running_ = true;
    if (idle_ || sooner) {
        idle_ = false;
        wake_.notify_one();
    }
}

bool ScriptWatchdog::disarm()
{
    const std::lock_guard lock(mutex_);
    running_ = false;
    return firedSeq_ == callSeq_;
}

void ScriptWatchdog::watch()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const bool overdue = running_ && std::chrono::steady_clock::now() >= deadline_;
        if (overdue && firedSeq_ != callSeq_) {
            engine_->setInterrupted(true);
            firedSeq_ = callSeq_;
        }
        if (!running_ || overdue) {
            // Nothing to time: sleep until the next call arms us.
            idle_ = true;
            wake_.wait(lock, [this] { return stopping_ || !idle_; });
            continue;
        }
        // A later call may have moved the deadline on; the loop re-reads it.
        wake_.wait_until(lock, deadline_);
    }
}
