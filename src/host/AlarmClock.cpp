/*
 * Decides when the alarm rings and which sound files the half-hour chime plays. tick looks at each
 * whole second since the previous tick, at most 60 seconds back, so a late timer still catches an
 * alarm or chime second, and previous_ keeps any second from being reported twice. nextDue gives
 * the nearest coming chime or alarm instant so a caller can schedule the next tick.
 */
#include "host/AlarmClock.h"

QStringList AlarmClock::chimeFor(const QTime &moment)
{
    int hour = moment.hour();
    // Hours are turned into 12-hour form: 14:30 gives ding, 2, 30, pm. Hour 12 stays 12 with pm,
    // and hour 0 stays 0 with am.
    const QString half = hour < 12 ? QStringLiteral("am.wav") : QStringLiteral("pm.wav");
    if (hour > 12)
        hour -= 12;
    QStringList files{QStringLiteral("ding.wav"), QStringLiteral("%1.wav").arg(hour)};
    if (moment.minute() == 30)
        files << QStringLiteral("30.wav");
    files << half;
    return files;
}

AlarmClock::Due AlarmClock::tick(const QDateTime &now)
{
    Due due;
    // Drops the milliseconds so that whole seconds can be compared and stepped through.
    const QDateTime second = now.addMSecs(-now.time().msec());
    // Seconds not yet looked at: after the previous tick, at most a minute back.
    QDateTime from = previous_ ? previous_->addSecs(1) : second;
    // After a long gap only the last 60 seconds before now, and now itself, are looked at; older
    // alarm seconds are missed.
    if (from.secsTo(second) > 60)
        from = second.addSecs(-60);
    // When the clock has not moved on or has gone back, nothing is due and previous_ stays where
    // it was.
    if (previous_ && second <= *previous_)
        return due;
    previous_ = second;
    for (QDateTime at = from; at <= second; at = at.addSecs(1)) {
        const QTime time = at.time();
        if (alarmOn && time.hour() == alarmTime.hour() && time.minute() == alarmTime.minute()
            && time.second() == alarmTime.second())
            due.alarm = true;
        // When the window holds two chime seconds, the later one's files are kept.
        if (chimeOn && time.second() == 0 && (time.minute() == 0 || time.minute() == 30))
            due.chime = chimeFor(time);
    }
    return due;
}

std::optional<QDateTime> AlarmClock::nextDue(const QDateTime &now) const
{
    const QDateTime second = now.addMSecs(-now.time().msec());
    std::optional<QDateTime> next;
    const auto consider = [&next](const QDateTime &at) {
        if (!next || at < *next)
            next = at;
    };
    if (chimeOn) {
        const QTime t = second.time();
        // At 10:17:20 this gives (30-17)*60-20 = 760 seconds, which lands on 10:30:00; exactly at
        // 10:30:00 it gives 1800, the next half hour.
        const int toHalf = (30 - t.minute() % 30) * 60 - t.second();
        consider(second.addSecs(toHalf));
    }
    if (alarmOn) {
        QDateTime at = second;
        at.setTime(QTime(alarmTime.hour(), alarmTime.minute(), alarmTime.second()));
        // An alarm time at or before now is moved to the same time tomorrow.
        if (at <= second)
            at = at.addDays(1); // the same time of day tomorrow
        consider(at);
    }
    return next;
}
