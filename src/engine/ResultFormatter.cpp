/*
 * Turns doubles into the text the input line shows. exactDecimal writes |value| with exactly as
 * many decimals as its binary fraction needs, so printf never rounds and the digits are the
 * double's exact value. fixed, scientific and trimmed round those digits half away from zero, then
 * add the sign on their own. formatcontrol chooses one of them by digittype and digit. In
 * engineering mode engineeringScale divides the value down and, as a side effect, leaves the
 * prefix in prefix_; the other modes leave prefix_ as it was.
 */
#include "engine/ResultFormatter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The exact decimal expansion of |value|: significant digits without leading or
// trailing zeros, and how many of them stand before the decimal point (zero or
// negative for values below 1).
struct ExactDecimal
{
    std::string digits;
    int integerDigits = 0;

    bool isZero() const { return digits.empty(); }

    char digitAt(int exponent) const // the digit of weight 10^exponent
    {
        // Digits run from weight integerDigits-1 downward; any weight outside them reads '0'.
        // Example: digits "12345" with integerDigits 2 (12.345) gives '1' at weight 1, '4' at
        // weight -2 and '0' at weight 5.
        const long index = long(integerDigits) - 1 - exponent;
        return index >= 0 && index < long(digits.size()) ? digits[size_t(index)] : '0';
    }

    // Keeps the first `keep` digits, a half going away from zero.
    void roundTo(long keep)
    {
        if (keep >= long(digits.size()))
            return;
        // A negative keep means every digit lies below the rounding place, so the value rounds to
        // zero. A keep of 0 can still round up: 0.6 kept to 0 digits becomes "1", with
        // integerDigits raised by one.
        const bool up = keep >= 0 && digits[size_t(keep)] >= '5';
        digits.resize(size_t(std::max(0L, keep)));
        if (up) {
            long i = long(digits.size()) - 1;
            while (i >= 0 && digits[size_t(i)] == '9')
                digits[size_t(i--)] = '0';
            if (i >= 0) {
                ++digits[size_t(i)];
            } else {
                // All kept digits were 9, so the carry adds a new leading digit. Example: "996"
                // (9.96) kept to 2 digits becomes "99", then "00", then "100" with integerDigits
                // 2, and trailing zeros leave "1", which is 10.
                digits.insert(digits.begin(), '1');
                ++integerDigits;
            }
        }
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
    }
};

ExactDecimal exactDecimal(double value)
{
    ExactDecimal exact;
    value = std::fabs(value);
    if (value == 0.0)
        return exact;

    // value = mantissa * 2^exponent with an odd mantissa: its expansion has exactly
    // -exponent decimals, which printf then writes without rounding anything.
    int binaryExponent = 0;
    const double fraction = std::frexp(value, &binaryExponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int exponent = binaryExponent - 53;
    // Example: 0.375 gives a fraction of 0.75 and a binary exponent of -1, so the mantissa is
    // 3*2^51 with exponent -54. Shifting leaves 3*2^-3, so 3 decimals print "0.375" exactly.
    while ((mantissa & 1U) == 0) {
        mantissa >>= 1;
        ++exponent;
    }
    const int decimals = exponent < 0 ? -exponent : 0;

    std::vector<char> buffer(size_t(decimals) + 330);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    const std::string text(buffer.data());
    const size_t point = text.find('.');
    const std::string integerPart = text.substr(0, point);
    // Integral doubles print with no point, so npos adds no fraction digits.
    exact.digits = integerPart + (point == std::string::npos ? std::string() : text.substr(point + 1));
    exact.integerDigits = int(integerPart.size());

    size_t leading = 0;
    while (leading < exact.digits.size() && exact.digits[leading] == '0')
        ++leading;
    exact.digits.erase(0, leading);
    // For 0.375, "0375" becomes "375" with integerDigits 0. Each leading zero removed lowers
    // integerDigits by one.
    exact.integerDigits -= int(leading);
    while (!exact.digits.empty() && exact.digits.back() == '0')
        exact.digits.pop_back();
    return exact;
}

QString sign(double value)
{
    return value < 0 ? QStringLiteral("-") : QString();
}

QString notFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
}

} // namespace

