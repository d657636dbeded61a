#pragma once

#include <QByteArray>
#include <QString>

// The window system VLX runs on. The calculator places its windows at the
// screen's edge, which a native Wayland client may not do, so it runs on X11:
// under a Wayland session through XWayland. Chosen before the application
// object exists, from the environment.
namespace PlatformChoice {

struct Environment
{
    QByteArray qpaPlatform;  // QT_QPA_PLATFORM as set; empty when unset
    bool xDisplayReachable = false;
    bool waylandDisplay = false; // WAYLAND_DISPLAY names one
};

enum class Choice {
    Keep,           // a platform was asked for: it is used as it is
    UseX11,         // QT_QPA_PLATFORM=xcb before the application starts
    NoDisplay,      // no X display: say what VLX needs, in a message box where one can show
};

Choice choose(const Environment &environment);

// The environment of this process; asks the X server named by DISPLAY whether
// it answers.
Environment current();

// Applies a choice of UseX11 to this process's environment.
void apply(Choice choice);

// What the message says when there is no X display.
QString noDisplayMessage();

} // namespace PlatformChoice
