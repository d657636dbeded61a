/*
 * Runs vlx-calc --plot and --integral without a window. runPlot builds a CalculatorEngine with the
 * options' memory and time limits and engineering symbols. It hands the engine to a PlotterCore
 * sized to the wanted picture, picks the scale, then takes either printArea or writePlot. Every
 * failure goes through fail, which prints one "vlx-calc: " line on standard error and gives
 * EXIT_FAILURE. An exception thrown anywhere in the run ends up as that kind of message too.
 */
#include "cli/PlotCommand.h"

#include "engine/CalculatorEngine.h"
#include "plotter/PlotterCore.h"

#include <QSaveFile>

#include <cstdlib>
#include <exception>
#include <iostream>

namespace {

// Any text other than "D-R" or "G-R", the empty one included, gives RR.
Plot::XyScale scaleOf(const QString &text)
{
    return text == u"D-R" ? Plot::XyScale::DR : text == u"G-R" ? Plot::XyScale::GR : Plot::XyScale::RR;
}

int fail(const QString &message)
{
    std::cerr << "vlx-calc: " << message.toStdString() << std::endl;
    return EXIT_FAILURE;
}

// The plotter's Integral over the function, without its picture.
int printArea(PlotterCore &plotter, const CalcOptions::Plot &wanted)
{
    const QString failure = plotter.defineFunction(wanted.function);
    if (!failure.isEmpty())
        return fail(QStringLiteral("the function \"%1\" cannot be integrated: %2").arg(wanted.function, failure));
    // An empty value is read as the evaluation being stopped by the time limit, not as a zero
    // area.
    const PlotterCore::Area area = plotter.area(wanted.from, wanted.to);
    if (!area.value)
        return fail(QStringLiteral("the integral of \"%1\" was interrupted: the function ran past the time limit.")
                        .arg(wanted.function));
    std::cout << FunctionPlot::areaText(area.value).toStdString() << std::endl;
    return EXIT_SUCCESS;
}

// The plotter's Zoom Fit, its axis labels and caption painted into the picture.
int writePlot(PlotterCore &plotter, const CalcOptions::Plot &wanted)
{
    // The checks run in this order: a stop reason first, then a compile failure, then nothing
    // drawn, which only happens when the two limits are equal.
    const PlotterCore::Fit fit = plotter.zoomFit({wanted.function, wanted.from, wanted.to});
    if (!fit.stoppedBy.isEmpty())
        return fail(QStringLiteral("the plot stopped: %1").arg(fit.stoppedBy));
    if (!fit.compileFailure.isEmpty())
        return fail(QStringLiteral("the function \"%1\" cannot be plotted: %2").arg(wanted.function, fit.compileFailure));
    if (!fit.drawn)
        return fail(QStringLiteral("the limits %1 and %2 are equal: there is nothing to plot.")
                        .arg(fit.limits.lowerText, fit.limits.upperText));

    // Written aside and renamed: a failure leaves no half-written file.
    QSaveFile file(wanted.output);
    // The format comes from the text after the last dot, upper-cased: "out.png" gives "PNG". A
    // name without a dot gives the whole name upper-cased.
    const QByteArray format = wanted.output.section(u'.', -1).toUpper().toLatin1();
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write \"%1\": %2").arg(wanted.output, file.errorString()));
    // The file is committed only after the image was saved into it. On any failure the uncommitted
    // QSaveFile is discarded when it goes out of scope.
    if (!plotter.frame().image.save(&file, format.constData()) || !file.commit())
        return fail(QStringLiteral("cannot write \"%1\": %2").arg(wanted.output, file.errorString()));
    return EXIT_SUCCESS;
}

} // namespace

int runPlot(const CalcOptions &options)
{
    const CalcOptions::Plot &wanted = *options.plot;
    try {
        EvaluatorLaunch launch;
        launch.memoryLimit = options.memoryLimit;
        CalculatorEngine engine(launch);
        engine.evaluator().setTimeLimit(options.timeLimit);
        engine.setEngineeringAnalysis(options.engineeringSymbols);
        // Twips as at 96 dots per inch, so that the picture keeps the window's proportions.
        PlotterCore plotter(engine, {QSize(wanted.width, wanted.height), {wanted.width * 15.0, wanted.height * 15.0},
                                     QSizeF(15, 15), true});
        plotter.chooseScale(scaleOf(wanted.scale));
        // With --integral only the area is printed and no file is written.
        return wanted.integral ? printArea(plotter, wanted) : writePlot(plotter, wanted);
    } catch (const std::exception &failure) {
        return fail(QStringLiteral("the plot stopped: %1").arg(QString::fromUtf8(failure.what())));
    }
}
