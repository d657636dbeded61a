#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Rewrites a line of calculator notation into script text by a fixed chain of
// text-to-text stages. Nothing is parsed into a tree: every stage works on
// characters and positions. Positions in this module count UTF-16 units from 1.
namespace VLXJavaFixModule {

// The whole chain. `engineeringAnalysis` switches the engineering-symbol stage.
QString fix_input(const QString &text, bool engineeringAnalysis);

// The stages, in chain order.
QString fix_operator_signs(const QString &text);
QString fix_thousands_commas(const QString &text);
QString fix_engineering_symbols(const QString &text);
QString fix_paren_multiplication(const QString &text);
QString fix_digit_letter_multiplication(const QString &text);
QString fix_factorial(const QString &text);
QString fix_power(const QString &text);
QString fix_percent(const QString &text);
QString fix_leading_zeros(const QString &text);

// Character classes shared by the stages. Inline: the stages' inner loops, spread over
// several files, test every character with them.
namespace InputTranslationDetail {

// Classes of the ASCII characters, for the tests in the stages' inner loops.
enum CharacterClass : std::uint8_t {
    OperandStop = 1, // + - * / ^ , { } [ ]
    PowerStop = 2,   // the operand stops and =
    Parenthesis = 4,
};

inline constexpr std::array<std::uint8_t, 128> characterClasses = [] {
    std::array<std::uint8_t, 128> classes{};
    for (const char c : {'+', '-', '*', '/', '^', ',', '{', '}', '[', ']'})
        classes[std::size_t(c)] = OperandStop | PowerStop;
    classes['='] = PowerStop;
    classes['('] = classes[')'] = Parenthesis;
    return classes;
}();

inline bool hasClass(char16_t c, std::uint8_t mask)
{
    return c < 128 && (characterClasses[c] & mask) != 0;
}

} // namespace InputTranslationDetail

inline bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// + - * / ^ , { } [ ]
inline bool isOperandStop(QChar c)
{
    return InputTranslationDetail::hasClass(c.unicode(), InputTranslationDetail::OperandStop);
}

// The operand stops and =
inline bool isPowerStop(QChar c)
{
    return InputTranslationDetail::hasClass(c.unicode(), InputTranslationDetail::PowerStop);
}

// The operand of a postfix mark at position `mark` (1-based): the position where
// the operand starts, or nothing when the backward scan finds no operand.
std::optional<qsizetype> operand_scan(const QString &text, qsizetype mark);

// The rewrite shared by the postfix marks (steps 6 and 8) and the engineering symbols:
// for each position in `marks` (0-based, ascending), taken left to right,
// the operand found by the operand scan and the character at that position become
// `before` + operand + `after`, each scan seeing the line as the earlier rewrites left
// it. `before` must end with its only "(" and hold no other parenthesis or operand
// stop; `after` must end with ")". Nothing when a scan finds no operand; throws
// std::length_error for a line too long for its int token numbers. Linear in the length
// of the line and of the output.
std::optional<QString> rewrite_postfix_operands(const QString &text, const std::vector<qsizetype> &marks,
                                                QStringView before, QStringView after);

} // namespace VLXJavaFixModule
