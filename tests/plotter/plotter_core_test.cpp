// SPDX-License-Identifier: GPL-3.0-or-later
#include "plotter/PlotterCore.h"

#include "engine/CalculatorEngine.h"

#include "QtPrinting.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

using namespace Plot;

namespace {

// A window that records what the plotter core asks of it, with the limit boxes
// as the core leaves them. `whileUserActs` is what the user does while the core
// lets them act.
struct RecordingHost final : PlotHost
{
    // Each entry holds the request's name plus the area text or caption shown at that moment, so
    // tests can tell what the window displayed when it was asked.
    QStringList requests;
    QString lower;
    QString upper;
    // The last frame the core reported; paintNow, letUserAct and waitOnWarning read from it.
    PlotFrame shown;
    // Called from letUserAct, so a test can act while a plot is running; when empty, the core's
    // yield does nothing more.
    std::function<void()> whileUserActs;

    void frameChanged(const PlotFrame &frame) override { shown = frame; }
    // Each request names what the window shows then.
    void paintNow() override { requests << QStringLiteral("paintNow ") + shown.area.text; }
    void letUserAct() override
    {
        // Adds " busy" when the last reported frame is busy, which shows that the core yields in
        // the middle of a plot.
        requests << QStringLiteral("letUserAct") + (shown.busy ? QStringLiteral(" busy") : QString());
        if (whileUserActs)
            whileUserActs();
    }
    void waitOnWarning() override { requests << QStringLiteral("waitOnWarning ") + shown.caption; }
    // An empty optional leaves that box's text as it was, so only the boxes the core rewrites
    // change.
    void showLimits(const std::optional<QString> &newLower, const std::optional<QString> &newUpper) override
    {
        lower = newLower.value_or(lower);
        upper = newUpper.value_or(upper);
    }
    void playActionSound() override { requests << QStringLiteral("sound"); }
};

// The plotter core on the calculator's engine with a recording window, its
// picture 320 × 231 pixels as at 96 dpi.
struct Plotter
{
    CalculatorEngine engine;
    RecordingHost host;
    // At 15 twips per pixel, the 320 × 231 picture matches the 4800 × 3465 twips that the scale
    // ratios below use.
    PlotterCore core{engine, {QSize(320, 231), PictureSize(), QSizeF(15, 15)}};

    Plotter() { core.setHost(&host); }
    ~Plotter() { core.setHost(nullptr); }

    // Zoom Fit in `scale` with the boxes as typed.
    PlotterCore::Fit fit(const QString &function, const QString &lower = {}, const QString &upper = {},
                         XyScale scale = XyScale::RR)
    {
        // The boxes are set as typed and the request log is cleared, so each test sees only what
        // this fit asked of the host.
        core.chooseScale(scale);
        host.lower = lower;
        host.upper = upper;
        host.requests.clear();
        return core.zoomFit({function, lower, upper});
    }
    // A zoom box dragged with the right button from `from` to `to`.
    void dragBox(Point from, Point to)
    {
        // The last argument, a pixel position, is passed empty here; the box uses only the model
        // points.
        core.press(Qt::RightButton, from, {});
        core.move(Qt::RightButton, to, {});
        core.release(Qt::RightButton, to);
    }
    const PlotFrame &frame() const { return core.frame(); }
};

// Counts only pure red pixels, the colour these tests expect the curve to have.
int redPixels(const QImage &image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y) == QColor(255, 0, 0);
    return red;
}

} // namespace

