#pragma once

#include "plotter/FunctionPlot.h"
#include "plotter/PlotMath.h"
#include "plotter/PlotPicture.h"

#include <QString>

// The Zoom Fit action from the function's text to the drawn picture, in one go:
// the angle unit's functions, the function compiled, the limits read, the range
// pass, Grid, the draw pass, and the caption "f(x)=" + the function.
struct ZoomFitRequest
{
    QString function;
    QString lower;
    QString upper;
    Plot::XyScale scale = Plot::XyScale::RR;
    // Draw the axis labels and the caption into the picture (vlx-calc), or leave
    // them to the window's own labels.
    bool labelsInPicture = true;
};

struct ZoomFitResult
{
    QString compileFailure;   // why the function did not compile; the previous one was drawn
    FunctionPlot::Limits limits; // the limit texts as the boxes show them afterwards
    bool drawn = false;       // false: the limits were equal and nothing changed
    Plot::GridDrawing grid;
    double referenceWidth = 0; // the scale width right after the plot
};

ZoomFitResult zoomFit(FunctionPlot &plot, PlotPicture &picture, const ZoomFitRequest &request,
                      Plot::View &lastGood);
