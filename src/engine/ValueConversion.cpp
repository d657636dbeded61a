#include "ValueConversion.h"

#include "ScriptEngine.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ValueConversion {

bool readsAsNumber(const QString &text, double *number)
{
    static const QRegularExpression decimal(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!decimal.match(text).hasMatch())
        return false;
    if (number)
        *number = text.trimmed().toDouble();
    return true;
}

double toDouble(const QJSValue &value)
{
    if (value.isNumber())
        return value.toNumber();
    if (value.isBool())
        return value.toBool() ? -1.0 : 0.0;
    if (value.isUndefined())
        return 0.0;
    double number = 0.0;
    if (value.isString() && readsAsNumber(value.toString(), &number))
        return number;
    throw ScriptFailure(QStringLiteral("Type mismatch"));
}

QString plainText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0.0)
        return QStringLiteral("0");

    // Round to 15 significant digits first; the exponent of the rounded value
    // decides between the fixed and the exponent form.
    char buffer[64];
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
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::stod(scientific.toStdString()));
        return dropTrailingZeros(QString::fromLatin1(buffer));
    }
    const QString sign = exponent < 0 ? QStringLiteral("-") : QStringLiteral("+");
    return dropTrailingZeros(mantissa) + u'E' + sign
         + QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
}

QString answerText(const QJSValue &value)
{
    if (value.isString())
        return value.toString();
    return plainText(toDouble(value));
}

} // namespace ValueConversion
