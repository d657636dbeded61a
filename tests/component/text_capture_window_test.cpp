/*
 * Tests the calculator's middle-button text capture with a FakeDesktop installed in the form's
 * TextCapture. Tests set the Scroll Lock state, the button, the selection and the pointer, then
 * call tick() to sample them. A short click arms TimerGetWord; tests call captureNow() rather than
 * waiting for it. captureNow() puts the selection into the input line, calculates it and returns
 * the pointer. A long press pastes the current value instead. TimerGetWordB drives the ticks and
 * runs only from a press until the gesture is settled.
 */
#include "ComponentFixture.h"

#include "component/TextCapture.h"
#include "core/CalculatorCore.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// The desktop as a test sets it: Scroll Lock, the middle button, the selected
// text; what the calculator did to it is recorded.
struct FakeDesktop final : CaptureDesktop
{
    // On by default, so gestures act unless a test turns it off.
    bool scroll = true;
    bool middle = false;
    QString selected;
    // What pointer() reports; movePointer only records, so `at` does not follow it.
    QPoint at{400, 300};
    QList<QPoint> movedTo;
    QStringList pasted;

    bool available() const override { return true; }
    bool scrollLockOn() const override { return scroll; }
    bool pressedUnseen = false; // a press that came and went between two looks
    // Reports an unseen press once and then forgets it, so a later look sees the button up.
    bool middleDown() override
    {
        const bool down = middle || pressedUnseen;
        pressedUnseen = false;
        return down;
    }
    QString selection() const override { return selected; }
    QPoint pointer() const override { return at; }
    void movePointer(QPoint p) override { movedTo << p; }
    void pasteAtPointer(const QString &text) override { pasted << text; }
};

struct Capturing : Component
{
    FakeDesktop *desktop = nullptr;
    Capturing()
    {
        activateVisible();
        // The capture takes ownership; the fixture keeps a raw pointer to change and read the fake
        // afterwards.
        auto fake = std::make_unique<FakeDesktop>();
        desktop = fake.get();
        form().textCapture().setDesktop(std::move(fake));
    }
    CalculatorCore &core() { return vlx.core(); }
    // Ticks with the middle button down for `held` ticks, then up.
    void click(int held)
    {
        TextCapture &capture = form().textCapture();
        for (int i = 0; i < held; ++i) {
            desktop->middle = true;
            capture.tick();
        }
        desktop->middle = false;
        // This last tick, with the button up, is the release that ends the press.
        capture.tick();
    }
    // Each row as "category|content", top row first.
    QStringList rows()
    {
        QStringList all;
        for (const HistoryRow &row : core().history().rows())
            all << row.category + u'|' + row.content;
        return all;
    }
};

} // namespace

// With x=3 defined, the selection "2x+1" is calculated as 2*3+1 = 7. The capture leaves a note row
// and moves the pointer back to where the click was.
TEST(TextCaptureWindow, AShortClickCalculatesTheSelection)
{
    Capturing c;
    c.core().setInput(QStringLiteral("x=3"));
    c.core().enter();
    const QStringList before = c.rows();
    c.desktop->selected = QStringLiteral("2x+1");
    c.click(1);
    EXPECT_TRUE(c.form().textCapture().TimerGetWord.isActive()) << "read 100 ms after the release";
    c.desktop->at = {10, 10}; // the pointer moved meanwhile
    c.form().textCapture().captureNow();
    EXPECT_EQ(c.core().inputText(), QStringLiteral("7"));
    EXPECT_EQ(c.rows().size(), before.size() + 1);
    // The note holds the expression as rewritten for calculation, with the implied "*" added.
    EXPECT_EQ(c.rows().first(), QStringLiteral("note|2*x+1"));
    EXPECT_EQ(c.core().modeLabel().left(1), QStringLiteral(">"));
    EXPECT_EQ(c.desktop->movedTo, QList<QPoint>({QPoint(400, 300)})) << "back where the click was";
    EXPECT_TRUE(c.soundsPlayed().contains(QStringLiteral("Vorlin7.wav"))) << "the input sound";
    EXPECT_EQ(c.vlx.getDataInput(), 7);
}

