// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CalculatorSettings.h"
#include "core/CalculatorWindow.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>

class QWidget;

// A tool window's tick (TimerBT), every 100 ms while something is under way:
// it starts when the window shows, moves, or the pointer comes or goes, and
// stops after a tick that moved nothing. A hidden or still window costs nothing.
class WindowTick final
{
public:
    WindowTick(QWidget &window, std::function<void()> tick);

    // Ticks from now on, unless the window is hidden.
    void wake();
    void stop() { timer_.stop(); }
    bool running() const { return timer_.isActive(); }

private:
    QWidget &window_;
    std::function<void()> tick_;
    QTimer timer_;
};

// What each of the calculator's tool windows (the plotter, the start-up table's
// editor) does alike: it is dragged by its background and by the labels that
// pass their presses on, takes the calculator's background colour, is opaque
// only under the pointer, stands in the z-order the calculator is set to, plays
// the calculator's sounds when sound is on, and places its controls in twips.
// Its tick runs while the window is shown and something changes.
class ToolWindow final : public QObject
{
public:
    static constexpr int OpaqueAlpha = 255;
    static constexpr int TranslucentAlpha = 200;

    // `tick` is the window's own TimerBT work.
    ToolWindow(QWidget &window, const CalculatorSettings &settings, CalculatorWindow &calculator,
               std::function<void()> tick);
    ~ToolWindow() override;

    void place(QWidget &widget, double left, double top, double width, double height) const;
    void play(CalculatorWindow::Sound sound) const;
    // Above other windows, at the top or at the bottom, as the calculator is set.
    void stack() const;
    // The calculator's background colour, when it changed.
    void takeBackColour() const;
    // The window's opacity, 0 to 255.
    void setAlpha(int alpha) const;
    bool ticking() const { return tick_.running(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &window_;
    const CalculatorSettings &settings_;
    CalculatorWindow &calculator_;
    // Where the pointer took the window, from its top left.
    QPoint grab_;
    WindowTick tick_;
};
