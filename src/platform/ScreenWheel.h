#pragma once

#include <QObject>
#include <QPoint>

#include <memory>

class QSocketNotifier;

// Wheel turns anywhere on an X11 screen, also over other programs' windows,
// without grabbing the pointer: XInput 2 raw button events reach every client
// that asks for them on the root window. Without X11 or XInput 2.0 it stays
// silent and says so through available().
class ScreenWheel : public QObject
{
    Q_OBJECT

public:
    explicit ScreenWheel(QObject *parent = nullptr);
    ~ScreenWheel() override;

    bool available() const { return display_ != nullptr; }

signals:
    // One notch: +120 away from the user, -120 towards, with the pointer's place.
    void turned(int delta, QPoint globalPixels);

private:
    void readEvents();

    void *display_ = nullptr; // Display*, kept out of this header
    int opcode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};
