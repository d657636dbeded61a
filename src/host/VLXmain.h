#pragma once

#include "host/AlarmClock.h"
#include "host/Docking.h"
#include "common/InterfaceTexts.h"
#include "platform/Registry.h"
#include "platform/StoreWatcher.h"
#include "platform/WallClockTimer.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimeEdit>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class SoundPlayer;

// VLXmain: the VLX program's settings window and the owner of everything the
// program does around the calculator: start-up, the settings store, the tray,
// docking, the alarm clock and the chime. The calculator component is reached
// late-bound through its properties and methods.
class VLXmain final : public QWidget
{
    Q_OBJECT

public:
    using ComponentFactory = std::function<QObject *(QObject *parent)>;

    VLXmain(ComponentFactory createComponent, SoundPlayer &player, QString programFolder);
    ~VLXmain() override;

    // The start-up after the language is known: captions, settings store, the
    // hand-over to a copy waiting in the tray, the component's settings and
    // activation. False when the program is to end.
    bool startUp(int language, const QString &hostTablePath);

    Q_INVOKABLE void VLX_refresh();
    Q_INVOKABLE void MinimizeMain();
    Q_INVOKABLE void trayclick(const QString &cmd);
    // Settings...: the window normal, in front and active, also after it was minimised.
    Q_INVOKABLE void showSettings();

    void RegInitiation();
    // The alarm and the chime, and the requests other programs leave in the
    // store (restore from the tray, shut down): at the next second that
    // matters, and whenever the store changes.
    void timerVLXTick(const QDateTime &now);
    // Keeps the calculator docked, 50 ms at a time while its place or size
    // changes (a slide, a drag, another screen); it stops once all is still.
    void timerPositionTick();
    // Ends the program the way the program itself closes the window: the
    // position is kept for the next start.
    void closeByProgram();
    // Ends the program as "quit" does (the calculator unloads and writes its
    // history), for a signal or the end of the session.
    void quitNow();
    // Until the program's main loop runs, a quit waits for it: the start-up's
    // own dialogs (the first-start about box) are closed meanwhile.
    void holdQuitsUntilRunning() { holdingQuits_ = true; }
    void mainLoopRunning() { holdingQuits_ = false; }
    // Stores what the next start needs (the position), for the session
    // manager's save request; the calculator keeps its history file up to date itself.
    void keepState();

    QObject *component();
    AlarmClock &alarmClock() { return alarm_; }
    QCheckBox &check(int number) { return *checks_.at(number - 1); }
    bool inTray() const { return trayIconId_ != 0; }
    // Set to the next second the alarm or the chime can be due; idle otherwise.
    WallClockTimer TimerVLX;
    QTimer TimerVLXposTray;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // The calculator's place or size changed, or a screen did.
    void positionChanged();
    // The calculator unloaded itself: the program ends.
    void componentDeactivated();

private:
    void FormLanguageSetup();
    void applyColour(int rgb);
    void chooseColour();
    void chooseAlarmFile();
    void checkClicked(int number, bool ticked);
    void ringAlarm();
    void playChime(const QStringList &files);
    void storePosition();
    // TimerVLX to the next second that matters, or off.
    void scheduleClock();
    void watchScreens();

    ComponentFactory createComponent_;
    SoundPlayer &player_;
    QString programFolder_;
    QObject *component_ = nullptr;
    InterfaceTexts texts_;
    QPushButton colourLabel_;
    QPushButton alarmFileLabel_;
    std::vector<QCheckBox *> checks_;
    QTimeEdit DTPicker1;
    std::unique_ptr<QSystemTrayIcon> tray_;
    int trayIconId_ = 0;
    int trayCounter_ = 0;
    DockingState docking_;
    bool wasDragging_ = false;
    // The requests from outside (restore, shut down), read when the store
    // changes, without parsing it again when it did not.
    basRegistry::PolledStore requests_;
    StoreWatcher storeWatcher_;
    AlarmClock alarm_;
    bool closingByProgram_ = false;
    // Quits put off while a menu or dialog ran its own event loop.
    int quitDeferrals_ = 0;
    bool holdingQuits_ = false;
    bool applyingSettings_ = false;
};
