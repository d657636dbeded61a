/*
 * Picks the window system from the process environment before the application object exists.
 * current() gathers the environment, choose() decides, and apply() carries out the decision by
 * setting QT_QPA_PLATFORM.
 */
#include "host/PlatformChoice.h"

#include <QtGlobal>

#include <X11/Xlib.h>

namespace PlatformChoice {

Choice choose(const Environment &environment)
{
    // A platform set in the environment wins, even "wayland". waylandDisplay plays no part in the
    // choice.
    if (!environment.qpaPlatform.isEmpty())
        return Choice::Keep;
    return environment.xDisplayReachable ? Choice::UseX11 : Choice::NoDisplay;
}

Environment current()
{
    Environment environment;
    environment.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    environment.waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // The X server is probed only when no platform is set and DISPLAY names one; otherwise
    // xDisplayReachable stays false. The probe connection is closed at once.
    if (environment.qpaPlatform.isEmpty() && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        if (Display *display = XOpenDisplay(nullptr)) {
            environment.xDisplayReachable = true;
            XCloseDisplay(display);
        }
    }
    return environment;
}

void apply(Choice choice)
{
    // Keep and NoDisplay leave the environment untouched.
    if (choice == Choice::UseX11)
        qputenv("QT_QPA_PLATFORM", "xcb");
}

QString noDisplayMessage()
{
    return QStringLiteral("VLX needs an X11 display: it places its windows at the edge of the screen, which "
                          "native Wayland windows may not do. Under a Wayland session install XWayland (Debian: "
                          "package xwayland) and log in again, or start VLX in an X11 session.");
}

} // namespace PlatformChoice
