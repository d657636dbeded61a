#pragma once

#include <QString>

#include <optional>

namespace ValueConversion {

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

} // namespace ValueConversion
