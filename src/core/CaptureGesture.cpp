#include "core/CaptureGesture.h"

namespace CaptureGesture {

Action tick(State &state, Sample sample)
{
    const bool scroll = sample.scrollLock;
    const bool mid = sample.middleDown;
    state.holdTicks = scroll && mid ? state.holdTicks + 1 : 0;
    state.releaseTicks = scroll && !mid ? state.releaseTicks + 1 : 0;

    Action action = Action::None;
    if (state.holdTicks == 1 && state.releaseTicks == 0 && scroll && mid) {
        state.copyArmed = true; // the first tick of a press
    } else if (!mid && state.copyArmed && !state.pasteDone) {
        state.copyArmed = false; // the press ended before it pasted
        action = Action::Capture;
    }
    if (state.holdTicks == 3 && scroll && mid) {
        state.pasteDone = true;
        action = Action::Paste;
    }
    if (state.holdTicks == 0 && state.releaseTicks == 5 && !mid) {
        state.copyArmed = false; // the gesture is over
        state.pasteDone = false;
    }
    if (state.holdTicks > 5)
        state.holdTicks = 5;
    if (state.releaseTicks > 5) {
        state.releaseTicks = 8;
        state.holdTicks = 0;
    }
    return action;
}

bool settled(const State &state, Sample sample)
{
    // With Scroll Lock off the counters stand still; only the release of an
    // armed press can still capture.
    if (!sample.scrollLock)
        return !(state.copyArmed && !state.pasteDone);
    return !sample.middleDown && state.holdTicks == 0 && !state.copyArmed && !state.pasteDone;
}

} // namespace CaptureGesture
