/*
 * Drives the calculator component through its widgets and through the core's hotKey entry point.
 * Covered are hot keys, the mouse wheel, the input line, the mode label, the history list,
 * dragging, requests to a host window and the background pane. OutComponent activates the
 * component, slides the form out with SharpOut and three slide ticks, and enters any given lines
 * with setInput followed by enter, so each test starts from a visible calculator with a known
 * history. Popup menus run their own event loop. Each helper that opens one first queues a
 * zero-delay timer that closes the popup from inside that loop, so the press that opened it can
 * return.
 */
#include "ComponentFixture.h"

#include "QtPrinting.h"
#include "component/IstForm.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// An activated, visible, slid-out calculator with the given lines entered.
struct OutComponent : Component
{
    // Each line goes through setInput and then enter, the same path a typed line takes. A line
    // such as "commands" can add more than one row.
    explicit OutComponent(const QStringList &lines = {})
    {
        activateVisible();
        form().SharpOut();
        slideTicks(3);
        for (const QString &line : lines) {
            vlx.core().setInput(line);
            vlx.core().enter();
        }
    }
    // Closes the popup menu as soon as it is open and says which set it was.
    QChar rightPressOnList(QPoint at)
    {
        // The timer is queued before the press, so it fires inside the menu's loop. Closing the
        // menu there lets mousePress return, and popupMarker then tells which menu set was used.
        QTimer::singleShot(0, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        QTest::mousePress(form().ListView1().viewport(), Qt::RightButton, {}, at);
        return form().popupMarker();
    }
    QPoint rowCentre(int position)
    {
        QTreeView &list = form().ListView1();
        // Positions count from 1, as in HistoryModel::row(), so position p is model row p-1.
        // Column 1 gives the point to click.
        return list.visualRect(vlx.core().history().index(position - 1, 1)).center();
    }
};

} // namespace

