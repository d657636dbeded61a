// SPDX-License-Identifier: GPL-3.0-or-later
// The linear stages against the edit-by-edit reference on generated lines.

#include "engine/InputTranslation.h"
#include "ReferenceTranslation.h"

#include "QtPrinting.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace VLXJavaFixModule;

// ---------------------------------------------------------------------------
// Differential test: the linear stages against the edit-by-edit reference
// (ReferenceTranslation.cpp, the implementation before the rewrite), on many
// generated lines. Every stage must give exactly the reference's text.

namespace ref = VLXReferenceTranslation;

// Random lines over weighted pieces: the characters that the stages act on, the
// engineering symbols, and the word "function".
class LineGenerator
{
public:
    struct Piece
    {
        const char16_t *text;
        int weight;
    };

    LineGenerator(std::vector<Piece> pieces, unsigned seed)
        : pieces_(std::move(pieces))
        , random_(seed)
    {
        std::vector<int> weights;
        for (const Piece &piece : pieces_)
            weights.push_back(piece.weight);
        pick_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    }

    QString line(int maxPieces)
    {
        const int count = std::uniform_int_distribution<int>(0, maxPieces)(random_);
        QString line;
        for (int i = 0; i < count; ++i)
            line += QString::fromUtf16(pieces_[pick_(random_)].text);
        return line;
    }

private:
    std::vector<Piece> pieces_;
    std::mt19937 random_;
    std::discrete_distribution<std::size_t> pick_;
};

// Lines of calculator notation: numbers with suffixes, commas and leading zeros,
// names, calls, groups, powers, postfix marks, implicit multiplication.
class ExpressionGenerator
{
public:
    explicit ExpressionGenerator(unsigned seed)
        : random_(seed)
    {
    }

    QString line() { return expression(0); }

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    QString number()
    {
        static const char16_t *const forms[] = {u"1", u"2", u"5", u"0", u"007", u"10", u"0.5", u"4.7",
                                                u"1,000", u"3E2", u"2E+5", u"1E-3", u"05"};
        static const char16_t *const suffixes[] = {u"k", u"M", u"u", u"m", u"E", u"p", u"a", u"G", u"y"};
        QString text = QString::fromUtf16(forms[below(std::size(forms))]);
        if (below(3) == 0)
            text += QString::fromUtf16(suffixes[below(std::size(suffixes))]);
        return text;
    }

    QString operand(int depth)
    {
        static const char16_t *const names[] = {u"x", u"pi", u"sin", u"max", u"f", u"e", u"Ex", u"k"};
        QString text;
        switch (depth > 2 ? below(2) : below(6)) {
        case 0:
            text = number();
            break;
        case 1:
            text = QString::fromUtf16(names[below(std::size(names))]);
            break;
        case 2:
            text = u'(' + expression(depth + 1) + u')';
            break;
        case 3:
            text = QString::fromUtf16(names[below(std::size(names))]) + u'(' + expression(depth + 1)
                 + (below(2) ? QStringLiteral(",") + expression(depth + 1) : QString()) + u')';
            break;
        case 4:
            text = number() + u'(' + expression(depth + 1) + u')'; // implicit multiplication
            break;
        default:
            text = number() + QString::fromUtf16(names[below(std::size(names))]);
            break;
        }
        while (below(4) == 0)
            text += below(2) ? u'!' : u'%';
        return text;
    }

    QString expression(int depth)
    {
        static const char16_t operators[] = {u'+', u'-', u'*', u'/', u'^', u'^', u'^', u'='};
        QString text = operand(depth);
        const int terms = below(depth > 1 ? 2 : 4);
        for (int i = 0; i < terms; ++i) {
            if (below(6) == 0)
                text += operand(depth); // juxtaposed
            else
                text += QChar(operators[below(std::size(operators))]) + operand(depth);
        }
        return text;
    }

    std::mt19937 random_;
};

