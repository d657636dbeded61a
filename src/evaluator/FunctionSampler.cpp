/*
 * Evaluates a script function at many points in a single engine call. A sampler script is compiled
 * once and compiled again whenever the engine's generation differs from the one it was compiled
 * under. C++ rounds each position and packs the positions as raw doubles in a byte array, which
 * the script reads through a Float64Array. The script returns its own buffer of results, which is
 * copied back only when its size matches.
 */
#include "evaluator/FunctionSampler.h"

#include "evaluator/ScriptEngine.h"

#include <QByteArray>
#include <QJSEngine>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

// A call that throws, or a result that eval cannot read, sets that point to NaN; neither stops the
// other points.
const char16_t samplerScript[] = uR"js((function(){
var numeric=/^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$/;
function toNumber(v){
  switch(typeof v){
  case 'number': return v;
  case 'boolean': return v?-1:0;
  case 'undefined': return 0;
  case 'string': return numeric.test(v)?Number(v):NaN;
  default: return NaN;
  }
}
var globalEval=eval; // called by another name: in the global scope, as the text's eval runs
return function(f,positions){
  var xs=new Float64Array(positions);
  var r=new Float64Array(xs.length);
  for(var i=0;i<xs.length;i++){
    try{var v=f(xs[i]);r[i]=toNumber(typeof v==='number'?v:globalEval(v));}catch(e){r[i]=NaN;}
  }
  return r.buffer;
};
})())js";

// x written in general form to `digits` significant digits and read back.
double roundedToDigits(double x, int digits)
{
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, x, std::chars_format::general, digits);
    // Starting from x means x stays as it is if the text does not parse.
    double read = x;
    // Example: 0.1+0.2 (0.30000000000000004) written to 15 digits reads back as 0.3.
    std::from_chars(text, written.ptr, read, std::chars_format::general);
    return read;
}

} // namespace

FunctionSampler::FunctionSampler(ScriptEngine &engine)
    : engine_(engine)
{
}

std::vector<double> FunctionSampler::sample(const QJSValue &function, double from, double step, int count,
                                            int significantDigits)
{
    if (count <= 0)
        return {};
    if (compiledGeneration_ != engine_.generation()) {
        sampler_ = engine_.Eval(QString::fromUtf16(samplerScript));
        compiledGeneration_ = engine_.generation();
    }
    // The positions as their text would read back: written to the digits and
    // parsed again, here rather than in the engine, where it costs ten times more.
    const int digits = std::clamp(significantDigits, 1, 17);
    QByteArray positions(qsizetype(count) * qsizetype(sizeof(double)), Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        // Each position is computed from i rather than by adding step repeatedly, so rounding
        // error does not build up along the range.
        const double x = roundedToDigits(from + i * step, digits);
        std::memcpy(positions.data() + qsizetype(i) * qsizetype(sizeof(double)), &x, sizeof x);
    }
    const QJSValue buffer =
        engine_.call(sampler_, {function, engine_.jsEngine().toScriptValue(positions)});
    const auto bytes = engine_.jsEngine().fromScriptValue<QByteArray>(buffer);
    std::vector<double> values(size_t(count), std::numeric_limits<double>::quiet_NaN());
    // A buffer of any other size leaves every point NaN.
    if (bytes.size() == qsizetype(values.size() * sizeof(double)))
        std::memcpy(values.data(), bytes.constData(), size_t(bytes.size()));
    return values;
}
