#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class QJSEngine;

// Interrupts a script that runs past its time limit. One background thread per
// watchdog; arming and disarming a call costs an uncontended lock and never wakes
// the thread while it already waits for an earlier deadline.
class ScriptWatchdog
{
public:
    ScriptWatchdog();
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog &) = delete;
    ScriptWatchdog &operator=(const ScriptWatchdog &) = delete;

    // Marks the start of a call into `engine` that may run for at most `limit`.
    // Any limit is safe: 0 or less interrupts the call at once, and one too long for
    // the clock (milliseconds::max()) never does.
    void arm(QJSEngine *engine, std::chrono::milliseconds limit);
    // Marks the end of the call; true when the watchdog interrupted it.
    bool disarm();

private:
    void watch();

    std::mutex mutex_;
    std::condition_variable wake_;
    QJSEngine *engine_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
    std::uint64_t callSeq_ = 0;
    std::uint64_t firedSeq_ = 0;
    bool running_ = false;
    bool idle_ = true;
    bool stopping_ = false;
    std::thread thread_;
};
