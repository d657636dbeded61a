#include "AlarmClock.h"
#include "Docking.h"
#include "ErrorReport.h"
#include "HostSetup.h"
#include "Registry.h"
#include "SingleInstance.h"
#include "SoundPlayer.h"
#include "VLXmain.h"

#include "QtPrinting.h"

#include <QDynamicPropertyChangeEvent>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for the calculator component and records what the program does
// with it, in order.
class ComponentDouble final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    QStringList calls;

    Q_INVOKABLE void ActivateVLX() { calls << QStringLiteral("ActivateVLX()"); setProperty("State", true); }
    Q_INVOKABLE void DeactivateVLX() { calls << QStringLiteral("DeactivateVLX()"); }
    Q_INVOKABLE void Refresh() { calls << QStringLiteral("Refresh()"); }
    Q_INVOKABLE void SharpOutNow() { calls << QStringLiteral("SharpOutNow()"); }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange)
            calls << QString::fromUtf8(static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName());
        return QObject::event(event);
    }
};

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
    QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    QByteArray previousData = qgetenv("XDG_DATA_HOME");
    HostFixture()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
    }
    ~HostFixture()
    {
        qputenv("XDG_CONFIG_HOME", previousConfig);
        qputenv("XDG_DATA_HOME", previousData);
    }
    static QVariant read(const char *name) { return basRegistry::ReadValue(QStringLiteral("brindlework"), QLatin1String(name)); }
};

// The settings window over a component double that it creates on first use.
struct SettingsWithDouble
{
    SilentPlayer player;
    ComponentDouble *component = nullptr;
    VLXmain settings{[this](QObject *parent) {
                         component = new ComponentDouble(parent); // owned by the settings window
                         return component;
                     },
                     player, QStringLiteral("/opt/vlx")};
    ~SettingsWithDouble()
    {
        settings.TimerVLX.stop();
        settings.TimerVLXposTray.stop();
    }
    bool startWithTable(const QString &table = QStringLiteral(VLX_STAGE_DIR "/VorlinMainResource.db"))
    {
        return settings.startUp(LanguageChoice::English, table);
    }
};

} // namespace

TEST(Docking, ASavedCornerPositionIsPulledOnScreenAndDocked)
{
    DockingState state;
    DockingInput in{415, 475, 15360, 11520, 15360, 11520, false};
    DockingMove move = dockingTick(in, state);
    ASSERT_TRUE(move.top.has_value());
    EXPECT_EQ(*move.top, 11520 - 700 - 475);
    EXPECT_FALSE(move.left.has_value()) << "the first tick only pulls the top";
    in.top = *move.top;
    move = dockingTick(in, state);
    EXPECT_EQ(move.top, 11520 - 700 - 475);
    EXPECT_EQ(move.left, 15360 - 300 - 415);
    EXPECT_FALSE(state.freeAtBottom);
    EXPECT_FALSE(state.freeAtRight);
}

TEST(Docking, LettingGoNearTheBottomSnapsDraggingAwayFrees)
{
    DockingState state;
    const double screenHeight = 11520;
    DockingInput in{3500, 475, 3000, screenHeight - 1000 - 475, 15360, screenHeight, false};
    EXPECT_EQ(dockingTick(in, state).top, screenHeight - 700 - 475) << "lower edge 1000 twips up snaps to 700";

    in.dragging = true;
    in.top = 3000;
    const DockingMove whileDragged = dockingTick(in, state);
    EXPECT_FALSE(whileDragged.top.has_value());
    EXPECT_TRUE(state.freeAtBottom);
    in.dragging = false;
    in.height = 5000; // the list expands: it grows downwards, free
    EXPECT_FALSE(dockingTick(in, state).top.has_value());
}

TEST(AlarmClock, RingsOnceAtItsSecondAlsoAfterALateTick)
{
    AlarmClock clock;
    clock.alarmOn = true;
    clock.chimeOn = false;
    clock.alarmTime = QTime(7, 30, 0);
    const QDate day(2026, 12, 13);
    EXPECT_FALSE(clock.tick(QDateTime(day, QTime(7, 29, 59, 500))).alarm);
    EXPECT_TRUE(clock.tick(QDateTime(day, QTime(7, 30, 1, 200))).alarm) << "a late tick still rings";
    EXPECT_FALSE(clock.tick(QDateTime(day, QTime(7, 30, 1, 300))).alarm) << "never twice";
    EXPECT_FALSE(clock.tick(QDateTime(day, QTime(7, 30, 2, 0))).alarm);

    AlarmClock midnight;
    midnight.alarmOn = true;
    midnight.chimeOn = false;
    EXPECT_TRUE(midnight.tick(QDateTime(day, QTime(0, 0, 0, 50))).alarm) << "an alarm time of 0 rings at midnight";
}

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
        AlarmClock clock;
        const QDateTime at(QDate(2026, 12, 13), c.at);
        clock.tick(at.addMSecs(-900));
        EXPECT_EQ(clock.tick(at.addMSecs(100)).chime.join(u' '), QLatin1String(c.files)) << c.files;
    }
    AlarmClock off;
    off.chimeOn = false;
    off.tick(QDateTime(QDate(2026, 12, 13), QTime(11, 59, 59)));
    EXPECT_TRUE(off.tick(QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0))).chime.isEmpty());
}

