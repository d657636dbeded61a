#pragma once

#include "engine/EvaluatorClient.h"
#include "engine/LibraryCatalogues.h"
#include "engine/ResultFormatter.h"

#include <QString>

// The calculator's side of its script engine: the evaluator that runs the
// scripts, with what every evaluation needs here: the built-in library's state
// and catalogues, the result formatter, the angle mode and the translation switch.
class CalculatorEngine
{
public:
    using Evaluation = EvaluatorClient::Evaluation;

    explicit CalculatorEngine(EvaluatorClient::Launch launch = EvaluatorClient::Launch());

    // Calculator notation to script text, with or without engineering symbols.
    QString translate(const QString &line) const;
    // Puts the library and the trigonometric set of the angle mode back in force
    // before the next script runs (a failure fails that script's request).
    void loadLibrary();
    // The same, without waiting for the evaluator: a failure shows at the next
    // request. For a window's load, which goes on while the evaluator starts.
    void preloadLibrary();
    // Eval("eval(" + translated + ")"); with `storeAnswer`, a value that converts
    // becomes ans. Throws ScriptFailure.
    Evaluation evaluate(const QString &translated, bool storeAnswer);
    // The value as a double; throws ScriptFailure("Type mismatch") for a function
    // or anything else that is no number.
    static double toDouble(const Evaluation &value);
    // Makes `value` ans for the next line, without waiting: a script that made ans
    // a constant keeps it.
    void restoreAnswer(double value);
    // ans as its exact number text; empty when there is none or it is no number.
    QString answerText();
    QString format(double value) { return formatter_.formatcontrol(value); }

    // "R", "D" or "G"; an empty mode leaves the trigonometric functions undefined.
    void setAngleMode(const QString &mode) { angleMode_ = mode; }
    const QString &angleMode() const { return angleMode_; }
    void setEngineeringAnalysis(bool on) { engineeringAnalysis_ = on; }
    bool engineeringAnalysis() const { return engineeringAnalysis_; }
    void setSoftwareTitle(const QString &title) { softwareTitle_ = title; }

    ResultFormatter &formatter() { return formatter_; }
    const ResultFormatter &formatter() const { return formatter_; }
    EvaluatorClient &evaluator() { return evaluator_; }
    // The catalogues, with the constants' values (asked of the evaluator the
    // first time; throws ScriptFailure when it cannot say).
    LibraryCatalogues &library();
    // As they are, the values only once known.
    const LibraryCatalogues &library() const { return catalogues_; }
    void setCommandDescriptions(LibraryCatalogues::DescriptionLookup lookup)
    {
        catalogues_.setCommandDescriptions(std::move(lookup));
    }

    // A line that defines something rather than asks for a value: it holds "=", or
    // all of "function", "{" and "}".
    static bool isDefinition(const QString &line);

private:
    EvaluatorProtocol::LibraryState libraryState() const;

    EvaluatorClient evaluator_;
    LibraryCatalogues catalogues_;
    ResultFormatter formatter_;
    QString angleMode_;
    QString softwareTitle_;
    bool engineeringAnalysis_ = true;
};
