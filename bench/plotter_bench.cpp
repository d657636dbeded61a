// The plotter: a Zoom Fit of the default function into the picture (range pass,
// Grid, draw pass, about 1300 evaluations), one pan move's redraw, an integral
// and a slope readout.
#include "engine/CalculatorEngine.h"
#include "plotter/FunctionPlot.h"
#include "plotter/PlotPicture.h"
#include "plotter/ZoomFit.h"

#include <benchmark/benchmark.h>

namespace {

const QString defaultFunction = QStringLiteral("cos(x-pi)+2sin(x+2)^2-e/pi");

void BM_ZoomFit(benchmark::State &state)
{
    CalculatorEngine engine;
    FunctionPlot plot(engine);
    PlotPicture picture(QSize(320, 231), Plot::PictureSize());
    Plot::View lastGood;
    for (auto _ : state) {
        const ZoomFitResult result = zoomFit(
            plot, picture, {defaultFunction, QStringLiteral("-5"), QStringLiteral("5"), Plot::XyScale::RR, true},
            lastGood);
        benchmark::DoNotOptimize(result.drawn);
    }
}
BENCHMARK(BM_ZoomFit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One move of a pan: the view moved, Grid over it, the curve sampled again
// (single-precision positions) and everything painted anew.
void BM_PanRedraw(benchmark::State &state)
{
    CalculatorEngine engine;
    FunctionPlot plot(engine);
    PlotPicture picture(QSize(320, 231), Plot::PictureSize());
    Plot::View lastGood;
    const ZoomFitResult fitted = zoomFit(
        plot, picture, {defaultFunction, QStringLiteral("-5"), QStringLiteral("5"), Plot::XyScale::RR, false},
        lastGood);
    const Plot::TextWidth textWidth = picture.textWidth();
    int dx = 0;
    for (auto _ : state) {
        dx = (dx + 7) % 100;
        const std::optional<Plot::Scale> moved =
            Plot::panned(fitted.grid.scale, picture.twips(), dx, 3, 15, 15);
        const std::optional<Plot::GridDrawing> grid =
            Plot::grid({moved->left, moved->bottom(), moved->right(), moved->top, true}, Plot::XyScale::RR,
                       picture.twips(), *moved, lastGood, textWidth);
        picture.clear();
        picture.drawGrid(*grid, false);
        const Plot::Walk walk = Plot::drawWalk(*moved);
        picture.drawCurve(*moved, walk, plot.samples(walk, 7));
    }
}
BENCHMARK(BM_PanRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The Integral action's sum: 32769 evaluations of the default function.
void BM_Integral(benchmark::State &state)
{
    CalculatorEngine engine;
    FunctionPlot plot(engine);
    plot.useScale(Plot::XyScale::RR);
    plot.compile(defaultFunction);
    for (auto _ : state)
        benchmark::DoNotOptimize(plot.area(-5, 5, Plot::XyScale::RR));
}
BENCHMARK(BM_Integral)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One slope readout: two evaluations, the tangent, circle and texts.
void BM_SlopeReadout(benchmark::State &state)
{
    CalculatorEngine engine;
    FunctionPlot plot(engine);
    plot.useScale(Plot::XyScale::RR);
    plot.compile(defaultFunction);
    const Plot::Scale view{-5, 4, 10, -8};
    double x = -4;
    for (auto _ : state) {
        x = x > 4 ? -4 : x + 0.01;
        bool failed = false;
        const std::vector<double> y = plot.samples({x, Plot::slopeStep(view), 2}, 7, &failed);
        const Plot::SlopeMarks marks = Plot::slopeMarks(x, y[0], y[1], view);
        benchmark::DoNotOptimize(Plot::slopeText(marks.slope));
        benchmark::DoNotOptimize(Plot::pointText(x, y[0]));
    }
}
BENCHMARK(BM_SlopeReadout)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
