/*
 * Component tests for VLX_Class and its calculator and background windows, built on the Component
 * fixture with recording sounds and dialogs. Most animations are driven by calling the timer tick
 * methods directly, so each tick's width or height can be checked in twips; one test instead runs
 * the real timers through the event loop. Other tests cover activation and deactivation with
 * history persistence, the access string, the language checks, and settings exposed as Qt
 * meta-object properties. Values the fixture writes to the settings store are read when the
 * component is made or activated.
 */
#include "ComponentFixture.h"

#include "common/Version.h"
#include "common/ErrorReport.h"
#include "engine/EvaluatorProcess.h"
#include "QtPrinting.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QScreen>
#include <QUrl>

#include <gtest/gtest.h>

// Retracted, the calculator sits at (500, 500) with size 415 by 475 twips, and the background
// window copies its rectangle and is partly transparent.
TEST(Layout, DefaultsGiveTheDocumentedNumbers)
{
    Component c;
    c.activateVisible();
    CalculatorForm &form = c.form();
    EXPECT_EQ(form.labelTwips(), QRectF(55, 95, 275, 275));
    EXPECT_EQ(form.textTwips(), QRectF(395, 50, 3020, 285));
    EXPECT_EQ(form.line1Twips(), QLineF(445, 345, 1195, 345));
    EXPECT_EQ(form.line2Twips(), QLineF(3355, 345, 2605, 345));
    EXPECT_EQ(form.listTwips().topLeft(), QPointF(55, 400));
    EXPECT_EQ(form.listTwips().width(), 3350);
    EXPECT_EQ(form.rectTwips(), QRectF(500, 500, 415, 475));
    EXPECT_EQ(c.vlx.frm_bg()->rectTwips(), form.rectTwips());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(c.vlx.frm_bg()->isVisible());
    EXPECT_NEAR(c.vlx.frm_bg()->windowOpacity(), 160 / 255.0, 0.01);

    const double retractedHeight = form.listTwips().height();
    // Setting the flag and calling Refresh lays the list out at its expanded height without
    // running the animation.
    form.isExpandnow = true;
    c.vlx.Refresh();
    EXPECT_EQ(form.listTwips().height(), 4425);
    form.isExpandnow = false;
    c.vlx.Refresh();
    EXPECT_EQ(form.listTwips().height(), 4425) << "h = -100 keeps the height";
    (void)retractedHeight;
}

TEST(Layout, ReportsShowInTheSmallPlainFont)
{
    Component c;
    c.activateVisible();
    // Input enclosed in '#' is shown as a report in 9 pt plain type; an ordinary expression gets
    // 10 pt bold.
    c.vlx.core().setInput(QStringLiteral("#The calculator stays out#"));
    c.vlx.Refresh();
    EXPECT_EQ(c.form().Text1().font().pointSize(), 9);
    EXPECT_FALSE(c.form().Text1().font().bold());
    c.vlx.core().setInput(QStringLiteral("3+4"));
    c.vlx.Refresh();
    EXPECT_EQ(c.form().Text1().font().pointSize(), 10);
    EXPECT_TRUE(c.form().Text1().font().bold());

    c.form().Text1().setText(QStringLiteral("3+4計"));
    // The font is derived again from the box's current text, so text set directly is taken into
    // account.
    c.form().text1_font_style_control();
    EXPECT_EQ(c.form().Text1().font().pointSize(), 9) << "a Chinese character switches the font";
}

