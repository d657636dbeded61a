#pragma once

#include <optional>

// The plotter window on the desktop, one 100 ms tick at a time: pulled back
// when it passes the right or bottom edge or the top of the screen (a window
// past the left edge stays there), opaque under the pointer and translucent
// elsewhere. Everything is in twips.
namespace PlotWindow {

struct Input
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double screenWidth = 0;
    double screenHeight = 0;
    double pointerX = 0;
    double pointerY = 0;
};

struct Tick
{
    std::optional<double> left;
    std::optional<double> top;
    int alpha = 255;
};

constexpr int OpaqueAlpha = 255;
constexpr int TranslucentAlpha = 200;

Tick tick(const Input &in);

} // namespace PlotWindow
