#pragma once

#include "engine/EvaluatorProtocol.h"
#include "evaluator/FunctionSampler.h"
#include "evaluator/LibraryLoader.h"
#include "evaluator/MyVlxFacade.h"
#include "evaluator/ScriptEngine.h"

// The evaluator's side of the request interface: the script engine with the
// library, the script facade and the user's definitions, answering one request at
// a time. Every engine failure becomes a reply that says what went wrong.
class EvaluatorService
{
public:
    EvaluatorService();

    EvaluatorProtocol::Reply handle(const EvaluatorProtocol::Request &request);

private:
    void evaluate(const EvaluatorProtocol::Request &request, EvaluatorProtocol::Reply &reply);
    void loadLibrary(const EvaluatorProtocol::LibraryState &state, EvaluatorProtocol::Reply &reply);
    QJSValue function(const QString &name);
    void storeAnswer(const QString &text);

    ScriptEngine engine_;
    LibraryLoader library_;
    MyVlxFacade facade_;
    FunctionSampler sampler_;
};