TEST(Layout, ZOrderSettingsAndAnUnknownValue)
{
    Component c;
    c.activateVisible();
    EXPECT_TRUE(c.form().windowFlags() & Qt::WindowStaysOnTopHint) << "topmost by default";
    c.vlx.setZOrder(0);
    c.vlx.Refresh();
    EXPECT_FALSE(c.form().windowFlags() & Qt::WindowStaysOnTopHint);
    // With 0 the calculator is no longer topmost, and the check after 2 finds it topmost again, so
    // -1 is what restored it.
    c.vlx.setZOrder(-1);
    c.vlx.Refresh();
    c.vlx.setZOrder(2);
    c.vlx.Refresh();
    EXPECT_TRUE(c.form().windowFlags() & Qt::WindowStaysOnTopHint) << "2 leaves the stacking as it was";
    EXPECT_TRUE(c.vlx.frm_bg()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(Slide, OutInThreeTicksAndBackInThree)
{
    Component c;
    c.activateVisible();
    c.form().SharpOut();
    EXPECT_TRUE(c.form().TimerSharpOut.isActive());
    // Each tick widens the calculator by 1500 twips up to a maximum of 3500: 415 + 1500 = 1915,
    // then 3415, then capped at 3500.
    EXPECT_EQ(c.slideTicks(3), (QList<double>{1915, 3415, 3500}));
    EXPECT_TRUE(c.form().isSharpoutnow);
    EXPECT_FALSE(c.form().TimerSharpOut.isActive()) << "out and still: the pointer's comings and goings are events";
    EXPECT_EQ(c.vlx.frm_bg()->rectTwips().width(), 3500);
    // The slide-out plays sound slot 1, whose default file is Vorlin1.wav.
    EXPECT_EQ(c.soundsPlayed(), QStringList{QStringLiteral("Vorlin1.wav")});

    c.form().sharpback();
    // Sliding back subtracts 1500 each tick down to the retracted width: 3500 → 2000 → 500 → 415.
    EXPECT_EQ(c.slideTicks(3), (QList<double>{2000, 500, 415}));
    EXPECT_FALSE(c.form().TimerSharpOut.isActive());
    EXPECT_FALSE(c.form().isSharpoutnow);
    EXPECT_EQ(c.vlx.core().modeLabel(), QStringLiteral("VX"));
}

TEST(Slide, TheListExpandsAndRetractsInFourTicks)
{
    Component c;
    c.activateVisible();
    c.form().SharpOut();
    c.slideTicks(3);
    c.form().ExpandList();
    // The list grows from the height of 475 by 1500 per tick up to 5000: 1975, 3475, 4975, then
    // 5000.
    EXPECT_EQ(c.listTicks(4), (QList<double>{1975, 3475, 4975, 5000}));
    EXPECT_TRUE(c.form().isExpandnow);
    // The list fills the expanded height less its top of 400 and 100 below it: 5000 − 400 − 100 =
    // 4500.
    EXPECT_EQ(c.form().listTwips().height(), 5000 - 400 - 100);

    // The slide-back waits while the list is expanded, and sharpback leaves it out.
    c.form().timerSharpBackAutoTick();
    // The automatic slide-back tick does not narrow the calculator while the list is out.
    EXPECT_EQ(c.form().rectTwips().width(), 3500);
    c.form().sharpback();
    EXPECT_TRUE(c.form().slidingOut);
    EXPECT_EQ(c.vlx.core().modeLabel(), QStringLiteral("VX"));

    c.form().retractlist();
    // Retraction mirrors the expansion: 5000 − 1500 = 3500, then 2000 and 500, and finally the
    // floor of 475.
    EXPECT_EQ(c.listTicks(4), (QList<double>{3500, 2000, 500, 475}));
    EXPECT_FALSE(c.form().TimerExpand.isActive());
    EXPECT_FALSE(c.form().isExpandnow);
}

// Out and still, it does not tick: the pointer leaving the calculator starts
// the wait for the slide back, the pointer on it holds it out; the same for a
// list expanded and then left.
TEST(Slide, OutAndStillThePointerDecidesTheSlideBack)
{
    Component c;
    c.activateVisible();
    c.form().SharpOut();
    c.slideTicks(3);
    CalculatorForm &form = c.form();
    ASSERT_FALSE(form.TimerSharpOut.isActive());
    QScreen *screen = form.screen();
    // pointerCrossed reads the real cursor, so the test moves the system cursor to the screen's
    // top-left corner to put it off the calculator.
    const QPoint away = screen->geometry().topLeft();

    QCursor::setPos(screen, form.geometry().center());
    form.pointerCrossed();
    EXPECT_FALSE(form.TimerSharpBackAuto.isActive()) << "on the calculator it stays out";
    QCursor::setPos(screen, away);
    form.pointerCrossed();
    EXPECT_TRUE(form.TimerSharpBackAuto.isActive()) << "left: the slide back is on its way";
    QCursor::setPos(screen, form.geometry().center());
    form.pointerCrossed();
    EXPECT_FALSE(form.TimerSharpBackAuto.isActive()) << "back on it before the time";

    form.ExpandList();
    c.listTicks(4);
    EXPECT_FALSE(form.TimerExpand.isActive()) << "expanded and still";
    EXPECT_FALSE(form.Timer_autoretract.isActive());
    QCursor::setPos(screen, away);
    form.pointerCrossed();
    EXPECT_TRUE(form.Timer_autoretract.isActive()) << "left: the list retracts after a while";

    // The slide back that came due while the list was out follows the retraction.
    form.timerSharpBackAutoTick();
    EXPECT_FALSE(form.TimerSharpBackAuto.isActive());
    EXPECT_EQ(form.rectTwips().width(), c.vlx.getWidthMax());
    // Once the autoretract tick and four list ticks finish the retraction, the slide-back timer
    // runs again.
    form.timerAutoretractTick();
    c.listTicks(4);
    EXPECT_TRUE(form.TimerSharpBackAuto.isActive());
}

TEST(Slide, ExpandingWhileRetractedOnlyPlaysTheSound)
{
    Component c;
    c.activateVisible();
    c.form().ExpandList();
    // While retracted there is no list to expand, so no timer starts, and only sound Vorlin2.wav
    // is played.
    EXPECT_FALSE(c.form().TimerExpand.isActive());
    EXPECT_EQ(c.soundsPlayed(), QStringList{QStringLiteral("Vorlin2.wav")});

    c.vlx.setSoundEffects(false);
    c.form().ExpandList();
    c.form().SharpOut();
    // With sound effects off, neither ExpandList nor SharpOut adds a sound, so the count stays at
    // one.
    EXPECT_EQ(c.soundsPlayed().size(), 1) << "no sound while sound effects are off";
}

TEST(Slide, TheAutomaticRetractionHonoursTheLock)
{
    Component c;
    c.activateVisible();
    c.form().SharpOut();
    c.slideTicks(3);
    c.form().ExpandList();
    c.listTicks(4);
    // While this flag is set, the autoretract tick does nothing.
    c.form().force_Timer_autoretract_stop = true;
    c.form().timerAutoretractTick();
    EXPECT_TRUE(c.form().expandingList);
    c.form().force_Timer_autoretract_stop = false;
    // With the flag cleared, the next tick starts retracting and stops its own timer.
    c.form().timerAutoretractTick();
    EXPECT_FALSE(c.form().expandingList);
    EXPECT_FALSE(c.form().Timer_autoretract.isActive());
}

TEST(Slide, TheWelcomeShowsOnTheVeryFirstSlideOutOnly)
{
    // Passing false skips writing the store value that marks the component as used, so the welcome
    // question appears.
    Component c(false);
    c.activateVisible();
    c.form().SharpOut();
    ASSERT_EQ(c.dialogs->questions.size(), 1);
    EXPECT_TRUE(c.dialogs->questions.first().startsWith(c.vlx.getSoftwareTitle() + QStringLiteral(" is a programmable")));
    EXPECT_TRUE(c.dialogs->questions.first().endsWith(QStringLiteral("Visit the Brindlework web site for more help?")));
    // Thirteen line breaks make fourteen lines.
    EXPECT_EQ(c.dialogs->questions.first().count(u'\n'), 13) << "fourteen lines in English";
    EXPECT_TRUE(c.form().isVisible()) << "shown again after the box";
    c.slideTicks(3);
    c.form().sharpback();
    c.slideTicks(3);
    // The first slide-out records the use, so a later slide-out asks nothing.
    c.form().SharpOut();
    EXPECT_EQ(c.dialogs->questions.size(), 1);
}

TEST(VLX_Class, AWrongAccessStringLeavesEverythingInactive)
{
    Component c;
    // With an access string that does not match, activation makes no windows, and setVisible and
    // Refresh must cope with there being no form.
    c.vlx.setLinkAccess(QStringLiteral("not-the-string!!"));
    c.vlx.ActivateVLX();
    c.vlx.setVisible(true);
    c.vlx.Refresh();
    EXPECT_FALSE(c.vlx.getState());
    EXPECT_EQ(c.vlx.frm_cal(), nullptr);
}

TEST(VLX_Class, LeftAndTopReadBackWhileInactive)
{
    Component c;
    // Left and top are kept while inactive, handed to the form on activation, and read back after
    // deactivation.
    c.vlx.setLeft(1200);
    EXPECT_EQ(c.vlx.getLeft(), 1200);
    c.vlx.ActivateVLX();
    EXPECT_EQ(c.vlx.getLeft(), 1200);
    c.vlx.setTop(900);
    EXPECT_EQ(c.form().rectTwips().top(), 900);
    c.vlx.DeactivateVLX();
    EXPECT_EQ(c.vlx.getLeft(), 1200);
    EXPECT_EQ(c.vlx.getTop(), 900);
}

TEST(VLX_Class, VisibleReadsTrueButShowsNothingUntilSet)
{
    Component c;
    // The Visible property reads true before activation, yet the form stays hidden until
    // setVisible(true) is called.
    EXPECT_TRUE(c.vlx.getVisible());
    c.vlx.ActivateVLX();
    EXPECT_FALSE(c.form().isVisible());
    c.vlx.setVisible(true);
    EXPECT_TRUE(c.form().isVisible());
    c.vlx.setVisible(false);
    EXPECT_FALSE(c.form().isVisible());
    EXPECT_FALSE(c.vlx.frm_bg()->isVisible());
}

TEST(VLX_Class, DataInputShowsTheValueAndEntersItOnlyWhenAsked)
{
    Component c;
    c.activateVisible();
    // In "fixed" mode 2.5 is shown as "2.50" and 4 as "4.00".
    c.vlx.setMode(QStringLiteral("fixed"));
    const int rowsBefore = c.vlx.core().history().count(); // the start stamp
    c.vlx.setDataInput(2.5);
    EXPECT_EQ(c.vlx.core().inputText(), QStringLiteral("2.50"));
    EXPECT_EQ(c.vlx.core().history().count(), rowsBefore) << "nothing evaluated";
    // Data input plays sound slot 7.
    EXPECT_TRUE(c.soundsPlayed().contains(QStringLiteral("Vorlin7.wav")));

    c.vlx.setAutoOutputAfterInput(true);
    // With AutoOutputAfterInput set, the value is entered at once and adds exactly one history
    // row.
    c.vlx.setDataInput(4);
    EXPECT_EQ(c.vlx.core().history().count(), rowsBefore + 1) << "entered at once";
    EXPECT_EQ(c.vlx.core().history().row(1).content, QStringLiteral("4.00"));
}

TEST(VLX_Class, DeactivationSavesTheHistoryAndReactivationLoadsFreshWindows)
{
    Component c;
    c.activateVisible();
    CalculatorForm *first = c.vlx.frm_cal();
    c.vlx.core().setInput(QStringLiteral("x=2"));
    c.vlx.core().enter();
    // Deactivation writes the history file and drops the windows.
    c.vlx.DeactivateVLX();
    EXPECT_FALSE(c.vlx.getState());
    EXPECT_EQ(c.vlx.frm_cal(), nullptr);
    EXPECT_TRUE(QFile::exists(c.vlx.getFilePathHistory()));

    c.vlx.ActivateVLX();
    EXPECT_TRUE(c.vlx.getState());
    ASSERT_NE(c.vlx.frm_cal(), nullptr);
    (void)first;
    const QStringList contents = [&] {
        QStringList list;
        for (const HistoryRow &row : c.vlx.core().history().rows())
            list << row.content;
        return list;
    }();
    // The rows come back newest first: this run's start stamp, the quit stamp, the entry, then the
    // first run's start stamp.
    ASSERT_EQ(contents.size(), 4);
    EXPECT_TRUE(contents.at(0).startsWith(QStringLiteral("start : ")));
    EXPECT_TRUE(contents.at(1).startsWith(QStringLiteral("quit : ")));
    EXPECT_EQ(contents.at(2), QStringLiteral("x=2"));
    EXPECT_TRUE(contents.at(3).startsWith(QStringLiteral("start : "))) << "the first run's start stamp";
    // After the reset x is undefined, so the comparison is true, which converts to -1.
    EXPECT_EQ(CalculatorEngine::toDouble(c.vlx.core().engine().evaluate(QStringLiteral("typeof x=='undefined'"), false)), -1)
        << "the engine was reset";
}

TEST(VLX_Class, TheQuitCommandDeactivatesOnceTheKeyIsHandled)
{
    Component c;
    c.activateVisible();
    c.vlx.core().setInput(QStringLiteral("quit"));
    // Entering "quit" does not deactivate at once; the component deactivates only once queued
    // events run, after the key has been handled.
    c.vlx.core().enter();
    EXPECT_TRUE(c.vlx.getState());
    QCoreApplication::processEvents();
    EXPECT_FALSE(c.vlx.getState());
}

TEST(VLX_Class, MembersAreReachableLateBound)
{
    Component c;
    const QMetaObject *meta = c.vlx.metaObject();
    // VLX_Class declares 71 properties beyond those of QObject.
    EXPECT_EQ(meta->propertyCount() - QObject::staticMetaObject.propertyCount(), 71);
    EXPECT_TRUE(c.vlx.setProperty("CountMaxHistory", 1000));
    EXPECT_EQ(c.vlx.property("CountMaxHistory").toInt(), 1000);
    // ActivateVLX can be called by name through the meta-object, as a late-bound host would.
    EXPECT_TRUE(QMetaObject::invokeMethod(&c.vlx, "ActivateVLX"));
    EXPECT_TRUE(c.vlx.property("State").toBool());
    EXPECT_EQ(c.vlx.property("SoftwareVersion").toString(), QStringLiteral("1.0.0"));
}

TEST(Slide, AwayFromThePointerTheListRetractsAndThenTheCalculatorSlidesBack)
{
    Component c;
    // Short times are set so the test can run the real timers instead of calling the ticks.
    c.vlx.setTimeToSharpBack(300);
    c.vlx.setTimeToRetractList(100);
    c.activateVisible();
    c.form().SharpOut();
    c.slideTicks(3);
    c.form().ExpandList();
    QElapsedTimer clock;
    clock.start();
    // Events are pumped in 20 ms slices until the width is back at its minimum or 3000 ms pass, so
    // a stuck slide fails the checks instead of hanging.
    while (clock.elapsed() < 3000 && c.form().rectTwips().width() != c.vlx.getWidthMin())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(c.form().rectTwips().height(), c.vlx.getHeightMin());
    EXPECT_EQ(c.form().rectTwips().width(), c.vlx.getWidthMin());
}

TEST(VLX_Class, JapaneseDeclinesOnlyForTheStandaloneHost)
{
    Component c;
    // The fixture set 1033; this overrides it for the rest of the test, and TestEnvironment's
    // destructor restores the earlier value.
    qputenv("VLX_LANGID", "1041");
    c.vlx.setLinkAccess(VLX_Class::defaultStandaloneAccess());
    c.vlx.ActivateVLX();
    // Under the standalone access string this language declines activation with one note, while
    // the other-host access string activates.
    EXPECT_FALSE(c.vlx.getState());
    EXPECT_EQ(c.dialogs->notes.size(), 1);
    c.vlx.setLinkAccess(VLX_Class::defaultOtherHostAccess());
    c.vlx.ActivateVLX();
    EXPECT_TRUE(c.vlx.getState());
}

TEST(VLX_Class, AnUnreadableTextTableIsReportedAndTheHistoryIsLeftAlone)
{
    Component c;
    QFile history(c.vlx.getFilePathHistory());
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    // The file is filled with 236 zero bytes so any write by deactivation would show.
    history.write(QByteArray(236, '\0'));
    history.close();
    const QByteArray before = QByteArray(236, '\0');

    QStringList reports;
    const ErrorReport::Presenter previous =
        ErrorReport::setPresenter([&](const QString &, const QString &text) { reports << text; });
    // The language database path names a file that does not exist, so loading the window's texts
    // fails.
    c.vlx.setFilePathLanguageDB(c.data.filePath(QStringLiteral("missing.db")));
    c.vlx.ActivateVLX();
    c.vlx.DeactivateVLX();
    ErrorReport::setPresenter(previous);

    // The failure is reported once, under the calculator window's load context.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().startsWith(QStringLiteral("frm_cal:Form_Load")));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(history.readAll(), before) << "deactivation did not write a list it never loaded";
}

TEST(VLX_Class, TheCalculatorIntroducesItselfUntilTheFirstKey)
{
    Component c;
    c.activateVisible();
    // Until a key is pressed, the text box shows the name with the major and minor version, and
    // the label shows "VX".
    EXPECT_EQ(c.form().Text1().text(), QStringLiteral("Vorlinex %1.%2").arg(Version::Major).arg(Version::Minor));
    EXPECT_EQ(c.form().Label1().text(), QStringLiteral("VX"));
    // The title is not typed: the first key starts a fresh line.
    c.vlx.core().keyDown(Qt::Key_7);
    EXPECT_EQ(c.vlx.core().inputText(), QString());
}

TEST(Slide, YesInTheWelcomeOpensTheInstalledManualOrSaysWhereItIs)
{
    // VLX_STAGE_DIR is fixed at build time; canonicalFilePath returns empty when the file is
    // missing, which the assertion catches.
    const QString manual = QFileInfo(QStringLiteral(VLX_STAGE_DIR "/vlx-manual.html")).canonicalFilePath();
    ASSERT_FALSE(manual.isEmpty()) << "the build makes the manual beside the component";
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        Component c(false);
        // The welcome question is answered yes, and openUrl is made to succeed or fail in turn.
        c.dialogs->answer = true;
        c.dialogs->opens = opens;
        c.activateVisible();
        c.form().SharpOut();
        ASSERT_EQ(c.dialogs->opened.size(), 1);
        EXPECT_EQ(c.dialogs->opened.first(), QUrl::fromLocalFile(manual));
        if (opens) {
            EXPECT_TRUE(c.dialogs->notes.isEmpty());
        } else {
            ASSERT_EQ(c.dialogs->notes.size(), 1) << "nothing could open it: the user is told where it is";
            // When openUrl fails, the note gives the manual's full path so the user can open it by
            // hand.
            EXPECT_EQ(c.dialogs->notes.first(),
                      QStringLiteral("No program could open the manual. Open this file in a web browser: ") + manual);
        }
    }
}

namespace {

// What a host passes for a setting of type T, and a value other than `value`;
// none for a type no host passes.
template<typename T>
struct HostView;
// Arithmetic settings pass as their own type; adding 7 gives a value that differs from the current
// one.
template<typename T>
    requires std::is_arithmetic_v<T>
struct HostView<T>
{
    using Type = T;
    static T other(T value, QObject &) { return T(value + 7); }
};
template<>
struct HostView<bool>
{
    using Type = bool;
    // Negation is the only other bool value.
    static bool other(bool value, QObject &) { return !value; }
};
template<>
struct HostView<QString>
{
    using Type = QString;
    static QString other(const QString &value, QObject &) { return value + QStringLiteral("x"); }
};
template<>
struct HostView<HostWindow>
{
    using Type = QObject *;
    // A host passes a window as a QObject pointer, and the changed value is the address of the
    // object supplied by the test.
    static HostWindow other(const HostWindow &, QObject &object) { return &object; }
};

} // namespace

// forEachSetting visits each settings row with a pointer to its member. Only types with a HostView
// specialization define Type, and every other type must be hidden.
TEST(SettingsTable, EachPropertyOfARowIsTheSettingAsAHostSeesIt)
{
    Component c;
    QObject hostWindow;
    const QMetaObject &meta = *c.vlx.metaObject();
    CalculatorSettings &settings = c.vlx.core().settings();
    forEachSetting([&](const auto &row, auto member) {
        using T = std::remove_cvref_t<decltype(settings.*member)>;
        using View = HostView<T>;
        if constexpr (requires { typename View::Type; }) {
            // Hidden rows have no property to check.
            if (row.access == SettingAccess::Hidden)
                return;
            const QMetaProperty property = meta.property(meta.indexOfProperty(row.property));
            ASSERT_TRUE(property.isValid()) << row.property;
            // The property's type must be the one a host passes, and it must be writable exactly
            // when the row is not read-only.
            EXPECT_EQ(property.metaType(), QMetaType::fromType<typename View::Type>()) << row.property;
            EXPECT_EQ(property.isWritable(), row.access != SettingAccess::ReadOnly) << row.property;
            const T changed = View::other(settings.*member, hostWindow);
            // Writable settings are changed through the property; read-only ones are changed in
            // the settings directly, and in both cases the property must then read back the new
            // value.
            if (property.isWritable())
                EXPECT_TRUE(property.write(&c.vlx, QVariant::fromValue(typename View::Type(changed))));
            else
                settings.*member = changed;
            EXPECT_TRUE(settings.*member == changed) << row.property << " writes " << row.member;
            EXPECT_EQ(property.read(&c.vlx), QVariant::fromValue(typename View::Type(changed))) << row.property;
        } else {
            EXPECT_EQ(row.access, SettingAccess::Hidden) << row.member << " has no type a host could pass";
        }
    });
}

TEST(SettingsTable, EachSoundSlotIsAPropertyInSlotOrder)
{
    Component c;
    const QMetaObject &meta = *c.vlx.metaObject();
    const int first = meta.indexOfProperty("FilePathSoundSharpout");
    // The thirteen sound properties are consecutive, from FilePathSoundSharpout (slot 1) to
    // FilePathFxPlotted (slot 13), so first + slot − 1 indexes each slot.
    ASSERT_EQ(meta.indexOfProperty("FilePathFxPlotted"), first + 12);
    for (int slot = 1; slot <= 13; ++slot) {
        const QMetaProperty property = meta.property(first + slot - 1);
        // Each default path ends in /VorlinN.wav, where N is the slot number; writing the property
        // sets sound_path[slot − 1].
        EXPECT_TRUE(property.read(&c.vlx).toString().endsWith(QStringLiteral("/Vorlin%1.wav").arg(slot))) << property.name();
        const QString path = QStringLiteral("/sounds/%1.wav").arg(slot);
        property.write(&c.vlx, path);
        EXPECT_EQ(c.vlx.core().settings().sound_path[std::size_t(slot - 1)], path) << property.name();
    }
}

TEST(StoredSettings, TheStoreMayReplaceAnAccessStringWithTextOfItsOwn)
{
    const QString component = QStringLiteral("brindlework\\component");
    const auto storing = [&](const QVariant &standalone) {
        return [=] { basRegistry::WriteValue(component, QStringLiteral("StandaloneAccess"), standalone); };
    };
    {
        Component c(true, storing(QStringLiteral("MY-OWN-HOST-0001")));
        c.vlx.setLinkAccess(VLX_Class::defaultStandaloneAccess());
        c.vlx.ActivateVLX();
        EXPECT_FALSE(c.vlx.getState()) << "the built-in string was replaced";
        c.vlx.setLinkAccess(QStringLiteral("MY-OWN-HOST-0001"));
        c.vlx.ActivateVLX();
        EXPECT_TRUE(c.vlx.getState());
    }
    // An empty string or a non-text value in the store leaves the built-in access string in force.
    for (const QVariant &notText : {QVariant(QString()), QVariant(1234)}) {
        Component c(true, storing(notText));
        c.vlx.setLinkAccess(VLX_Class::defaultStandaloneAccess());
        c.vlx.ActivateVLX();
        EXPECT_TRUE(c.vlx.getState()) << "the built-in string stays for " << notText.typeName();
    }
}

TEST(StoredSettings, TheEvaluatorMemoryLimitIsTakenFromTheStoreWithinItsRange)
{
    // One MiB is 2^20 = 1048576 bytes; a stored 256 therefore gives a limit of 268435456 bytes.
    constexpr std::int64_t MiB = std::int64_t(1) << 20;
    const struct
    {
        const char *why;
        QVariant stored;
        std::int64_t limit;
    } cases[] = {
        {"nothing stored", QVariant(), EvaluatorLaunch::defaultMemoryLimit},
        {"the least", 256, 256 * MiB},
        {"the most", 1048576, 1048576 * MiB},
        {"below the range", 255, EvaluatorLaunch::defaultMemoryLimit},
        {"above the range", 1048577, EvaluatorLaunch::defaultMemoryLimit},
    };
    for (const auto &k : cases) {
        Component c(true, [&] {
            if (k.stored.isValid())
                basRegistry::WriteValue(QStringLiteral("brindlework\\component"), QStringLiteral("EvaluatorMemoryLimitMiB"),
                                        k.stored);
        });
        EXPECT_EQ(c.vlx.core().engine().evaluator().memoryLimit(), k.limit) << k.why;
    }

    Component c;
    // The value is written after construction, so the check shows it is read again at activation.
    basRegistry::WriteValue(QStringLiteral("brindlework\\component"), QStringLiteral("EvaluatorMemoryLimitMiB"), 512);
    c.vlx.ActivateVLX();
    EXPECT_EQ(c.vlx.core().engine().evaluator().memoryLimit(), 512 * MiB) << "read again at every activation";
}
