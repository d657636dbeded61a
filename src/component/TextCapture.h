#pragma once

#include "core/CaptureGesture.h"
#include "platform/CaptureDesktop.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <memory>

class CalculatorCore;

// What capture asks of the calculator's window.
class CaptureWindow
{
public:
    virtual ~CaptureWindow() = default;
    // In front of other windows, as far as the z-order setting allows.
    virtual void bringToTop() = 0;
    virtual void slideOut() = 0;
};

// Text capture with the middle button while Scroll Lock is on: TimerGetWordB
// samples the desktop ten times a second for the gesture, from a press (or a
// change of Scroll Lock) until the gesture is over; a short click reads
// the selected text 100 ms after the release (TimerGetWord) and shows it
// calculated; a long press pastes the calculator's value where the pointer is.
class TextCapture final : public QObject
{
    Q_OBJECT

public:
    TextCapture(CalculatorCore &core, CaptureWindow &window, std::unique_ptr<CaptureDesktop> desktop);
    ~TextCapture() override;

    // Another desktop (a test's); nothing is sampled until it reports a change.
    void setDesktop(std::unique_ptr<CaptureDesktop> desktop);
    bool available() const { return desktop_ && desktop_->available(); }

    // TimerGetWordB and TimerGetWord.
    void tick();
    void captureNow();
    // The middle button came up: the ticks go on from now, so that a capture
    // waits its 100 ms from the release rather than from the next tick.
    void middleReleased();
    // The middle button went down or Scroll Lock changed: sampling starts.
    void desktopChanged();

    QTimer TimerGetWordB;
    QTimer TimerGetWord;

private:
    void paste();

    CalculatorCore &core_;
    CaptureWindow &window_;
    std::unique_ptr<CaptureDesktop> desktop_;
    CaptureGesture::State state_;
    QPoint pointerAtStart_;
};
