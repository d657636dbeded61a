/*
 * Tests the plotting calculations in the Plot namespace: grid layout for a requested value range,
 * label and readout texts, wheel and box zoom, panning, sample walks, slope marks and integral
 * hatching. Most grid cases go through gridOf, which calls grid with the fixed picture size, a
 * default Scale, a fresh last-good View and labels sized by textWidth. Expected extents and steps
 * are worked out from the picture's width and height. They therefore follow the defaults of
 * PictureSize rather than hard-coded numbers.
 */
#include "plotter/PlotMath.h"

#include "QtPrinting.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

using namespace Plot;

namespace {

// Default-constructed and shared by every test; with W 4800 and H 3465, a 10-wide x range gives a
// y extent of 10·3465/4800 ≈ 7.22.
const PictureSize picture; // 4800 × 3465 twips
// Arial 9 at about 90 twips a character is enough to place labels.
const TextWidth textWidth = [](const QString &text) { return 90.0 * double(text.size()); };

// A fresh lastGood on each call means no earlier view can be fallen back on. A missing drawing
// fails the test but returns an empty GridDrawing, so the caller's checks still run.
GridDrawing gridOf(GridRequest request, XyScale xyScale = XyScale::RR)
{
    View lastGood;
    const std::optional<GridDrawing> drawing = grid(request, xyScale, picture, Scale(), lastGood, textWidth);
    EXPECT_TRUE(drawing.has_value());
    return drawing.value_or(GridDrawing());
}

// Keeps drawing order, so LinesAndLabelsOfAView can compare all labels as one joined string.
QStringList labelTexts(const GridDrawing &drawing)
{
    QStringList texts;
    for (const Label &label : drawing.labels)
        texts << label.text;
    return texts;
}

} // namespace

TEST(PlotGrid, AValueRangeWithinTheLimitsKeepsTheLimitsAndCentresY)
{
    // A function within ±2 on [-5, 5]: x exactly the limits, y 10·H/W about the middle.
    const GridDrawing d = gridOf({-5, -1.5, 5, 2.5});
    EXPECT_FLOAT_EQ(d.scale.left, -5);
    EXPECT_FLOAT_EQ(d.scale.right(), 5);
    // 10·3465/4800 ≈ 7.219, so top ≈ 0.5 + 3.609 = 4.109 and bottom ≈ -3.109, centred on the
    // range's middle 0.5.
    const double height = 10 * picture.height / picture.width;
    EXPECT_NEAR(d.scale.top, 0.5 + height / 2, 1e-5);
    EXPECT_NEAR(d.scale.bottom(), 0.5 - height / 2, 1e-5);
    EXPECT_DOUBLE_EQ(d.stepX, height / 8) << "R-R: both steps are the y extent's eighth";
    EXPECT_DOUBLE_EQ(d.stepY, height / 8);
    EXPECT_FALSE(d.warning);
}

TEST(PlotGrid, ADominantValueRangeWidensXAboutItsCentre)
{
    // x^2 on [-5, 5]: y runs 0 to 25, x gets 25·W/H about 0.
    const GridDrawing d = gridOf({-5, 0, 5, 25});
    EXPECT_FLOAT_EQ(d.scale.top, 25);
    EXPECT_FLOAT_EQ(d.scale.bottom(), 0);
    // 25·4800/3465 ≈ 34.63, so the view runs about ±17.32 and each step is 34.63/8 ≈ 4.33.
    const double width = 25 * picture.width / picture.height;
    EXPECT_NEAR(d.scale.left, -width / 2, 1e-5);
    EXPECT_NEAR(d.scale.right(), width / 2, 1e-5);
    EXPECT_DOUBLE_EQ(d.stepX, width / 8);
    EXPECT_DOUBLE_EQ(d.stepY, width / 8);
}

TEST(PlotGrid, DegreesOnXKeepStepsOfTheirOwn)
{
    // sin(x) on [-360, 360] in D-R: y comes times the angle factor.
    const double factor = angleFactor(XyScale::DR);
    const GridDrawing d = gridOf({-360, -factor, 360, factor}, XyScale::DR);
    // Degree steps stay at 90 rather than following an eighth of the extent.
    EXPECT_DOUBLE_EQ(d.stepX, 90);
    // The y extent is the 720-degree x span times H/W, divided back by the angle factor.
    const double height = 720 * picture.height / picture.width / factor;
    EXPECT_NEAR(d.stepY, height / 8, 1e-12);
    EXPECT_NEAR(d.scale.top, height / 2, 1e-6);
    const QStringList texts = labelTexts(d);
    EXPECT_TRUE(texts.contains(QStringLiteral("90")) && texts.contains(QStringLiteral("-360"))) << texts.join(u' ');
    // The label for stepY must appear among the labels, written as labelText writes it.
    EXPECT_TRUE(texts.contains(labelText(d.stepY))) << "one decimal: " << texts.join(u' ');
}

