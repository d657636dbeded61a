// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WallClockTimer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

WallClockTimer::WallClockTimer(QObject *parent)
    : QObject(parent)
    , fd_(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC))
{
    fallback_.setSingleShot(true);
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, &WallClockTimer::expired);
    if (fd_ < 0)
        return; // without a timerfd, a plain timer it is
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &WallClockTimer::expired);
}

WallClockTimer::~WallClockTimer()
{
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

void WallClockTimer::start(const QDateTime &moment)
{
    active_ = true;
    const qint64 ms = std::max<qint64>(moment.toMSecsSinceEpoch(), 1);
    if (fd_ < 0) {
        fallback_.start(int(std::clamp<qint64>(QDateTime::currentDateTime().msecsTo(moment), 0, 24 * 3600 * 1000)));
        return;
    }
    itimerspec deadline{};
    deadline.it_value.tv_sec = time_t(ms / 1000);
    deadline.it_value.tv_nsec = long(ms % 1000) * 1000000L;
    // Absolute on the wall clock; a setting of the clock cancels the wait.
    if (::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &deadline, nullptr) != 0)
        fallback_.start(0);
}

void WallClockTimer::stop()
{
    active_ = false;
    disarm();
}

void WallClockTimer::disarm()
{
    fallback_.stop();
    if (fd_ >= 0) {
        // Also ends a cancelled wait, which would otherwise stay readable.
        const itimerspec off{};
        ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &off, nullptr);
    }
}

void WallClockTimer::expired()
{
    if (fd_ >= 0) {
        std::uint64_t count = 0;
        // ECANCELED: the clock was set. Either way the owner looks at the clock again.
        if (::read(fd_, &count, sizeof count) < 0 && errno == EAGAIN)
            return;
    }
    disarm();
    if (!active_)
        return;
    active_ = false;
    emit fired();
}
