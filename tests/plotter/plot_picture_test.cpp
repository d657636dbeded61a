#include "plotter/FunctionPlot.h"
#include "plotter/PlotPicture.h"
#include "plotter/PlotterCore.h"

#include "engine/CalculatorEngine.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Plot;

namespace {

bool redNear(const QImage &image, QPointF at, int reach = 1)
{
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
            if (image.rect().contains(p) && image.pixelColor(p) == QColor(255, 0, 0))
                return true;
        }
    }
    return false;
}

// The picture after a Zoom Fit of `function` on the calculator's engine.
struct Fitted
{
    explicit Fitted(const QString &function, const QString &lower = QStringLiteral("-5"),
                    const QString &upper = QStringLiteral("5"), XyScale scale = XyScale::RR)
    {
        core.chooseScale(scale);
        result = core.zoomFit({function, lower, upper});
        picture = core.frame().image;
    }

    // The value of the curve's pixel row at picture x, as the view maps it.
    QPointF at(double x, double y) const
    {
        const Scale &view = core.frame().scale;
        return {(x - view.left) / view.width * size.width(), (y - view.top) / view.height * size.height()};
    }

    static constexpr QSize size{320, 231};
    CalculatorEngine engine;
    PlotterCore core{engine, {size, PictureSize()}};
    PlotterCore::Fit result;
    QImage picture;
};

} // namespace

TEST(PlotPicture, TheCurvePassesWhereTheViewPutsItsPoints)
{
    for (const char *function : {"x/2", "x^2/5-1", "sin(x)"}) {
        Fitted fit(QString::fromUtf8(function));
        ASSERT_TRUE(fit.result.drawn) << function;
        EXPECT_TRUE(fit.result.compileFailure.isEmpty());
        const QImage &image = fit.picture;
        for (double x = -4.5; x <= 4.5; x += 0.75) {
            const double y = std::string(function) == "x/2" ? x / 2 : std::string(function) == "sin(x)" ? std::sin(x)
                                                                                                          : x * x / 5 - 1;
            EXPECT_TRUE(redNear(image, fit.at(x, y))) << function << " at x=" << x;
        }
        // The axes lie where the view puts the origin.
        const QPointF origin = fit.at(0, 0);
        const int column = int(std::lround(origin.x()));
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            dark += std::abs(image.pixelColor(column, y).lightness() - 0) < 60 ? 1 : 0;
        EXPECT_GT(dark, image.height() / 2) << function << ": the y axis at column " << column;
    }
}

TEST(PlotPicture, PolesAreJoinedAndFailuresHoldTheirValue)
{
    // tan(x): consecutive samples are always joined, so a pole shows as a stroke
    // through the whole height of the picture.
    PlotPicture picture(QSize(320, 231), PictureSize());
    const Scale view{-2, 10, 4, -20};
    const Walk walk = drawWalk(view);
    std::vector<double> values;
    for (int i = 0; i < walk.count; ++i)
        values.push_back(std::tan(walk.from + i * walk.step));
    picture.drawCurve(view, walk, values);
    const QPointF pole = picture.toPixels(view, {Pi / 2, 0});
    int red = 0;
    for (int y = 0; y < picture.size().height(); ++y)
        red += redNear(picture.image(), QPointF(pole.x(), y), 2) ? 1 : 0;
    EXPECT_EQ(red, picture.size().height()) << "a stroke at the pole";

    // A function that fails everywhere draws a flat line at 0.
    Fitted failing(QStringLiteral("nothing(x)"));
    ASSERT_TRUE(failing.result.drawn);
    for (double x : {-4.0, 0.0, 4.0})
        EXPECT_TRUE(redNear(failing.picture, failing.at(x, 0))) << x;
}

TEST(FunctionPlot, LimitsTakeDefaultsAndComeInOrder)
{
    CalculatorEngine engine;
    FunctionPlot plot(engine);
    plot.useScale(XyScale::RR);
    const struct
    {
        const char *lower;
        const char *upper;
        const char *lowerText;
        const char *upperText;
        double a;
        double b;
    } cases[] = {
        {"-5", "5", "-5", "5", -5, 5},
        {"3", "-1", "-1", "3", -1, 3},            // reversed: swapped, texts too
        {"nope", "7", "-5", "7", -5, 7},          // a failing limit takes its default
        {"1", "2pi", "1", "2pi", 1, 2 * M_PI},    // limits are calculator notation
        {"", "1/", "-5", "5", -5, 5},             // an empty box takes its default too
    };
    for (const auto &c : cases) {
        const FunctionPlot::Limits limits = plot.limits(QString::fromUtf8(c.lower), QString::fromUtf8(c.upper));
        EXPECT_EQ(limits.lowerText, QString::fromUtf8(c.lowerText)) << c.lower << " " << c.upper;
        EXPECT_EQ(limits.upperText, QString::fromUtf8(c.upperText)) << c.lower << " " << c.upper;
        EXPECT_NEAR(limits.lower, c.a, 1e-12) << c.lower;
        EXPECT_NEAR(limits.upper, c.b, 1e-12) << c.upper;
    }
    // A function that does not compile leaves the previous one in force.
    EXPECT_TRUE(plot.compile(QStringLiteral("2x")).isEmpty());
    EXPECT_FALSE(plot.compile(QStringLiteral("1/")).isEmpty());
    EXPECT_EQ(plot.samples({3, 1, 1}).front(), 6);
}