class TranslationDifferential : public ::testing::Test
{
protected:
    // Compares every stage, the operand scan and the whole chain on `line`, and every
    // stage on the input that the reference chain hands it.
    void compare(const QString &line)
    {
        if (failures_ >= 20)
            return;
        using RefStage = QString (*)(const QString &);
        struct StagePair
        {
            const char *name;
            RefStage now;
            RefStage reference;
        };
        static const StagePair stages[] = {
            {"fix_operator_signs", fix_operator_signs, ref::fix_operator_signs},
            {"fix_thousands_commas", fix_thousands_commas, ref::fix_thousands_commas},
            {"fix_engineering_symbols", fix_engineering_symbols, ref::fix_engineering_symbols},
            {"fix_paren_multiplication", fix_paren_multiplication, ref::fix_paren_multiplication},
            {"fix_digit_letter_multiplication", fix_digit_letter_multiplication,
             ref::fix_digit_letter_multiplication},
            {"fix_factorial", fix_factorial, ref::fix_factorial},
            {"fix_power", fix_power, ref::fix_power},
            {"fix_percent", fix_percent, ref::fix_percent},
            {"fix_leading_zeros", fix_leading_zeros, ref::fix_leading_zeros},
        };
        for (const StagePair &stage : stages)
            check(stage.name, line, stage.now(line), stage.reference(line));

        for (const bool engineering : {true, false}) {
            QString input = line;
            for (const StagePair &stage : stages) {
                if (stage.reference == ref::fix_engineering_symbols && !engineering)
                    continue;
                const QString expected = stage.reference(input);
                check(stage.name, input, stage.now(input), expected);
                input = expected;
            }
            check(engineering ? "fix_input (symbols on)" : "fix_input (symbols off)", line,
                  fix_input(line, engineering), ref::fix_input(line, engineering));
        }

        // Every mark position of a short line, about 48 of a longer one.
        const qsizetype step = std::max<qsizetype>(1, line.size() / 48);
        for (qsizetype mark = 1; mark <= line.size() + 1; mark += step) {
            const std::optional<qsizetype> expected = ref::operand_scan(line, mark);
            const std::optional<qsizetype> got = operand_scan(line, mark);
            if (got != expected) {
                ++failures_;
                ADD_FAILURE() << "operand_scan(\"" << line << "\", " << mark << "): got "
                              << (got ? std::to_string(*got) : "nothing") << ", reference "
                              << (expected ? std::to_string(*expected) : "nothing");
            }
        }
        ++lines_;
    }

    void check(const char *stage, const QString &input, const QString &got, const QString &expected)
    {
        if (got == expected)
            return;
        ++failures_;
        ADD_FAILURE() << stage << "(\"" << input << "\")\n       got: \"" << got << "\"\n reference: \""
                      << expected << '"';
    }

    int failures_ = 0;
    int lines_ = 0;
};

// Every character that matters, evenly.
const std::vector<LineGenerator::Piece> allPieces = {
    {u"0", 6}, {u"1", 3}, {u"2", 3}, {u"5", 2}, {u"9", 1},
    {u"E", 3}, {u"e", 2}, {u"k", 3}, {u"M", 2}, {u"u", 2}, {u"m", 1}, {u"a", 1}, {u"x", 2},
    {u"p", 1}, {u"y", 1}, {u"G", 1}, {u"n", 1}, {u"f", 1}, {u"z", 1}, {u"Y", 1}, {u"T", 1},
    {u"(", 5}, {u")", 5}, {u"^", 5}, {u"!", 4}, {u"%", 3}, {u",", 3},
    {u"+", 3}, {u"-", 3}, {u"*", 2}, {u"/", 2}, {u"=", 2},
    {u"{", 1}, {u"}", 1}, {u"[", 1}, {u"]", 1}, {u"@", 2}, {u"$", 2}, {u".", 2}, {u" ", 1},
    {u"\u00D7", 1}, {u"\u00F7", 1}, {u"function", 1},
};

// Powers: groups, carets, typed markers and the power stops.
const std::vector<LineGenerator::Piece> powerPieces = {
    {u"2", 6}, {u"x", 3}, {u"(", 6}, {u")", 6}, {u"^", 8}, {u"@", 3}, {u"$", 3},
    {u"-", 3}, {u"+", 2}, {u"*", 1}, {u",", 2}, {u"=", 2}, {u"]", 1}, {u"sin(", 2}, {u"!", 1},
};

// Powers with many typed markers, which put carets inside earlier exponents and
// bases and power stops at every depth around them.
const std::vector<LineGenerator::Piece> typedMarkerPieces = {
    {u"2", 5}, {u"^", 8}, {u"@", 7}, {u"$", 7}, {u"@@", 2}, {u"$$", 2}, {u"(", 3}, {u")", 3},
    {u"-", 3}, {u"+", 3}, {u"=", 1}, {u",", 1}, {u"x", 1},
};

// Postfix marks: groups, names, marks and operand stops.
const std::vector<LineGenerator::Piece> postfixPieces = {
    {u"5", 5}, {u"x", 2}, {u"f", 2}, {u"(", 6}, {u")", 7}, {u"!", 7}, {u"%", 4},
    {u"+", 2}, {u"-", 1}, {u"^", 1}, {u",", 1}, {u"=", 1}, {u" ", 1}, {u"[", 1},
};

// Engineering symbols after numbers.
const std::vector<LineGenerator::Piece> symbolPieces = {
    {u"1", 5}, {u"4.7", 2}, {u"0", 2}, {u"k", 4}, {u"M", 2}, {u"u", 2}, {u"E", 3}, {u"m", 2},
    {u"a", 1}, {u"y", 1}, {u"+", 4}, {u"-", 3}, {u"*", 2}, {u"(", 3}, {u")", 3}, {u"=", 2},
    {u" ", 1}, {u"^", 1}, {u",", 1}, {u"x", 1}, {u"!", 1},
};

