// The input translation as it was before the stages were made linear, kept verbatim
// (apart from the namespace and a private copy of the character classes) as the
// reference for the differential test in translation_test.cpp.
#include "ReferenceTranslation.h"

#include "engine/EngineeringSymbols.h"

#include <QList>

#include <exception>

namespace VLXReferenceTranslation {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isOperandStop(QChar c)
{
    switch (c.unicode()) {
    case u'+': case u'-': case u'*': case u'/': case u'^':
    case u',': case u'{': case u'}': case u'[': case u']':
        return true;
    default:
        return false;
    }
}

bool isPowerStop(QChar c)
{
    return c == u'=' || isOperandStop(c);
}

} // namespace

namespace {

// Stages that have failures of their own keep their input when one happens.
template<typename Stage>
QString keepInputOnFailure(const QString &text, Stage &&stage)
{
    try {
        return stage(text);
    } catch (...) {
        return text;
    }
}

} // namespace

QString fix_operator_signs(const QString &text)
{
    return keepInputOnFailure(text, [](QString line) {
        return line.replace(QChar(0x00D7), u'*').replace(QChar(0x00F7), u'/');
    });
}

QString fix_thousands_commas(const QString &text)
{
    return keepInputOnFailure(text, [](QString line) {
        if (line.contains(u',') && !line.contains(u'(') && !line.contains(u')'))
            line.remove(u',');
        return line;
    });
}

QString fix_paren_multiplication(const QString &text)
{
    QString line = text;
    auto at = [&line](qsizetype position) { return line.at(position - 1); };

    // Opening parentheses: a digit or ")" before "(" multiplies.
    qsizetype from = 1;
    for (;;) {
        qsizetype p = line.indexOf(u'(', from - 1) + 1;
        if (p == 0 || p == line.size())
            break;
        if (p > 1 && (at(p - 1) == u')' || isDigit(at(p - 1)))) {
            line.insert(p - 1, u'*');
            ++p;
        }
        from = p + 2; // the character right after "(" never needs a "*"
    }

    // Closing parentheses: "(", a digit or a letter after ")" multiplies.
    from = 1;
    for (;;) {
        const qsizetype p = line.indexOf(u')', from - 1) + 1;
        if (p == 0)
            break;
        if (p < line.size() && (at(p + 1) == u'(' || isDigit(at(p + 1)) || isLetter(at(p + 1)))) {
            line.insert(p, u'*');
            from = p + 3; // two characters after the "*"
        } else {
            from = p + 2; // two characters after the ")"
        }
    }
    return line;
}

QString fix_digit_letter_multiplication(const QString &text)
{
    QString line = text;
    auto at = [&line](qsizetype position) { return line.at(position - 1); };

    qsizetype i = 1;
    while (i < line.size()) {
        if (isDigit(at(i)) && isLetter(at(i + 1))) {
            // A capital E is exponent notation unless a letter follows it (2Ex).
            const bool exponent = at(i + 1) == u'E' && (i + 1 == line.size() || !isLetter(at(i + 2)));
            if (!exponent) {
                line.insert(i, u'*');
                i += 3; // go on after the letter
                continue;
            }
        }
        ++i;
    }
    return line;
}

std::optional<qsizetype> operand_scan(const QString &text, qsizetype mark)
{
    auto at = [&text](qsizetype position) { return text.at(position - 1); };

    int d = 0;
    bool stop = false;
    std::optional<qsizetype> b;
    for (qsizetype k = mark - 1; k >= 1; --k) {
        const QChar c = at(k);
        if (c == u')')
            d = -1;
        else if (c == u'(')
            d = 1;
        if (isOperandStop(c))
            stop = true;
        if (stop && d == 0)
            return k + 1;
        if (d == -1) {
            // Look for the "(" that matches this ")".
            for (qsizetype j = k - 1; j >= 1; --j) {
                if (at(j) == u')')
                    --d;
                else if (at(j) == u'(')
                    ++d;
                if (d == 0)
                    return j;
            }
        } else {
            b = k;
        }
    }
    return b;
}

