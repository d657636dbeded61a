/*
 * Hosts the calculator component and its settings window, and drives everything around it. The
 * constructor lays out the buttons, five check boxes and the time box in twips and wires them to
 * the store. startUp then loads the captions and applies the stored settings through
 * RegInitiation. When the store says a copy waits in the tray, it hands over and returns false.
 * Otherwise it creates, places and activates the component, starts the 50 ms docking timer and
 * schedules the clock. TimerVLX fires only at the next second the alarm or chime can be due, and
 * the store watcher runs the same tick at once for outside requests. Every end of the program goes
 * through closeByProgram, which stores the position and quits; quitNow first waits for nested
 * event loops to finish.
 */
#include "host/VLXmain.h"

#include "common/ErrorReport.h"
#include "common/TimeFormat.h"
#include "common/Version.h"
#include "host/HostSetup.h"
#include "host/HostStore.h"
#include "host/ProgramIcon.h"
#include "platform/Colors.h"
#include "platform/Registry.h"
#include "platform/SoundPlayer.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>

VLXmain::VLXmain(ComponentFactory createComponent, SoundPlayer &player, QString programFolder)
    // A dialog with a title and a close button only: without CustomizeWindowHint
    // Qt asks the window manager for minimise and maximise too. Some managers
    // (openbox) still offer minimise; as a dialog, not a tool window, it then
    // keeps a task-bar entry to come back from, and Settings... restores it.
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
    , createComponent_(std::move(createComponent))
    , player_(player)
    , programFolder_(std::move(programFolder))
    , colourLabel_(this)
    , alarmFileLabel_(this)
    , DTPicker1(this)
{
    setObjectName(QStringLiteral("VLXmain"));
    setWindowIcon(ProgramIcon::icon());
    // The window cannot be resized. Each of its two sizes is converted from twips through the
    // conversion for its own axis.
    setFixedSize(Twips::toPixelsX(5115), Twips::toPixelsY(1500));
    // Turns one twip rectangle into pixel geometry, so every widget below is laid out in the same
    // units as the window size.
    const auto place = [](QWidget &widget, double left, double top, double width, double height) {
        widget.setGeometry(Twips::toPixelsX(left), Twips::toPixelsY(top), Twips::toPixelsX(width),
                           Twips::toPixelsY(height));
    };
    colourLabel_.setFlat(true);
    alarmFileLabel_.setFlat(true);
    // The flat buttons read as labels; the style sheet gives them a frame in the palette's dark
    // colour.
    for (QPushButton *label : {&colourLabel_, &alarmFileLabel_})
        label->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(dark); }"));
    place(colourLabel_, 75, 120, 2325, 255);
    place(alarmFileLabel_, 2715, 120, 2325, 270);
    // Each row holds the left and top, in twips, of one check box. The first three boxes sit in
    // the left column, and the last two in the right column under the alarm-file button.
    const double checkPlaces[5][2] = {{135, 405}, {135, 750}, {135, 1095}, {2745, 400}, {2745, 755}};
    for (int i = 0; i < 5; ++i) {
        auto *box = new QCheckBox(this); // owned by the window
        box->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        box->setFont(QFont(QStringLiteral("Arial"), 9));
        place(*box, checkPlaces[i][0], checkPlaces[i][1], 2325, 345);
        // i is captured by value, so box i reports number i + 1: Check1 to Check5, matching the
        // cases 1 to 5 in checkClicked.
        connect(box, &QCheckBox::clicked, this, [this, i](bool ticked) { checkClicked(i + 1, ticked); });
        checks_.push_back(box);
    }
    place(DTPicker1, 2715, 1110, 2325, 315);
    DTPicker1.setDisplayFormat(TimeFormat::longTime(QLocale::system()));
    // The double click lands on the time box's own line edit.
    DTPicker1.installEventFilter(this);
    // Double clicks arrive at the line edit inside the time box, so the filter is installed there
    // too. eventFilter accepts the box itself or any of its direct children.
    for (QLineEdit *inner : DTPicker1.findChildren<QLineEdit *>())
        inner->installEventFilter(this);
    connect(&colourLabel_, &QPushButton::clicked, this, &VLXmain::chooseColour);
    connect(&alarmFileLabel_, &QPushButton::clicked, this, &VLXmain::chooseAlarmFile);
    // timeChanged also fires when RegInitiation loads the stored time. applyingSettings_ keeps
    // that load from being written back or rescheduled. A change by the user is stored with
    // today's date.
    connect(&DTPicker1, &QTimeEdit::timeChanged, this, [this](QTime time) {
        if (applyingSettings_)
            return;
        alarm_.alarmTime = time;
        HostStore::write(HostStore::SetTime, QDateTime(QDate::currentDate(), time));
        scheduleClock();
    });

    TimerVLX.setParent(this);
    TimerVLXposTray.setParent(this);
    TimerVLXposTray.setInterval(50);
    // TimerVLX fires once for one due moment, so each firing must schedule the next one.
    connect(&TimerVLX, &WallClockTimer::fired, this, [this] {
        timerVLXTick(QDateTime::currentDateTime());
        scheduleClock();
    });
    connect(&TimerVLXposTray, &QTimer::timeout, this, &VLXmain::timerPositionTick);
    // Without a primary screen the window keeps Qt's default place.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

