#pragma once

#include "LibraryLoader.h"
#include "MyVlxFacade.h"
#include "ResultFormatter.h"
#include "ScriptEngine.h"

#include <QString>

// Evaluates one line of calculator notation: translate, put the library back,
// evaluate once, convert, format, and keep `ans` for the next line.
class LineEvaluator
{
public:
    struct Outcome
    {
        enum class Kind { Empty, Value, FunctionDefined, Failure };
        Kind kind = Kind::Empty;
        QString text;    // the formatted result (Value)
        double value = 0;
        QString failure; // the engine's description (Failure)
    };

    LineEvaluator();

    QString translate(const QString &line) const;
    Outcome evaluate(const QString &line);

    // "R", "D" or "G"; an empty mode leaves the trigonometric functions undefined.
    void setAngleMode(const QString &mode);
    const QString &angleMode() const { return angleMode_; }
    void setEngineeringAnalysis(bool on) { engineeringAnalysis_ = on; }
    bool engineeringAnalysis() const { return engineeringAnalysis_; }

    ResultFormatter &formatter() { return formatter_; }
    ScriptEngine &engine() { return engine_; }
    LibraryLoader &library() { return library_; }

    // True for a line that defines something rather than asks for a value.
    static bool isDefinition(const QString &line);

private:
    ScriptEngine engine_;
    LibraryLoader library_;
    ResultFormatter formatter_;
    MyVlxFacade facade_;
    QString angleMode_ = QStringLiteral("D");
    bool engineeringAnalysis_ = true;
};
