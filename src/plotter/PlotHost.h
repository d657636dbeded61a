// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

struct PlotFrame;

// What the plotter core asks of the window that shows it. The core decides; the
// window carries out what only a window can do. Every request has a harmless
// default, so that a front end without a window (vlx-calc) ignores them.
class PlotHost
{
public:
    virtual ~PlotHost() = default;

    // The frame changed (busy included): show it. It comes at the end of every
    // intent and before each request below that lets the window paint.
    virtual void frameChanged(const PlotFrame &) {}
    // Paint the frame at once: the work that follows keeps the thread.
    virtual void paintNow() {}
    // Let the user act and the window paint, so that Abort can be clicked
    // during a long pass. The user's acts come back as intents meanwhile.
    virtual void letUserAct() {}
    // The grid's warning is the caption: leave it a second to be read, letting
    // the user act meanwhile.
    virtual void waitOnWarning() {}
    // The limit boxes now read these texts (each one given).
    virtual void showLimits(const std::optional<QString> & /*lower*/, const std::optional<QString> & /*upper*/) {}
    // The sound of a plotter action (the window checks that sound is on).
    virtual void playActionSound() {}
};