VLXmain::~VLXmain() = default;

QObject *VLXmain::component()
{
    // The component is created on first use with this window as its parent; every later call
    // returns the same object.
    if (!component_)
        component_ = createComponent_(this);
    return component_;
}

bool VLXmain::startUp(int language, const QString &hostTablePath)
{
    return ErrorReport::guardedOr(u"VLXmain:Form_Load", false, [&] {
        std::optional<InterfaceTexts> texts = InterfaceTexts::loadForWindow(language, hostTablePath, u"VLXmain:Form_Load");
        // Without interface texts startUp gives false, and main then ends the program.
        if (!texts)
            return false;
        texts_ = std::move(*texts);
        FormLanguageSetup();
        // The problem is reported before RegInitiation reads the store, because RegInitiation then
        // runs on the defaults.
        if (const std::optional<QString> problem = basRegistry::storeProblem()) {
            // Said once: the program then runs on its defaults and changes nothing in the file.
            ErrorReport::report(u"VLXmain:RegInitiation",
                                *problem
                                    + QStringLiteral(". VLX starts with its default settings and keeps no changes "
                                                     "until the file is repaired, moved away or removed."));
        }
        RegInitiation();
        // A later start hands over to the copy in the tray here: the tray copy's timerVLXTick sees
        // Minimized at 0 and restores itself, and this start returns false.
        if (basRegistry::equalsNumber(HostStore::read(HostStore::Minimized), 1)) {
            // A copy waits in the tray: writing 0 makes it restore itself.
            HostStore::write(HostStore::Minimized, 0);
            return false;
        }
        QObject &vlx = *component();
        HostSetup::handOver(vlx, this, HostSetup::dataFolder());
        QMetaObject::invokeMethod(&vlx, "ActivateVLX");
        vlx.setProperty("Visible", true);
        // A position saved on a larger or another screen arrangement is pulled
        // back where the calculator can be seen and touched.
        // Without a stored position (a store that cannot be read), the corner it docks to.
        const OnScreen place = onScreenPosition(HostStore::readInt(HostStore::Left, int(Twips::screenWidth())),
                                                HostStore::readInt(HostStore::Top, int(Twips::screenHeight())),
                                                vlx.property("Width").toDouble(), vlx.property("Height").toDouble(),
                                                Twips::screenWidth(), Twips::screenHeight());
        vlx.setProperty("Left", float(place.left));
        vlx.setProperty("Top", float(place.top));
        VLX_refresh();
        // A fresh docking state, so that the first tick does not act on an earlier position.
        docking_ = DockingState();
        // Told of what moves the calculator, rather than asking all the time.
        const QMetaObject &meta = *vlx.metaObject();
        // The old-style connect is made only when the component has the signal. Without
        // GeometryChanged, the docking timer is restarted only by screen changes once it has
        // stopped.
        if (meta.indexOfSignal("GeometryChanged()") >= 0)
            connect(&vlx, SIGNAL(GeometryChanged()), this, SLOT(positionChanged()));
        if (meta.indexOfSignal("Deactivated()") >= 0)
            connect(&vlx, SIGNAL(Deactivated()), this, SLOT(componentDeactivated()), Qt::QueuedConnection);
        watchScreens();
        TimerVLXposTray.start();
        QMetaObject::invokeMethod(&vlx, "SharpOutNow");
        // Any change to the store runs a tick at once, so that outside requests are not left
        // waiting for the next due second.
        connect(&storeWatcher_, &StoreWatcher::changed, this,
                [this] { timerVLXTick(QDateTime::currentDateTime()); });
        scheduleClock();
        return true;
    });
}