TEST(PlotGrid, TheLabelRowStaysInsideTheView)
{
    const struct
    {
        GridRequest request;
        const char *where;
        double row; // in units of |scale height| / 50, from the edge named
    } cases[] = {
        {{-5, -1, 5, 1}, "below the axis", 0},
        {{-5, 10, 5, 12}, "axis below the view: above the bottom edge", 6},
        {{-5, -12, 5, -10}, "axis above the view: below the top edge", -4},
    };
    for (const auto &c : cases) {
        const GridDrawing d = gridOf(c.request);
        // A fiftieth of the view's height; the absolute value is taken because the scale's height
        // can be negative.
        const double uy = std::abs(double(d.scale.height)) / 50;
        // Turns each case's row code into an expected y: 6 units above the bottom edge, 4 below
        // the top edge, or one unit below the axis at 0.
        const double expected = c.row == 6 ? d.scale.bottom() + 6 * uy : c.row == -4 ? d.scale.top - 4 * uy : -uy;
        EXPECT_NEAR(d.origin.topLeft.y, expected, 1e-9) << c.where;
        ASSERT_FALSE(d.labels.empty());
        EXPECT_NEAR(d.labels.front().topLeft.y, expected, 1e-9) << c.where << ": the first x label";
    }
}

TEST(PlotGrid, LinesAndLabelsOfAView)
{
    // x^2 on [-5, 5]: view about ±17.3 wide, 0 to 25 high, steps 4.33.
    const GridDrawing d = gridOf({-5, 0, 5, 25});
    ASSERT_EQ(d.axes.size(), 2u);
    for (const Segment &line : d.gridLines) {
        // A segment whose ends share x is vertical and is placed at that x; any other segment is
        // checked by its y.
        const bool vertical = line.from.x == line.to.x;
        const double at = vertical ? line.from.x : line.from.y;
        const double step = vertical ? d.stepX : d.stepY;
        EXPECT_NE(at, 0) << "no grid line on an axis";
        // at/step must be within 1e-9 of a whole number, e.g. 8.66/4.33 = 2.
        EXPECT_NEAR(at / step, std::round(at / step), 1e-9) << "on a multiple of the step";
        if (vertical)
            EXPECT_TRUE(at >= d.scale.left && at <= d.scale.right());
        else
            EXPECT_TRUE(at >= d.scale.bottom() && at <= d.scale.top);
    }
    // Each half-axis runs to the first label past its edge: x to ±17.3 (-21.6 is
    // the first left of the edge), y up to 26 and down to the first, -4.3.
    EXPECT_EQ(labelTexts(d).join(u' '), QStringLiteral("4.3 8.7 13 17.3 -4.3 -8.7 -13 -17.3 -21.6 "
                                                       "4.3 8.7 13 17.3 21.6 26 -4.3"));
}

TEST(PlotGrid, EqualXLimitsDrawNothing)
{
    View lastGood;
    // Equal x limits at 2 give an empty optional instead of a zero-width view.
    EXPECT_FALSE(grid({2, 0, 2, 1}, XyScale::RR, picture, Scale(), lastGood, textWidth));
    EXPECT_TRUE(lastGood.isZero()) << "nothing changes";
}

TEST(PlotGrid, AViewThePictureRefusesFallsBackToTheLastGoodOne)
{
    // lastGood is carried through all three calls: the first has none to fall back on, the second
    // stores the [-5, 5] view, and the third falls back to it.
    View lastGood;
    const Scale before;
    std::optional<GridDrawing> d =
        grid({-5, -INFINITY, 5, INFINITY}, XyScale::RR, picture, before, lastGood, textWidth);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->warning);
    EXPECT_FLOAT_EQ(d->scale.left, -1) << "the default view on first use";
    EXPECT_FLOAT_EQ(d->scale.top, 1);

    d = grid({-5, -1, 5, 1}, XyScale::RR, picture, before, lastGood, textWidth);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->warning);
    // A y extent of 1e300 is refused just like infinity, but this time the view stored by the
    // previous call is used.
    d = grid({-5, 0, 5, 1e300}, XyScale::RR, picture, before, lastGood, textWidth);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->warning);
    EXPECT_FLOAT_EQ(d->scale.left, -5) << "the last view that was applied";
}