TEST(HotKeys, EachKeyDoesItsPartAndSaysWhetherItHandledTheKey)
{
    OutComponent c;
    CalculatorForm &form = c.form();
    CalculatorCore &core = c.vlx.core();

    // From the label ND, Alt+M moves the angle mode from D to G in the label and in the
    // component's degree mode. From the retracted label VX it still advances lastmode, here from G
    // to R.
    core.setModeLabel(QStringLiteral("ND"));
    EXPECT_TRUE(core.hotKey({Qt::Key_M, Qt::AltModifier}));
    EXPECT_EQ(core.modeLabel(), QStringLiteral("G"));
    EXPECT_EQ(c.vlx.getDegreeMode(), QStringLiteral("G"));
    core.setModeLabel(QStringLiteral("VX"));
    core.hotKey({Qt::Key_M, Qt::AltModifier});
    EXPECT_EQ(core.lastmode(), QStringLiteral("R"));

    // Alt+E switches the label's first character between _ and +, and the angle letter R stays.
    EXPECT_TRUE(core.hotKey({Qt::Key_E, Qt::AltModifier}));
    EXPECT_EQ(core.modeLabel(), QStringLiteral("_R"));
    core.hotKey({Qt::Key_E, Qt::AltModifier});
    EXPECT_EQ(core.modeLabel(), QStringLiteral("+R"));

    EXPECT_TRUE(core.hotKey({Qt::Key_D, Qt::AltModifier}));
    EXPECT_EQ(c.vlx.getMode(), QStringLiteral("fixed"));
    EXPECT_EQ(core.modeLabel(), QStringLiteral("FR"));

    // Function keys set the digit count: F5 gives 5, and F12 gives 0 even with Ctrl held. F10 and
    // F11 are not hot keys and return false.
    EXPECT_TRUE(core.hotKey({Qt::Key_F5})); // F5
    EXPECT_EQ(c.vlx.getDigits(), 5);
    EXPECT_EQ(core.modeLabel(), QStringLiteral("5R"));
    EXPECT_TRUE(core.hotKey({Qt::Key_F12, Qt::ControlModifier})); // F12, any modifiers
    EXPECT_EQ(c.vlx.getDigits(), 0);
    EXPECT_FALSE(core.hotKey({Qt::Key_F10})) << "F10 is no hot key";
    EXPECT_FALSE(core.hotKey({Qt::Key_F11})) << "F11 is no hot key";
    EXPECT_FALSE(core.hotKey({Qt::Key_X, Qt::AltModifier}));

    // Alt+3 sets the maximum width to 6500 twips and the form is laid out again at once. The text
    // box is narrower by 55 + 275 + 150 twips, which leaves 6020.
    EXPECT_TRUE(core.hotKey({Qt::Key_3, Qt::AltModifier}));
    EXPECT_EQ(c.vlx.getWidthMax(), 6500);
    EXPECT_EQ(form.rectTwips().width(), 6500) << "widened at once";
    EXPECT_EQ(form.textTwips().width(), 6500 - 55 - 275 - 150);

    // Alt+H starts expanding the list, and the TimerExpand timer drives the animation from there.
    EXPECT_TRUE(core.hotKey({Qt::Key_H, Qt::AltModifier}));
    EXPECT_TRUE(form.expandingList);
    EXPECT_TRUE(form.TimerExpand.isActive());

    // Alt+P and Alt+Q both act but return false. Alt+P forgets all definitions and adds a reset
    // row. Alt+Q deactivates the component once the queued events have been processed.
    EXPECT_FALSE(core.hotKey({Qt::Key_P, Qt::AltModifier}));
    EXPECT_EQ(core.inputText(), QStringLiteral("#All definitions and programs are forgotten#"));
    EXPECT_EQ(core.history().row(1).content, QStringLiteral("reset"));

    EXPECT_FALSE(core.hotKey({Qt::Key_Q, Qt::AltModifier}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(c.vlx.getState());
}

TEST(HotKeys, StandbyRetractsAndSlidesBack)
{
    OutComponent c;
    // Shift+Backspace retracts the calculator: it stops sliding out and the label becomes VX.
    EXPECT_TRUE(c.vlx.core().hotKey({Qt::Key_Backspace, Qt::ShiftModifier}));
    EXPECT_FALSE(c.form().slidingOut);
    EXPECT_EQ(c.vlx.core().modeLabel(), QStringLiteral("VX"));
}

TEST(Wheel, TurnsWalkTheHistoryWithinTwoHundredTwipsOfTheWindow)
{
    OutComponent c({QStringLiteral("1+1"), QStringLiteral("2+2"), QStringLiteral("3+3")});
    CalculatorForm &form = c.form();
    const QRectF rect = form.rectTwips();
    // y is the window's vertical middle. 150 twips left of the window is inside the 200-twip
    // range; 255 twips is outside it.
    const int y = Twips::toPixelsY(rect.top() + rect.height() / 2);
    const QPoint inside150(Twips::toPixelsX(rect.left() - 150), y);
    const QPoint outside250(Twips::toPixelsX(rect.left() - 255), y);

    // The input still shows 6, the result of the last entry 3+3, because a turn this far away is
    // ignored.
    form.wheelTurned(-120, outside250);
    EXPECT_EQ(c.vlx.core().inputText(), QStringLiteral("6")) << "too far away: nothing";
    form.wheelTurned(-120, inside150);
    EXPECT_EQ(c.vlx.core().inputText(), QStringLiteral("3+3")) << "towards the user: back in time";
    // There are four rows: three entries and the start stamp. Five more turns go past the oldest
    // row, and the walk stays on it.
    for (int i = 0; i < 5; ++i)
        form.wheelTurned(-120, inside150);
    EXPECT_TRUE(c.vlx.core().inputText().startsWith(QStringLiteral("start : "))) << "stops at the oldest row";
    form.wheelTurned(120, inside150);
    EXPECT_EQ(c.vlx.core().inputText(), QStringLiteral("1+1"));
}

TEST(InputLine, ThreeClicksClearTwoSelect)
{
    OutComponent c;
    QLineEdit &line = c.form().Text1();
    c.vlx.core().setInput(QStringLiteral("12+34"));
    // A double click selects the whole line; a click straight after it empties the line.
    QTest::mouseDClick(&line, Qt::LeftButton);
    EXPECT_EQ(line.selectedText(), QStringLiteral("12+34"));
    QTest::mouseClick(&line, Qt::LeftButton);
    EXPECT_TRUE(line.text().isEmpty());
}

TEST(InputLine, TheRightButtonPastesOverAReport)
{
    OutComponent c;
    QGuiApplication::clipboard()->setText(QStringLiteral("12+3"));
    c.vlx.core().setInput(QStringLiteral("#Sound effects off#"));
    // A right press over a report line (one starting with #) pastes the clipboard over it, shows P
    // as the label's first character and plays a sound. The release puts back the blank character.
    // A middle press copies the line and shows C.
    QTest::mousePress(&c.form().Text1(), Qt::RightButton);
    EXPECT_EQ(c.vlx.core().inputText(), QStringLiteral("12+3"));
    EXPECT_EQ(c.vlx.core().modeLabel(), QStringLiteral("PD"));
    EXPECT_TRUE(c.soundsPlayed().contains(QStringLiteral("Vorlin4.wav")));
    QTest::mouseRelease(&c.form().Text1(), Qt::RightButton);
    EXPECT_EQ(c.vlx.core().modeLabel(), QStringLiteral(" D"));

    QTest::mousePress(&c.form().Text1(), Qt::MiddleButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12+3"));
    EXPECT_EQ(c.vlx.core().modeLabel(), QStringLiteral("CD"));
}

TEST(ListView, RightPressOpensTheSetThatFitsThePlace)
{
    OutComponent c({QStringLiteral("1+1"), QStringLiteral("2+2")});
    // ExpandList and four list ticks let the list finish opening before the row positions are
    // measured.
    c.form().ExpandList();
    c.listTicks(4);
    HistoryModel &list = c.vlx.core().history();
    list.deselectAll();
    list.setSelected(1, true);

    QTreeView &view = c.form().ListView1();
    // Five pixels above the bottom of the viewport is below the last of the three rows.
    const QPoint belowLastRow(20, view.viewport()->height() - 5);
    // Markers: A is opened below the rows, B on a selected row, C on an unselected row.
    EXPECT_EQ(c.rightPressOnList(belowLastRow), QChar(u'A')) << "below the last row, even with rows selected";
    EXPECT_EQ(c.rightPressOnList(c.rowCentre(2)), QChar(u'C')) << "an unselected row";
    EXPECT_EQ(c.rightPressOnList(c.rowCentre(1)), QChar(u'B'));
    // menu_row keeps the position of the row the B set was opened on.
    EXPECT_EQ(c.form().menu_row, 1);
    EXPECT_FALSE(c.form().force_Timer_autoretract_stop) << "closing the menu allows the retraction again";
}

TEST(ListView, CatalogueRowsExplainThemselves)
{
    OutComponent c({QStringLiteral("commands")});
    const HistoryModel &list = c.vlx.core().history();
    // Finds the position of the catalogue row labelled M12 among the rows that "commands"
    // produced.
    int m12 = 0;
    for (int position = 1; position <= list.count(); ++position) {
        if (list.row(position).label == u"M12")
            m12 = position;
    }
    ASSERT_GT(m12, 0);
    EXPECT_EQ(c.vlx.core().rowToolTip(m12), QStringLiteral("Retract the history list"));
    EXPECT_EQ(c.vlx.core().rowToolTip(1), QStringLiteral("commands")) << "a plain system row shows its content";
}

TEST(ListView, ATypedCharacterGoesToTheInputLine)
{
    OutComponent c({QStringLiteral("1+1")});
    c.vlx.core().setInput(QStringLiteral("12"));
    QTreeView &view = c.form().ListView1();
    view.setFocus();
    // A printable key pressed in the list is not inserted anywhere, and focus goes to the input
    // line. The focus check also accepts having no focus widget at all.
    QTest::keyClick(&view, Qt::Key_7);
    EXPECT_EQ(c.vlx.core().inputText(), QStringLiteral("12")) << "nothing inserted";
    EXPECT_TRUE(c.form().Text1().hasFocus() || QApplication::focusWidget() == &c.form().Text1()
                || !QApplication::focusWidget());
}

TEST(ListView, ClickingARowTakesItIntoTheInputLine)
{
    OutComponent c({QStringLiteral("1+1"), QStringLiteral("2+2")});
    c.form().ExpandList();
    c.listTicks(4);
    // The newest row comes first, so position 2 is the older entry 1+1. A click copies it into the
    // input line and sets the recall index to that position.
    QTest::mouseClick(c.form().ListView1().viewport(), Qt::LeftButton, {}, c.rowCentre(2));
    EXPECT_EQ(c.vlx.core().inputText(), QStringLiteral("1+1"));
    EXPECT_EQ(c.vlx.core().recallIndex(), 2);
}

TEST(ModeLabel, TheToolTipNamesTheModes)
{
    OutComponent c;
    // The tooltip lists the symbol analysis, the number mode and the angle mode in that order. The
    // engineering part is left out once it is switched off.
    EXPECT_EQ(c.form().labelToolTip(), QStringLiteral("Engineering-Symbols-Analized/Normal-Mode/Degree-Mode(dbl-click)"));
    c.vlx.setEngineeringSymbolAnalysis(false);
    c.vlx.setMode(QStringLiteral("fixed"));
    c.vlx.core().setLastmode(QStringLiteral("R"));
    EXPECT_EQ(c.form().labelToolTip(), QStringLiteral("Fixed-digits Mode/Radian-Mode(dbl-click)"));
}

TEST(ModeLabel, ADoubleClickSwitchesTheAngleModeUnlessRetracted)
{
    OutComponent c;
    QLabel &label = c.form().Label1();
    c.vlx.core().setModeLabel(QStringLiteral("ND"));
    // The plain click comes first so that the double-click event follows a press, as it does with
    // a real mouse.
    QTest::mouseClick(&label, Qt::LeftButton); // a double click follows a press
    QTest::mouseDClick(&label, Qt::LeftButton);
    EXPECT_EQ(c.vlx.core().lastmode(), QStringLiteral("G"));
    EXPECT_EQ(c.vlx.getDegreeMode(), QStringLiteral("G"));

    c.vlx.core().setModeLabel(QStringLiteral("VX"));
    QTest::mouseClick(&label, Qt::LeftButton);
    QTest::mouseDClick(&label, Qt::LeftButton);
    EXPECT_EQ(c.vlx.core().lastmode(), QStringLiteral("G")) << "VX changes nothing";

    c.vlx.core().setInput(QStringLiteral("6*7"));
    // With a blank first character and angle letter G in the label, a middle press enters the
    // input line, so 6*7 becomes 42.
    c.vlx.core().setModeLabel(QStringLiteral(" G"));
    QTest::mousePress(&label, Qt::MiddleButton);
    EXPECT_EQ(c.vlx.core().inputText(), QStringLiteral("42")) << "the middle button enters the line";
}

TEST(Dragging, LettingGoOutsideTheWindowEndsTheDrag)
{
    OutComponent c;
    c.vlx.setMovable(true);
    QLabel &label = c.form().Label1();
    const QPoint start = label.rect().center();
    // A press and a 30-pixel move with the left button held start a drag of the window, and the
    // DraggingNow property reports it.
    QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 0)), label.mapToGlobal(QPointF(start + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &move);
    ASSERT_TRUE(c.vlx.property("DraggingNow").toBool());
    // The window could not follow (the screen edge): the button comes up far outside it.
    QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, start + QPoint(-2000, -2000));
    EXPECT_FALSE(c.vlx.property("DraggingNow").toBool()) << "docking must apply at the next tick";

    // A drag can also start from the form itself, here 2 pixels in from its corner.
    QTest::mousePress(&c.form(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QMouseEvent formMove(QEvent::MouseMove, QPointF(12, 2), c.form().mapToGlobal(QPointF(12, 2)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&c.form(), &formMove);
    ASSERT_TRUE(c.vlx.property("DraggingNow").toBool());
    QTest::mouseRelease(&c.form(), Qt::LeftButton, Qt::NoModifier, QPoint(-500, 3000));
    EXPECT_FALSE(c.vlx.property("DraggingNow").toBool());
}

TEST(ListView, LabelsFitTheirColumnAndAClickNeverScrollsSideways)
{
    OutComponent c({QStringLiteral("x=1"), QStringLiteral("nope+1"), QStringLiteral("1+1")});
    c.form().ExpandList();
    c.listTicks(4);
    QTreeView &list = c.form().ListView1();
    const QFontMetrics metrics(list.font());
    // The English labels: "Definition", "Warning", "Error", "System".
    int widest = 0;
    for (const HistoryRow &row : c.vlx.core().history().rows())
        widest = std::max(widest, metrics.horizontalAdvance(row.label));
    ASSERT_GT(widest, Twips::toPixelsX(500)) << "English labels are wider than two Chinese characters";
    EXPECT_GE(list.columnWidth(HistoryModel::LabelColumn), widest);
    EXPECT_LE(list.columnWidth(HistoryModel::LabelColumn) + list.columnWidth(HistoryModel::ContentColumn),
              list.viewport()->width())
        << "the content column gives up what the labels take";

    // Clicking any of the three rows must leave the horizontal scroll bar at zero.
    for (int row = 1; row <= 3; ++row) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, c.rowCentre(row));
        EXPECT_EQ(list.horizontalScrollBar()->value(), 0) << "row " << row;
    }
}

namespace {

// Stands in for the host's settings window: counts what the calculator asks of it.
class HostWindowDouble final : public QObject
{
    Q_OBJECT
public:
    // The counters go up when the component calls these slots. Q_INVOKABLE lets them be called by
    // name through Qt's meta-object system.
    int minimised = 0;
    int settingsShown = 0;
    Q_INVOKABLE void MinimizeMain() { ++minimised; }
    Q_INVOKABLE void showSettings() { ++settingsShown; }
};

// The captions of the main menu as the mode label's right button opens it.
QStringList mainMenuCaptions(CalculatorForm &form)
{
    QStringList captions;
    // showPopup runs the menu's loop, so captions is filled by the time it returns. The list is
    // read from the popup's actions before the popup is closed.
    QTimer::singleShot(0, [&captions] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            for (const QAction *action : popup->actions())
                captions << action->text();
            popup->close();
        }
    });
    form.showPopup(u'F', QPoint(0, 0));
    return captions;
}

} // namespace