void VLXmain::FormLanguageSetup()
{
    // Each number names a text in the host table; the second argument is the caption used
    // otherwise.
    setWindowTitle(texts_.localized(50, u"VLX設定"));
    colourLabel_.setText(texts_.localized(51, u"設定背景顏色(&C)"));
    alarmFileLabel_.setText(texts_.localized(52, u"鈴響時啟動檔案(&F)"));
    checks_[0]->setText(texts_.localized(53, u"隨開機開啟&VLX"));
    checks_[1]->setText(texts_.localized(54, u"最上層顯示(&T)"));
    checks_[2]->setText(texts_.localized(55, u"主動錯誤提示(&E)"));
    checks_[3]->setText(texts_.localized(56, u"啟動小鬧鈴(&A)"));
    checks_[4]->setText(texts_.localized(57, u"整半點報時(&O)"));
}

void VLXmain::RegInitiation()
{
    ErrorReport::guarded(u"VLXmain:RegInitiation", [this] {
        // Missing defaults are written first, so that every read below finds a value.
        HostSetup::writeMissingDefaults(Twips::screenWidth(), Twips::screenHeight());
        // Listed in the order of Check1 to Check5. Topmost is stored as ZOrder -1.
        const bool ticks[5] = {HostSetup::startsWithDesktop(), HostStore::holds(HostStore::ZOrder, -1),
                               HostStore::holds(HostStore::ExpandAsError, 1), HostStore::holds(HostStore::Alarm, 1),
                               HostStore::holds(HostStore::Clock, 1)};
        for (int i = 0; i < 5; ++i) {
            if (ticks[i]) {
                checks_[i]->setChecked(true);
                // setChecked does not emit clicked, so the handler is called directly to apply the
                // setting. For example, a ticked alarm writes Alarm 1 and schedules the clock.
                // Unticked boxes are left as they are.
                checkClicked(i + 1, true);
            }
        }
        const QVariant setTime = HostStore::read(HostStore::SetTime);
        QTime time(0, 0, 0);
        // Only a string in the system's short date-time format gives a time. Anything else leaves
        // 00:00:00.
        if (setTime.typeId() == QMetaType::QString) {
            const QDateTime stored = QLocale::system().toDateTime(setTime.toString(), QLocale::ShortFormat);
            if (stored.isValid())
                time = stored.time();
        }
        alarm_.alarmTime = time;
        alarm_.alarmOn = ticks[3];
        alarm_.chimeOn = ticks[4];
        applyingSettings_ = true;
        DTPicker1.setTime(time);
        applyingSettings_ = false;

        QObject &vlx = *component();
        vlx.setProperty("ExpandListAsErrors", HostStore::holds(HostStore::ExpandAsError, 1));
        vlx.setProperty("ZOrder", qint16(HostStore::holds(HostStore::ZOrder, -1) ? -1 : 0));
        // The stored colour, or HostStore::Color.number when none can be read. It is passed to the
        // component as a float.
        const float colour = float(HostStore::readInt(HostStore::Color, HostStore::Color.number));
        for (const char *name : {"BackColor", "BackColorInputAreaUsing", "BackColorInputAreaNotUsing"})
            vlx.setProperty(name, colour);
        QMetaObject::invokeMethod(&vlx, "Refresh");
        applyColour(int(colour));
    });
}

// Window and Button get the same colour, so the flat buttons match the background. Auto-fill makes
// the window actually paint it.
void VLXmain::applyColour(int rgb)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colors::fromRgbValue(float(rgb)));
    palette.setColor(QPalette::Button, Colors::fromRgbValue(float(rgb)));
    setPalette(palette);
    setAutoFillBackground(true);
}

void VLXmain::checkClicked(int number, bool ticked)
{
    ErrorReport::guarded(QStringLiteral("VLXmain:Check%1_Click").arg(number), [this, number, ticked] {
        QObject &vlx = *component();
        switch (number) {
        case 1:
            // The desktop start entry points at programFolder_ + "/VLX".
            HostSetup::setStartsWithDesktop(ticked, programFolder_ + QStringLiteral("/VLX"));
            break;
        case 2:
            vlx.setProperty("ZOrder", qint16(ticked ? -1 : 0));
            HostStore::write(HostStore::ZOrder, ticked ? -1 : 0);
            QMetaObject::invokeMethod(&vlx, "Refresh");
            break;
        case 3:
            vlx.setProperty("ExpandListAsErrors", ticked);
            HostStore::write(HostStore::ExpandAsError, ticked ? 1 : 0);
            break;
        case 4:
            HostStore::write(HostStore::Alarm, ticked ? 1 : 0);
            alarm_.alarmOn = ticked;
            scheduleClock();
            break;
        case 5:
            HostStore::write(HostStore::Clock, ticked ? 1 : 0);
            alarm_.chimeOn = ticked;
            scheduleClock();
            break;
        default:
            break;
        }
    });
}

