// The plotter core: a Zoom Fit of the default function into the picture (range
// pass, Grid, draw pass, about 1300 evaluations), one pan move's redraw, an
// integral and a slope readout, each as the window asks for it.
#include "engine/CalculatorEngine.h"
#include "plotter/PlotterCore.h"

#include <benchmark/benchmark.h>

namespace {

const QString defaultFunction = QStringLiteral("cos(x-pi)+2sin(x+2)^2-e/pi");
const PlotterCore::Texts defaultPlot{defaultFunction, QStringLiteral("-5"), QStringLiteral("5")};

// The window's picture: 320 × 231 pixels of 15 twips.
PlotterCore::Options picture(bool labelsInPicture)
{
    return {QSize(320, 231), Plot::PictureSize(), QSizeF(15, 15), labelsInPicture};
}

void BM_ZoomFit(benchmark::State &state)
{
    CalculatorEngine engine;
    PlotterCore plotter(engine, picture(true));
    for (auto _ : state)
        benchmark::DoNotOptimize(plotter.zoomFit(defaultPlot).drawn);
}
BENCHMARK(BM_ZoomFit)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One move of a pan: the view moved, Grid over it, the curve sampled again
// (single-precision positions) and everything painted anew.
void BM_PanRedraw(benchmark::State &state)
{
    CalculatorEngine engine;
    PlotterCore plotter(engine, picture(false));
    plotter.zoomFit(defaultPlot);
    plotter.press(Qt::LeftButton, {0, 0}, {0, 0});
    int dx = 0;
    for (auto _ : state) {
        dx = (dx + 7) % 100;
        plotter.move(Qt::LeftButton, {0, 0}, {dx, 3});
    }
}
BENCHMARK(BM_PanRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The Integral action's sum: 32769 evaluations of the default function.
void BM_Integral(benchmark::State &state)
{
    CalculatorEngine engine;
    PlotterCore plotter(engine, picture(false));
    plotter.defineFunction(defaultFunction);
    for (auto _ : state)
        benchmark::DoNotOptimize(plotter.area(-5.0, 5.0));
}
BENCHMARK(BM_Integral)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole Integral action: the limit texts read, the sum, and the hatching's 100 heights.
void BM_IntegralAction(benchmark::State &state)
{
    CalculatorEngine engine;
    PlotterCore plotter(engine, picture(false));
    plotter.zoomFit(defaultPlot);
    for (auto _ : state)
        plotter.integral(QStringLiteral("-5"), QStringLiteral("5"));
}
BENCHMARK(BM_IntegralAction)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One slope readout: two evaluations, the tangent, circle and texts.
void BM_SlopeReadout(benchmark::State &state)
{
    CalculatorEngine engine;
    PlotterCore plotter(engine, picture(false));
    plotter.zoomFit(defaultPlot);
    double x = -4;
    for (auto _ : state) {
        x = x > 4 ? -4 : x + 0.01;
        plotter.pointerAt({x, 0});
        benchmark::DoNotOptimize(plotter.frame().slope.text);
    }
}
BENCHMARK(BM_SlopeReadout)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