namespace DecimalRendering {

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return notFinite(value);
    ExactDecimal exact = exactDecimal(value);
    // Rounds at the place of the last decimal shown. Example: 0.375 with 2 decimals keeps "37",
    // then the '5' carries it to "38", which prints as "0.38".
    exact.roundTo(long(exact.integerDigits) + decimals);

    std::string text;
    if (exact.integerDigits <= 0) {
        text = "0";
    } else {
        for (int e = exact.integerDigits - 1; e >= 0; --e)
            text += exact.digitAt(e);
    }
    if (decimals > 0) {
        text += '.';
        for (int e = -1; e >= -decimals; --e)
            text += exact.digitAt(e);
    }
    // The sign comes from the input, so a small negative value that rounds away still shows "-",
    // as in "-0.00".
    return sign(value) + QString::fromLatin1(text);
}

QString scientific(double value, int decimals)
{
    if (!std::isfinite(value))
        return notFinite(value);
    ExactDecimal exact = exactDecimal(value);
    int exponent = 0;
    if (!exact.isZero()) {
        // Rounds to decimals+1 significant digits before the exponent is read, so a carry moves
        // the exponent: 9.99 with 1 decimal becomes "1.0E+1". Zero skips this and prints as
        // "0.00E+0".
        exact.roundTo(long(decimals) + 1);
        exponent = exact.integerDigits - 1;
    }
    std::string mantissa(1, exact.digitAt(exponent));
    if (decimals > 0) {
        mantissa += '.';
        for (int e = exponent - 1; e >= exponent - decimals; --e)
            mantissa += exact.digitAt(e);
    }
    const QString exponentText = (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
                               + QString::number(std::abs(exponent));
    return sign(value) + QString::fromLatin1(mantissa) + exponentText;
}

QString trimmed(double value, int decimals)
{
    QString text = fixed(value, decimals);
    // Text without a point is left alone, so the zeros of an integer such as "100" stay.
    if (!std::isfinite(value) || !text.contains(u'.'))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace DecimalRendering

QString ResultFormatter::formatcontrol(double value)
{
    if (!std::isfinite(value))
        return notFinite(value);
    const bool digitInRange = digit >= 0 && digit <= 9;
    if (digittype == u"normal") {
        // A value with no fraction prints every integer digit exactly, so 3.0 gives "3". Any other
        // value keeps up to 10 decimals, so 2.5 gives "2.5". Normal mode ignores digit.
        if (value - std::floor(value) == 0.0)
            return DecimalRendering::fixed(value, 0);
        return DecimalRendering::trimmed(value, 10);
    }
    if (!digitInRange)
        return QString();
    if (digittype == u"fixed")
        return DecimalRendering::fixed(value, digit);
    if (digittype == u"science")
        return DecimalRendering::scientific(value, digit);
    if (digittype == u"engineering") {
        const double scaled = engineeringScale(value);
        return DecimalRendering::fixed(scaled, digit) + prefix_;
    }
    return QString();
}

QChar ResultFormatter::modeLetter() const
{
    if (digittype == u"fixed")
        return u'F';
    if (digittype == u"science")
        return u'S';
    if (digittype == u"engineering")
        return u'E';
    return u'N';
}

double ResultFormatter::engineeringScale(double value)
{
    struct Range
    {
        double from;
        const char16_t *prefix;
    };
    // Ranges by magnitude, largest first; the value is divided by the lower bound.
    static constexpr Range ranges[] = {
        {1e24, u"Y"}, {1e21, u"Z"}, {1e18, u"E"}, {1e15, u"P"}, {1e12, u"T"},  {1e9, u"G"},
        {1e6, u"M"},  {1e3, u"k"},  {1, u""},     {1e-3, u"m"}, {1e-6, u"u"},  {1e-9, u"n"},
        {1e-12, u"p"}, {1e-15, u"f"}, {1e-18, u"a"}, {1e-21, u"z"},
    };
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        prefix_.clear();
        return 0.0;
    }
    for (const Range &range : ranges) {
        if (magnitude >= range.from) {
            prefix_ = QString::fromUtf16(range.prefix);
            // The first range whose lower bound the magnitude reaches wins. 12345 gives 12.345
            // with "k", and 0.5 gives 500 with "m". The bound 1 returns the value untouched.
            return range.from == 1 ? value : value / range.from;
        }
    }
    // Magnitudes below 1e-21 all take "y".
    prefix_ = QStringLiteral("y");
    return value / 1e-24;
}