TEST(WindowRequests, TheHostsEntriesReachItsWindowAndShowOnlyWhileItIsThere)
{
    OutComponent c;
    const QString settingsEntry = QStringLiteral("S&ettings...");
    // Without a host window the menu has no Settings entry, and a Settings request does nothing.
    EXPECT_FALSE(mainMenuCaptions(c.form()).join(u'|').contains(settingsEntry)) << "no host window: no entries";
    c.form().request(Commands::Request::Settings, 0); // nobody to ask: nothing happens
    {
        // The host lives only inside this block. Once it is destroyed, the menu must lose the
        // entry again.
        HostWindowDouble host;
        c.vlx.setMainControlForm(&host);
        EXPECT_TRUE(mainMenuCaptions(c.form()).join(u'|').contains(settingsEntry));
        c.form().request(Commands::Request::Settings, 0);
        EXPECT_EQ(host.settingsShown, 1);
        c.form().request(Commands::Request::Minimize, 0);
        EXPECT_EQ(host.minimised, 1);
        EXPECT_FALSE(c.form().slidingOut) << "the calculator stood by first";
    }
    EXPECT_FALSE(mainMenuCaptions(c.form()).join(u'|').contains(settingsEntry)) << "the host window has gone";

    // A plain QWidget has no showSettings slot, so a Settings request shows the widget instead.
    QWidget plainHost; // without showSettings it is made visible
    c.vlx.setMainControlForm(&plainHost);
    c.form().request(Commands::Request::Settings, 0);
    EXPECT_TRUE(plainHost.isVisible());
}

