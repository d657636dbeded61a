// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plotter/FunctionPlot.h"
#include "plotter/PlotFrame.h"
#include "plotter/PlotHost.h"
#include "plotter/PlotMath.h"
#include "plotter/PlotPicture.h"

#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

class CalculatorEngine;

// The plotter behind the plotter window, without any widget: the view and its
// X-Y scale, the zoom, the last good view, the pointer and the pan, busy and
// Abort, the integral's hatching, the function's work with the calculator's
// engine and the picture it paints. The window (or vlx-calc) turns what the
// user does into the intents below and shows the frame; the core asks for what
// only a window can do through PlotHost.
class PlotterCore
{
public:
    struct Options
    {
        QSize pixels;             // the picture's image
        Plot::PictureSize twips;  // what the picture stands for
        QSizeF twipsPerPixel{15, 15}; // the screen's, for the pan
        // vlx-calc: the axis labels and the caption painted into the image
        // instead of given beside it.
        bool labelsInPicture = false;
    };

    PlotterCore(CalculatorEngine &engine, const Options &options);

    // The host asked for painting, waiting and sounds; without one, every request
    // is ignored. The host outlives the core or is detached first.
    void setHost(PlotHost *host);

    const PlotFrame &frame() const { return frame_; }
    bool busy() const { return frame_.busy; }
    Plot::XyScale xyScale() const { return frame_.xyScale; }
    // "Zoom: 1.2x": the view's width against the plot's.
    const QString &zoomText() const { return zoomText_; }

    // --- Intents ---

    // The texts of the function and limit boxes.
    struct Texts
    {
        QString function;
        QString lower;
        QString upper;
    };
    struct Fit
    {
        QString compileFailure;      // why the function did not compile; the previous one was drawn
        FunctionPlot::Limits limits; // the limit texts as the boxes show them afterwards
        bool drawn = false;          // false: equal limits, or stopped
        QString stoppedBy;           // the engine's failure that stopped the plot
    };
    // Zoom Fit: the function compiled in the X-Y scale's angle unit, the limits
    // read, the range pass, Grid and the draw pass. While a plot is in progress
    // it is Abort.
    Fit zoomFit(const Texts &texts);
    // Stops the plot in progress at its next look at the user.
    void abort();
    // The X-Y scale from now; refused while busy. True when taken: the window
    // fits the plot to it again when shown.
    bool chooseScale(Plot::XyScale scale);
    // A wheel turn of `delta` (120 a notch): zooms about the pointer.
    void wheel(int delta);
    // The pointer on the picture: the left button shows the point and pans, the
    // right one draws a zoom box, the middle one sweeps an integral; with no
    // button the pointer reads the slope.
    void press(Qt::MouseButton button, Plot::Point at, QPoint globalPixels);
    void move(Qt::MouseButtons buttons, Plot::Point at, QPoint globalPixels);
    void release(Qt::MouseButton button, Plot::Point at);
    // The pointer over the picture with no button: its place and the slope readout.
    void pointerAt(Plot::Point at);
    // The definite integral between the limits as typed (not swapped), with its hatching.
    void integral(const QString &lower, const QString &upper);

    // --- Without the picture (vlx-calc --integral) ---

    // The function of the next integral, compiled without plotting it; why it
    // does not compile, or nothing.
    QString defineFunction(const QString &function);
    struct Area
    {
        FunctionPlot::Limits limits;
        std::optional<double> value; // nothing: the engine stopped the sum
    };
    // The integral's area as Integral takes its limits, shown nowhere.
    Area area(const QString &lower, const QString &upper);
    // The sum from a to b in the X-Y scale's unit; nothing when the engine stopped it.
    std::optional<double> area(double a, double b);

private:
    // The Integral action's limits: as typed, the lower one held in single precision.
    struct Span
    {
        FunctionPlot::Limits limits;
        double from = 0;
    };
    Span integralSpan(const QString &lower, const QString &upper);

    void publish();
    void letUserAct();
    void plot(Fit &fit, const QString &function);
    // Grid over the request, applied; false when the request has no width.
    bool applyGrid(const Plot::GridRequest &request);
    // The curve across the view; with `polling`, Abort can stop a fine one. The
    // plot's own pass writes x to 15 digits, the redraws' single-precision x to 7.
    void redrawCurve(bool polling, int significantDigits);
    void pan(QPoint globalPixels);
    void zoomToBox(Plot::Point at);
    void showCondition();
    void showCaption();
    void paintCaption();
    void showImage();
    void showSlope(Plot::Point at);
    void showArea(double a, double b);
    // LineIntegral: line 1 at `start`, 2 to 99 the hatching towards `end`, and
    // line 100 at `end` when `closed`; heights f(x), a failed one keeping its own.
    void hatch(double start, double end, bool fromView, bool closed);
    void hideMeasures();

    const Options options_;
    FunctionPlot plot_;
    PlotPicture image_;
    PlotHost noHost_;
    PlotHost *host_;
    PlotFrame frame_;

    bool abortRequested_ = false;
    QString zoomText_;
    QString pointerText_;
    QString plottedFx_;
    double referenceWidth_ = 0;
    double zoomFactor_ = 0;
    Plot::View lastGood_;
    // The pointer: where a button went down, the view then, the last position.
    Plot::Point down_;
    QPoint downGlobal_;
    Plot::Scale panView_;
    Plot::Point pointer_;
    bool boxDragged_ = false;
    // LineIntegral 1 to 100: the height each had last, kept when f fails there.
    std::array<double, 100> hatchHeights_{};
};
