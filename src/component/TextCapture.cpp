#include "component/TextCapture.h"

#include "common/ErrorReport.h"
#include "core/CalculatorCore.h"

#include <exception>

TextCapture::TextCapture(CalculatorCore &core, CaptureWindow &window, std::unique_ptr<CaptureDesktop> desktop)
    : core_(core)
    , window_(window)
{
    TimerGetWordB.setInterval(100);
    TimerGetWord.setInterval(100);
    TimerGetWord.setSingleShot(true);
    connect(&TimerGetWordB, &QTimer::timeout, this, &TextCapture::tick);
    connect(&TimerGetWord, &QTimer::timeout, this, &TextCapture::captureNow);
    setDesktop(std::move(desktop));
}

TextCapture::~TextCapture() = default;

void TextCapture::setDesktop(std::unique_ptr<CaptureDesktop> desktop)
{
    desktop_ = std::move(desktop);
    state_ = {};
    if (desktop_) {
        desktop_->middleReleased = [this] { middleReleased(); };
        desktop_->changed = [this] { desktopChanged(); };
    }
    // Nothing to sample until the button goes down.
    TimerGetWordB.stop();
}

void TextCapture::desktopChanged()
{
    if (available() && !TimerGetWordB.isActive())
        TimerGetWordB.start();
}

void TextCapture::tick()
{
    try {
        if (!available())
            return;
        const CaptureGesture::Sample sample{desktop_->scrollLockOn(), desktop_->middleDown()};
        const CaptureGesture::Action action = CaptureGesture::tick(state_, sample);
        // Steady until the next press or Scroll Lock change; the state stays as it is.
        if (CaptureGesture::settled(state_, sample))
            TimerGetWordB.stop();
        if (action == CaptureGesture::Action::Capture) {
            pointerAtStart_ = desktop_->pointer();
            // The program that owns the selection has a moment to settle.
            TimerGetWord.start();
        } else if (action == CaptureGesture::Action::Paste) {
            paste();
        }
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_cal:TimerGetWordB_Timer", QString::fromUtf8(failure.what()));
    }
}

void TextCapture::middleReleased()
{
    if (!available())
        return;
    TimerGetWordB.start();
    tick(); // a press that no tick saw counts as one tick down...
    if (state_.copyArmed && !state_.pasteDone && !TimerGetWord.isActive())
        tick(); // ...and the next sees it up
}

void TextCapture::paste()
{
    // A value that cannot be had or pasted is passed over; the sign shows all the same.
    try {
        if (const std::optional<QString> value = core_.valueToPaste())
            desktop_->pasteAtPointer(*value);
    } catch (const std::exception &) {
    }
    window_.bringToTop();
    core_.showTransfer(false);
}

void TextCapture::captureNow()
{
    try {
        TimerGetWord.stop();
        if (!available())
            return;
        const QString selection = desktop_->selection();
        if (core_.captureText(selection))
            desktop_->movePointer(pointerAtStart_);
        window_.bringToTop();
        window_.slideOut();
        core_.showTransfer(true);
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_cal:TimerGetWord_Timer", QString::fromUtf8(failure.what()));
    }
}