namespace {

// Steps 6 and 8: every postfix `mark` with its operand becomes `before` + operand + `after`.
QString replacePostfixMarks(const QString &text, QChar mark, const QString &before, const QString &after)
{
    QString line = text;
    for (;;) {
        const qsizetype s = line.indexOf(mark) + 1;
        if (s == 0)
            return line;
        const std::optional<qsizetype> b = operand_scan(line, s);
        if (!b)
            throw std::exception(); // no operand: the stage keeps its input
        line = line.left(*b - 1) + before + line.mid(*b - 1, s - *b) + after + line.mid(s);
    }
}

} // namespace

QString fix_factorial(const QString &text)
{
    return keepInputOnFailure(text, [](const QString &line) {
        return replacePostfixMarks(line, u'!', QStringLiteral("fact("), QStringLiteral(")"));
    });
}

QString fix_percent(const QString &text)
{
    return keepInputOnFailure(text, [](const QString &line) {
        return replacePostfixMarks(line, u'%', QStringLiteral("("), QStringLiteral("*0.01)"));
    });
}

namespace {

struct PowerStageAbandoned : std::exception
{
};

// One pass of step 7 over `line`: rewrites the first "^" of an innermost group, or
// hides that group behind "@" and "$" when it holds none.
QString powerPass(const QString &line)
{
    const qsizetype length = line.size();
    // Element 0 and element length + 1 are the empty elements around the line.
    QList<int> level(length + 2, 0);
    int depth = 0;
    int greatest = 0;
    for (qsizetype i = 1; i <= length; ++i) {
        const QChar c = line.at(i - 1);
        if (c == u'(') {
            ++depth;
            level[i] = depth;
        } else if (c == u')') {
            level[i] = depth;
            --depth;
        } else {
            continue;
        }
        if (depth < 0)
            throw PowerStageAbandoned();
        greatest = std::max(greatest, level[i]);
    }
    if (depth != 0)
        throw PowerStageAbandoned();

    qsizetype groupStart = 0;
    qsizetype groupEnd = length + 1;
    if (greatest > 0) {
        groupStart = 1;
        while (!(line.at(groupStart - 1) == u'(' && level[groupStart] == greatest))
            ++groupStart;
        groupEnd = groupStart + 1;
        while (!(line.at(groupEnd - 1) == u')' && level[groupEnd] == greatest))
            ++groupEnd;
    }

    qsizetype caret = 0;
    for (qsizetype i = groupStart + 1; i < groupEnd; ++i) {
        if (line.at(i - 1) == u'^') {
            caret = i;
            break;
        }
    }

    auto slice = [&line](qsizetype first, qsizetype last) { // 1-based, inclusive; empty when last < first
        return last < first ? QString() : line.mid(first - 1, last - first + 1);
    };

    if (caret == 0) {
        if (greatest == 0)
            throw PowerStageAbandoned(); // cannot happen: a line without groups still holds its "^"
        QString hidden = line;
        hidden[groupStart - 1] = u'@';
        hidden[groupEnd - 1] = u'$';
        return hidden;
    }

    // The exponent runs right from the "^" to the first power stop outside hidden groups.
    qsizetype exponentEnd = groupEnd; // first position after the exponent
    int markers = 0;
    for (qsizetype i = caret + 1; i < groupEnd; ++i) {
        const QChar c = line.at(i - 1);
        if (c == u'@')
            ++markers;
        else if (c == u'$')
            --markers;
        if (markers == 0 && isPowerStop(c) && !(c == u'-' && i == caret + 1)) {
            exponentEnd = i;
            break;
        }
    }
    // The base runs left from the "^" to the first power stop outside hidden groups.
    qsizetype baseStart = groupStart + 1;
    markers = 0;
    for (qsizetype i = caret - 1; i > groupStart; --i) {
        const QChar c = line.at(i - 1);
        if (c == u'$')
            ++markers;
        else if (c == u'@')
            --markers;
        if (markers == 0 && isPowerStop(c)) {
            baseStart = i + 1;
            break;
        }
    }

    const QString power = QStringLiteral("pow@") + slice(baseStart, caret - 1) + u','
                        + slice(caret + 1, exponentEnd - 1) + u'$';
    if (greatest == 0)
        return slice(1, baseStart - 1) + power + slice(exponentEnd, length);
    return slice(1, groupStart - 1) + u'(' + slice(groupStart + 1, baseStart - 1) + power
         + slice(exponentEnd, groupEnd - 1) + u')' + slice(groupEnd + 1, length);
}

} // namespace

