#pragma once

#include <QJSValue>

#include <cstdint>
#include <vector>

class ScriptEngine;

// Evaluates a script function at many evenly spaced points in one call into the
// engine, the way plots and integrals need it. Each point gives exactly what the
// text "eval(f(X))" gives, X being x written to the given significant digits,
// without building and parsing that text: x is rounded to those digits, f is
// called with the number, and a result that is no number goes through eval as
// the text would take it. Values convert as a line's result does (true -1,
// false 0, nothing 0, numeric text its number); a point whose call fails or
// whose value does not convert is NaN.
class FunctionSampler
{
public:
    explicit FunctionSampler(ScriptEngine &engine);

    // f(from + i * step) for i = 0 .. count - 1. Throws ScriptFailure when the
    // engine fails as a whole (for example on its time limit).
    std::vector<double> sample(const QJSValue &function, double from, double step, int count,
                               int significantDigits = 15);

private:
    ScriptEngine &engine_;
    std::uint64_t compiledGeneration_ = 0;
    QJSValue sampler_;
};
