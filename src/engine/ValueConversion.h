#pragma once

#include <QJSValue>
#include <QString>

#include <optional>

namespace ValueConversion {

// A value from the script engine as a double: a number unchanged, a text that reads
// as a decimal number that number, true -1, false 0, nothing 0. Anything else
// throws ScriptFailure("Type mismatch").
double toDouble(const QJSValue &value);

// True when `text` reads as a decimal number (blanks around it allowed).
bool readsAsNumber(const QString &text, double *number = nullptr);

// The plain text form of a number: "." as decimal point, at most 15 significant
// digits, exponent form (1E+20, 1E-05) when very large or small; "Infinity",
// "-Infinity" and "NaN" for values that are not finite. The script engine reads it
// back as the same value to 15 significant digits.
QString plainText(double value);

// The shortest text that reads back as exactly `value`, the sign of zero included,
// in the plain text style: fixed point from 1E-04 up to below 1E+15, else the
// exponent form (1.7976931348623157E+308); "Infinity", "-Infinity" and "NaN".
QString exactText(double value);

// The number a stored answer text stands for: a decimal number (as exactText
// writes it, also "1E+308", "-0.5", ".5"), Infinity, -Infinity or NaN. Nothing for
// any other text, which must never reach the script engine as code.
std::optional<double> answerNumber(const QString &text);

// The text that "var ans=" is followed by and the history file keeps: a number
// in exact text form (ans must not drift, nor DBL_MAX turn into Infinity), a text
// unchanged, anything else as its converted number.
QString answerText(const QJSValue &value);

} // namespace ValueConversion
