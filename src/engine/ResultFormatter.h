#pragma once

#include <QString>

// The one formatter for numbers shown in the input line, by display mode and
// number of decimals.
class ResultFormatter
{
public:
    // Display mode: "normal", "fixed", "science" or "engineering".
    QString digittype = QStringLiteral("normal");
    // Decimals of the modes fixed, science and engineering, 0 to 9.
    qint16 digit = 2;

    // The value as the input line shows it. Values that are not finite show as
    // "Infinity", "-Infinity" or "NaN" in every mode; an unknown mode or a digit
    // count outside 0 to 9 gives the empty text.
    QString formatcontrol(double value);

    // The engineering prefix chosen by the last engineering formatting.
    const QString &prefix() const { return prefix_; }

    // The display-mode letter of the mode label: N, F, S or E.
    QChar modeLetter() const;

private:
    double engineeringScale(double value);

    QString prefix_;
};

// Rounding helpers, exposed for tests: a half goes away from zero, decided on the
// exact binary value of the double.
namespace DecimalRendering {
// `value` with exactly `decimals` decimals ("0.00" pattern).
QString fixed(double value, int decimals);
// `value` with one digit before the point, `decimals` after it and an exponent that
// always shows its sign and has no leading zeros ("0.00E+######" pattern).
QString scientific(double value, int decimals);
// `value` with at most `decimals` decimals, trailing zeros and a bare point dropped
// ("0.##########" pattern).
QString trimmed(double value, int decimals);
} // namespace DecimalRendering
