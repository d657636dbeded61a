/*
 * Tests PlotWindow::tick, which takes a window's left, top, width and height, the screen size and
 * the pointer position, all in twips. It returns an optional new left and top and an alpha. A
 * window past the right edge or the top is pulled back with a 300-twip margin, and one past the
 * bottom with an 800-twip margin. A window past the left edge stays where it is. The window is
 * opaque (255) only while the pointer is strictly inside it; otherwise alpha is 200.
 */
#include "plotter/PlotWindow.h"

#include <gtest/gtest.h>

#include <optional>

using namespace PlotWindow;

// A 6735 × 4395 window on a 1280 × 800 screen (19200 × 12000 twips).
TEST(PlotWindowTick, PullsTheWindowBackOntoTheScreen)
{
    const struct
    {
        const char *what;
        double left, top;
        std::optional<double> newLeft, newTop;
    } cases[] = {
        {"on the screen", 1000, 1000, std::nullopt, std::nullopt},
        {"touching the right edge", 19200 - 6735, 1000, std::nullopt, std::nullopt},
        {"past the right edge", 15000, 1000, 19200 - 6735 - 300, std::nullopt},
        {"past the bottom", 1000, 9000, std::nullopt, 12000 - 4395 - 800},
        {"above the top", 1000, -20, std::nullopt, 300},
        {"past the left edge: stays", -3000, 1000, std::nullopt, std::nullopt},
        {"past right and top", 18000, -500, 19200 - 6735 - 300, 300},
    };
    for (const auto &c : cases) {
        const Tick t = tick({c.left, c.top, 6735, 4395, 19200, 12000, 0, 0});
        EXPECT_EQ(t.left, c.newLeft) << c.what;
        EXPECT_EQ(t.top, c.newTop) << c.what;
    }
    // Taller than the screen: the bottom rule would put it above the top.
    EXPECT_EQ(tick({0, 100, 6735, 14000, 19200, 12000, 0, 0}).top, 300);
}

TEST(PlotWindowTick, OpaqueOnlyWithThePointerInside)
{
    const struct
    {
        double x, y;
        int alpha;
    } cases[] = {
        {2000, 2000, 255}, {1000, 2000, 200}, // on the left edge: outside
        {7735, 2000, 200}, {2000, 5395, 200}, {500, 500, 200},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tick({1000, 1000, 6735, 4395, 19200, 12000, c.x, c.y}).alpha, c.alpha) << c.x << "," << c.y;
    // Judged where the window stands after the pull-back.
    EXPECT_EQ(tick({15000, 1000, 6735, 4395, 19200, 12000, 13000, 2000}).alpha, 255);
}
