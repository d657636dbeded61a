/*
 * Tests the host program that wraps the calculator component: docking and on-screen arithmetic,
 * the alarm and chime clock, default values in the settings store, the start-up hand-over to the
 * component, the settings window, single-instance claims through a local socket, platform choice,
 * store polling, Qt translations and the host's timers. Tests that use the store first create a
 * HostFixture, which points XDG_CONFIG_HOME and XDG_DATA_HOME at fresh temporary folders and puts
 * them back afterwards. SettingsWithDouble builds a VLXmain whose factory creates a
 * ComponentDouble. That double logs every method call and every dynamic property write in one
 * ordered list, so a test can check the order in which the window hands things over. Tests that
 * start the window call startWithTable first, then drive timers, check boxes or quits by hand.
 */
#include "host/AlarmClock.h"
#include "host/Docking.h"
#include "common/ErrorReport.h"
#include "host/HostSetup.h"
#include "host/PlatformChoice.h"
#include "host/QtTranslations.h"
#include "host/QuitSignals.h"
#include "platform/Registry.h"
#include "host/SingleInstance.h"
#include "platform/SoundPlayer.h"
#include "host/VLXmain.h"

#include "QtPrinting.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTimeEdit>
#include <QPainter>
#include <QTranslator>
#include <QFile>
#include <QSignalSpy>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// Stands in for the calculator component and records what the program does
// with it, in order.
class ComponentDouble final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Method calls are logged with "()" and property writes by bare name, so one list shows the
    // order of both.
    QStringList calls;

    // Also writes State, which event() logs as a separate "State" entry; the start-up order test
    // strips those entries out.
    Q_INVOKABLE void ActivateVLX() { calls << QStringLiteral("ActivateVLX()"); setProperty("State", true); }
    Q_INVOKABLE void DeactivateVLX() { calls << QStringLiteral("DeactivateVLX()"); }
    Q_INVOKABLE void Refresh() { calls << QStringLiteral("Refresh()"); }
    Q_INVOKABLE void SharpOutNow() { calls << QStringLiteral("SharpOutNow()"); }

protected:
    // The double declares no Q_PROPERTYs, so each setProperty from the window creates or changes a
    // dynamic property, and Qt delivers a DynamicPropertyChange event while setProperty runs. That
    // event is how each write gets into the log in its true position.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange)
            calls << QString::fromUtf8(static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName());
        // Passed on so the event keeps its normal handling after being logged.
        return QObject::event(event);
    }
};

// Ignores every file name, so tests that start the window or ring the clock make no sound.
class SilentPlayer final : public SoundPlayer
{
public:
    void play(const QString &) override {}
    void playAndWait(const QString &) override {}
};

// A settings store and data folder in temporary folders for the length of a test.
struct HostFixture
{
    QTemporaryDir config;
    QTemporaryDir data;
    // Captured while the members are initialised, before the constructor body overwrites the
    // variables, so the destructor can put back what was there.
    QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    QByteArray previousData = qgetenv("XDG_DATA_HOME");
    HostFixture()
    {
        // Moves the store and the data folder into the temporary folders; the unreadable-store
        // test relies on this when it builds a path under config.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
    }
    ~HostFixture()
    {
        qputenv("XDG_CONFIG_HOME", previousConfig);
        qputenv("XDG_DATA_HOME", previousData);
    }
    // Reads a value under the "brindlework" key, where the host keeps its VLXi_ settings.
    static QVariant read(const char *name) { return basRegistry::ReadValue(QStringLiteral("brindlework"), QLatin1String(name)); }
};

// The settings window over a component double that it creates on first use.
struct SettingsWithDouble
{
    // Declared before settings, so it is built before the window receives it and destroyed after
    // the window.
    SilentPlayer player;
    ComponentDouble *component = nullptr;
    // The component stays null until VLXmain calls this factory; the missing-table test relies on
    // that to show no component was made.
    VLXmain settings{[this](QObject *parent) {
                         component = new ComponentDouble(parent); // owned by the settings window
                         return component;
                     },
                     player, QStringLiteral("/opt/vlx")};
    ~SettingsWithDouble()
    {
        // Stops both of the window's timers before the window, and the component it owns, are
        // destroyed.
        settings.TimerVLX.stop();
        settings.TimerVLXposTray.stop();
    }
    // startUp returns false both when the table cannot be read and when a copy already waits in
    // the tray; the tests below check each case.
    bool startWithTable(const QString &table = QStringLiteral(VLX_STAGE_DIR "/VorlinMainResource.db"))
    {
        return settings.startUp(LanguageChoice::English, table);
    }
};

} // namespace

