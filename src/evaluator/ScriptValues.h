#pragma once

#include <QJSValue>
#include <QString>

// Values of the script engine as the calculator reads them.
namespace ValueConversion {

// A value from the script engine as a double: a number unchanged, a text that reads
// as a decimal number that number, true -1, false 0, nothing 0. Anything else
// throws ScriptFailure("Type mismatch").
double toDouble(const QJSValue &value);

// The text that "var ans=" is followed by and the history file keeps: a number
// in exact text form (ans must not drift, nor DBL_MAX turn into Infinity), a text
// unchanged, anything else as its converted number.
QString answerText(const QJSValue &value);

} // namespace ValueConversion
