#include "cli/PlotCommand.h"

#include "engine/CalculatorEngine.h"
#include "plotter/ZoomFit.h"

#include <QSaveFile>

#include <cstdlib>
#include <exception>
#include <iostream>

namespace {

Plot::XyScale scaleOf(const QString &text)
{
    return text == u"D-R" ? Plot::XyScale::DR : text == u"G-R" ? Plot::XyScale::GR : Plot::XyScale::RR;
}

int fail(const QString &message)
{
    std::cerr << "vlx-calc: " << message.toStdString() << std::endl;
    return EXIT_FAILURE;
}

// The plotter's Integral: the limits as its boxes take them (not swapped), the
// lower one in single precision as the plotter keeps it.
int printArea(FunctionPlot &plot, const CalcOptions::Plot &wanted)
{
    const Plot::XyScale scale = scaleOf(wanted.scale);
    plot.useScale(scale);
    const QString failure = plot.compile(wanted.function);
    if (!failure.isEmpty())
        return fail(QStringLiteral("the function \"%1\" cannot be integrated: %2").arg(wanted.function, failure));
    const FunctionPlot::Limits limits = plot.limits(wanted.from, wanted.to, false);
    const std::optional<double> area = plot.area(double(float(limits.lower)), limits.upper, scale);
    if (!area)
        return fail(QStringLiteral("the integral of \"%1\" was interrupted: the function ran past the time limit.")
                        .arg(wanted.function));
    std::cout << FunctionPlot::areaText(area).toStdString() << std::endl;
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
        FunctionPlot plot(engine);
        if (wanted.integral)
            return printArea(plot, wanted);
        // Twips as at 96 dots per inch, so that the picture keeps the window's proportions.
        PlotPicture picture(QSize(wanted.width, wanted.height), {wanted.width * 15.0, wanted.height * 15.0});
        Plot::View lastGood;
        const ZoomFitResult result =
            zoomFit(plot, picture, {wanted.function, wanted.from, wanted.to, scaleOf(wanted.scale), true}, lastGood);
        if (!result.compileFailure.isEmpty())
            return fail(QStringLiteral("the function \"%1\" cannot be plotted: %2").arg(wanted.function,
                                                                                      result.compileFailure));
        if (!result.drawn)
            return fail(QStringLiteral("the limits %1 and %2 are equal: there is nothing to plot.")
                            .arg(result.limits.lowerText, result.limits.upperText));

        // Written aside and renamed: a failure leaves no half-written file.
        QSaveFile file(wanted.output);
        const QByteArray format = wanted.output.section(u'.', -1).toUpper().toLatin1();
        if (!file.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write \"%1\": %2").arg(wanted.output, file.errorString()));
        if (!picture.image().save(&file, format.constData()) || !file.commit())
            return fail(QStringLiteral("cannot write \"%1\": %2").arg(wanted.output, file.errorString()));
        return EXIT_SUCCESS;
    } catch (const std::exception &failure) {
        return fail(QStringLiteral("the plot stopped: %1").arg(QString::fromUtf8(failure.what())));
    }
}
