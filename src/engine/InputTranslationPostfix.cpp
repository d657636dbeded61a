#include "engine/InputTranslation.h"
#include "engine/InputTranslationDetail.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

// The operand scan and the rewrite of postfix marks with their operands: the
// factorial and percent stages here, and the engineering symbols in
// EngineeringSymbols.cpp.
namespace VLXJavaFixModule {

using namespace InputTranslationDetail;

namespace {

bool isParenthesis(char16_t c)
{
    return c == u'(' || c == u')';
}

// What the operand scan looks for: a parenthesis or an operand stop.
bool endsOperandWalk(char16_t c)
{
    return hasClass(c, Parenthesis | OperandStop);
}

} // namespace

// The operand's backward scan, computed from the usual parenthesis matching of the
// text before the mark instead of walking back with a new search for the matching
// "(" from every ")" (which makes a single scan quadratic on lines like "a)))…)!").
// Walking back from the mark, the scan
// 1. ends at an operand stop met before any parenthesis, b being the position after
//    it; without parenthesis or stop it runs to the line start (b = 1, nothing when
//    the mark starts the line);
// 2. once it has met a parenthesis, has the depth at 1 or below -1 except inside a
//    search from a ")", so no stop ends it; it ends where such a search finds its
//    "(": at the last ")" of the text that has a "(" in the usual matching, with b at
//    that "(";
// 3. when no ")" has its "(" (every ")" then comes before every "("), runs to the line
//    start, and b is the last position it set. A failed search from a ")" leaves the
//    depth at -1 minus the count of ")" before it: -1 for the leftmost ")", whose
//    characters to the left then set no b, below -1 for every later ")", whose
//    characters to the left do, as does every "(" with those to its left. So b = 1
//    when the first parenthesis is a "("; else b is the position after the run of ")"
//    that the leftmost ")" opens, when another parenthesis follows that run; else b
//    is what step 1's walk set: the position after the last parenthesis, or nothing
//    when the mark follows it directly.
std::optional<qsizetype> operand_scan(const QString &text, qsizetype mark)
{
    const qsizetype length = std::min<qsizetype>(mark - 1, text.size()); // characters before the mark
    if (length <= 0)
        return std::nullopt;

    qsizetype last = 0; // 1-based position of the last parenthesis or operand stop
    for (qsizetype k = length; k >= 1; --k) {
        const QChar c = text.at(k - 1);
        if (endsOperandWalk(c.unicode())) {
            last = k;
            break;
        }
    }
    if (last == 0)
        return 1;
    if (isOperandStop(text.at(last - 1)))
        return last + 1;

    // The last ")" that has its "(", and that "(".
    std::vector<qsizetype> open;
    qsizetype matchedOpen = 0;
    for (qsizetype k = 1; k <= length; ++k) {
        const QChar c = text.at(k - 1);
        if (c == u'(') {
            open.push_back(k);
        } else if (c == u')' && !open.empty()) {
            matchedOpen = open.back();
            open.pop_back();
        }
    }
    if (matchedOpen != 0)
        return matchedOpen;

    qsizetype first = 1;
    while (!isParenthesis(text.at(first - 1).unicode()))
        ++first;
    if (text.at(first - 1) == u'(')
        return 1;
    qsizetype runEnd = first;
    while (runEnd < length && text.at(runEnd) == u')')
        ++runEnd;
    if (runEnd < last)
        return runEnd + 1;
    if (last < length)
        return last + 1;
    return std::nullopt;
}

namespace {

// The line left of the current mark while rewrite_postfix_operands works through the
// marks: a linked list of characters, so that `before` can go in front of an operand
// without moving it, with the bookkeeping of the usual parenthesis matching that the
// operand scan (see operand_scan) needs:
// - the last parenthesis or operand stop;
// - the last ")" that has its "(", and that "(";
// - the "(" without their ")" and the ")" without their "(", each in line order.
// Line facts used below: a ")" that has its "(" keeps it whatever is inserted later
// (only the operand rewrite inserts, and only a "(" before a scanned operand, which
// the rewrite's ")" closes); every ")" without "(" lies left of every "(" without ")";
// and an operand never holds a ")" matched outside it.
class OperandLine
{
public:
    explicit OperandLine(qsizetype capacity)
        : capacity_(tokenCapacity(capacity))
        , ch_(tokenArray<char16_t>(capacity_))
        , prev_(tokenArray<int>(capacity_))
        , next_(tokenArray<int>(capacity_))
        , partner_(tokenArray<int>(capacity_))
    {
    }