TEST(PlotText, NumbersRoundHalfToEven)
{
    const struct
    {
        double value;
        const char *label;
    } cases[] = {{0.5, "0.5"}, {-1.5, "-1.5"}, {600, "600"}, {0.04, "0"}, {-0.04, "0"}, {0.25, "0.2"},
                 {1.05, "1"},  {2.675, "2.7"}};
    // Ties go to the even digit: 0.25 gives 0.2 and 1.05 gives 1. A value that rounds to zero,
    // such as -0.04, shows with no sign.
    for (const auto &c : cases)
        EXPECT_EQ(labelText(c.value), QString::fromUtf8(c.label)) << c.value;
    EXPECT_EQ(zoomText(2), QStringLiteral("Zoom: 2x"));
    EXPECT_EQ(zoomText(0.5), QStringLiteral("Zoom: 0.5x"));
    // 1/1.2 ≈ 0.8333 shows with three decimals, while 2 and 0.5 drop trailing zeros; the fitted
    // zoom text keeps one decimal.
    EXPECT_EQ(zoomText(1 / 1.2), QStringLiteral("Zoom: 0.833x"));
    EXPECT_EQ(fittedZoomText(), QStringLiteral("Zoom: 1.0x"));
    // Each coordinate rounds like a label: 1.25 gives 1.2 and -0.05 gives 0.
    EXPECT_EQ(pointerText(1.25, -0.05), QStringLiteral("(1.2,0)"));
}

TEST(PlotZoom, OneNotchInThenOutLeavesNinetySixPercent)
{
    // Left -5, top 4, width 10, height -8: x runs from -5 to 5 and y from 4 down to -4.
    const Scale start{-5, 4, 10, -8};
    const Point centre{0, 0};
    // One notch in (delta 120) scales the width by 0.8, to 8. One notch out then scales by 1.2,
    // giving 9.6, which is 96% of the start.
    const Edges in = wheelZoom(start, centre, 120);
    EXPECT_DOUBLE_EQ(in.right - in.left, 8);
    // wheelZoom gives bare edges; scaleFor turns them back into a Scale, returned as an optional.
    const std::optional<Scale> zoomed = scaleFor(in.left, in.top, in.right, in.bottom);
    ASSERT_TRUE(zoomed);
    const Edges out = wheelZoom(*zoomed, centre, -120);
    EXPECT_NEAR(out.right - out.left, 9.6, 1e-5);
    EXPECT_NEAR(out.top - out.bottom, 0.96 * 8, 1e-5);
    // The point under the pointer stays.
    const Edges about = wheelZoom(start, {2, 1}, 120);
    // The pointer at x 2 sits 7/10 of the way across before the zoom and must still sit there
    // after it.
    EXPECT_NEAR((2 - about.left) / (about.right - about.left), (2 - -5) / 10.0, 1e-12);
}

TEST(PlotZoom, TheBoxIsTheSameWhicheverWayItIsDragged)
{
    const Scale view{-5, 4, 10, -8};
    const Point a{-1, 2};
    const Point b{3, -1};
    // The two corners are put in order, so dragging the same rectangle in any of the four
    // directions gives identical edges.
    const ZoomBox first = zoomBox(view, a, b);
    for (const auto &[press, pointer] : {std::pair{b, a}, std::pair{Point{-1, -1}, Point{3, 2}},
                                         std::pair{Point{3, 2}, Point{-1, -1}}}) {
        const ZoomBox box = zoomBox(view, press, pointer);
        EXPECT_EQ(box.left, first.left);
        EXPECT_EQ(box.right, first.right);
        EXPECT_EQ(box.top, first.top);
        EXPECT_EQ(box.bottom, first.bottom);
    }
    EXPECT_TRUE(first.bigEnough);
    EXPECT_FALSE(zoomBox(view, a, a).bigEnough) << "a click without a drag";
    // Only 0.6 wide, under 10/15 ≈ 0.667, so the box is too small even though it is 5 tall.
    EXPECT_FALSE(zoomBox(view, a, {a.x + 0.6, a.y - 5}).bigEnough) << "a fifteenth of 10 or less";
}

