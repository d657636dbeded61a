/*
 * Decides on each tick whether to snap the window to the bottom and right edges, and keeps in
 * DockingState whether the user has dragged it free of each edge.
 */
#include "host/Docking.h"

#include <algorithm>

DockingMove dockingTick(const DockingInput &in, DockingState &state)
{
    DockingMove move;
    const double anchoredTop = in.screenHeight - 700 - in.height;
    // A window whose bottom edge is within 100 twips of the screen's bottom, or past it, is always
    // pulled back, even while it is being dragged.
    if (in.top + in.height > in.screenHeight - 100) {
        move.top = anchoredTop;
        return move;
    }
    // Example: screen height 12000, height 2000, top 9500 puts the bottom at 11500, within 1750 of
    // the edge, so once it is released the top snaps to 9300.
    const bool low = in.top + in.height > in.screenHeight - 1750;
    if (low && !in.dragging)
        state.freeAtBottom = false;
    if (!in.dragging && !state.freeAtBottom)
        move.top = anchoredTop;
    else if (!low)
        state.freeAtBottom = true;

    const bool right = in.left + in.width > in.screenWidth - 300;
    if (right && !in.dragging)
        state.freeAtRight = false;
    if (!in.dragging && !state.freeAtRight)
        move.left = in.screenWidth - 300 - in.width;
    else if (!right)
        state.freeAtRight = true;
    return move;
}

OnScreen onScreenPosition(double left, double top, double width, double height, double screenWidth,
                          double screenHeight)
{
    const auto pulled = [](double at, double size, double room) {
        // A window larger than the screen makes room - size negative, which gives 0. Example: left
        // 15000, width 3000, screen 16000 gives 13000.
        return std::max(0.0, std::min(at, room - size));
    };
    return {pulled(left, width, screenWidth), pulled(top, height, screenHeight)};
}
