#pragma once

// The keyboard's Scroll Lock on an X11 display: read through the Xkb indicator,
// toggled by a synthetic key press through XTest. Without an X11 display (or
// without XTest) it is unavailable and toggling does nothing.
namespace ScrollLockKey {

bool available();
bool isOn();
// Presses and releases Scroll Lock; false when that was not possible.
bool toggle();

} // namespace ScrollLockKey
