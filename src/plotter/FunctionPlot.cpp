#include "plotter/FunctionPlot.h"

#include "engine/CalculatorEngine.h"
#include "engine/ScriptFailure.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

FunctionPlot::FunctionPlot(CalculatorEngine &engine)
    : engine_(engine)
{
}

void FunctionPlot::useScale(Plot::XyScale scale)
{
    // The calculator's own library state rides on this request; the plotter's
    // angle unit then replaces its trigonometric set until the next line.
    engine_.loadLibrary();
    const QString mode = scale == Plot::XyScale::DR ? QStringLiteral("D")
        : scale == Plot::XyScale::GR              ? QStringLiteral("G")
                                                  : QStringLiteral("R");
    engine_.evaluator().installTrigonometricSet(mode);
}

QString FunctionPlot::compile(const QString &function)
{
    try {
        engine_.evaluator().addCode(QStringLiteral("function VLXfunctionFx(x){return ") + engine_.translate(function)
                                    + u'}');
        return {};
    } catch (const ScriptFailure &failure) {
        return failure.description();
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    }
}

FunctionPlot::Limits FunctionPlot::limits(const QString &lower, const QString &upper, bool ordered)
{
    // A limit's value; nothing when its evaluation fails. A value that is no
    // number reads as 0, as a text that does not begin with a number.
    const auto value = [this](const QString &text) -> std::optional<double> {
        // An empty box has no limit to give: it takes its default, so that the
        // first plot, before anything was typed there, shows -5 to 5.
        if (text.trimmed().isEmpty())
            return std::nullopt;
        try {
            const CalculatorEngine::Evaluation result = engine_.evaluate(engine_.translate(text), false);
            return result.kind == EvaluatorProtocol::ValueKind::Number ? result.number : 0.0;
        } catch (const std::exception &) {
            return std::nullopt;
        }
    };
    Limits limits{lower, upper, -5, 5};
    if (const std::optional<double> a = value(lower))
        limits.lower = *a;
    else
        limits.lowerText = QStringLiteral("-5");
    if (const std::optional<double> b = value(upper))
        limits.upper = *b;
    else
        limits.upperText = QStringLiteral("5");
    if (ordered && limits.upper < limits.lower) {
        std::swap(limits.lowerText, limits.upperText);
        std::swap(limits.lower, limits.upper);
    }
    return limits;
}

std::vector<double> FunctionPlot::values(const Plot::Walk &walk, int significantDigits)
{
    if (walk.count <= 0)
        return {};
    return engine_.evaluator().sample(QStringLiteral("VLXfunctionFx"), walk.from, walk.step, walk.count,
                                      significantDigits);
}

std::vector<double> FunctionPlot::samples(const Plot::Walk &walk, int significantDigits, bool *failed)
{
    std::vector<double> values = this->values(walk, significantDigits);
    double held = 0;
    for (double &value : values) {
        if (std::isnan(value)) {
            value = held;
            if (failed)
                *failed = true;
        } else {
            held = value;
        }
    }
    return values;
}

std::optional<double> FunctionPlot::area(double a, double b, Plot::XyScale scale)
{
    constexpr int intervals = 32768;
    try {
        const double sum =
            engine_.evaluator().integrate(QStringLiteral("VLXfunctionFx"), a, (b - a) / intervals, intervals);
        return sum / Plot::angleFactor(scale);
    } catch (const ScriptFailure &) {
        return std::nullopt;
    }
}

QString FunctionPlot::areaText(const std::optional<double> &area)
{
    return area ? Plot::areaText(*area) : QStringLiteral("Area: interrupted, f(x) ran too long");
}

FunctionPlot::Range FunctionPlot::range(double a, double b, Plot::XyScale scale)
{
    bool failed = false;
    const std::vector<double> values = samples(Plot::rangeWalk(a, b), 15, &failed);
    if (values.empty())
        return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double factor = Plot::angleFactor(scale);
    return {*low * factor, *high * factor, failed};
}
