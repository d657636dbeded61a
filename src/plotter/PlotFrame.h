// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plotter/PlotMath.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// What the plotter shows at one moment, as its core holds it; the window shows
// it as it is. Places are in the picture's coordinate system (`scale`), which
// the window maps onto its picture.
struct PlotFrame
{
    // A text over the picture; a hidden one keeps its text.
    struct Readout
    {
        QString text;
        bool shown = false;

        friend bool operator==(const Readout &, const Readout &) = default;
    };
    // A text with its top left corner.
    struct Marker
    {
        Plot::Point topLeft;
        QString text;

        friend bool operator==(const Marker &, const Marker &) = default;
    };
    // The zoom box between the press and the pointer: dash-dot black when it is
    // big enough to zoom, else dotted red.
    struct ZoomBox
    {
        Plot::Point from;
        Plot::Point to;
        bool bigEnough = false;
    };
    // One of the integral's lines (LineIntegral 1 to 100), red above the axis.
    struct HatchLine
    {
        Plot::Segment segment;
        QColor colour;
    };
    // The slope readout's tangent, its circle about the point and the point's label.
    struct Tangent
    {
        Plot::Segment line;
        Plot::Point circleTopLeft;
        double circleSize = 0;
        Marker point;
    };

    // The grid and the curve; for vlx-calc also the axis labels and the caption.
    QImage image;
    Plot::Scale scale;
    // "0" first, then the axis labels; none after a failed grid, or when they
    // are painted into the image.
    std::vector<Plot::Label> axisLabels;
    // "f(x)=" and the plotted function, or the grid's warning.
    QString caption;
    // Zoom, pointer and X-Y scale on three lines, or how the plot goes.
    QString condition;
    Plot::XyScale xyScale = Plot::XyScale::RR;
    // A plot is in progress: Zoom Fit stands for Abort.
    bool busy = false;
    // "(x,y)" above a left press ("M").
    std::optional<Marker> marker;
    std::optional<ZoomBox> zoomBox;
    // The wheel's marker during its step: a blue dotted box about the pointer.
    std::optional<Plot::Point> ratioBox;
    std::vector<HatchLine> hatch;
    Readout area;
    Readout slope;
    std::optional<Tangent> tangent;
};