TEST(HostSetup, ACleanStoreGetsTheNineDefaultsAndALeftOfZeroIsReplaced)
{
    const HostFixture host;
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

    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_left"), 0);
    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_color"), 255);
    HostSetup::writeMissingDefaults(15360, 11520);
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_left"), 15360));
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_color"), 255)) << "a set value stays";
}

TEST(HostStartup, HandsTheMembersOverInOrder)
{
    const HostFixture host;
    SettingsWithDouble host2;
    ASSERT_TRUE(host2.startWithTable());
    ComponentDouble *component = host2.component;
    VLXmain &settings = host2.settings;
    ASSERT_NE(component, nullptr);
    QStringList calls = component->calls;
    calls.removeAll(QStringLiteral("State")); // the double sets it itself
    const qsizetype link = calls.indexOf(QStringLiteral("LinkAccess"));
    ASSERT_GE(link, 0);
    EXPECT_EQ(calls.mid(link, 7),
              (QStringList{QStringLiteral("LinkAccess"), QStringLiteral("CountMaxHistory"), QStringLiteral("FilePathHistory"),
                           QStringLiteral("FilePathIST"), QStringLiteral("VLXupdateURL"), QStringLiteral("MainControlForm"),
                           QStringLiteral("ActivateVLX()")}));
    EXPECT_EQ(calls.mid(link + 7, 3), (QStringList{QStringLiteral("Visible"), QStringLiteral("Left"), QStringLiteral("Top")}));
    EXPECT_EQ(calls.last(), QStringLiteral("SharpOutNow()"));
    EXPECT_EQ(component->property("CountMaxHistory").toInt(), 1000);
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
    const ErrorReport::Presenter previous =
        ErrorReport::setPresenter([&](const QString &, const QString &text) { reports << text; });
    EXPECT_FALSE(host2.startWithTable(host.data.filePath(QStringLiteral("missing.db"))));
    ErrorReport::setPresenter(previous);
    EXPECT_EQ(host2.component, nullptr) << "no component was even created";
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().startsWith(QStringLiteral("VLXmain:Form_Load")));
}

TEST(HostStartup, ACopyWaitingInTheTrayIsToldToRestoreAndTheStartEnds)
{
    const HostFixture host;
    HostSetup::writeMissingDefaults(15360, 11520);
    basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_minimized"), 1);
    SettingsWithDouble host2;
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
    settings.TimerVLXposTray.stop();

    settings.check(2).click(); // topmost was on by default
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_zorder"), 0));
    EXPECT_EQ(component->property("ZOrder").toInt(), 0);
    settings.check(3).click();
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_expandaserror"), 1));
    EXPECT_TRUE(component->property("ExpandListAsErrors").toBool());
    settings.check(4).click();
    EXPECT_TRUE(basRegistry::equalsNumber(HostFixture::read("VLXi_alarm"), 1));
    EXPECT_TRUE(settings.alarmClock().alarmOn);

    settings.check(1).click();
    EXPECT_TRUE(HostSetup::startsWithDesktop());
    settings.check(1).click();
    EXPECT_FALSE(HostSetup::startsWithDesktop());
    QFile entry(HostSetup::autostartPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << "switched off, the entry stays";
    EXPECT_TRUE(entry.readAll().contains("Hidden=true"));
}

TEST(SingleInstance, ASecondStartAsksTheFirstToShowItself)
{
    const QString name = QStringLiteral("vlx-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    SingleInstance second(name);
    EXPECT_FALSE(second.handOverToRunningCopy()) << "nobody runs yet";
    ASSERT_TRUE(first.listen());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    // The second copy blocks while it talks; let the first one answer in between.
    QTimer::singleShot(0, [&] { EXPECT_TRUE(second.handOverToRunningCopy()); });
    EXPECT_TRUE(shown.wait(3000));
}

#include "host_test.moc"