TEST(Docking, ASavedCornerPositionIsPulledOnScreenAndDocked)
{
    DockingState state;
    // A 415 by 475 window saved at 15360, 11520 (the screen's own size), so it sits entirely past
    // the bottom-right corner.
    DockingInput in{415, 475, 15360, 11520, 15360, 11520, false};
    DockingMove move = dockingTick(in, state);
    ASSERT_TRUE(move.top.has_value());
    // 11520 - 700 - 475 = 10345, which leaves the window's lower edge 700 twips above the screen's
    // bottom.
    EXPECT_EQ(*move.top, 11520 - 700 - 475);
    EXPECT_FALSE(move.left.has_value()) << "the first tick only pulls the top";
    // Feeds the pulled-up top back in, as the component would report it after moving.
    in.top = *move.top;
    move = dockingTick(in, state);
    EXPECT_EQ(move.top, 11520 - 700 - 475);
    // 15360 - 300 - 415 = 14645, which leaves the right edge 300 twips short of the screen's right
    // side.
    EXPECT_EQ(move.left, 15360 - 300 - 415);
    // Once docked, the window is free at neither edge, so later ticks keep holding it there.
    EXPECT_FALSE(state.freeAtBottom);
    EXPECT_FALSE(state.freeAtRight);
}

TEST(Docking, LettingGoNearTheBottomSnapsDraggingAwayFrees)
{
    DockingState state;
    const double screenHeight = 11520;
    // Top is 11520 - 1000 - 475, which puts the lower edge 1000 twips above the bottom; that is
    // close enough to snap to the 700 position.
    DockingInput in{3500, 475, 3000, screenHeight - 1000 - 475, 15360, screenHeight, false};
    EXPECT_EQ(dockingTick(in, state).top, screenHeight - 700 - 475) << "lower edge 1000 twips up snaps to 700";

    // Dragging to top 3000 must produce no move, but it must mark the window free at the bottom.
    in.dragging = true;
    in.top = 3000;
    const DockingMove whileDragged = dockingTick(in, state);
    EXPECT_FALSE(whileDragged.top.has_value());
    EXPECT_TRUE(state.freeAtBottom);
    in.dragging = false;
    in.height = 5000; // the list expands: it grows downwards, free
    // Once free, the taller window is left where it is instead of being pulled back to the bottom.
    EXPECT_FALSE(dockingTick(in, state).top.has_value());
}

TEST(AlarmClock, RingsOnceAtItsSecondAlsoAfterALateTick)
{
    AlarmClock clock;
    clock.alarmOn = true;
    clock.chimeOn = false;
    clock.alarmTime = QTime(7, 30, 0);
    const QDate day(2026, 12, 13);
    // Half a second before 7:30:00 there is no ring; the next tick comes 1.2 s after and must ring
    // even though it missed the exact second.
    EXPECT_FALSE(clock.tick(QDateTime(day, QTime(7, 29, 59, 500))).alarm);
    EXPECT_TRUE(clock.tick(QDateTime(day, QTime(7, 30, 1, 200))).alarm) << "a late tick still rings";
    // Later ticks in the same and the next second must not ring again, so each alarm time rings
    // once.
    EXPECT_FALSE(clock.tick(QDateTime(day, QTime(7, 30, 1, 300))).alarm) << "never twice";
    EXPECT_FALSE(clock.tick(QDateTime(day, QTime(7, 30, 2, 0))).alarm);

    // alarmTime is never set on this clock; the test expects that default to ring on the clock's
    // very first tick, 50 ms after midnight, with no earlier tick before it.
    AlarmClock midnight;
    midnight.alarmOn = true;
    midnight.chimeOn = false;
    EXPECT_TRUE(midnight.tick(QDateTime(day, QTime(0, 0, 0, 50))).alarm) << "an alarm time of 0 rings at midnight";
}

// The hour is spoken on a twelve-hour scale with am or pm, and ":30" adds "30.wav". By these cases
// 13:30 speaks 1 and 12:00 speaks 12 pm, but 0:00 speaks 0 am rather than 12.
TEST(AlarmClock, TheChimeSpeaksTheHourAndTheHalf)
{
    const struct
    {
        QTime at;
        const char *files;
    } cases[] = {
        {QTime(0, 0), "ding.wav 0.wav am.wav"},
        {QTime(12, 0), "ding.wav 12.wav pm.wav"},
        {QTime(12, 30), "ding.wav 12.wav 30.wav pm.wav"},
        {QTime(13, 30), "ding.wav 1.wav 30.wav pm.wav"},
        {QTime(9, 0), "ding.wav 9.wav am.wav"},
    };
    for (const auto &c : cases) {
        // chimeOn is left at its default here, so a new clock chimes unless told not to.
        AlarmClock clock;
        const QDateTime at(QDate(2026, 12, 13), c.at);
        // Each case ticks 900 ms before the full or half hour and again 100 ms after it; only the
        // second tick's chime list is compared.
        clock.tick(at.addMSecs(-900));
        EXPECT_EQ(clock.tick(at.addMSecs(100)).chime.join(u' '), QLatin1String(c.files)) << c.files;
    }
    AlarmClock off;
    off.chimeOn = false;
    off.tick(QDateTime(QDate(2026, 12, 13), QTime(11, 59, 59)));
    // With the chime off, crossing noon must give an empty list.
    EXPECT_TRUE(off.tick(QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0))).chime.isEmpty());
}

