#include "platform/CaptureDesktop.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {



class X11CaptureDesktop final : public QObject, public CaptureDesktop
{
public:
    X11CaptureDesktop();
    ~X11CaptureDesktop() override;

    bool available() const override { return display_ != nullptr; }
    bool scrollLockOn() const override { return scrollOn_ && !scrollKeyHeld_; }
    // Down now, or pressed since the last look: a click shorter than the
    // sampling interval still counts once.
    bool middleDown() override
    {
        // A release can go unreported while another program's grab freezes
        // the pointer: while the button seems down, the server is asked.
        if (middleDown_)
            middleDown_ = buttonsNow() & Button2Mask;
        const bool down = middleDown_ || middlePressedSinceLook_;
        middlePressedSinceLook_ = false;
        return down;
    }
    QString selection() const override { return QGuiApplication::clipboard()->text(QClipboard::Selection); }
    QPoint pointer() const override { return QCursor::pos(); }
    void movePointer(QPoint globalPixels) override { QCursor::setPos(globalPixels); }
    void pasteAtPointer(const QString &text) override;

private:
    bool open();
    void readEvents();
    unsigned int buttonsNow() const
    {
        Window rootReturn = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        unsigned int buttons = 0;
        return XQueryPointer(display_, root_, &rootReturn, &child, &x, &y, &x, &y, &buttons) ? buttons : 0;
    }
    void setMiddle(bool down)
    {
        const bool wasDown = middleDown_ || middlePressedSinceLook_;
        const bool pressed = down && !middleDown_;
        if (pressed)
            middlePressedSinceLook_ = true;
        middleDown_ = down;
        if (pressed && changed)
            changed();
        if (!down && wasDown && middleReleased)
            middleReleased();
    }
    void setScrollOn(bool on)
    {
        const bool was = scrollOn_;
        scrollOn_ = on;
        if (on != was && changed)
            changed();
    }
    // Many keymaps bind Scroll Lock to no modifier, so the key lights nothing:
    // after a press that changed nothing, the light is switched here.
    void lightScrollLock();

    Display *display_ = nullptr;
    Window root_ = 0;
    int xiOpcode_ = 0;
    int xkbEventBase_ = 0;
    int scrollIndicator_ = -1;
    KeyCode scrollKey_ = 0;
    bool scrollOn_ = false;
    bool scrollKeyHeld_ = false;
    bool scrollOnAtPress_ = false;
    bool middleDown_ = false;
    bool middlePressedSinceLook_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

X11CaptureDesktop::X11CaptureDesktop()
{
    if (QGuiApplication::platformName() != u"xcb" || !open())
        return;
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11CaptureDesktop::readEvents);
}

X11CaptureDesktop::~X11CaptureDesktop()
{
    notifier_.reset();
    if (display_)
        XCloseDisplay(display_);
}

bool X11CaptureDesktop::open()
{
    // A connection of its own: Qt's does not hand out raw or XKB events.
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2; // 2.1 and later: raw events arrive whoever grabs the pointer
    int xkbOpcode = 0;
    int xkbMajor = XkbMajorVersion;
    int xkbMinor = XkbMinorVersion;
    int testMajor = 0;
    int testMinor = 0;
    if (!XQueryExtension(display, "XInputExtension", &xiOpcode_, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)
        || !XkbQueryExtension(display, &xkbOpcode, &xkbEventBase_, &error, &xkbMajor, &xkbMinor)
        || !XTestQueryExtension(display, &event, &error, &testMajor, &testMinor)) {
        XCloseDisplay(display);
        return false;
    }
    root_ = DefaultRootWindow(display);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(display, root_, &mask, 1);
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                          XkbAllIndicatorsMask);

    // Where things stand now; events keep it up to date from here on.
    int index = -1;
    Bool on = False;
    if (XkbGetNamedIndicator(display, XInternAtom(display, "Scroll Lock", False), &index, &on, nullptr, nullptr)) {
        scrollIndicator_ = index;
        scrollOn_ = on;
    }
    scrollKey_ = XKeysymToKeycode(display, XK_Scroll_Lock);
    XFlush(display);
    display_ = display;
    middleDown_ = buttonsNow() & Button2Mask;
    return true;
}

void X11CaptureDesktop::readEvents()
{
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == xkbEventBase_) {
            const auto &xkb = reinterpret_cast<const XkbEvent &>(event);
            if (xkb.any.xkb_type == XkbIndicatorStateNotify && scrollIndicator_ >= 0) {
                setScrollOn((xkb.indicators.state >> scrollIndicator_) & 1);
            }
            continue;
        }
        XGenericEventCookie &cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != xiOpcode_ || !XGetEventData(display_, &cookie))
            continue;
        const int detail = static_cast<const XIRawEvent *>(cookie.data)->detail;
        switch (cookie.evtype) {
        case XI_RawButtonPress:
        case XI_RawButtonRelease:
            if (detail == Button2)
                setMiddle(cookie.evtype == XI_RawButtonPress);
            break;
        case XI_RawKeyPress:
        case XI_RawKeyRelease:
            if (scrollKey_ != 0 && detail == scrollKey_) {
                scrollKeyHeld_ = cookie.evtype == XI_RawKeyPress;
                if (changed)
                    changed(); // Scroll Lock counts as on only once its key is up
                if (scrollKeyHeld_)
                    scrollOnAtPress_ = scrollOn_;
                else
                    QTimer::singleShot(100, this, &X11CaptureDesktop::lightScrollLock);
            }
            break;
        default:
            break;
        }
        XFreeEventData(display_, &cookie);
    }
}

void X11CaptureDesktop::lightScrollLock()
{
    if (scrollOn_ != scrollOnAtPress_ || scrollKeyHeld_)
        return;
    XkbSetNamedIndicator(display_, XInternAtom(display_, "Scroll Lock", False), True, !scrollOn_, False, nullptr);
    XFlush(display_);
}

void X11CaptureDesktop::pasteAtPointer(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
    // The server must know the new owner before the program asks it for the text.
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->display())
        XSync(x11->display(), False);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    const KeyCode v = XKeysymToKeycode(display_, XK_v);
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    XTestFakeKeyEvent(display_, v, True, CurrentTime);
    XTestFakeKeyEvent(display_, v, False, CurrentTime);
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XFlush(display_);
}

} // namespace

std::unique_ptr<CaptureDesktop> makeX11CaptureDesktop()
{
    return std::make_unique<X11CaptureDesktop>();
}
