#include "engine/InputTranslation.h"
#include "engine/InputTranslationDetail.h"

// Every stage runs in time linear in the length of its input and output. The stages
// are defined as edits of the whole line, one per mark or group, each followed by a
// new search; they are computed here by single scans that give the same text. tests/engine/ReferenceTranslation.cpp keeps the edit-by-edit form, and
// translation_test.cpp compares the two on many generated lines.
//
// This file holds the chain and the stages that copy the line once; the postfix marks
// are in InputTranslationPostfix.cpp, the power stage in InputTranslationPower.cpp.
namespace VLXJavaFixModule {

using namespace InputTranslationDetail;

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

// Each pass inserts its "*" while copying the line. The defined search positions, "two
// characters after" an examined parenthesis of the line with its insertions, are the
// position two after that parenthesis in the pass's input: an insertion of pass 1
// stands before its "(", one of pass 2 right after its ")", and the character that
// the search then skips is never one of them.
QString fix_paren_multiplication(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Each "*" goes in beside a character that is not one of the parentheses it
    // serves, so a pass at most adds one per two characters.
    const qsizetype n = text.size();
    const QChar *const in = text.constData();

    // Opening parentheses: a digit or ")" before "(" multiplies.
    LineWriter opened(n + n / 2 + 1);
    qsizetype from = 0; // where the search for the next "(" starts
    bool searching = true;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = in[i];
        if (searching && c == u'(' && i >= from) {
            if (i == n - 1) {
                searching = false; // a "(" at the line's end ends the pass
            } else {
                if (i > 0 && (in[i - 1] == u')' || isDigit(in[i - 1])))
                    opened.put(u'*');
                from = i + 2; // the character right after "(" never needs a "*"
            }
        }
        opened.put(c);
    }
    const QString first = opened.take();

    // Closing parentheses: "(", a digit or a letter after ")" multiplies.
    const qsizetype m = first.size();
    const QChar *const mid = first.constData();
    LineWriter line(m + m / 2 + 1);
    from = 0;
    for (qsizetype i = 0; i < m; ++i) {
        const QChar c = mid[i];
        line.put(c);
        if (c == u')' && i >= from) {
            if (i + 1 < m) {
                const QChar next = mid[i + 1];
                if (next == u'(' || isDigit(next) || isLetter(next))
                    line.put(u'*');
            }
            from = i + 2; // two characters after the ")" (or after the "*" and its follower)
        }
    }
    return line.take();
}

QString fix_digit_letter_multiplication(const QString &text)
{
    if (text.isEmpty())
        return text;
    const qsizetype n = text.size();
    const QChar *const in = text.constData();
    LineWriter line(n + n / 2 + 1); // a "*" per digit and letter at most
    qsizetype i = 0;
    while (i < n) {
        const QChar c = in[i];
        line.put(c);
        if (i + 1 < n && isDigit(c) && isLetter(in[i + 1])) {
            // A capital E is exponent notation unless a letter follows it (2Ex).
            const bool exponent = in[i + 1] == u'E' && (i + 2 == n || !isLetter(in[i + 2]));
            if (!exponent) {
                line.put(u'*');
                line.put(in[i + 1]);
                i += 2; // go on after the letter
                continue;
            }
        }
        ++i;
    }
    return line.take();
}

// A drop leaves the search at the same position, so each "0" is judged against the
// character kept before it and the input's character after it.
QString fix_leading_zeros(const QString &text)
{
    return keepInputOnFailure(text, [](const QString &input) {
        if (input.isEmpty())
            return input;
        const qsizetype n = input.size();
        const QChar *const in = input.constData();
        LineWriter line(n);
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = in[i];
            if (c == u'0' && i + 1 < n && isDigit(in[i + 1])
                && (line.isEmpty() || (!isDigit(line.last()) && line.last() != u'.')))
                continue; // dropped
            line.put(c);
        }
        return line.take();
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

} // namespace VLXJavaFixModule
