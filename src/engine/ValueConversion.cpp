#include "engine/ValueConversion.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string_view>

namespace ValueConversion {

namespace {

// "E+20", "E-05": the exponent as the program writes it, at least two digits.
QString exponentSuffix(int exponent)
{
    // The exponent is padded to at least two digits: 5 gives "E+05" and 308 gives "E+308".
    return (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
         + QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
}

// Texts for the values that are not finite, or nothing.
std::optional<QString> nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return std::nullopt;
}

} // namespace

bool readsAsNumber(const QString &text, double *number)
{
    // Compiled once. It accepts "1.", ".5" and "2e-3" but not "e5", "1e", hexadecimal or the
    // non-finite words.
    static const QRegularExpression decimal(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!decimal.match(text).hasMatch())
        return false;
    if (number)
        *number = text.trimmed().toDouble();
    return true;
}

QString plainText(double value)
{
    if (const std::optional<QString> text = nonFiniteText(value))
        return *text;
    if (value == 0.0)
        return QStringLiteral("0");

    // Round to 15 significant digits first; the exponent of the rounded value
    // decides between the fixed and the exponent form.
    char buffer[64];
    // "%.14e" gives one digit before the point and 14 after, 15 significant digits in all.
    // Rounding can carry into the exponent: 999999999999999.9 prints as "1.00000000000000e+15", so
    // it takes the exponent form.
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const QString scientific = QString::fromLatin1(buffer);
    const qsizetype ePos = scientific.indexOf(u'e');
    const int exponent = scientific.mid(ePos + 1).toInt();
    QString mantissa = scientific.left(ePos);

    auto dropTrailingZeros = [](QString text) {
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        return text;
    };

    if (exponent >= -4 && exponent < 15) {
        const int decimals = std::max(0, 14 - exponent);
        // Prints the already rounded value read back from the scientific text, so the fixed form
        // cannot round the original again. With 14-exponent decimals, 0.1 gives
        // "0.100000000000000", which becomes "0.1".
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::stod(scientific.toStdString()));
        return dropTrailingZeros(QString::fromLatin1(buffer));
    }
    // Example: 1e20 has mantissa "1.00000000000000", which trims to "1" and gives "1E+20".
    return dropTrailingZeros(mantissa) + exponentSuffix(exponent);
}

QString exactText(double value)
{
    if (const std::optional<QString> text = nonFiniteText(value))
        return *text;
    // The shortest digits that read back as `value`: "-d.ddde+XX".
    char buffer[32];
    const std::to_chars_result written =
        std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::scientific);
    const std::string_view scientific(buffer, size_t(written.ptr - buffer));
    const size_t ePos = scientific.find('e');
    QString digits;
    for (const char c : scientific.substr(0, ePos)) {
        if (c >= '0' && c <= '9')
            digits += QLatin1Char(c);
    }
    std::string_view exponentText = scientific.substr(ePos + 1);
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1); // from_chars takes "-" only
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // The sign is taken from the text, so negative zero keeps it and yields "-0".
    QString text = scientific.front() == '-' ? QStringLiteral("-") : QString();
    if (exponent < -4 || exponent >= 15) {
        text += digits.front();
        if (digits.size() > 1)
            text += u'.' + digits.mid(1);
        return text + exponentSuffix(exponent);
    }
    if (exponent < 0)
        return text + QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    const qsizetype integerDigits = exponent + 1;
    if (digits.size() <= integerDigits)
        return text + digits + QString(integerDigits - digits.size(), u'0');
    // Example: 123.45 has digits "12345" and exponent 2, giving "123.45".
    return text + digits.first(integerDigits) + u'.' + digits.sliced(integerDigits);
}

std::optional<double> answerNumber(const QString &text)
{
    double number = 0;
    if (readsAsNumber(text, &number))
        return number; // beyond the range: Infinity or 0, as the engine reads it
    const QString word = text.trimmed();
    if (word == u"Infinity")
        return std::numeric_limits<double>::infinity();
    if (word == u"-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (word == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

} // namespace ValueConversion
