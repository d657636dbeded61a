#include "platform/ScrollLockKey.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

Display *display()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool hasXTest(Display *dpy)
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(dpy, &event, &error, &major, &minor);
}

void setLight(Display *dpy, bool on)
{
    XkbSetNamedIndicator(dpy, XInternAtom(dpy, "Scroll Lock", False), True, on, False, nullptr);
    XSync(dpy, False);
}

} // namespace

namespace ScrollLockKey {

bool available()
{
    Display *dpy = display();
    return dpy && hasXTest(dpy);
}

bool isOn()
{
    Display *dpy = display();
    if (!dpy)
        return false;
    Bool on = False;
    const Atom indicator = XInternAtom(dpy, "Scroll Lock", False);
    if (!XkbGetNamedIndicator(dpy, indicator, nullptr, &on, nullptr, nullptr))
        return false;
    return on;
}

bool toggle()
{
    Display *dpy = display();
    if (!dpy || !hasXTest(dpy))
        return false;
    const KeyCode key = XKeysymToKeycode(dpy, XK_Scroll_Lock);
    if (key == 0)
        return false;
    const bool before = isOn();
    XTestFakeKeyEvent(dpy, key, True, CurrentTime);
    XTestFakeKeyEvent(dpy, key, False, CurrentTime);
    XSync(dpy, False);
    // Many keymaps bind Scroll Lock to no modifier, so the key lights nothing:
    // the light is then switched itself.
    if (isOn() == before)
        setLight(dpy, !before);
    return true;
}


} // namespace ScrollLockKey
