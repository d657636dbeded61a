#pragma once

#include "LibraryLoader.h"
#include "MyVlxFacade.h"
#include "ResultFormatter.h"
#include "ScriptEngine.h"

#include <QJSValue>
#include <QString>

// The calculator's script engine together with what every evaluation needs: the
// built-in library, the result formatter, the angle mode and the translation switch.
class CalculatorEngine
{
public:
    CalculatorEngine();

    // Calculator notation to script text, with or without engineering symbols.
    QString translate(const QString &line) const;
    // Puts the library and the trigonometric set of the angle mode back in force.
    void loadLibrary();
    // Eval("eval(" + translated + ")"); throws ScriptFailure.
    QJSValue evaluate(const QString &translated);
    // The value as a double; throws ScriptFailure("Type mismatch") for objects.
    static double toDouble(const QJSValue &value);
    // Stores `value` as `ans` for the next line.
    void storeAnswer(const QJSValue &value);
    QString format(double value) { return formatter_.formatcontrol(value); }

    // "R", "D" or "G"; an empty mode leaves the trigonometric functions undefined.
    void setAngleMode(const QString &mode);
    const QString &angleMode() const { return angleMode_; }
    void setEngineeringAnalysis(bool on) { engineeringAnalysis_ = on; }
    bool engineeringAnalysis() const { return engineeringAnalysis_; }
    void setSoftwareTitle(const QString &title) { facade_.setSoftwareTitle(title); }

    ResultFormatter &formatter() { return formatter_; }
    const ResultFormatter &formatter() const { return formatter_; }
    ScriptEngine &engine() { return engine_; }
    LibraryLoader &library() { return library_; }
    const LibraryLoader &library() const { return library_; }

    // A line that defines something rather than asks for a value: it holds "=", or
    // all of "function", "{" and "}".
    static bool isDefinition(const QString &line);

private:
    ScriptEngine engine_;
    LibraryLoader library_;
    ResultFormatter formatter_;
    MyVlxFacade facade_;
    QString angleMode_;
    bool engineeringAnalysis_ = true;
};
