/*
 * Evaluates one line of calculator input in a script engine that carries the built-in library and
 * a facade object. Each evaluation pushes the formatter's display settings to the facade, restores
 * the library for the current angle mode, then evaluates the translated line. The result is
 * classified as a defined function, a formatted value, or a script failure. Only non-definition
 * results become `ans`.
 */
#include "LineEvaluator.h"

#include "InputTranslation.h"
#include "ValueConversion.h"

LineEvaluator::LineEvaluator()
    : library_(engine_)
{
    engine_.SetLanguage(QStringLiteral("JavaScript"));
    engine_.SetAllowUI(true);
    facade_.setSoftwareTitle(QStringLiteral("Vorlinex %1.%2").arg(VLX_VERSION_MAJOR).arg(VLX_VERSION_MINOR));
    facade_.setAngleMode(angleMode_);
    engine_.AddObject(QStringLiteral("myvlx"), &facade_);
}

void LineEvaluator::setAngleMode(const QString &mode)
{
    // The engine sees the new mode at the next evaluate, through addcodes_default.
    angleMode_ = mode;
    facade_.setAngleMode(mode);
}

QString LineEvaluator::translate(const QString &line) const
{
    return VLXJavaFixModule::fix_input(line, engineeringAnalysis_);
}

bool LineEvaluator::isDefinition(const QString &line)
{
    // Any '=' counts, so "a=3" and also "1==1" are treated as definitions.
    return line.contains(u'=')
        || (line.contains(QStringLiteral("function")) && line.contains(u'{') && line.contains(u'}'));
}

LineEvaluator::Outcome LineEvaluator::evaluate(const QString &line)
{
    Outcome outcome;
    try {
        // Done before every evaluation, so script code sees the formatter's current settings.
        facade_.setDisplayMode(formatter_.digittype);
        facade_.setDigits(formatter_.digit);
        // Runs even for an empty line, which then returns with kind Empty.
        library_.addcodes_default(angleMode_);
        if (line.isEmpty())
            return outcome;

        const QJSValue value = engine_.Eval(QStringLiteral("eval(") + translate(line) + u')');
        const bool definition = isDefinition(line);
        // Defining a function returns no text or value.
        if (definition && value.isCallable()) {
            outcome.kind = Outcome::Kind::FunctionDefined;
            return outcome;
        }
        outcome.value = ValueConversion::toDouble(value);
        outcome.text = formatter_.formatcontrol(outcome.value);
        outcome.kind = Outcome::Kind::Value;
        // Definitions leave the previous `ans` untouched.
        if (!definition)
            engine_.AddCode(QStringLiteral("var ans=") + ValueConversion::answerText(value));
    } catch (const ScriptFailure &failure) {
        outcome.kind = Outcome::Kind::Failure;
        outcome.failure = failure.description();
    }
    return outcome;
}