void VLXmain::chooseColour()
{
    const QColor chosen =
        QColorDialog::getColor(Colors::fromRgbValue(float(HostStore::readInt(HostStore::Color, HostStore::Color.number))), this);
    if (!chosen.isValid())
        return; // cancelled: nothing changes
    // Red goes in the lowest byte and blue in the highest. For example, red 255, green 128 and
    // blue 0 give 255 + 32768 = 33023.
    const int rgb = chosen.red() + 256 * chosen.green() + 65536 * chosen.blue();
    HostStore::write(HostStore::Color, rgb);
    QObject &vlx = *component();
    // The same three background properties are set as in RegInitiation, then repainted.
    for (const char *name : {"BackColor", "BackColorInputAreaUsing", "BackColorInputAreaNotUsing"})
        vlx.setProperty(name, float(rgb));
    QMetaObject::invokeMethod(&vlx, "Refresh");
    applyColour(rgb);
}

void VLXmain::chooseAlarmFile()
{
    const QString filter = texts_.localized(59, u"任意類型(*.*)|*.*");
    // The text is "description|pattern". With the default text the pattern is "*.*". Its
    // description already contains a bracket, so nothing is appended to it.
    const QString pattern = filter.section(u'|', 1);
    // "description|pattern"; Qt wants "description (pattern)".
    QString qtFilter = filter.section(u'|', 0, 0);
    if (!qtFilter.contains(u'('))
        qtFilter += QStringLiteral(" (%1)").arg(pattern);
    const QVariant current = HostStore::read(HostStore::AlarmFile);
    const QString chosen =
        QFileDialog::getOpenFileName(this, texts_.localized(58, u"鈴響時，開啟一個檔案... (或按「取消」以清除檔案設定)"),
                                     current.toString(), qtFilter);
    // Cancelling clears the alarm file, as the dialog's title says.
    HostStore::write(HostStore::AlarmFile, chosen, true);
}

bool VLXmain::eventFilter(QObject *watched, QEvent *event)
{
    // The direct-parent test covers the line edit inside the time box.
    const bool timeBox = watched == &DTPicker1 || watched->parent() == &DTPicker1;
    if (timeBox && event->type() == QEvent::MouseButtonDblClick) {
        // Setting the time emits timeChanged, which stores the new time and reschedules. Returning
        // true keeps the double click from reaching the line edit.
        DTPicker1.setTime(QTime::currentTime());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void VLXmain::VLX_refresh()
{
    ErrorReport::guarded(u"VLXmain:VLX_refresh", [this] {
        QObject &vlx = *component();
        // Nothing is applied while the calculator is hidden.
        if (!vlx.property("Visible").toBool())
            return;
        vlx.setProperty("ExpandListAsErrors", HostStore::holds(HostStore::ExpandAsError, 1));
        vlx.setProperty("EngineeringSymbolAnalysis", true);
        vlx.setProperty("Mode", QStringLiteral("normal"));
        vlx.setProperty("Digits", qint16(0));
        vlx.setProperty("TimeToSharpBack", qint16(6000));
        vlx.setProperty("TimeToRetractList", qint16(4000));
        QMetaObject::invokeMethod(&vlx, "Refresh");
    });
}

void VLXmain::MinimizeMain()
{
    ErrorReport::guarded(u"VLXmain:MinimizeMain", [this] {
        // Each minimise gets a new nonzero id. Zero means not in the tray, which is what inTray
        // and timerVLXTick test.
        ++trayCounter_;
        trayIconId_ = trayCounter_;
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            // A new icon replaces any earlier one, which is destroyed with its unique_ptr.
            tray_ = std::make_unique<QSystemTrayIcon>(ProgramIcon::icon());
            tray_->setToolTip(QStringLiteral("Vorlinex ") + QLatin1String(Version::Text));
            // trayclick ignores its argument, so a double click, a click and a context request all
            // restore the calculator.
            connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick)
                    trayclick(QStringLiteral("L2"));
                else if (reason == QSystemTrayIcon::Trigger)
                    trayclick(QStringLiteral("L"));
                else if (reason == QSystemTrayIcon::Context)
                    trayclick(QStringLiteral("R"));
            });
            tray_->show();
        }
        // Without a tray the calculator is only hidden; a second start brings it back.
        component()->setProperty("Visible", false);
        hide();
        // Minimized 1 is what a later start finds in startUp before handing over.
        HostStore::write(HostStore::Minimized, 1);
    });
}