    void append(char16_t c)
    {
        Q_ASSERT(count_ < capacity_);
        const int token = count_++;
        ch_[token] = c;
        prev_[token] = tail_;
        next_[token] = -1;
        partner_[token] = -1;
        if (tail_ >= 0)
            next_[tail_] = token;
        else
            head_ = token;
        tail_ = token;
        if (!endsOperandWalk(c))
            return;
        last_ = token;
        if (c == u'(') {
            openers_.push_back(token);
        } else if (c == u')') {
            if (openers_.empty()) {
                closers_.push_back(token);
            } else {
                partner_[token] = openers_.back();
                openers_.pop_back();
                lastMatched_ = token;
                openersAfter_ = openers_.size();
                closersAfter_ = closers_.size();
            }
        }
    }

    void append(QStringView text)
    {
        for (const QChar c : text)
            append(c.unicode());
    }

    // The operand scan for a mark right after the line's end, then the rewrite of the
    // operand to `before` + operand + `after`. False when there is no operand.
    bool rewriteOperand(QStringView before, QStringView after)
    {
        int start = -1; // first character of the operand; -1: the operand is empty, at the end
        Operand kind = Operand::WithoutParentheses;
        std::size_t leadingClosers = 0;
        if (last_ < 0) {
            if (head_ < 0)
                return false; // the mark starts the line
            start = head_;
        } else if (isOperandStop(QChar(ch_[last_]))) {
            start = next_[last_];
        } else if (lastMatched_ >= 0) {
            start = partner_[lastMatched_];
            kind = Operand::MatchedGroup;
        } else {
            // No ")" has its "(" (case 3 of operand_scan). After a rewrite there always
            // is one, so this walk from the start happens once at most.
            int first = head_;
            while (!isParenthesis(ch_[first]))
                first = next_[first];
            if (ch_[first] == u'(') {
                start = head_;
                kind = Operand::NoMatchedClose;
            } else {
                int runEnd = first;
                leadingClosers = 1;
                while (next_[runEnd] >= 0 && ch_[next_[runEnd]] == u')') {
                    runEnd = next_[runEnd];
                    ++leadingClosers;
                }
                if (runEnd != last_) {
                    start = next_[runEnd];
                    kind = Operand::NoMatchedClose;
                } else if (last_ != tail_) {
                    start = next_[last_];
                } else {
                    return false;
                }
            }
        }

        int opener = -1;
        for (QChar c : before) {
            const int token = newToken(c.unicode());
            insertBefore(token, start);
            if (c == u'(')
                opener = token;
        }
        Q_ASSERT(opener >= 0);
        matchInsertedOpener(opener, kind, leadingClosers);
        append(after);
        return true;
    }

    QString text(QStringView rest) const
    {
        LineWriter line(count_ + rest.size());
        // Mostly the tokens follow each other by number: copy such runs in one go
        // rather than step by step along `next_`.
        for (int token = head_; token >= 0;) {
            int last = token;
            while (next_[last] == last + 1)
                ++last;
            line.put(QStringView(ch_.get() + token, last - token + 1));
            token = next_[last];
        }
        line.put(rest);
        return line.take();
    }

private:
    enum class Operand {
        WithoutParentheses, // the operand holds no parenthesis
        MatchedGroup,       // the operand starts with the "(" of the last matched ")"
        NoMatchedClose,     // no ")" of the line has its "(" (case 3 of operand_scan)
    };

    int newToken(char16_t c)
    {
        Q_ASSERT(count_ < capacity_);
        const int token = count_++;
        ch_[token] = c;
        prev_[token] = next_[token] = partner_[token] = -1;
        return token;
    }

    // Links `token` in front of `successor` (-1: at the end).
    void insertBefore(int token, int successor)
    {
        const int predecessor = successor >= 0 ? prev_[successor] : tail_;
        prev_[token] = predecessor;
        next_[token] = successor;
        if (predecessor >= 0)
            next_[predecessor] = token;
        else
            head_ = token;
        if (successor >= 0)
            prev_[successor] = token;
        else
            tail_ = token;
    }