QString fix_power(const QString &text)
{
    if (text.contains(u'{') || text.contains(u'}') || text.contains(u'[')
        || text.contains(QStringLiteral("function")) || !text.contains(u'^'))
        return text;
    try {
        QString line = text;
        for (;;) {
            line = powerPass(line);
            if (!line.contains(u'^') && !line.contains(u'(')) {
                line.replace(u'@', u'(').replace(u'$', u')');
                return line;
            }
        }
    } catch (...) {
        return text;
    }
}

QString fix_leading_zeros(const QString &text)
{
    return keepInputOnFailure(text, [](QString line) {
        auto at = [&line](qsizetype position) { return line.at(position - 1); };
        qsizetype from = 1;
        for (;;) {
            const qsizetype i = line.indexOf(u'0', from - 1) + 1;
            if (i == 0 || i == line.size())
                return line;
            const bool drop = i == 1 ? isDigit(at(2))
                                     : !isDigit(at(i - 1)) && at(i - 1) != u'.' && isDigit(at(i + 1));
            if (drop)
                line.remove(i - 1, 1); // search again from the same position
            else
                from = i + 1;
        }
    });
}

QString fix_input(const QString &text, bool engineeringAnalysis)
{
    QString line = fix_operator_signs(text);
    line = fix_thousands_commas(line);
    if (engineeringAnalysis)
        line = fix_engineering_symbols(line);
    line = fix_paren_multiplication(line);
    line = fix_digit_letter_multiplication(line);
    line = fix_factorial(line);
    line = fix_power(line);
    line = fix_percent(line);
    return fix_leading_zeros(line);
}


namespace {

// Characters after a symbol that end a number's suffix.
bool endsSuffix(QChar c)
{
    return c == u' ' || c == u'(' || c == u')' || c == u'=' || isOperandStop(c);
}

QString replaceSymbols(QString text)
{
    // Positions are 1-based, as in the rest of the module.
    auto at = [&text](qsizetype position) { return text.at(position - 1); };

    for (const EngineeringSymbol &entry : engineeringSymbols()) {
        qsizetype from = 1;
        for (;;) {
            const qsizetype s = text.indexOf(entry.symbol, from - 1) + 1;
            if (s <= 1)
                break; // none left, or the line starts with the symbol
            if (!isDigit(at(s - 1)))
                break; // the first occurrence not after a digit ends this symbol's search
            if (s < text.size()) {
                const QChar next = at(s + 1);
                if (!endsSuffix(next))
                    break; // part of a name, or a digit follows
                if (s + 2 <= text.size() && (next == u'+' || next == u'-') && entry.symbol == u'E'
                    && isDigit(at(s + 2)))
                    break; // exponent notation such as 2E+5
            }
            const std::optional<qsizetype> b = operand_scan(text, s);
            if (!b)
                throw std::exception(); // cannot happen after a digit; the stage then keeps its input
            const QString operand = text.mid(*b - 1, s - *b);
            text = text.left(*b - 1) + u'(' + operand + QStringLiteral("*(") + entry.power.toString() + QStringLiteral("))")
                 + text.mid(s);
            from = s + 1;
        }
    }
    return text;
}

} // namespace

QString fix_engineering_symbols(const QString &text)
{
    try {
        return replaceSymbols(text);
    } catch (...) {
        return text;
    }
}

} // namespace VLXReferenceTranslation