void VLXmain::showSettings()
{
    // Only the minimised bit is cleared; any other window state is kept.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void VLXmain::trayclick(const QString &)
{
    ErrorReport::guarded(u"VLXmain:trayclick", [this] {
        QObject &vlx = *component();
        vlx.setProperty("Visible", true);
        QMetaObject::invokeMethod(&vlx, "SharpOutNow");
        // Destroying the icon removes it from the tray. Id 0 marks the program as no longer in the
        // tray.
        tray_.reset();
        trayIconId_ = 0;
    });
}

void VLXmain::timerVLXTick(const QDateTime &now)
{
    ErrorReport::guarded(u"VLXmain:TimerVLX_Timer", [this, &now] {
        const AlarmClock::Due due = alarm_.tick(now);
        if (due.alarm)
            ringAlarm();
        if (!due.chime.isEmpty())
            playChime(due.chime);
        // The requests are read through requests_, which parses the store again only after it has
        // changed.
        if (trayIconId_ != 0 && basRegistry::equalsNumber(HostStore::read(requests_, HostStore::Minimized), 0))
            trayclick(QStringLiteral("L"));
        // Shutdown is reset to 0 before closing, so the next start does not find the request still
        // set.
        if (basRegistry::equalsNumber(HostStore::read(requests_, HostStore::Shutdown), 1)) {
            HostStore::write(HostStore::Shutdown, 0);
            QMetaObject::invokeMethod(component(), "DeactivateVLX");
            closeByProgram();
        }
    });
}

void VLXmain::ringAlarm()
{
    const QVariant file = HostStore::read(HostStore::AlarmFile);
    // An empty value means no file is set; cancelling the file dialog stores it empty.
    if (!file.toString().isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.toString()));
    // The ding plays to its end before the alarm sound starts, and the alarm sound does not hold
    // up the box.
    player_.playAndWait(programFolder_ + QStringLiteral("/dingonce.wav"));
    player_.play(programFolder_ + QStringLiteral("/alarmonce.wav"));
    const QString message = texts_.localized(60, u"您設定的時間: ") + QLocale::system().toString(alarm_.alarmTime, QLocale::LongFormat)
        + u'\n' + u'\n' + texts_.localized(61, u"明日此時是否繼續提醒?");
    const bool again =
        QMessageBox::information(this, texts_.localized(62, u"VLX鬧鈴 啟動"), message, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
    // The answer decides whether the alarm rings again tomorrow. The store, the clock and the
    // check box are kept in step.
    HostStore::write(HostStore::Alarm, again ? 1 : 0);
    alarm_.alarmOn = again;
    checks_[3]->setChecked(again);
    scheduleClock();
}

void VLXmain::playChime(const QStringList &files)
{
    // Every file but the last is played to its end before the next one starts. With three files,
    // the first two wait and the third does not.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = programFolder_ + u'/' + files.at(i);
        if (i + 1 < files.size())
            player_.playAndWait(path);
        else
            player_.play(path);
    }
}

void VLXmain::timerPositionTick()
{
    ErrorReport::guarded(u"VLXmain:TimerVLXposTray_timer", [this] {
        QObject &vlx = *component();
        // State false means the component has unloaded, so the program ends.
        if (!vlx.property("State").toBool()) {
            closeByProgram();
            return;
        }
        DockingInput in;
        in.width = vlx.property("Width").toDouble();
        in.height = vlx.property("Height").toDouble();
        in.left = vlx.property("Left").toDouble();
        in.top = vlx.property("Top").toDouble();
        in.screenWidth = Twips::screenWidth();
        in.screenHeight = Twips::screenHeight();
        in.dragging = vlx.property("DraggingNow").toBool();
        const DockingMove move = dockingTick(in, docking_);
        // Docked, a tick names the place it already has: that is no move.
        const bool movesTop = move.top && float(*move.top) != float(in.top);
        const bool movesLeft = move.left && float(*move.left) != float(in.left);
        if (move.top)
            vlx.setProperty("Top", float(*move.top));
        if (move.left)
            vlx.setProperty("Left", float(*move.left));
        // Where the user put it is kept at once, not only at a clean end.
        if (wasDragging_ && !in.dragging)
            storePosition();
        wasDragging_ = in.dragging;
        // Still, and nobody holds it: nothing to do until it moves again.
        if (!movesTop && !movesLeft && !in.dragging)
            TimerVLXposTray.stop();
    });
}