TEST(HostSetup, ACleanStoreGetsTheNineDefaultsAndALeftOfZeroIsReplaced)
{
    const HostFixture host;
    // The screen size passed in becomes the default left and top, 15360 and 11520; the table lists
    // all nine values a new store must get.
    HostSetup::writeMissingDefaults(15360, 11520);
    const struct
    {
        const char *name;
        int value;
    } defaults[] = {{"VLXi_minimized", 0}, {"VLXi_left", 15360}, {"VLXi_top", 11520}, {"VLXi_color", 65535},
                    {"VLXi_zorder", -1},   {"VLXi_expandaserror", 0}, {"VLXi_alarm", 0}, {"VLXi_clock", 1},
                    {"VLXi_set_time", 0}};
    for (const auto &d : defaults)
        EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read(d.name), d.value)) << d.name;

    // A left of 0 counts as missing and gets the default again, while the colour 255 was set on
    // purpose and stays as written.
    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_left"), 0);
    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_color"), 255);
    HostSetup::writeMissingDefaults(15360, 11520);
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_left"), 15360));
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_color"), 255)) << "a set value stays";
}

TEST(HostSetup, OnlyAPositionOfZeroCountsAsMissing)
{
    const HostFixture host;
    // The four values are written as 0 before any default exists. Only left and top are replaced;
    // a clock and z-order of 0 are real choices and are kept.
    for (const char *name : {"VLXi_left", "VLXi_top", "VLXi_clock", "VLXi_zorder"})
        basRegistry::WriteValue(QStringLiteral("brindlework"), QLatin1String(name), 0);
    HostSetup::writeMissingDefaults(15360, 11520);
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_left"), 15360));
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_top"), 11520));
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_clock"), 0)) << "the chime stays off";
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_zorder"), 0));
    // VLXi_alarmfile gets no default, so reading it must give empty text.
    EXPECT_TRUE(HostFixture::read("VLXi_alarmfile").toString().isEmpty()) << "no default to write";
}

TEST(HostSetup, TheAccessHandedOverIsTheStoresTextOrTheBuiltInOne)
{
    const HostFixture host;
    // An empty store gives the built-in access string.
    EXPECT_EQ(HostSetup::standaloneAccess(), QStringLiteral("BW-VLX-HOST-0001"));
    basRegistry::WriteValue(QStringLiteral("brindlework\\component"), QStringLiteral("StandaloneAccess"), 7);
    // The value is used only when the key holds text; the number 7 falls back to the built-in
    // string.
    EXPECT_EQ(HostSetup::standaloneAccess(), QStringLiteral("BW-VLX-HOST-0001")) << "a number is no access string";
    basRegistry::WriteValue(QStringLiteral("brindlework\\component"), QStringLiteral("StandaloneAccess"),
                            QStringLiteral("MY-OWN-HOST-0001"));
    EXPECT_EQ(HostSetup::standaloneAccess(), QStringLiteral("MY-OWN-HOST-0001"));
}

// Property writes and calls must arrive in a fixed order: from LinkAccess through ActivateVLX(),
// then Visible, Left and Top, and finally SharpOutNow() as the last entry. After that, both timers
// must be running.
TEST(HostStartup, HandsTheMembersOverInOrder)
{
    const HostFixture host;
    SettingsWithDouble host2;
    ASSERT_TRUE(host2.startWithTable());
    ComponentDouble *component = host2.component;
    VLXmain &settings = host2.settings;
    ASSERT_NE(component, nullptr);
    QStringList calls = component->calls;
    // Each ActivateVLX() also logs "State" through the double's own write, and that entry is not
    // part of the window's hand-over.
    calls.removeAll(QStringLiteral("State")); // the double sets it itself
    // Searching for LinkAccess lets entries logged before it be ignored; only the order from there
    // on is fixed.
    const qsizetype link = calls.indexOf(QStringLiteral("LinkAccess"));
    ASSERT_GE(link, 0);
    EXPECT_EQ(calls.mid(link, 7),
              (QStringList{QStringLiteral("LinkAccess"), QStringLiteral("CountMaxHistory"), QStringLiteral("FilePathHistory"),
                           QStringLiteral("FilePathIST"), QStringLiteral("VLXupdateURL"), QStringLiteral("MainControlForm"),
                           QStringLiteral("ActivateVLX()")}));
    EXPECT_EQ(calls.mid(link + 7, 3), (QStringList{QStringLiteral("Visible"), QStringLiteral("Left"), QStringLiteral("Top")}));
    EXPECT_EQ(calls.last(), QStringLiteral("SharpOutNow()"));
    EXPECT_EQ(component->property("CountMaxHistory").toInt(), 1000);
    // The history file lives in the data folder, which HostFixture has pointed at a temporary
    // folder.
    EXPECT_EQ(component->property("FilePathHistory").toString(), HostSetup::dataFolder() + QStringLiteral("/VorlinHistory.db"));
    EXPECT_EQ(component->property("TimeToSharpBack").toInt(), 6000);
    EXPECT_EQ(settings.windowTitle(), QStringLiteral("VLX Settings"));
    EXPECT_TRUE(settings.TimerVLX.isActive());
    EXPECT_TRUE(settings.TimerVLXposTray.isActive());
}

