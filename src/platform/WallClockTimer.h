// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// One wake-up at a moment of the wall clock, for the alarm and the chime. It
// keeps to the wall clock where a QTimer (which counts on the monotonic clock)
// does not: it fires at its moment also after a suspend, and when the system
// clock is set it fires at once, so that its owner can look at the clock again
// and set the next moment. Nothing runs while it waits.
class WallClockTimer final : public QObject
{
    Q_OBJECT

public:
    explicit WallClockTimer(QObject *parent = nullptr);
    ~WallClockTimer() override;

    // Fires once at `moment` (at once when it has passed); replaces an earlier one.
    void start(const QDateTime &moment);
    void stop();
    bool isActive() const { return active_; }

signals:
    // The moment came, or the system clock was set meanwhile.
    void fired();

private:
    void expired();
    void disarm();

    int fd_ = -1;
    QTimer fallback_;
    bool active_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};