void VLXmain::positionChanged()
{
    // The timer is not restarted while closing, before the component exists, or when it is already
    // running.
    if (!closingByProgram_ && component_ && !TimerVLXposTray.isActive())
        TimerVLXposTray.start();
}

void VLXmain::componentDeactivated()
{
    ErrorReport::guarded(u"VLXmain:TimerVLXposTray_timer", [this] {
        // Only a component that has really unloaded ends the program, and never twice during a
        // close.
        if (!closingByProgram_ && component_ && !component_->property("State").toBool())
            closeByProgram();
    });
}

void VLXmain::watchScreens()
{
    const auto watch = [this](QScreen *screen) {
        // UniqueConnection keeps a screen from being connected twice when it is both listed here
        // and reported as added.
        connect(screen, &QScreen::geometryChanged, this, &VLXmain::positionChanged, Qt::UniqueConnection);
        connect(screen, &QScreen::availableGeometryChanged, this, &VLXmain::positionChanged, Qt::UniqueConnection);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
        watch(screen);
        positionChanged();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &VLXmain::positionChanged);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &VLXmain::positionChanged);
}

void VLXmain::scheduleClock()
{
    // A moment into its second, so that the wake finds the second begun.
    if (const std::optional<QDateTime> next = alarm_.nextDue(QDateTime::currentDateTime()))
        TimerVLX.start(next->addMSecs(20));
    else
        TimerVLX.stop();
}

void VLXmain::storePosition()
{
    // Before the component exists there is no position to store.
    if (!component_)
        return;
    HostStore::write(HostStore::Left, component_->property("Left").toDouble());
    HostStore::write(HostStore::Top, component_->property("Top").toDouble());
}

void VLXmain::closeByProgram()
{
    // Set first, so that closeEvent accepts the close and positionChanged and componentDeactivated
    // do nothing.
    closingByProgram_ = true;
    TimerVLX.stop();
    TimerVLXposTray.stop();
    storePosition();
    close();
    // main turns off quitting on the last closed window, so the quit must be asked for.
    QCoreApplication::quit();
}

void VLXmain::quitNow()
{
    const bool ended = ErrorReport::guarded(u"VLXmain:quitNow", [this] {
        if (closingByProgram_)
            return;
        // A menu or dialog of the calculator runs an event loop of its own, with
        // the window that owns it below on the stack: unloading that window now
        // would pull it from under the loop. It is closed (as if cancelled), and
        // the quit goes on once its loop has ended, within about three seconds;
        // during the start, once the program's main loop runs.
        constexpr int deferralsAtMost = 300;
        // A loop level above 1 means a nested event loop is running. At most 300 deferrals of 10
        // ms each, about three seconds, then the quit goes ahead anyway.
        if ((holdingQuits_ || QThread::currentThread()->loopLevel() > 1) && quitDeferrals_ < deferralsAtMost) {
            ++quitDeferrals_;
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
            QTimer::singleShot(10, this, &VLXmain::quitNow);
            return;
        }
        // DeactivateVLX is called only on a component that is still active.
        if (component_ && component_->property("State").toBool())
            QMetaObject::invokeMethod(component_, "DeactivateVLX");
        closeByProgram();
    });
    if (!ended)
        QCoreApplication::quit(); // whatever failed, a quit still ends the program
}

void VLXmain::keepState()
{
    ErrorReport::guarded(u"VLXmain:keepState", [this] { storePosition(); });
}

void VLXmain::closeEvent(QCloseEvent *event)
{
    // Only a close started by the program is accepted; a close by the user is ignored, so the
    // window lives on hidden.
    if (closingByProgram_) {
        event->accept();
        return;
    }
    // The close button only hides the settings window.
    hide();
    event->ignore();
}
