#include "CalcSession.h"

CalcSession::CalcSession(const CalcOptions &options, InterfaceTexts texts)
    : texts_(std::move(texts))
    , translateOnly_(options.translateOnly)
{
    evaluator_.library().setCommandDescriptions(
        [this](int index, const QString &traditional) { return texts_.localized(index, traditional); });
    evaluator_.formatter().digittype = options.displayMode;
    evaluator_.formatter().digit = qint16(options.digits);
    evaluator_.setAngleMode(options.angleMode);
    evaluator_.setEngineeringAnalysis(options.engineeringSymbols);
    evaluator_.engine().setTimeLimit(options.timeLimit);
}

CalcSession::Reply CalcSession::handle(const QString &line)
{
    // Control characters never reach the calculator's input line.
    QString cleaned = line;
    cleaned.removeIf([](QChar c) { return c.unicode() < 32; });

    if (translateOnly_)
        return {evaluator_.translate(cleaned), {}};

    const LineEvaluator::Outcome outcome = evaluator_.evaluate(cleaned);
    switch (outcome.kind) {
    case LineEvaluator::Outcome::Kind::Value:
        return {outcome.text, {}};
    case LineEvaluator::Outcome::Kind::Failure:
    {
        const QString label = texts_.localized(141, u"警示");
        return {{}, label.isEmpty() ? outcome.failure : label + QStringLiteral(": ") + outcome.failure};
    }
    case LineEvaluator::Outcome::Kind::Empty:
    case LineEvaluator::Outcome::Kind::FunctionDefined:
        break;
    }
    return {};
}
