#pragma once

#include "plotter/PlotMath.h"

#include <QString>

#include <optional>
#include <vector>

class CalculatorEngine;

// The Zoom Fit action's work with the calculator's shared engine, for the
// plotter window and vlx-calc alike: the function compiled as VLXfunctionFx,
// the limits read with their defaults, and the samples of the passes.
class FunctionPlot
{
public:
    explicit FunctionPlot(CalculatorEngine &engine);

    // The trigonometric functions of the X-Y scale's angle unit, in force from now.
    void useScale(Plot::XyScale scale);

    // Compiles "function VLXfunctionFx(x){return " + translated + "}"; on a
    // failure says why, and the previous definition stays in force.
    QString compile(const QString &function);

    struct Limits
    {
        QString lowerText;
        QString upperText;
        double lower = 0;
        double upper = 0;
    };
    // Each limit translated and evaluated; one that fails or is empty becomes its
    // default ("-5", "5") in its text too; reversed limits are swapped, texts
    // included.
    Limits limits(const QString &lower, const QString &upper, bool ordered = true);

    // f at the walk's positions written to `significantDigits`; a failed sample
    // holds the value before it (0 before the first success), and sets `failed`.
    std::vector<double> samples(const Plot::Walk &walk, int significantDigits = 15, bool *failed = nullptr);

    // The composite Simpson sum from a to b over 32768 intervals (a failed
    // sample adds nothing) divided by the angle factor; nothing when the engine
    // stopped it (a function past the time limit).
    std::optional<double> area(double a, double b, Plot::XyScale scale);
    // "Area: 9.00000", or what stopped it.
    static QString areaText(const std::optional<double> &area);

    // f at the walk's positions as they come, a failed one NaN.
    std::vector<double> values(const Plot::Walk &walk, int significantDigits);

    // The range pass between the limits: the lowest and highest value, each
    // times the angle factor of the scale.
    struct Range
    {
        double low = 0;
        double high = 0;
        bool failed = false; // some sample failed
    };
    Range range(double a, double b, Plot::XyScale scale);

private:
    CalculatorEngine &engine_;
};
