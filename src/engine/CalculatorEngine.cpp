/*
 * Passes the calculator's work to its evaluator, adding the state that a library load carries: the
 * angle mode, the formatter's digit type and digit count, and the software title. A library load
 * takes one of three paths. loadLibrary holds it until the next request, preloadLibrary sends it
 * without waiting, and library runs it at once when the catalogues need the constants' values.
 */
#include "engine/CalculatorEngine.h"

#include "common/Version.h"
#include "engine/InputTranslation.h"
#include "engine/ScriptFailure.h"

CalculatorEngine::CalculatorEngine(EvaluatorClient::Launch launch)
    : evaluator_(std::move(launch))
    , softwareTitle_(QString::fromLatin1(Version::Title))
{
}

QString CalculatorEngine::translate(const QString &line) const
{
    return VLXJavaFixModule::fix_input(line, engineeringAnalysis_);
}

bool CalculatorEngine::isDefinition(const QString &line)
{
    return line.contains(u'=')
        || (line.contains(QStringLiteral("function")) && line.contains(u'{') && line.contains(u'}'));
}

EvaluatorProtocol::LibraryState CalculatorEngine::libraryState() const
{
    return {angleMode_, formatter_.digittype, formatter_.digit, softwareTitle_};
}

void CalculatorEngine::loadLibrary()
{
    evaluator_.loadLibraryBeforeNext(libraryState());
}

LibraryCatalogues &CalculatorEngine::library()
{
    // An empty list means no load has reported the values yet, so one runs here and waits for
    // them. A failed load throws ScriptFailure before the catalogues change.
    if (evaluator_.constantValues().empty())
        evaluator_.loadLibrary(libraryState());
    catalogues_.setConstantValues(evaluator_.constantValues());
    return catalogues_;
}

void CalculatorEngine::preloadLibrary()
{
    evaluator_.postLoadLibrary(libraryState());
}

CalculatorEngine::Evaluation CalculatorEngine::evaluate(const QString &translated, bool storeAnswer)
{
    return evaluator_.evaluate(translated, storeAnswer);
}

double CalculatorEngine::toDouble(const Evaluation &value)
{
    if (value.kind != EvaluatorProtocol::ValueKind::Number)
        throw ScriptFailure(QStringLiteral("Type mismatch"));
    return value.number;
}

void CalculatorEngine::restoreAnswer(double value)
{
    evaluator_.postStoreAnswer(value);
}

QString CalculatorEngine::answerText()
{
    return evaluator_.answerText();
}