TEST(PlotterCore, ZoomFitFitsTheViewToTheFunctionInEachScale)
{
    const struct
    {
        XyScale scale;
        const char *function;
        const char *lower;
        const char *upper;
        const char *lowerShown;
        const char *upperShown;
        double left, right; // x spans the limits when the function is flatter than the picture
        const char *condition;
    } cases[] = {
        {XyScale::RR, "sin(x)", "-5", "5", "-5", "5", -5, 5, "Zoom: 1.0x\n\nX-Y Scale: R-R"},
        {XyScale::RR, "sin(x)", "5", "-5", "-5", "5", -5, 5, "Zoom: 1.0x\n\nX-Y Scale: R-R"},   // swapped
        {XyScale::RR, "x/10", "nope", "", "-5", "5", -5, 5, "Zoom: 1.0x\n\nX-Y Scale: R-R"}, // the defaults
        {XyScale::DR, "sin(x)", "-360", "360", "-360", "360", -360, 360, "Zoom: 1.0x\n\nX-Y Scale: D-R"},
        {XyScale::GR, "cos(x)", "0", "400", "0", "400", 0, 400, "Zoom: 1.0x\n\nX-Y Scale: G-R"},
    };
    for (const auto &c : cases) {
        // A new Plotter for each case, so no earlier view or compiled function carries over.
        Plotter p;
        const PlotterCore::Fit fit =
            p.fit(QString::fromUtf8(c.function), QString::fromUtf8(c.lower), QString::fromUtf8(c.upper), c.scale);
        const PlotFrame &frame = p.frame();
        EXPECT_TRUE(fit.drawn) << c.function;
        EXPECT_EQ(p.host.lower, QString::fromUtf8(c.lowerShown)) << c.function << " " << c.lower;
        EXPECT_EQ(p.host.upper, QString::fromUtf8(c.upperShown)) << c.function << " " << c.lower;
        EXPECT_FLOAT_EQ(frame.scale.left, c.left) << c.function;
        EXPECT_NEAR(frame.scale.right(), c.right, 1e-4) << c.function;
        // Equal scaling: a y unit (times the angle factor) as long as an x unit.
        EXPECT_NEAR(-frame.scale.height * angleFactor(c.scale) / frame.scale.width, 3465.0 / 4800, 1e-5) << c.function;
        EXPECT_EQ(frame.condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(frame.caption, QStringLiteral("f(x)=") + QString::fromUtf8(c.function));
        EXPECT_FALSE(frame.busy);
        ASSERT_FALSE(frame.axisLabels.empty()) << c.function;
        // The first axis label is 0 in every case.
        EXPECT_EQ(frame.axisLabels.front().text, QStringLiteral("0"));
        EXPECT_GT(redPixels(frame.image), 300) << c.function << ": the curve crosses the picture";
        // Only the action sound: a fit that succeeds does not paint early, yield to the user or
        // warn.
        EXPECT_EQ(p.host.requests, QStringList{QStringLiteral("sound")}) << c.function;
    }
}

TEST(PlotterCore, EqualLimitsLeaveThePlotAsItWas)
{
    Plotter p;
    p.fit(QStringLiteral("x"), QStringLiteral("-5"), QStringLiteral("5"));
    const PlotFrame before = p.frame();
    // Equal limits of 2 and 2 draw nothing. Even so, x^2 compiles and is kept, as the failed fit
    // below shows.
    const PlotterCore::Fit fit = p.fit(QStringLiteral("x^2"), QStringLiteral("2"), QStringLiteral("2"));
    EXPECT_FALSE(fit.drawn);
    EXPECT_TRUE(fit.compileFailure.isEmpty());
    EXPECT_EQ(p.frame().scale, before.scale);
    EXPECT_EQ(p.frame().caption, QStringLiteral("f(x)=x"));
    // An equal cacheKey means the same image data, so the picture was not redrawn.
    EXPECT_EQ(p.frame().image.cacheKey(), before.image.cacheKey()) << "the picture stays";
    EXPECT_FALSE(p.frame().busy);

    // A function that does not compile is said; the last one compiled (x^2) is plotted.
    const PlotterCore::Fit failed = p.fit(QStringLiteral("1/"), QStringLiteral("-5"), QStringLiteral("5"));
    EXPECT_FALSE(failed.compileFailure.isEmpty());
    EXPECT_TRUE(failed.drawn);
    // 4800·25/3465 ≈ 34.63: a range 25 high, widened to the picture's ratio.
    EXPECT_NEAR(p.frame().scale.width, 4800.0 * 25 / 3465, 1e-3) << "x^2 from -5 to 5: 25 high";
}

TEST(PlotterCore, AViewThePictureRefusesWarnsForASecondAndFallsBack)
{
    Plotter p;
    // Values beyond single precision: the picture cannot take the view.
    const PlotterCore::Fit fit = p.fit(QStringLiteral("x*10^39"), QStringLiteral("-5"), QStringLiteral("5"));
    // The warning caption is recorded from the shown frame while the core waits, before the
    // caption goes back to the function's.
    EXPECT_TRUE(p.host.requests.contains(
        QStringLiteral("waitOnWarning Please re-consider f(x) or lower(upper) limit!")))
        << p.host.requests.join(u'|');
    EXPECT_TRUE(fit.drawn);
    // The initial view: left -1, top 1, width 2, height -2.
    EXPECT_EQ(p.frame().scale, (Scale{-1, 1, 2, -2})) << "the view before any";
    EXPECT_EQ(p.frame().caption, QStringLiteral("f(x)=x*10^39")) << "the caption comes back after the wait";
}

TEST(PlotterCore, AZoomBoxBigEnoughZoomsToIt)
{
    const struct
    {
        Point from, to;
        bool bigEnough;
        float left, width;
        const char *zoom;
    } cases[] = {
        {{-5, 4}, {5, -4}, true, -5, 10, "Zoom: 3.5x"},
        {{5, -4}, {-5, 4}, true, -5, 10, "Zoom: 3.5x"}, // drawn the other way
        {{1, 20}, {4, 10}, true, -4.4264f, 13.8528f, "Zoom: 2.5x"}, // taller than wide: y spans it
        {{-1, 1}, {0, 0}, false, -17.3160f, 34.6320f, "Zoom: 1.0x"}, // a fifteenth of the view or less
    };
    // The fitted x^2 view is 34.632 wide. A 10-wide box gives 34.632/10 ≈ 3.46, shown as 3.5x. The
    // 3 × 10 box is too tall for the picture's ratio, so it is widened to 10·4800/3465 ≈ 13.853
    // about its centre 2.5, giving left -4.4264 and zoom 2.5x. A 1 × 1 box is under 34.632/15 ≈
    // 2.31, so the fitted view stays.
    for (const auto &c : cases) {
        Plotter p;
        p.fit(QStringLiteral("x^2"), QStringLiteral("-5"), QStringLiteral("5"));
        p.core.press(Qt::RightButton, c.from, {});
        p.core.move(Qt::RightButton, c.to, {});
        // The box exists between move and release, and bigEnough is already decided during the
        // drag.
        ASSERT_TRUE(p.frame().zoomBox.has_value());
        EXPECT_EQ(p.frame().zoomBox->bigEnough, c.bigEnough) << c.zoom;
        p.core.release(Qt::RightButton, c.to);
        EXPECT_FALSE(p.frame().zoomBox.has_value()) << "gone at the release";
        EXPECT_NEAR(p.frame().scale.left, c.left, 1e-3) << c.zoom;
        EXPECT_NEAR(p.frame().scale.width, c.width, 1e-3) << c.zoom;
        EXPECT_EQ(p.core.zoomText(), QString::fromUtf8(c.zoom));
        EXPECT_FALSE(p.frame().busy);
    }
}

TEST(PlotterCore, TheSlopeReadoutFollowsThePointer)
{
    Plotter p;
    p.fit(QStringLiteral("x^2"), QStringLiteral("-5"), QStringLiteral("5"));
    // (1.0201 - 1)/0.01 = 2.01 at x = 1.
    p.dragBox({-5, 4}, {5, -4}); // a view 10 wide: d = 0.01
    p.core.pointerAt({1, 1});
    EXPECT_EQ(p.frame().slope.text, QStringLiteral("Slope:2.01"));
    EXPECT_TRUE(p.frame().slope.shown);
    ASSERT_TRUE(p.frame().tangent.has_value());
    EXPECT_EQ(p.frame().tangent->point.text, QStringLiteral("(1,1)"));
    // The pointer's point fills the condition's middle line, which is empty after a plain fit.
    EXPECT_EQ(p.frame().condition, QStringLiteral("Zoom: 3.5x\n(1,1)\nX-Y Scale: R-R"));
    p.fit(QStringLiteral("sqrt(x)"), QStringLiteral("-5"), QStringLiteral("5"));
    p.dragBox({-5, 4}, {5, -4});
    p.core.pointerAt({-2, 0});
    // sqrt(-2) has no value, so both the slope readout and the tangent are cleared.
    EXPECT_TRUE(p.frame().slope.text.isEmpty()) << "no value at -2: no readout";
    EXPECT_FALSE(p.frame().tangent.has_value());
}

TEST(PlotterCore, TheWheelZoomsAboutThePointerInEveryScale)
{
    const struct
    {
        XyScale scale;
        const char *function;
        const char *lower;
        const char *upper;
        Point pointer;
    } cases[] = {
        {XyScale::DR, "sin(x)", "-360", "360", {0, 0}},
        {XyScale::RR, "sin(x)", "-5", "5", {2, 0.5}},
        {XyScale::GR, "sin(x)", "-400", "400", {-100, -0.25}},
    };
    for (const auto &c : cases) {
        Plotter p;
        p.fit(QString::fromUtf8(c.function), QString::fromUtf8(c.lower), QString::fromUtf8(c.upper), c.scale);
        const Scale fitted = p.frame().scale;
        p.core.pointerAt(c.pointer);
        // The pointer's share of the width from the left edge, which every wheel step must keep.
        const double share = (c.pointer.x - fitted.left) / fitted.width;
        std::optional<Point> markerDuringTheStep;
        // Records the ratio box while the core yields during a step, showing that the marker at
        // the pointer is drawn mid-zoom.
        p.host.whileUserActs = [&] { markerDuringTheStep = p.host.shown.ratioBox; };
        const struct
        {
            int delta;
            double width; // of the fitted view's
            const char *zoom;
        } steps[] = {{120, 0.8, "Zoom: 1.2x"}, {-120, 0.96, "Zoom: 1x"}, {-120, 1.152, "Zoom: 0.868x"}};
        for (const auto &step : steps) {
            // Cleared before each step, so a capture from an earlier step cannot pass this one.
            markerDuringTheStep.reset();
            p.core.wheel(step.delta);
            EXPECT_NEAR(p.frame().scale.width, step.width * fitted.width, 1e-3 * fitted.width) << step.zoom;
            EXPECT_NEAR((c.pointer.x - p.frame().scale.left) / p.frame().scale.width, share, 1e-5)
                << "the point under the pointer stays";
            EXPECT_EQ(p.core.zoomText(), QString::fromUtf8(step.zoom));
            EXPECT_EQ(markerDuringTheStep, std::optional<Point>(c.pointer)) << "the marker shows while it zooms";
            EXPECT_FALSE(p.frame().ratioBox.has_value()) << "and goes with the step";
            EXPECT_FALSE(p.frame().busy);
            EXPECT_EQ(p.frame().caption, QStringLiteral("f(x)=") + QString::fromUtf8(c.function));
        }
    }
}

TEST(PlotterCore, APanFollowsThePointerFromThePress)
{
    Plotter p;
    p.fit(QStringLiteral("x"), QStringLiteral("-5"), QStringLiteral("5"));
    const Scale fitted = p.frame().scale;
    // The press is at model (1,1) and pixel (100,100); it shows a marker with that point's text.
    p.core.press(Qt::LeftButton, {1, 1}, {100, 100});
    ASSERT_TRUE(p.frame().marker.has_value());
    EXPECT_EQ(p.frame().marker->text, QStringLiteral("(1,1)"));
    // Each move counts from the press, in pixels of 15 twips: the picture is 320 × 231 of them.
    const struct
    {
        QPoint to;
        double dx, dy;
    } moves[] = {{{110, 100}, 10, 0}, {{90, 130}, -10, 30}, {{100, 100}, 0, 0}};
    for (const auto &m : moves) {
        const qint64 before = p.frame().image.cacheKey();
        // The model point is passed as (0,0); the expected shift comes only from pixels measured
        // from the press.
        p.core.move(Qt::LeftButton, {0, 0}, m.to);
        EXPECT_FALSE(p.frame().marker.has_value());
        // Dragging 10 pixels right moves left by 10·width/320, so the view follows the pointer.
        EXPECT_NEAR(p.frame().scale.left, fitted.left - m.dx * fitted.width / 320, 1e-5) << m.dx;
        // The height is negative, so dragging 30 pixels down raises top by 30·|height|/231.
        EXPECT_NEAR(p.frame().scale.top, fitted.top - m.dy * fitted.height / 231, 1e-5) << m.dy;
        EXPECT_FLOAT_EQ(p.frame().scale.width, fitted.width);
        EXPECT_NE(p.frame().image.cacheKey(), before) << "drawn anew";
        EXPECT_FALSE(p.frame().axisLabels.empty());
    }
    EXPECT_EQ(p.core.zoomText(), QStringLiteral("Zoom: 1.0x")) << "a pan does not zoom";
}

TEST(PlotterCore, TheIntegralShowsTheAreaAndHatchesIt)
{
    // One Plotter for all cases, so each fit replaces the previous view and function.
    Plotter p;
    const struct
    {
        XyScale scale;
        const char *function;
        const char *lower;
        const char *upper;
        const char *area;
    } cases[] = {
        {XyScale::RR, "x^2", "0", "3", "Area: 9.00000"},
        {XyScale::RR, "x^2", "3", "0", "Area: -9.00000"}, // not swapped
        {XyScale::RR, "x^2", "2", "2", "Area: 0.00000"},
        {XyScale::DR, "sin(x)", "0", "180", "Area: 2.00000"},
    };
    for (const auto &c : cases) {
        p.fit(QString::fromUtf8(c.function), QString::fromUtf8(c.lower), QString::fromUtf8(c.upper), c.scale);
        p.host.lower = QString::fromUtf8(c.lower);
        p.host.upper = QString::fromUtf8(c.upper);
        p.host.requests.clear();
        // Lower 3 and upper 0 give -9: the sum runs from the lower box to the upper box as typed,
        // without swapping.
        p.core.integral(p.host.lower, p.host.upper);
        EXPECT_EQ(p.frame().area.text, QString::fromUtf8(c.area)) << c.function << " " << c.lower;
        EXPECT_TRUE(p.frame().area.shown);
        EXPECT_EQ(p.host.lower, QString::fromUtf8(c.lower)) << "the limits stay as typed";
        // The sound comes first, then a paint already showing "integrating...".
        EXPECT_EQ(p.host.requests, QStringList({QStringLiteral("sound"), QStringLiteral("paintNow integrating...")}))
            << "seen before the sum";
    }
}

TEST(PlotterCore, AHatchLineWhereTheFunctionFailsKeepsItsLastHeight)
{
    Plotter p;
    // g fails left of 0 once `broken` is set.
    p.engine.evaluator().addCode(QStringLiteral("var broken=false; function g(x){if(broken&&x<0)throw 1;return x}"));
    p.fit(QStringLiteral("g(x)/2"), QStringLiteral("-1"), QStringLiteral("4"));
    p.core.integral(QStringLiteral("-1"), QStringLiteral("4"));
    // The integral of x/2 from -1 to 4 is (16 - 1)/4 = 3.75.
    EXPECT_EQ(p.frame().area.text, QStringLiteral("Area: 3.75000"));
    const std::vector<PlotFrame::HatchLine> whole = p.frame().hatch;
    ASSERT_EQ(whole.size(), 100u) << "lines 1 to 100 from -1 to 4 in a view 5 wide";
    EXPECT_EQ(whole.front().segment.to.y, -0.5);
    EXPECT_EQ(whole.front().colour, QColor(0, 128, 0)) << "green below the axis";
    EXPECT_EQ(whole.back().segment.to.y, 2);
    EXPECT_EQ(whole.back().colour, QColor(255, 0, 0)) << "red above it";

    p.engine.evaluator().addCode(QStringLiteral("broken=true"));
    // Now g throws for x < 0, so only 0 to 4 counts: 16/4 = 4. Yet every line must end at the
    // height it had in the first pass.
    p.core.integral(QStringLiteral("-1"), QStringLiteral("4"));
    EXPECT_EQ(p.frame().area.text, QStringLiteral("Area: 4.00000")) << "a failed part adds nothing";
    const std::vector<PlotFrame::HatchLine> &failing = p.frame().hatch;
    ASSERT_EQ(failing.size(), whole.size());
    for (std::size_t i = 0; i < failing.size(); ++i) {
        EXPECT_EQ(failing[i].segment.from.x, whole[i].segment.from.x);
        EXPECT_EQ(failing[i].segment.to.y, whole[i].segment.to.y) << "line " << i + 1 << " keeps its height";
    }
}

TEST(PlotterCore, AMiddleSweepRightToLeftFillsTheBoxesAsItGoes)
{
    Plotter p;
    p.fit(QStringLiteral("x^2"));
    // A middle press at x 3 writes 3 into the lower box.
    p.core.press(Qt::MiddleButton, {3, 0}, {});
    EXPECT_EQ(p.host.lower, QStringLiteral("3")) << "the pressed end, even on the right";
    p.core.move(Qt::MiddleButton, {2.12345, 0}, {});
    EXPECT_EQ(p.host.upper, QStringLiteral("2.123")) << "to three decimals";
    p.core.release(Qt::MiddleButton, {1, 0});
    EXPECT_EQ(p.host.upper, QStringLiteral("1"));
    // The integral of x^2 from 3 to 1 is (1 - 27)/3 ≈ -8.66667.
    EXPECT_EQ(p.frame().area.text, QStringLiteral("Area: -8.66667"));
}

TEST(PlotterCore, AbortStopsAPlotWhoseSamplesFail)
{
    Plotter p;
    p.fit(QStringLiteral("x"));
    // The click on Abort arrives while the range pass listens after its failures.
    p.host.whileUserActs = [&p] {
        EXPECT_TRUE(p.core.busy());
        p.core.zoomFit({});
    };
    const PlotterCore::Fit fit = p.fit(QStringLiteral("nothing(x)"));
    EXPECT_FALSE(p.core.busy());
    EXPECT_EQ(p.frame().condition, QStringLiteral("\nAborted."));
    EXPECT_FALSE(fit.drawn);
    // The sound at the start, one yield while busy, then the sound of the abort.
    EXPECT_EQ(p.host.requests, QStringList({QStringLiteral("sound"), QStringLiteral("letUserAct busy"),
                                            QStringLiteral("sound")}))
        << "Abort sounds too";
    EXPECT_EQ(p.frame().caption, QStringLiteral("f(x)=x")) << "the caption of the last plot stays";

    // Nothing else waits on the user: the next plot runs to its end.
    p.host.whileUserActs = nullptr;
    EXPECT_TRUE(p.fit(QStringLiteral("2x")).drawn);
    EXPECT_EQ(p.frame().condition, QStringLiteral("Zoom: 1.0x\n\nX-Y Scale: R-R"));
}

TEST(PlotterCore, ARunawayFunctionEndsThePlotAsAbortDoes)
{
    Plotter p;
    // The time limit lets the engine cut off spin, which never returns.
    p.engine.evaluator().setTimeLimit(std::chrono::milliseconds(300));
    p.engine.evaluator().addCode(QStringLiteral("function spin(x){while(true){}}"));
    p.fit(QStringLiteral("x"));
    PlotterCore::Fit fit;
    EXPECT_NO_THROW(fit = p.fit(QStringLiteral("spin(x)"))) << "no error box";
    EXPECT_FALSE(p.core.busy());
    EXPECT_EQ(p.frame().condition, QStringLiteral("\nAborted."));
    EXPECT_FALSE(fit.stoppedBy.isEmpty()) << "the engine's failure ends the plot";
    // The plotter goes on with the next function.
    p.fit(QStringLiteral("2x"));
    EXPECT_EQ(p.frame().caption, QStringLiteral("f(x)=2x"));
}

TEST(PlotterCore, WhileBusyThePointerTheScaleAndTheIntegralWait)
{
    Plotter p;
    p.fit(QStringLiteral("x"));
    // Every action taken mid-plot must be ignored: the scale choice returns false, the pan leaves
    // the scale and shows no marker, and the integral shows no area.
    p.host.whileUserActs = [&p] {
        const PlotFrame before = p.core.frame();
        EXPECT_FALSE(p.core.chooseScale(XyScale::DR));
        p.core.press(Qt::LeftButton, {1, 1}, {100, 100});
        p.core.move(Qt::LeftButton, {1, 1}, {200, 100});
        p.core.release(Qt::LeftButton, {1, 1});
        p.core.integral(QStringLiteral("0"), QStringLiteral("1"));
        EXPECT_EQ(p.core.xyScale(), XyScale::RR);
        EXPECT_FALSE(p.frame().marker.has_value());
        EXPECT_EQ(p.frame().scale, before.scale);
        EXPECT_FALSE(p.frame().area.shown);
    };
    p.fit(QStringLiteral("nothing(x)"));
    // There is no second sound and no "Aborted.": the ignored actions did not stop the plot.
    EXPECT_EQ(p.host.requests, QStringList({QStringLiteral("sound"), QStringLiteral("letUserAct busy")}));
    EXPECT_EQ(p.frame().condition, QStringLiteral("Zoom: 1.0x\n\nX-Y Scale: R-R")) << "the plot went on";
}
