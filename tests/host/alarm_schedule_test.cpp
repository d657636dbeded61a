// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/AlarmClock.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(const char *text)
{
    // Parses text such as 2026-12-13T10:14:59.500 with its milliseconds; without an offset, the
    // result is local time.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

// Defaults the alarm to 07:15:03 so both tests share it.
AlarmClock clock(bool alarm, bool chime, QTime alarmTime = {7, 15, 3})
{
    AlarmClock c;
    c.alarmOn = alarm;
    c.chimeOn = chime;
    c.alarmTime = alarmTime;
    return c;
}

// What is due, as a line: "alarm" and the chime's first sound's hour file.
QString dueText(const QDateTime &moment, const AlarmClock::Due &due)
{
    QString text;
    if (due.alarm)
        text += moment.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" alarm;");
    // The chime lists sound file names, joined with commas, e.g. ding.wav,8.wav,30.wav,am.wav at
    // 08:30.
    if (!due.chime.isEmpty())
        text += moment.time().toString(QStringLiteral("HH:mm")) + u' ' + due.chime.join(u',') + u';';
    return text;
}

} // namespace

// Chimes fall on each hour and half hour, and the alarm on its exact second. The earlier of the
// two is next, a moment that is itself due gives the following one, and with both off nothing is
// due.
TEST(AlarmSchedule, TheNextSecondThatMatters)
{
    const struct
    {
        bool alarm;
        bool chime;
        const char *now;
        const char *next; // empty: nothing to wake for
    } cases[] = {
        {false, true, "2026-12-13T10:14:59.500", "2026-12-13T10:30:00.000"},
        {false, true, "2026-12-13T10:30:00.000", "2026-12-13T11:00:00.000"},
        {false, true, "2026-12-13T23:45:10.000", "2026-12-14T00:00:00.000"},
        {true, true, "2026-12-13T07:14:00.250", "2026-12-13T07:15:03.000"},
        {true, false, "2026-12-13T07:15:03.000", "2026-12-14T07:15:03.000"},
        {true, false, "2026-12-13T20:00:00.000", "2026-12-14T07:15:03.000"},
        {false, false, "2026-12-13T20:00:00.000", ""},
    };
    for (const auto &c : cases) {
        const std::optional<QDateTime> next = clock(c.alarm, c.chime).nextDue(at(c.now));
        SCOPED_TRACE(c.now);
        if (*c.next == '\0')
            EXPECT_FALSE(next.has_value());
        else
            EXPECT_EQ(next, at(c.next));
    }
}

// Waking only at the seconds nextDue names, a little late each time, rings and
// chimes exactly as a tick every second does.
TEST(AlarmSchedule, WakingAtTheNamedSecondsMissesNothing)
{
    AlarmClock everySecond = clock(true, true, {7, 15, 3});
    // Copied so the two ways of driving the clock start from the same state.
    AlarmClock onlyWhenDue = everySecond;
    const QDateTime start = at("2026-12-13T06:40:17.000");
    const QDateTime end = at("2026-12-13T09:05:00.000");

    QString expected;
    // Reference: a tick at every whole second from 06:40:17 to 09:05:00, covering the 07:15:03
    // alarm and the chimes from 07:00 to 09:00.
    for (QDateTime t = start; t <= end; t = t.addSecs(1))
        expected += dueText(t, everySecond.tick(t));

    // The start is ticked once itself, since nextDue names only later seconds.
    QString got = dueText(start, onlyWhenDue.tick(start));
    for (std::optional<QDateTime> next = onlyWhenDue.nextDue(start); next && *next <= end;
         next = onlyWhenDue.nextDue(*next)) {
        // Ticking 40 ms late must still report what is due. Each line is labelled with the named
        // second so both strings line up.
        const QDateTime late = next->addMSecs(40);
        got += dueText(*next, onlyWhenDue.tick(late));
    }
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("07:15:03 alarm;")));
    EXPECT_TRUE(expected.contains(QStringLiteral("08:30 ding.wav,8.wav,30.wav,am.wav;")));
}
