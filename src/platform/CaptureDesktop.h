#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

// What text capture needs of the desktop: whether Scroll Lock is on (its key
// not held) and whether the middle button is down, wherever the pointer is;
// the text the user selected in any program; the pointer; and pasting a text
// where the pointer is (a left click there, then Ctrl+V).
class CaptureDesktop
{
public:
    virtual ~CaptureDesktop() = default;
    // False without an X11 display: capture is then off.
    virtual bool available() const = 0;
    virtual bool scrollLockOn() const = 0;
    // Down now, or pressed since the last time it was asked.
    virtual bool middleDown() = 0;
    virtual QString selection() const = 0;
    virtual QPoint pointer() const = 0;
    virtual void movePointer(QPoint globalPixels) = 0;
    // Puts `text` on the clipboard and the selection, then clicks and presses
    // Ctrl+V at the pointer.
    virtual void pasteAtPointer(const QString &text) = 0;

    // Called when the middle button comes up, if the desktop can tell at once.
    std::function<void()> middleReleased;
    // Called when the middle button goes down or Scroll Lock changes: the
    // gesture is sampled only from then until it is over.
    std::function<void()> changed;
};

// The X11 desktop, on a connection of its own. Scroll Lock's light and the
// middle button are followed through events (XKB indicator events, XInput 2
// raw events), so that reading them costs no round trip; the selection is the
// PRIMARY selection, the text a user selects in any X11 program.
std::unique_ptr<CaptureDesktop> makeX11CaptureDesktop();