TEST(HostStartup, NothingIsHandedOverWithoutTheTextTable)
{
    const HostFixture host;
    SettingsWithDouble host2;
    QStringList reports;
    // setPresenter returns the presenter it replaces, so that one can be put back afterwards.
    const ErrorReport::Presenter previous =
        ErrorReport::setPresenter([&](const QString &, const QString &text) { reports << text; });
    // A table path that does not exist in the temporary data folder.
    EXPECT_FALSE(host2.startWithTable(host.data.filePath(QStringLiteral("missing.db"))));
    // Restored before any ASSERT, because an early return would leave installed a presenter that
    // writes to this test's local list.
    ErrorReport::setPresenter(previous);
    EXPECT_EQ(host2.component, nullptr) << "no component was even created";
    ASSERT_EQ(reports.size(), 1);
    // Exactly one report, starting with "VLXmain:Form_Load".
    EXPECT_TRUE(reports.first().startsWith(QStringLiteral("VLXmain:Form_Load")));
}

TEST(HostStartup, ACopyWaitingInTheTrayIsToldToRestoreAndTheStartEnds)
{
    const HostFixture host;
    HostSetup::writeMissingDefaults(15360, 11520);
    // A stored VLXi_minimized of 1 means a copy is waiting in the tray.
    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_minimized"), 1);
    SettingsWithDouble host2;
    // The start must end with false, with VLXi_minimized written back to 0 to ask the tray copy to
    // restore. A component is created, but ActivateVLX() is never called.
    EXPECT_FALSE(host2.startWithTable());
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_minimized"), 0));
    ASSERT_NE(host2.component, nullptr);
    EXPECT_FALSE(host2.component->calls.contains(QStringLiteral("ActivateVLX()")));
}

TEST(SettingsWindow, CheckBoxesWriteTheStoreAndTheAutostartEntryStays)
{
    const HostFixture host;
    SettingsWithDouble host2;
    ASSERT_TRUE(host2.startWithTable());
    VLXmain &settings = host2.settings;
    ComponentDouble *component = host2.component;
    // Stopped so that no docking tick runs between the clicks below.
    settings.TimerVLXposTray.stop();

    // Check box 2 is topmost, on by default (VLXi_zorder -1). One click turns it off and must
    // write 0 both to the store and to the component's ZOrder.
    settings.check(2).click(); // topmost was on by default
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_zorder"), 0));
    EXPECT_EQ(component->property("ZOrder").toInt(), 0);
    // Box 3 sets expand-as-error and box 4 the alarm; each must reach the store and then its
    // target, the component or the window's alarm clock.
    settings.check(3).click();
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_expandaserror"), 1));
    EXPECT_TRUE(component->property("ExpandListAsErrors").toBool());
    settings.check(4).click();
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_alarm"), 1));
    EXPECT_TRUE(settings.alarmClock().alarmOn);

    // Box 1 toggles autostart. The second click turns it off, which must leave the autostart file
    // in place marked "Hidden=true" rather than remove it.
    settings.check(1).click();
    EXPECT_TRUE(HostSetup::startsWithDesktop());
    settings.check(1).click();
    EXPECT_FALSE(HostSetup::startsWithDesktop());
    QFile entry(HostSetup::autostartPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << "switched off, the entry stays";
    EXPECT_TRUE(entry.readAll().contains("Hidden=true"));
}

// The claims of copies that share a runtime folder, as copies of one user on one display do.
struct RuntimeFolder
{
    // Copies built over the same path compete for the same socket, and a copy over a separate
    // RuntimeFolder competes with none of them.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
};

TEST(SingleInstance, ASecondStartAsksTheFirstToShowItselfAndEnds)
{
    const RuntimeFolder runtime;
    SingleInstance first(runtime.path(), SingleInstance::nameForDisplay(QStringLiteral(":0")));
    // The first copy claims the place, so it listens for requests and emits showRequested when one
    // arrives.
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Ours);
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    // ":0.0" is the same display as ":0".
    SingleInstance second(runtime.path(), SingleInstance::nameForDisplay(QStringLiteral(":0.0")));
    EXPECT_EQ(second.claim(), SingleInstance::Claim::HandedOver);
    // The spy's wait runs the event loop so the first copy can read the second copy's request.
    EXPECT_TRUE(shown.wait(3000));

    // ":1" gives a different name, so this copy claims its own place beside the first.
    SingleInstance otherDisplay(runtime.path(), SingleInstance::nameForDisplay(QStringLiteral(":1")));
    EXPECT_EQ(otherDisplay.claim(), SingleInstance::Claim::Ours);
    const RuntimeFolder isolated;
    SingleInstance isolatedRun(isolated.path(), SingleInstance::nameForDisplay(QStringLiteral(":0")));
    EXPECT_EQ(isolatedRun.claim(), SingleInstance::Claim::Ours) << "a run with its own runtime folder stands alone";
}

