#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// The daily alarm and the half-hour chime, decided per tick. A tick that comes
// late (the interface was busy) still catches a second that has passed since the
// previous tick, and no second is handled twice. Ticks are needed only at the
// seconds nextDue() names.
class AlarmClock
{
public:
    bool alarmOn = false;
    bool chimeOn = true;
    QTime alarmTime{0, 0, 0};

    struct Due
    {
        bool alarm = false;
        QStringList chime; // sound files in order, the last one played without waiting
    };

    // What is due for the seconds after the previous tick up to `now`.
    Due tick(const QDateTime &now);

    // The next second after `now` at which something may be due (the alarm's
    // second, the next full or half hour), for a timer to wake at; nothing
    // when neither is on. A late wake still finds it: tick() looks back.
    std::optional<QDateTime> nextDue(const QDateTime &now) const;

    // The chime's sound files for a full or half hour at `moment`.
    static QStringList chimeFor(const QTime &moment);

private:
    std::optional<QDateTime> previous_;
};
