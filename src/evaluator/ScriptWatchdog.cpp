#include "evaluator/ScriptWatchdog.h"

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

namespace {

using Clock = std::chrono::steady_clock;

// now + limit, held within the clock's range: an absurd limit (a huge one, or a
// negative one) must not overflow the conversion to the clock's nanoseconds or the
// addition. A limit of 0 or less gives a deadline already passed; one beyond the
// clock's range gives Clock::time_point::max(), which the watchdog takes for "never".
Clock::time_point deadlineAfter(Clock::time_point now, std::chrono::milliseconds limit)
{
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    if (limit <= milliseconds::zero())
        return now;
    // Milliseconds left before the clock's end, rounded down; dividing cannot overflow.
    const milliseconds room = duration_cast<milliseconds>(Clock::time_point::max() - now);
    if (limit >= room)
        return Clock::time_point::max();
    return now + duration_cast<Clock::duration>(limit);
}

} // namespace

void ScriptWatchdog::arm(QJSEngine *engine, std::chrono::milliseconds limit)
{
    const std::lock_guard lock(mutex_);
    const auto deadline = deadlineAfter(Clock::now(), limit);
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
        const bool overdue = running_ && Clock::now() >= deadline_;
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
        if (deadline_ == Clock::time_point::max())
            wake_.wait(lock); // no deadline within reach: only a new call or the end wakes us
        else
            wake_.wait_until(lock, deadline_);
    }
}
