#include "evaluator/FunctionSampler.h"

#include "evaluator/ScriptEngine.h"

#include <QByteArray>
#include <QJSEngine>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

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
return function(f,from,step,count,digits){
  var r=new Float64Array(count);
  for(var i=0;i<count;i++){
    var x=Number((from+i*step).toPrecision(digits));
    try{var v=f(x);r[i]=toNumber(typeof v==='number'?v:globalEval(v));}catch(e){r[i]=NaN;}
  }
  return r.buffer;
};
})())js";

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
    const QJSValue buffer = engine_.call(sampler_, {function, from, step, count, std::clamp(significantDigits, 1, 21)});
    const auto bytes = engine_.jsEngine().fromScriptValue<QByteArray>(buffer);
    std::vector<double> values(size_t(count), std::numeric_limits<double>::quiet_NaN());
    if (bytes.size() == qsizetype(values.size() * sizeof(double)))
        std::memcpy(values.data(), bytes.constData(), size_t(bytes.size()));
    return values;
}
