#include "plotter/PlotWindow.h"

namespace PlotWindow {

Tick tick(const Input &in)
{
    // Margins from the right edge, from the bottom (clear of a task bar) and
    // from the top for a window pushed above the screen.
    constexpr double RightMargin = 300;
    constexpr double BottomMargin = 300 + 500;
    constexpr double TopMargin = 300;

    Tick out;
    double left = in.left;
    double top = in.top;
    if (left + in.width > in.screenWidth)
        out.left = left = in.screenWidth - in.width - RightMargin;
    if (in.top + in.height > in.screenHeight)
        out.top = top = in.screenHeight - in.height - BottomMargin;
    if (top < 0)
        out.top = top = TopMargin;
    // Where the window now stands; the pointer on its edge counts as outside.
    const bool over =
        in.pointerX > left && in.pointerX < left + in.width && in.pointerY > top && in.pointerY < top + in.height;
    out.alpha = over ? OpaqueAlpha : TranslucentAlpha;
    return out;
}

} // namespace PlotWindow
