/*
 * Answers decoded requests with one script engine that lives for the whole process. library_ and
 * sampler_ work on that engine, and facade_ is added to it as "myvlx". handle sets the request's
 * time limit, optionally reloads the library, then dispatches on the request kind. Any
 * ScriptFailure thrown along the way turns into a reply with ok false and the engine's
 * description. The last answer lives in the engine as the global ans: storeAnswer writes it and
 * ReadAnswer reads it back.
 */
#include "evaluator/EvaluatorService.h"

#include "evaluator/ScriptValues.h"
#include "engine/Simpson.h"
#include "engine/ValueConversion.h"

#include <exception>

using namespace EvaluatorProtocol;

EvaluatorService::EvaluatorService()
    : library_(engine_)
    , sampler_(engine_)
{
    engine_.SetLanguage(QStringLiteral("JavaScript"));
    engine_.SetAllowUI(true);
    engine_.AddObject(QStringLiteral("myvlx"), &facade_);
}

Reply EvaluatorService::handle(const Request &request)
{
    Reply reply;
    reply.id = request.id;
    // Set before any script runs, so the library load that may come first is timed too.
    engine_.setTimeLimit(std::chrono::milliseconds(request.timeLimitMs));
    try {
        if (request.loadLibraryFirst && request.kind != RequestKind::LoadLibrary) {
            // The load writes into a reply that is thrown away, so its constant values stay out of
            // this reply. A failure still throws and fails the whole request.
            Reply load;
            loadLibrary(request.library, load);
        }
        switch (request.kind) {
        case RequestKind::AddCode:
            engine_.AddCode(request.code);
            break;
        case RequestKind::Evaluate:
            evaluate(request, reply);
            break;
        case RequestKind::Reset:
            engine_.Reset(); // myvlx goes too, as every added object does
            break;
        case RequestKind::LoadLibrary:
            loadLibrary(request.library, reply);
            break;
        case RequestKind::InstallTrigonometric:
            library_.installTrigonometricSet(request.code);
            break;
        case RequestKind::Sample:
            reply.values = sampler_.sample(function(request.code), request.from, request.step, request.count,
                                           request.significantDigits);
            break;
        case RequestKind::Integrate: {
            const std::vector<double> samples =
                sampler_.sample(function(request.code), request.from, request.step, request.count + 1,
                                request.significantDigits);
            reply.number = Simpson::sum(samples, request.step);
            break;
        }
        case RequestKind::ReadAnswer: {
            const QJSValue value = engine_.Eval(QStringLiteral("ans"));
            // With no answer stored, ans reads as undefined and answerText stays empty.
            if (!value.isUndefined())
                reply.answerText = ValueConversion::exactText(ValueConversion::toDouble(value));
            break;
        }
        case RequestKind::StoreAnswer:
            storeAnswer(ValueConversion::exactText(request.number));
            break;
        }
    } catch (const ScriptFailure &failure) {
        reply.ok = false;
        reply.failure = failure.description();
    }
    return reply;
}

void EvaluatorService::evaluate(const Request &request, Reply &reply)
{
    const QJSValue value = engine_.Eval(QStringLiteral("eval(") + request.code + u')');
    // A function as the result is reported as Callable and never converted.
    if (value.isCallable()) {
        reply.valueKind = ValueKind::Callable;
        return;
    }
    try {
        reply.number = ValueConversion::toDouble(value);
    } catch (const ScriptFailure &) {
        reply.valueKind = ValueKind::NotNumber;
        return;
    }
    reply.valueKind = ValueKind::Number;
    if (!request.storeAnswer)
        return;
    try {
        reply.answerText = ValueConversion::answerText(value);
        storeAnswer(reply.answerText);
    } catch (const ScriptFailure &failure) {
        reply.answerText.clear();
        reply.answerFailure = failure.description();
    }
}

void EvaluatorService::loadLibrary(const LibraryState &state, Reply &reply)
{
    // The facade settings come first, so the library code that addcodes_default adds runs against
    // them.
    facade_.setAngleMode(state.angleMode);
    facade_.setDisplayMode(state.displayMode);
    facade_.setDigits(state.digits);
    facade_.setSoftwareTitle(state.softwareTitle);
    library_.addcodes_default(state.angleMode);
    reply.values = library_.constantValues();
}

QJSValue EvaluatorService::function(const QString &name)
{
    // A name that is no function fails at every point, as the text form's call
    // would, rather than failing the request.
    return engine_.Eval(QStringLiteral("typeof %1==='function'?%1:undefined").arg(name));
}

void EvaluatorService::storeAnswer(const QString &text)
{
    // The text becomes script code, so it must be a number literal or one of the non-finite words,
    // as exactText writes them.
    engine_.AddCode(QStringLiteral("var ans=") + text);
}