TEST(SingleInstance, TheNextCopyAfterAnEndOrACrashClaimsThePlace)
{
    const RuntimeFolder runtime;
    const QString name = SingleInstance::nameForDisplay(QStringLiteral(":0"));
    {
        // Leaving this scope destroys the copy, which must free the place for the next copy with
        // the same name.
        SingleInstance ended(runtime.path(), name);
        ASSERT_EQ(ended.claim(), SingleInstance::Claim::Ours);
    }
    SingleInstance next(runtime.path(), name);
    // 100 is passed to claim, as in the other failure-path tests below.
    ASSERT_EQ(next.claim(100), SingleInstance::Claim::Ours);

    // A crash leaves the socket file behind but not the lock.
    const QString socket = next.socketPath();
    SingleInstance crashed(runtime.path(), SingleInstance::nameForDisplay(QStringLiteral(":2")));
    // A plain file where the socket belongs, with no lock held, stands for what a crashed copy
    // leaves behind; the claim must still succeed.
    QFile leftover(crashed.socketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    EXPECT_EQ(crashed.claim(100), SingleInstance::Claim::Ours);
}

TEST(SingleInstance, ASocketThatAnswersIsNeverRemoved)
{
    const RuntimeFolder runtime;
    SingleInstance copy(runtime.path(), SingleInstance::nameForDisplay(QStringLiteral(":0")));
    // Something else already listens where the socket belongs, without the lock.
    QLocalServer stranger;
    ASSERT_TRUE(stranger.listen(copy.socketPath()));
    QString failure;
    // A socket that answers, with no lock held, must give NoPlace and a failure that mentions
    // "answers" rather than having the socket removed.
    EXPECT_EQ(copy.claim(100, &failure), SingleInstance::Claim::NoPlace);
    EXPECT_TRUE(failure.contains(QStringLiteral("answers"))) << failure;
    QLocalSocket probe;
    probe.connectToServer(copy.socketPath());
    // Connecting after the failed claim proves the stranger's socket was left in place.
    EXPECT_TRUE(probe.waitForConnected(500)) << "the other listener keeps its socket";
}

TEST(SingleInstance, NoRuntimeFolderMeansNoClaimRatherThanAHang)
{
    // The folder does not exist and the display name is empty; with 100 passed to claim, it must
    // return NoPlace with a reason.
    SingleInstance copy(QStringLiteral("/nonexistent/vlx-runtime"), SingleInstance::nameForDisplay(QString()));
    QString failure;
    EXPECT_EQ(copy.claim(100, &failure), SingleInstance::Claim::NoPlace);
    EXPECT_FALSE(failure.isEmpty());
}

// Only a root test run can act as another user; CI runs as root.
TEST(SingleInstance, AnotherUserCannotBringTheCalculatorUp)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    const RuntimeFolder runtime;
    // QFileDevice::Permissions(0x7777) sets every permission flag on the folder, and chmod 0777
    // below opens the socket file too, so uid 65534 can reach the socket. The test is about the
    // copy refusing that user's request, not about file permissions.
    QFile::setPermissions(runtime.path(), QFileDevice::Permissions(0x7777));
    SingleInstance copy(runtime.path(), SingleInstance::nameForDisplay(QStringLiteral(":0")));
    ASSERT_EQ(copy.claim(), SingleInstance::Claim::Ours);
    ASSERT_EQ(::chmod(QFile::encodeName(copy.socketPath()).constData(), 0777), 0);
    QSignalSpy shown(&copy, &SingleInstance::showRequested);

    const QByteArray path = QFile::encodeName(copy.socketPath());
    const pid_t child = ::fork();
    // The child becomes uid 65534 and sends "show\n" over a raw Unix socket. Exit code 3 means
    // setuid failed and 4 means connect failed; 0 means it connected, wrote, and saw the copy hang
    // up.
    if (child == 0) {
        // Raw calls only: this is a forked copy of a threaded process.
        if (::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most the size of sun_path minus one byte is copied, so the zero-initialised address
        // always keeps a terminating NUL.
        std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path - 1));
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(4);
        [[maybe_unused]] const ssize_t written = ::write(fd, "show\n", 5);
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(fd, &byte, 1); // until the copy hangs up
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    QDeadlineTimer deadline(5000);
    // waitpid is polled with WNOHANG while events are processed, because the child blocks in read
    // until the copy closes its side. A blocking waitpid would stop the event loop that lets the
    // copy accept and hang up. The wait gives up after 5 s.
    while (::waitpid(child, &status, WNOHANG) == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the stranger reached the socket";
    // One more pass delivers any showRequested that is still queued, so the count below is final.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 0) << "another user's request is dropped";
}

TEST(Docking, AStoredPositionOffTheScreenIsPulledBackOnIt)
{
    struct Case
    {
        double left, top;
        double wantLeft, wantTop;
    };
    // A 415 x 475 window on a 15360 x 11520 screen.
    const Case cases[] = {
        {-5000, 300, 0, 300},
        {3000, -90000, 3000, 0},
        {99999, 99999, 15360 - 415, 11520 - 475},
        {15360, 11520, 15360 - 415, 11520 - 475},
        {1200, 800, 1200, 800},
    };
    for (const Case &c : cases) {
        const OnScreen place = onScreenPosition(c.left, c.top, 415, 475, 15360, 11520);
        EXPECT_EQ(place.left, c.wantLeft) << c.left << "," << c.top;
        EXPECT_EQ(place.top, c.wantTop) << c.left << "," << c.top;
    }
}

TEST(HostStartup, AFarOffSavedPositionStartsOnScreen)
{
    const HostFixture host;
    HostSetup::writeMissingDefaults(15360, 11520);
    // -5000 matches the table's first case, so the component must be given a left and top of at
    // least 0.
    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_left"), -5000);
    SettingsWithDouble host2;
    ASSERT_TRUE(host2.startWithTable());
    EXPECT_GE(host2.component->property("Left").toDouble(), 0);
    EXPECT_GE(host2.component->property("Top").toDouble(), 0);
}

TEST(HostStartup, AnUnreadableStoreIsReportedOnceAndTheCalculatorStillStartsInItsCorner)
{
    const HostFixture host;
    // A folder is created at the path where the store's registry.conf would be, so the store
    // cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(host.config.filePath(QStringLiteral("brindlework/registry.conf"))));
    QStringList reports;
    const ErrorReport::Presenter previous =
        ErrorReport::setPresenter([&](const QString &, const QString &text) { reports << text; });
    SettingsWithDouble host2;
    const bool started = host2.startWithTable();
    ErrorReport::setPresenter(previous);
    ASSERT_TRUE(started);
    // The unreadable store must be reported once only, however many reads start-up makes, and the
    // report must name the file.
    ASSERT_EQ(reports.size(), 1) << reports.join(u'\n').toStdString();
    EXPECT_TRUE(reports.first().contains(QStringLiteral("registry.conf")));
    // No stored position: the bottom-right corner, where docking takes it.
    EXPECT_GT(host2.component->property("Left").toDouble(), 0);
    EXPECT_GT(host2.component->property("Top").toDouble(), 0);
}

TEST(HostStartup, ThePositionIsKeptWhenADragEndsAndAtASignal)
{
    const HostFixture host;
    SettingsWithDouble host2;
    ASSERT_TRUE(host2.startWithTable());
    ComponentDouble &component = *host2.component;
    host2.settings.TimerVLXposTray.stop(); // ticks by hand below
    // The size is set so the docking and saving code has a window size to work with.
    component.setProperty("Width", 415.0);
    component.setProperty("Height", 475.0);

    component.setProperty("DraggingNow", true);
    component.setProperty("Left", 2000.0);
    component.setProperty("Top", 1500.0);
    // While DraggingNow is true, a tick must not save the position; the first tick after the drag
    // ends saves both 2000 and 1500.
    host2.settings.timerPositionTick();
    EXPECT_FALSE(basRegistry::equalsNumber(HostFixture::read("VLXi_left"), 2000)) << "not while dragging";
    component.setProperty("DraggingNow", false);
    host2.settings.timerPositionTick();
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_left"), 2000));
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_top"), 1500));

    QuitSignals quitSignals;
    ASSERT_TRUE(quitSignals.installed());
    // The signal's argument is ignored; any quit signal leads to quitNow.
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &host2.settings, [&](int) { host2.settings.quitNow(); });
    component.setProperty("Left", 2500.0);
    ::raise(SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(component.calls.contains(QStringLiteral("DeactivateVLX()")), 3000);
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_left"), 2500));
}

TEST(HostStartup, AQuitWaitsForAnOpenMenuToClose)
{
    const HostFixture host;
    SettingsWithDouble host2;
    ASSERT_TRUE(host2.startWithTable());
    ComponentDouble &component = *host2.component;
    // The calculator's popup menu runs its own loop inside the program's.
    bool unloadedUnderTheMenu = false;
    bool menuClosed = false;
    QEventLoop program;
    // A zero-time single shot on the program loop, so the menu opens only once program.exec() is
    // running.
    QTimer::singleShot(0, &program, [&] {
        QMenu menu;
        menu.addAction(QStringLiteral("Standby"));
        // Parented to the menu, this fires once menu.exec()'s own loop is running, as a quit
        // signal arriving while the menu is open would.
        QTimer::singleShot(0, &menu, [&] { host2.settings.quitNow(); }); // the signal arrives now
        menu.exec(QPoint(10, 10));
        menuClosed = true;
        // Checked right after menu.exec() returns, while still inside the outer callback, so a
        // true value would mean the unload ran inside the menu's loop.
        unloadedUnderTheMenu = component.calls.contains(QStringLiteral("DeactivateVLX()"));
    });
    // The program's loop ends with the unload (or after five seconds).
    QTimer watch;
    // Polls every 10 ms and ends the program loop once the unload has happened; the 5 s single
    // shot stops a test that never unloads.
    QObject::connect(&watch, &QTimer::timeout, &program, [&] {
        if (component.calls.contains(QStringLiteral("DeactivateVLX()")))
            program.quit();
    });
    watch.start(10);
    QTimer::singleShot(5000, &program, &QEventLoop::quit);
    program.exec();
    EXPECT_TRUE(menuClosed) << "the quit closes the menu";
    EXPECT_FALSE(unloadedUnderTheMenu) << "the calculator unloads only after the menu's loop";
    EXPECT_TRUE(component.calls.contains(QStringLiteral("DeactivateVLX()")));
}

TEST(HostStartup, AQuitDuringTheStartWaitsForTheMainLoop)
{
    const HostFixture host;
    SettingsWithDouble host2;
    ASSERT_TRUE(host2.startWithTable());
    ComponentDouble &component = *host2.component;
    // As main() does around the start, whose first-start about box waits for the user.
    host2.settings.holdQuitsUntilRunning();
    host2.settings.quitNow();
    QTest::qWait(100);
    EXPECT_FALSE(component.calls.contains(QStringLiteral("DeactivateVLX()"))) << "not during the start";
    host2.settings.mainLoopRunning();
    QTRY_VERIFY_WITH_TIMEOUT(component.calls.contains(QStringLiteral("DeactivateVLX()")), 3000);
}

TEST(PlatformChoice, X11UnlessAskedOtherwiseAndAMessageWithoutIt)
{
    using PlatformChoice::Choice;
    const struct
    {
        const char *what;
        PlatformChoice::Environment environment;
        Choice choice;
    } cases[] = {
        {"an X display (also XWayland)", {"", true, true}, Choice::UseX11},
        {"X11 alone", {"", true, false}, Choice::UseX11},
        {"a platform asked for is kept", {"wayland", true, true}, Choice::Keep},
        {"offscreen is kept", {"offscreen", false, false}, Choice::Keep},
        {"Wayland without XWayland", {"", false, true}, Choice::NoDisplay},
        {"no display at all", {"", false, false}, Choice::NoDisplay},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlatformChoice::choose(c.environment), c.choice) << c.what;
    EXPECT_TRUE(PlatformChoice::noDisplayMessage().contains(QStringLiteral("XWayland")));
}

TEST(Settings, APolledStoreParsesOnlyWhenTheFileChanged)
{
    const HostFixture host;
    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_shutdown"), 0);
    basRegistry::PolledStore polled;
    // Twenty reads of an unchanged store must parse the file only once.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(basRegistry::equalsNumber(polled.ReadValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_shutdown")), 0));
    EXPECT_EQ(polled.parses(), 1);
    // Another program asks for the shutdown within the same second.
    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_shutdown"), 1);
    EXPECT_TRUE(basRegistry::equalsNumber(polled.ReadValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_shutdown")), 1));
    EXPECT_EQ(polled.parses(), 2);
}

#include "host_test.moc"

TEST(QtTranslations, ChineseInterfacesGetQtsButtonsInTheirLanguage)
{
    QTranslator english;
    // English needs no Qt translation, so loading returns false and the translator stays empty.
    EXPECT_FALSE(loadQtTranslations(english, LanguageChoice::English)) << "English needs none";
    const struct
    {
        int language;
        const char16_t *yes;
    } cases[] = {{LanguageChoice::TraditionalChinese, u"是(&Y)"}, {LanguageChoice::SimplifiedChinese, u"是(&Y)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        QTranslator translator;
        ASSERT_TRUE(loadQtTranslations(translator, c.language)) << "scripts/install-deps installs qt6-translations-l10n";
        // The translator is removed before the iteration ends, because the local translator is
        // destroyed at the end of each pass while it would still be installed.
        QCoreApplication::installTranslator(&translator);
        // Qt's own "&Yes" button text in its QPlatformTheme context, which must come back in each
        // Chinese form.
        const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(yes, QString::fromUtf16(c.yes));
    }
}

TEST(QtTranslations, ChineseTextIsDrawnWithRealGlyphs)
{
    // A font without the characters draws each as the same replacement box.
    const auto drawn = [](const QString &text) {
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font = QApplication::font();
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
        return image;
    };
    // The reference image; a caption drawn identically to it means its characters came out as the
    // same boxes.
    const QImage missing = drawn(QStringLiteral("\U0010FFFD\U0010FFFD"));
    // Each caption must draw an image that differs from the reference at the same size and font.
    for (const char16_t *caption : {u"系統", u"系统", u"警示"})
        EXPECT_NE(drawn(QString::fromUtf16(caption)), missing)
            << "no font with Chinese glyphs: scripts/install-deps installs fonts-wqy-microhei";
}

TEST(SettingsWindow, HasNoMinimiseOrMaximiseAndComesBackNormalAndInFront)
{
    const HostFixture host;
    SettingsWithDouble host2;
    ASSERT_TRUE(host2.startWithTable());
    VLXmain &window = host2.settings;
    const Qt::WindowFlags flags = window.windowFlags();
    // Without CustomizeWindowHint the other hints are not honoured, so only the close button is
    // asked for.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "else the window manager adds its own buttons";
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));

    // invokeMethod looks the method up by name, as a late-bound caller would, so it must exist as
    // an invokable or slot. Called on a minimised window, it must leave the window shown and no
    // longer minimised.
    window.showMinimized();
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "showSettings")) << "reachable late-bound by the component";
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMinimized));
    window.hide();
}