// Text that is not an expression is shown unchanged with no note row. An empty selection only
// slides the calculator out, leaving input, rows and pointer alone.
TEST(TextCaptureWindow, WordsShowAsTheyAreAndNothingOnlySlidesOut)
{
    Capturing c;
    c.desktop->selected = QStringLiteral("plain words");
    c.click(1);
    c.form().textCapture().captureNow();
    EXPECT_EQ(c.core().inputText(), QStringLiteral("plain words"));
    EXPECT_TRUE(c.rows().filter(QStringLiteral("note|")).isEmpty());

    c.vlx.setVisible(true);
    c.form().standby();
    c.core().setInput(QStringLiteral("12"));
    const QStringList rows = c.rows();
    c.desktop->selected.clear();
    c.click(1);
    c.form().textCapture().captureNow();
    // Either the slide has started or it has already widened the form past 1000 twips.
    EXPECT_TRUE(c.form().slidingOut || c.form().rectTwips().width() > 1000) << "slides out";
    EXPECT_EQ(c.core().inputText(), QStringLiteral("12"));
    EXPECT_EQ(c.rows(), rows);
    EXPECT_EQ(c.core().modeLabel().left(1), QStringLiteral(">"));
    // The single move is the one from the first capture.
    EXPECT_TRUE(c.desktop->movedTo.size() == 1) << "the pointer stays where it is";
}

// middleReleased starts the capture at the release itself, whether or not any tick saw the press.
TEST(TextCaptureWindow, AReleaseSeenAtOnceStartsTheCaptureThen)
{
    Capturing c;
    c.desktop->selected = QStringLiteral("1+2");
    TextCapture &capture = c.form().textCapture();
    // A click between two ticks: no tick saw the button down.
    c.desktop->pressedUnseen = true;
    c.desktop->middleReleased();
    EXPECT_TRUE(capture.TimerGetWord.isActive()) << "the capture waits from the release";
    capture.captureNow();
    EXPECT_EQ(c.core().inputText(), QStringLiteral("3"));

    // After a press that ticks saw, the release captures once.
    c.desktop->middle = true;
    capture.tick();
    // Stopped so that only the release can restart it.
    capture.TimerGetWord.stop();
    c.desktop->middle = false;
    c.desktop->middleReleased();
    EXPECT_TRUE(capture.TimerGetWord.isActive());
}

// Holding four ticks pastes the current value (6*7 = 42) at the pointer, arms no capture and turns
// the mode label to "<".
TEST(TextCaptureWindow, ALongPressPastesTheValueAndCapturesNothing)
{
    Capturing c;
    c.core().setInput(QStringLiteral("6*7"));
    c.core().enter();
    c.desktop->selected = QStringLiteral("1+1");
    c.click(4);
    EXPECT_EQ(c.desktop->pasted, QStringList({QStringLiteral("42")}));
    EXPECT_FALSE(c.form().textCapture().TimerGetWord.isActive()) << "no capture at the release";
    EXPECT_EQ(c.core().modeLabel().left(1), QStringLiteral("<"));

    c.desktop->scroll = false;
    // With Scroll Lock off, neither a click nor a long press does anything.
    c.click(1);
    c.click(4);
    EXPECT_EQ(c.desktop->pasted.size(), 1) << "nothing with Scroll Lock off";
    EXPECT_FALSE(c.form().textCapture().TimerGetWord.isActive());
}

// TimerGetWordB starts when the desktop reports a change with the button down and stops once the
// gesture is settled. With Scroll Lock off, it makes one look and stays quiet.
TEST(TextCaptureWindow, SamplesOnlyFromAPressUntilTheGestureIsOver)
{
    Capturing c;
    TextCapture &capture = c.form().textCapture();
    EXPECT_FALSE(capture.TimerGetWordB.isActive()) << "nothing to sample while nothing happens";

    c.desktop->middle = true;
    c.desktop->changed();
    EXPECT_TRUE(capture.TimerGetWordB.isActive()) << "a press starts the ticks";
    capture.tick();
    EXPECT_TRUE(capture.TimerGetWordB.isActive());
    c.desktop->middle = false;
    capture.tick();
    EXPECT_TRUE(capture.TimerGetWord.isActive()) << "the click captures";
    EXPECT_FALSE(capture.TimerGetWordB.isActive()) << "and the ticks stop";

    c.desktop->scroll = false;
    c.desktop->changed();
    capture.tick();
    EXPECT_FALSE(capture.TimerGetWordB.isActive()) << "Scroll Lock off: one look, then quiet";
}
