/*
 * Runs a whole Zoom Fit in one call, with no busy state or Abort. It compiles in the request's X-Y
 * scale, reads the limits, runs the range pass, builds Grid from a default Scale, then draws one
 * pass and an optional caption into the given picture. The result returns the compile failure, the
 * limits, the grid drawing and the reference width.
 */
#include "plotter/ZoomFit.h"

ZoomFitResult zoomFit(FunctionPlot &plot, PlotPicture &picture, const ZoomFitRequest &request,
                      Plot::View &lastGood)
{
    ZoomFitResult result;
    plot.useScale(request.scale);
    result.compileFailure = plot.compile(request.function);
    result.limits = plot.limits(request.lower, request.upper);
    const double a = result.limits.lower;
    const double b = result.limits.upper;
    // Equal limits return before the picture is cleared.
    if (a == b)
        return result;

    picture.clear();
    const FunctionPlot::Range range = plot.range(a, b, request.scale);
    const std::optional<Plot::GridDrawing> grid =
        Plot::grid({a, range.low, b, range.high, false}, request.scale, picture.twips(), Plot::Scale(), lastGood,
                   picture.textWidth());
    // With no grid, the picture stays cleared and drawn stays false.
    if (!grid)
        return result;
    result.grid = *grid;
    picture.drawGrid(*grid, request.labelsInPicture);
    result.referenceWidth = grid->scale.width;
    const Plot::Walk walk = Plot::drawWalk(grid->scale);
    picture.drawCurve(grid->scale, walk, plot.samples(walk));
    if (request.labelsInPicture)
        picture.drawCaption(QStringLiteral("f(x)=") + request.function, {75, 60});
    result.drawn = true;
    return result;
}