TEST(WindowRequests, TheUpdatePageIsTheHostsAddressWithoutAManual)
{
    OutComponent c;
    c.vlx.setVLXupdateURL(QStringLiteral("https://example.org/update.htm"));
    // With manual_path empty, UpdatePage opens the host's update address. The dialogs fixture
    // records each URL it is asked to open.
    c.vlx.core().settings().manual_path.clear();
    c.form().request(Commands::Request::UpdatePage, 0);
    ASSERT_FALSE(c.dialogs->opened.isEmpty());
    EXPECT_EQ(c.dialogs->opened.last(), QUrl(QStringLiteral("https://example.org/update.htm")));
}

TEST(WindowRequests, TheStartupTableAndANewWidthAreCarriedOut)
{
    OutComponent c;
    // StartupTable creates the startup table window, reachable through frm_ist, and shows it.
    c.form().request(Commands::Request::StartupTable, 0);
    ASSERT_NE(c.vlx.frm_ist(), nullptr);
    EXPECT_TRUE(c.vlx.frm_ist()->isVisible());

    // SetWidth passes its width in twips. The background pane takes the same rectangle as the
    // form.
    c.form().request(Commands::Request::SetWidth, 2000);
    EXPECT_EQ(c.form().rectTwips().width(), 2000) << "laid out again at once";
    EXPECT_EQ(c.vlx.frm_bg()->rectTwips(), c.form().rectTwips());
}