TEST(PlotPan, APanByThePictureWidthMovesTheViewByItsWidth)
{
    const Scale view{-5, 4, 10, -8};
    // The picture is 4800/15 = 320 pixels wide. Dragging -320 pixels shifts the view right by its
    // full width, so left goes from -5 to 5.
    const double twipsPerPixel = 15;
    const std::optional<Scale> moved =
        panned(view, picture, -picture.width / twipsPerPixel, 0, twipsPerPixel, twipsPerPixel);
    ASSERT_TRUE(moved);
    EXPECT_FLOAT_EQ(moved->left, 5);
    EXPECT_FLOAT_EQ(moved->top, 4);
    EXPECT_FLOAT_EQ(moved->width, 10);
}

TEST(PlotWalk, PassesWalkByIndexAndEnd)
{
    const Walk range = rangeWalk(-5, 5);
    // Range walks take 300 steps: 10/300 ≈ 0.0333. The last sample is at or before 5, and one more
    // step would pass it.
    EXPECT_DOUBLE_EQ(range.step, 10.0 / 300);
    EXPECT_GE(range.count, 300);
    EXPECT_LE(range.from + (range.count - 1) * range.step, 5);
    EXPECT_GT(range.from + range.count * range.step, 5);
    // A zero-width range still yields one sample.
    EXPECT_EQ(rangeWalk(1, 1).count, 1);
    // A walk far from zero with a step below the spacing of doubles still ends.
    const Walk far = drawWalk(Scale{1e9f, 1, 1e-4f, -1});
    // Only the bounds 1 to 1002 are checked, so the walk must end even where adding a step to 1e9
    // may not change the value.
    EXPECT_GE(far.count, 1);
    EXPECT_LE(far.count, 1002);
}

TEST(PlotMeasure, AreaAndSlopeTexts)
{
    // Five decimals: 9.0000000001 gives 9.00000, -0.000001 gives 0.00000 with no sign, and
    // 0.123455 rounds up to 0.12346.
    EXPECT_EQ(areaText(9.0000000001), QStringLiteral("Area: 9.00000"));
    EXPECT_EQ(areaText(-0.000001), QStringLiteral("Area: 0.00000"));
    EXPECT_EQ(areaText(-2.5), QStringLiteral("Area: -2.50000"));
    EXPECT_EQ(areaText(0.123455), QStringLiteral("Area: 0.12346"));
    // x^2 at 1 over a view 10 wide: the forward difference over 0.01.
    const Scale view{-5, 4, 10, -8};
    // The arguments are x, f(x) and f(x+d), with d = 0.01 for this 10-wide view: (1.0201 - 1)/0.01
    // = 2.01.
    const SlopeMarks m = slopeMarks(1, 1, 1.01 * 1.01, view);
    EXPECT_EQ(slopeText(m.slope), QStringLiteral("Slope:2.01"));
    EXPECT_NEAR(m.tangent.from.y - 1, 10 * m.slope, 1e-9) << "across the whole view";
    EXPECT_EQ(pointText(1, -0.5), QStringLiteral("(1,-0.5)"));
}

TEST(PlotMeasure, HatchingRunsFromTheStartTowardsTheEnd)
{
    const Scale view{-5, 4, 10, -8}; // a hundredth: 0.1
    // The start -8 lies left of the view's -5 edge, so lines begin at -5 and step by 0.1. There
    // are 98 inner positions, the first at -4.9.
    const Hatching right = hatching(-8, 1, view, true);
    EXPECT_DOUBLE_EQ(right.start, -5) << "a start left of the view begins at its edge";
    ASSERT_EQ(right.inner.size(), 98u);
    EXPECT_NEAR(*right.inner.front(), -4.9, 1e-12);
    EXPECT_FALSE(right.inner.back().has_value()) << "-5 + 9.8 lies past the end";
    // From 3 to 2 the lines step leftwards. The first is at 2.9, and index 10 at 3 - 1.1 = 1.9
    // lies past 2.
    const Hatching left = hatching(3, 2, view, true);
    EXPECT_NEAR(*left.inner.front(), 2.9, 1e-12);
    EXPECT_FALSE(left.inner.at(10).has_value()) << "leftwards, past 2";
    // With false, the start is kept as given even though it lies outside the view.
    const Hatching swept = hatching(-8, 1, view, false);
    EXPECT_DOUBLE_EQ(swept.start, -8) << "a sweep starts where it was pressed";
}
