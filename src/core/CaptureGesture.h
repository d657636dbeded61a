#pragma once

// The middle-button gesture of text capture, one 100 ms tick at a time from a
// press until the gesture is over, while Scroll Lock is on: a short click
// captures the text selected in another program (when the button comes up), a
// press held for three ticks pastes the calculator's value instead and
// suppresses the capture at its release.
namespace CaptureGesture {

struct Sample
{
    bool scrollLock = false; // on, and its key not held
    bool middleDown = false;
};

struct State
{
    int holdTicks = 0;    // ticks in a row with the middle button down (Scroll Lock on)
    int releaseTicks = 0; // ticks in a row with it up (Scroll Lock on)
    bool copyArmed = false;
    bool pasteDone = false;
};

enum class Action { None, Capture, Paste };

// One tick: what to do now. Capture: remember the pointer and read the
// selection 100 ms later. Paste: put the value where the pointer is.
Action tick(State &state, Sample sample);

// Whether more ticks with the button up would change nothing that matters:
// no press under way, nothing armed, no paste waiting for its release to
// settle. The ticks stop then, and start again at the next press.
bool settled(const State &state, Sample sample);

} // namespace CaptureGesture
