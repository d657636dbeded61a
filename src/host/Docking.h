#pragma once

#include <optional>

// Keeps the calculator on screen and docked to the bottom and right edges,
// one 50 ms tick at a time. Everything is in twips.
struct DockingState
{
    bool freeAtBottom = true;
    bool freeAtRight = true;
};

struct DockingInput
{
    double width = 0;
    double height = 0;
    double left = 0;
    double top = 0;
    double screenWidth = 0;
    double screenHeight = 0;
    bool dragging = false;
};

struct DockingMove
{
    std::optional<double> left;
    std::optional<double> top;
};

// One tick: the positions to set (if any); `state` carries the anchoring.
DockingMove dockingTick(const DockingInput &in, DockingState &state);

struct OnScreen
{
    double left = 0;
    double top = 0;
};

// A stored position moved the least needed to put the whole window of
// width x height on a screen of the given size (the top-left corner wins when
// the window is larger than the screen).
OnScreen onScreenPosition(double left, double top, double width, double height, double screenWidth,
                          double screenHeight);