    // The "(" of `before`, just inserted in front of the operand: it takes the first ")"
    // of the operand that had no "(", if any; otherwise it joins the "(" without ")",
    // in line order.
    void matchInsertedOpener(int opener, Operand kind, std::size_t leadingClosers)
    {
        switch (kind) {
        case Operand::WithoutParentheses:
            // Every parenthesis of the line lies before the operand.
            openers_.push_back(opener);
            break;
        case Operand::MatchedGroup:
            // The operand's ")" without "(" are those after the last matched ")"; the
            // "(" without ")" after it are the operand's, and follow the new one.
            if (closersAfter_ < closers_.size()) {
                const int closer = closers_[closersAfter_++];
                partner_[closer] = opener;
                lastMatched_ = closer;
            } else {
                // The openers moved up are the operand's; the rewrite's ")" closes the
                // last of them, and the others then lie before the last matched ")",
                // where no later insertion moves them again.
                openers_.insert(openers_.begin() + qsizetype(openersAfter_), opener);
                ++openersAfter_;
            }
            break;
        case Operand::NoMatchedClose:
            // Every ")" is without "("; those of the leading run lie before the operand.
            // Every "(" lies in the operand.
            if (leadingClosers < closers_.size()) {
                const int closer = closers_[leadingClosers];
                partner_[closer] = opener;
                lastMatched_ = closer;
                closersAfter_ = leadingClosers + 1;
                openersAfter_ = 0;
            } else {
                openers_.insert(openers_.begin(), opener); // once per line at most
            }
            break;
        }
    }

    int capacity_;
    int count_ = 0;
    // The tokens, in separate arrays: the walk along `next_` that writes the line out
    // then stays in few cache lines.
    std::unique_ptr<char16_t[]> ch_;
    std::unique_ptr<int[]> prev_;
    std::unique_ptr<int[]> next_;
    std::unique_ptr<int[]> partner_; // for a ")" that has its "(": that "("
    int head_ = -1;
    int tail_ = -1;
    int last_ = -1;        // the last parenthesis or operand stop (the inserted ones
                           // never are the last: `after` ends with ")")
    int lastMatched_ = -1; // the last ")" that has its "("
    std::vector<int> openers_;     // "(" without ")", in line order
    std::vector<int> closers_;     // ")" that had no "(" when appended, in line order
    std::size_t openersAfter_ = 0; // openers_[openersAfter_..] lie after lastMatched_
    std::size_t closersAfter_ = 0; // closers_[closersAfter_..] lie after lastMatched_,
                                   // and are still without "("
};

} // namespace

std::optional<QString> rewrite_postfix_operands(const QString &text, const std::vector<qsizetype> &marks,
                                                QStringView before, QStringView after)
{
    if (marks.empty())
        return text;
    OperandLine line(text.size() + qsizetype(marks.size()) * (before.size() + after.size()));
    qsizetype from = 0;
    for (const qsizetype mark : marks) {
        line.append(QStringView(text).sliced(from, mark - from));
        if (!line.rewriteOperand(before, after))
            return std::nullopt;
        from = mark + 1;
    }
    return line.text(QStringView(text).sliced(from));
}

namespace {

// Steps 6 and 8: every postfix `mark` with its operand becomes `before` + operand + `after`.
// The rewrites insert no mark, so the "first mark in the line" is each time the
// next mark of the input.
QString replacePostfixMarks(const QString &text, QChar mark, QStringView before, QStringView after)
{
    std::vector<qsizetype> marks;
    for (qsizetype i = text.indexOf(mark); i >= 0; i = text.indexOf(mark, i + 1))
        marks.push_back(i);
    std::optional<QString> line = rewrite_postfix_operands(text, marks, before, after);
    if (!line)
        throw std::exception(); // no operand: the stage keeps its input
    return *std::move(line);
}

} // namespace

QString fix_factorial(const QString &text)
{
    return keepInputOnFailure(text, [](const QString &line) {
        return replacePostfixMarks(line, u'!', u"fact(", u")");
    });
}

QString fix_percent(const QString &text)
{
    return keepInputOnFailure(text, [](const QString &line) {
        return replacePostfixMarks(line, u'%', u"(", u"*0.01)");
    });
}

} // namespace VLXJavaFixModule