TEST_F(TranslationDifferential, ShortRandomLines)
{
    struct Profile
    {
        const std::vector<LineGenerator::Piece> *pieces;
        unsigned seed;
        int lines;
    };
    const Profile profiles[] = {
        {&allPieces, 1, 2000},
        {&powerPieces, 2, 2000},
        {&postfixPieces, 3, 2000},
        {&symbolPieces, 4, 2000},
        {&typedMarkerPieces, 7, 2000},
    };
    for (const Profile &profile : profiles) {
        LineGenerator generator(*profile.pieces, profile.seed);
        for (int i = 0; i < profile.lines; ++i)
            compare(generator.line(40));
    }
    EXPECT_EQ(failures_, 0);
    EXPECT_EQ(lines_, 10000);
}

TEST_F(TranslationDifferential, ExpressionLines)
{
    ExpressionGenerator generator(5);
    for (int i = 0; i < 1500; ++i)
        compare(generator.line());
    EXPECT_EQ(failures_, 0);
}

// Fewer, longer lines, where many marks, groups and carets meet in one line.
TEST_F(TranslationDifferential, LongerRandomLines)
{
    const std::vector<LineGenerator::Piece> *const sets[] = {&allPieces, &powerPieces, &postfixPieces,
                                                             &symbolPieces, &typedMarkerPieces};
    unsigned seed = 10;
    for (const auto *pieces : sets) {
        LineGenerator generator(*pieces, seed++);
        for (int i = 0; i < 25; ++i)
            compare(generator.line(400));
    }
    EXPECT_EQ(failures_, 0);
}

// Every line up to a few characters over small alphabets, for the stages whose
// bookkeeping has the most cases: the postfix marks (with the engineering symbols,
// which share it) and the power stage with typed markers.
TEST_F(TranslationDifferential, AllShortLines)
{
    struct Alphabet
    {
        const char16_t *characters;
        int maxLength;
    };
    const Alphabet alphabets[] = {
        {u"x()!+", 7},
        {u"1()k+", 6},
        {u"2()^@$-", 5},
        {u"2(^$=", 5},
        {u"2^@$-", 7},
    };
    const int limit = qEnvironmentVariableIntValue("VLX_TRANSLATION_EXHAUSTIVE_EXTRA");
    for (const Alphabet &alphabet : alphabets) {
        const QString characters = QString::fromUtf16(alphabet.characters);
        const int base = int(characters.size());
        for (int length = 0; length <= alphabet.maxLength + limit; ++length) {
            std::vector<int> digits(length, 0);
            for (;;) {
                QString line;
                for (int d : digits)
                    line += characters.at(d);
                check("fix_factorial", line, fix_factorial(line), ref::fix_factorial(line));
                check("fix_percent", line, fix_percent(line), ref::fix_percent(line));
                check("fix_power", line, fix_power(line), ref::fix_power(line));
                check("fix_engineering_symbols", line, fix_engineering_symbols(line),
                      ref::fix_engineering_symbols(line));
                int k = 0;
                while (k < length && ++digits[k] == base)
                    digits[k++] = 0;
                if (k == length)
                    break;
            }
        }
    }
    EXPECT_EQ(failures_, 0);
}

// Lines built from the documented cases and the benchmark's patterns.
TEST_F(TranslationDifferential, StructuredLines)
{
    const char16_t *const units[] = {
        u"2^", u"(2^", u"x^2+", u"5%", u"5!", u"1!+", u"(1)!", u"1k+", u"4.7k*2.2u", u"3(", u"(1)",
        u")(", u"1,000,", u"max(1,2),", u"2x", u"007+", u"sin(5!)", u"f(2)!", u"5!!", u"(1+(2))3",
        u"2^3^4", u"@1+2$^2", u"2^@3^4", u"$2^2", u"@@2^2^2", u"(a$+b)@^2", u"2)!", u"!x", u"a)b)c)",
        // A "^" inside an exponent, at another marker depth, rewritten inside that
        // exponent's pair, which a later walk at negative depth then meets.
        u"2^@+3^4+$+@@@^5", u"(2^@+3^4+$+@@^5)", u"2^@@+3^4+$$+@@@@^5+",
        // Typed markers that make the walks long: each "^" inside the previous exponent
        // or base, stops on either side of the caret's depth, markers around groups.
        u"3^@+", u"3^$+", u"@3^", u"3^@", u"$", u"$3^", u"(3^@+", u"3^@(", u")+", u"3^@+3^$$+3^@",
        u"3^@+$$+@", u"2^-@", u"$$2^-", u"@(2^$)^",
    };
    std::mt19937 random(6);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(units) - 1);
    std::uniform_int_distribution<int> repeat(1, 12);
    for (const char16_t *unit : units) {
        for (int count : {1, 2, 3, 7}) {
            compare(QString::fromUtf16(unit).repeated(count));
            compare(QString::fromUtf16(unit).repeated(count) + u'1');
            compare(QString::fromUtf16(unit).repeated(count) + QStringLiteral("1") + QString(u')').repeated(count));
        }
    }
    for (int i = 0; i < 1000; ++i) {
        QString line;
        for (int k = repeat(random) / 3; k >= 0; --k)
            line += QString::fromUtf16(units[pick(random)]).repeated(repeat(random) / 4 + 1);
        compare(line);
    }
    EXPECT_EQ(failures_, 0);
}

} // namespace
