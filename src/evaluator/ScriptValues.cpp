/*
 * Converts script values into the calculator's numbers and answer text, where true counts as -1
 * and types that can't be read as numbers fail as "Type mismatch".
 */
#include "evaluator/ScriptValues.h"

#include "engine/ScriptFailure.h"
#include "engine/ValueConversion.h"

namespace ValueConversion {

double toDouble(const QJSValue &value)
{
    if (value.isNumber())
        return value.toNumber();
    if (value.isBool())
        return value.toBool() ? -1.0 : 0.0;
    if (value.isUndefined())
        return 0.0;
    double number = 0.0;
    // A text that doesn't read as a number, such as "abc", falls through to the throw, as do null
    // and objects.
    if (value.isString() && readsAsNumber(value.toString(), &number))
        return number;
    throw ScriptFailure(QStringLiteral("Type mismatch"));
}

QString answerText(const QJSValue &value)
{
    if (value.isString())
        return value.toString();
    return exactText(toDouble(value));
}

} // namespace ValueConversion
