// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WallClockTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

// Checks WallClockTimer against real elapsed time: a second start replaces a pending one, the
// signal fires once and no earlier than its moment, a moment already past fires promptly, and stop
// cancels a pending firing.
TEST(WallClockTimer, FiresOnceAtItsMomentAndALaterStartReplacesIt)
{
    WallClockTimer timer;
    QSignalSpy fired(&timer, &WallClockTimer::fired);
    QElapsedTimer waited;
    waited.start();
    timer.start(QDateTime::currentDateTime().addMSecs(5000));
    timer.start(QDateTime::currentDateTime().addMSecs(300)); // replaces the first
    ASSERT_TRUE(fired.wait(3000));
    EXPECT_GE(waited.elapsed(), 250) << "not before its moment";
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(fired.wait(400)) << "once";

    timer.start(QDateTime::currentDateTime().addSecs(-10));
    EXPECT_TRUE(fired.wait(1000)) << "a moment passed fires at once";

    timer.start(QDateTime::currentDateTime().addMSecs(200));
    timer.stop();
    EXPECT_FALSE(fired.wait(500)) << "stopped";
}
