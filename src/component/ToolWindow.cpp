// SPDX-License-Identifier: GPL-3.0-or-later
#include "component/ToolWindow.h"

#include "component/WindowStacking.h"
#include "platform/Colors.h"
#include "platform/Twips.h"

#include <QMouseEvent>
#include <QWidget>

#include <utility>

// The timer is set up here but never started; only wake() starts it, so a window that nothing woke
// costs no ticks.
WindowTick::WindowTick(QWidget &window, std::function<void()> tick)
    : window_(window)
    , tick_(std::move(tick))
{
    timer_.setInterval(100);
    // The position is taken before the window's own work runs. A tick that moves the window keeps
    // the timer going, and one that leaves it in place stops it.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        const QPoint before = window_.pos();
        tick_();
        // Nothing was pulled back onto the screen: steady until the next change.
        if (window_.pos() == before || !window_.isVisible())
            timer_.stop();
    });
}

// Calling this again on a hidden or already running window does nothing, so a burst of events does
// not restart the 100 ms interval.
void WindowTick::wake()
{
    if (window_.isVisible() && !timer_.isActive())
        timer_.start();
}

ToolWindow::ToolWindow(QWidget &window, const CalculatorSettings &settings, CalculatorWindow &calculator,
                       std::function<void()> tick)
    : window_(window)
    , settings_(settings)
    , calculator_(calculator)
    , tick_(window, std::move(tick))
{
    // The destructor removes this filter, so the window never calls into a destroyed ToolWindow.
    window_.installEventFilter(this);
}

ToolWindow::~ToolWindow()
{
    window_.removeEventFilter(this);
}

void ToolWindow::place(QWidget &widget, double left, double top, double width, double height) const
{
    widget.setGeometry(Twips::toPixels(left, top, width, height));
}

void ToolWindow::play(CalculatorWindow::Sound sound) const
{
    playIfOn(calculator_, settings_, sound);
}

void ToolWindow::stack() const
{
    stackWindow(window_, settings_.form_zorder);
}

void ToolWindow::takeBackColour() const
{
    const QColor back = Colors::fromRgbValue(settings_.form_backcolor);
    if (window_.palette().color(QPalette::Window) != back)
        window_.setPalette(QPalette(back));
}

void ToolWindow::setAlpha(int alpha) const
{
    const double opacity = alpha / 255.0;
    if (!qFuzzyCompare(window_.windowOpacity(), opacity))
        window_.setWindowOpacity(opacity);
}

bool ToolWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The window's own presses and moves, and those its labels pass on.
    if (watched != &window_)
        return false;
    // None of these cases returns. The event still reaches the press and move checks below and
    // goes on to the window.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::WindowActivate:
        tick_.wake(); // its place, the pointer over it or the colour may have changed
        break;
    case QEvent::Hide:
        tick_.stop();
        break;
    default:
        break;
    }
    // Every press is consumed, whatever the button. Only a left press records the grab offset: a
    // pointer at (500,300) over a window at (450,280) gives (50,20).
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            grab_ = mouse->globalPosition().toPoint() - window_.pos();
        event->accept();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The move only happens while the left button alone is held. With grab (50,20), the
        // pointer at (600,400) puts the window at (550,380).
        if (mouse->buttons() == Qt::LeftButton)
            window_.move(mouse->globalPosition().toPoint() - grab_);
    }
    return false;
}