TEST(SettingsWindow, ADoubleClickOnTheAlarmTimeSetsNow)
{
    const HostFixture host;
    SettingsWithDouble host2;
    ASSERT_TRUE(host2.startWithTable());
    QTimeEdit *time = host2.settings.findChild<QTimeEdit *>();
    ASSERT_NE(time, nullptr);
    // 3:04:05 differs from the current time, so the double-click's effect is visible; the check
    // then allows 2 s of difference from now.
    time->setTime(QTime(3, 4, 5));
    // Where the pointer really is: on the time box's own line edit.
    QLineEdit *inner = time->findChild<QLineEdit *>();
    ASSERT_NE(inner, nullptr);
    QTest::mouseDClick(inner, Qt::LeftButton);
    EXPECT_LE(std::abs(time->time().secsTo(QTime::currentTime())), 2) << time->time().toString().toStdString();
}

// Nothing ticks while nothing happens: the docking timer runs while the
// calculator moves and stops once it is still; the clock's timer waits for the
// next second that matters; another program's request in the store is seen
// without a poll.
TEST(HostTimers, RunOnlyWhileThereIsSomethingToDo)
{
    const HostFixture host;
    SettingsWithDouble host2;
    ASSERT_TRUE(host2.startWithTable());
    VLXmain &settings = host2.settings;
    ComponentDouble &component = *host2.component;
    component.setProperty("Width", 415.0);
    component.setProperty("Height", 475.0);
    component.setProperty("State", true);
    // Up to ten hand ticks; the docking timer must stop itself once the window is docked and
    // still.
    for (int tick = 0; tick < 10 && settings.TimerVLXposTray.isActive(); ++tick)
        settings.timerPositionTick();
    EXPECT_FALSE(settings.TimerVLXposTray.isActive()) << "docked and still";
    // Called by name, positionChanged must restart docking, and a drag must keep the timer running
    // through a tick.
    ASSERT_TRUE(QMetaObject::invokeMethod(&settings, "positionChanged"));
    EXPECT_TRUE(settings.TimerVLXposTray.isActive()) << "it moved: docking looks again";
    component.setProperty("DraggingNow", true);
    settings.timerPositionTick();
    EXPECT_TRUE(settings.TimerVLXposTray.isActive()) << "held by a drag";

    // The clock timer runs only while the chime or the alarm is on: box 5 leaves both off and
    // stops it, and box 4 turns the alarm on and restarts it.
    EXPECT_TRUE(settings.TimerVLX.isActive()) << "the chime is on by default";
    settings.check(5).click(); // the chime off, the alarm off
    EXPECT_FALSE(settings.TimerVLX.isActive()) << "nothing to wake for";
    settings.check(4).click(); // the alarm on
    EXPECT_TRUE(settings.TimerVLX.isActive());

    // A second start asks the copy in the tray to come back by writing the store.
    settings.MinimizeMain();
    ASSERT_TRUE(settings.inTray());
    // The store write alone must bring the window out of the tray within 3 s, with only events
    // being processed and no timer ticked by hand.
    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_minimized"), 0);
    QElapsedTimer waited;
    waited.start();
    while (settings.inTray() && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(settings.inTray()) << "seen through the store's watch";
}