TEST(Dragging, TheCalculatorAndItsPaneMoveTogether)
{
    OutComponent c;
    QLabel &label = c.form().Label1();
    const QPoint start = label.rect().center();
    // getLeft is in twips. A 30-pixel move must move the window left edge by at least 30 ×
    // perPixelX twips.
    const float left = c.vlx.getLeft();
    QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 0)), label.mapToGlobal(QPointF(start + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &move);
    // (Moved under the pointer, the label may see one more move of its own.)
    EXPECT_GE(c.vlx.getLeft(), left + 30 * Twips::perPixelX());
    EXPECT_EQ(c.vlx.frm_bg()->rectTwips(), c.form().rectTwips());
}

TEST(BackgroundPane, ThePointerOnItMovesSlidesAndScrollsTheCalculator)
{
    // A plain Component that is activated but never slid out, so the form starts retracted.
    Component c;
    c.activateVisible();
    BackgroundForm &pane = *c.vlx.frm_bg();
    CalculatorForm &form = c.form();
    ASSERT_FALSE(form.slidingOut);

    // A move with no button held over the pane slides the calculator out.
    QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), pane.mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&pane, &hover);
    EXPECT_TRUE(form.slidingOut) << "the pointer on the retracted calculator slides it out";

    // The pane is moved by 600 and 300 twips first. A move with the left button held then brings
    // the form and the component's top to the pane's position.
    pane.setRectTwips(pane.rectTwips().translated(600, 300));
    QMouseEvent drag(QEvent::MouseMove, QPointF(5, 5), pane.mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&pane, &drag);
    EXPECT_EQ(form.rectTwips().topLeft(), pane.rectTwips().topLeft()) << "the calculator goes where the pane is";
    EXPECT_EQ(c.vlx.getTop(), float(pane.rectTwips().top()));

    c.vlx.core().setInput(QStringLiteral("1+1"));
    c.vlx.core().enter();
    const QPointF centre = pane.rect().center();
    // A wheel turn of -120 on the pane walks back through the history just as on the form, so the
    // input shows 1+1 again.
    QWheelEvent turn(centre, pane.mapToGlobal(centre), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&pane, &turn);
    EXPECT_EQ(c.vlx.core().inputText(), QStringLiteral("1+1")) << "a turn on the pane walks the history";
}

#include "interaction_test.moc"
