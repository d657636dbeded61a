#include "engine/InputTranslation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>

// Every stage runs in time linear in the length of its input and output. The stages
// are defined as edits of the whole line, one per mark or group, each followed by a
// new search; they are computed here by single scans that give the same text. tests/engine/ReferenceTranslation.cpp keeps the edit-by-edit form, and
// translation_test.cpp compares the two on many generated lines.
namespace VLXJavaFixModule {

namespace {

// Classes of the ASCII characters, for the tests in the stages' inner loops.
enum CharacterClass : std::uint8_t {
    OperandStop = 1, // + - * / ^ , { } [ ]
    PowerStop = 2,   // the operand stops and =
    Parenthesis = 4,
};

constexpr std::array<std::uint8_t, 128> characterClasses = [] {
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

} // namespace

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
    return hasClass(c.unicode(), OperandStop);
}

bool isPowerStop(QChar c)
{
    return hasClass(c.unicode(), PowerStop);
}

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

bool isParenthesis(char16_t c)
{
    return c == u'(' || c == u')';
}

// What the operand scan looks for: a parenthesis or an operand stop.
bool endsOperandWalk(char16_t c)
{
    return hasClass(c, Parenthesis | OperandStop);
}

// A new line written character by character into room taken up front (the stages
// know a bound of their output's length).
class LineWriter
{
public:
    explicit LineWriter(qsizetype capacity)
        : line_(capacity, Qt::Uninitialized)
        , begin_(line_.data())
        , end_(begin_)
        , limit_(begin_ + capacity)
    {
    }

    void put(QChar c)
    {
        Q_ASSERT(end_ < limit_);
        *end_++ = c;
    }
    void put(QStringView text)
    {
        Q_ASSERT(text.size() <= limit_ - end_);
        end_ = std::copy(text.begin(), text.end(), end_);
    }
    bool isEmpty() const { return end_ == begin_; }
    QChar last() const { return end_[-1]; }

    QString take()
    {
        line_.truncate(end_ - begin_);
        return std::move(line_);
    }

private:
    QString line_;
    QChar *begin_;
    QChar *end_;
    QChar *limit_;
};

// The linked lists below number their tokens by int; a line too long for that fails
// the stage, which then keeps its input.
int tokenCapacity(qsizetype capacity)
{
    if (capacity > std::numeric_limits<int>::max())
        throw std::length_error("line too long for the translation");
    return int(capacity);
}

// A token array of the linked lists, sized once.
template<typename T>
std::unique_ptr<T[]> tokenArray(int capacity)
{
    return std::make_unique_for_overwrite<T[]>(std::size_t(capacity));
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

namespace {

// The marker depths of a line's power stops, for the power stage when the user typed
// "@" or "$". Both walks of a rewrite end at the nearest power stop whose marker
// depth, counted from the line's start ("@" +1, "$" -1), equals the caret's: a walk's
// own depth at a stop is the difference of the two. Typed markers can make those
// walks long, and many of them cross the same stretch, so the depths are kept in a
// segment tree over the stops in line order instead. The set of stops never changes
// (a rewrite turns "^" into ",", both stops); a rewrite's "pow@" and "$" and a hidden
// group's "@" and "$" raise the depth of the stops between them by one.
//
// The nearest stop at depth v is found by alternating searches for the nearest stop
// at depth <= v and at depth >= v, each O(log n) from the least and greatest depth of
// each subtree; it takes another turn only where the depths between cross v without
// touching it, so a search costs O(log n) per such crossing passed.
class StopDepths
{
public:
    StopDepths(const char16_t *line, int size)
        : ranksBefore_(std::size_t(size) + 1)
    {
        std::vector<int> depths;
        int depth = 0;
        for (int i = 0; i < size; ++i) {
            ranksBefore_[i] = int(stops_.size());
            const char16_t c = line[i];
            if (c == u'@') {
                ++depth;
            } else if (c == u'$') {
                --depth;
            } else if (isPowerStop(QChar(c))) {
                stops_.push_back(i);
                depths.push_back(depth);
            }
        }
        ranksBefore_[size] = int(stops_.size());
        const std::size_t nodes = 4 * std::max<std::size_t>(1, stops_.size());
        least_.resize(nodes);
        greatest_.resize(nodes);
        raised_.assign(nodes, 0);
        if (!stops_.empty())
            build(1, 0, count(), depths);
    }

    int count() const { return int(stops_.size()); }
    // The rank of the first stop at or after the line position `position` (0..size).
    int rankFrom(int position) const { return ranksBefore_[std::size_t(position)]; }
    // The line position of the stop with rank `rank`.
    int position(int rank) const { return stops_[std::size_t(rank)]; }

    int depth(int rank) const
    {
        int node = 1;
        int low = 0;
        int high = count();
        int offset = 0;
        while (high - low > 1) {
            offset += raised_[node];
            const int middle = (low + high) / 2;
            node *= 2;
            if (rank < middle) {
                high = middle;
            } else {
                low = middle;
                ++node;
            }
        }
        return least_[node] + offset;
    }

    // Raises the depth of the stops with ranks first..last - 1 by one.
    void raise(int first, int last)
    {
        if (first < last)
            raise(1, 0, count(), first, last);
    }

    // The rank of the first stop in first..last - 1 at `depth`, or -1.
    int firstAt(int first, int last, int depth) const
    {
        while (first < last) {
            Found found = search(1, 0, count(), first, last, depth, AtMost, Forward, 0);
            if (found.rank < 0 || found.depth == depth)
                return found.rank;
            found = search(1, 0, count(), found.rank, last, depth, AtLeast, Forward, 0);
            if (found.rank < 0 || found.depth == depth)
                return found.rank;
            first = found.rank;
        }
        return -1;
    }

    // The rank of the last stop in first..last - 1 at `depth`, or -1.
    int lastAt(int first, int last, int depth) const
    {
        while (first < last) {
            Found found = search(1, 0, count(), first, last, depth, AtMost, Backward, 0);
            if (found.rank < 0 || found.depth == depth)
                return found.rank;
            found = search(1, 0, count(), first, found.rank + 1, depth, AtLeast, Backward, 0);
            if (found.rank < 0 || found.depth == depth)
                return found.rank;
            last = found.rank + 1;
        }
        return -1;
    }

private:
    enum Bound { AtMost, AtLeast };
    enum Direction { Forward, Backward };
    struct Found
    {
        int rank;
        int depth;
    };

    // Each node's least and greatest depth include its own raise but not its
    // ancestors'.
    void build(int node, int low, int high, const std::vector<int> &depths)
    {
        if (high - low == 1) {
            least_[node] = greatest_[node] = depths[std::size_t(low)];
            return;
        }
        const int middle = (low + high) / 2;
        build(2 * node, low, middle, depths);
        build(2 * node + 1, middle, high, depths);
        update(node);
    }

    void update(int node)
    {
        least_[node] = std::min(least_[2 * node], least_[2 * node + 1]) + raised_[node];
        greatest_[node] = std::max(greatest_[2 * node], greatest_[2 * node + 1]) + raised_[node];
    }

    void raise(int node, int low, int high, int first, int last)
    {
        if (last <= low || high <= first)
            return;
        if (first <= low && high <= last) {
            ++raised_[node];
            ++least_[node];
            ++greatest_[node];
            return;
        }
        const int middle = (low + high) / 2;
        raise(2 * node, low, middle, first, last);
        raise(2 * node + 1, middle, high, first, last);
        update(node);
    }

    // The nearest stop in first..last - 1, from the start or the end, whose depth is
    // at most or at least `depth`; `offset` is the ancestors' raise.
    Found search(int node, int low, int high, int first, int last, int depth, Bound bound,
                 Direction direction, int offset) const
    {
        if (last <= low || high <= first)
            return {-1, 0};
        if (bound == AtMost ? least_[node] + offset > depth : greatest_[node] + offset < depth)
            return {-1, 0};
        if (high - low == 1)
            return {low, least_[node] + offset};
        const int middle = (low + high) / 2;
        offset += raised_[node];
        const bool forward = direction == Forward;
        const Found found = forward ? search(2 * node, low, middle, first, last, depth, bound, direction, offset)
                                    : search(2 * node + 1, middle, high, first, last, depth, bound, direction, offset);
        if (found.rank >= 0)
            return found;
        return forward ? search(2 * node + 1, middle, high, first, last, depth, bound, direction, offset)
                       : search(2 * node, low, middle, first, last, depth, bound, direction, offset);
    }

    std::vector<int> ranksBefore_; // per line position: the number of stops before it
    std::vector<int> stops_;       // the stops' line positions, in order
    std::vector<int> least_;
    std::vector<int> greatest_;
    std::vector<int> raised_;
};

// Step 7 in one go. The defined passes work through the groups innermost first
// (the leftmost at the greatest level) and, within a group, through its "^" left to
// right, one per pass; each rewrite only touches the text between the group's
// parentheses, and a group is hidden only once it holds no "^". Any order that
// finishes a group's subgroups before the group itself gives the same text, so the
// groups are taken here in the order of their ")" and the whole line last.
//
// The line is a linked list of characters, so that "pow@" and "$" go in without
// moving anything. The walks for base and exponent go through the list as the defined
// walks do, counting the marker depth, but step over a "pair" (a hidden group's "@"
// and "$", or a rewrite's "pow@" and "$") in one go when no power stop inside it can
// lie at depth 0 of the walk. For that every pair keeps a summary of its inside: the
// sum of its markers ("@" +1, "$" -1, typed ones included) and the least and greatest
// depth, counted from its "@", of the power stops in it. A walk that enters a pair
// and ends inside it cuts it: the pair's inside then changes and it loses its
// summary, as does a rewrite whose exponent holds a "^" still to come. Without typed
// markers every power stop inside a pair lies deeper than the walks' depth 0, every
// walk is short and the stage is linear. Typed markers can make the walks go through
// the pairs whose summary cannot rule them out, again and again; a line with any
// therefore finds the walks' ends from the stops' depths (StopDepths) instead.
class PowerLine
{
public:
    explicit PowerLine(const QString &text)
        : capacity_(tokenCapacity(text.size() + 2 + 5 * text.count(u'^'))) // "pow@" and "$" per "^"
        , size_(int(text.size()))
        , ch_(tokenArray<char16_t>(capacity_))
        , prev_(tokenArray<int>(capacity_))
        , next_(tokenArray<int>(capacity_))
        , pairOf_(tokenArray<int>(capacity_))
    {
        const QChar *const in = text.constData();
        for (int i = 0; i < size_; ++i) {
            ch_[i] = in[i].unicode();
            prev_[i] = i - 1;
            next_[i] = i + 1;
            pairOf_[i] = -1;
        }
        count_ = size_;
        head_ = newToken(0);
        tail_ = newToken(0);
        next_[head_] = size_ > 0 ? 0 : tail_;
        prev_[tail_] = size_ > 0 ? size_ - 1 : head_;
        if (size_ > 0) {
            prev_[0] = head_;
            next_[size_ - 1] = tail_;
        }
        if (text.contains(u'@') || text.contains(u'$'))
            depths_.emplace(ch_.get(), size_);
    }

    // The defined passes; the caller has checked that the parentheses balance.
    QString rewrite()
    {
        struct Group
        {
            int open;
            std::size_t firstCaret; // its "^" are carets[firstCaret..]
        };
        std::vector<Group> groups;
        std::vector<int> carets; // the "^" of the open groups, group after group
        for (int i = 0; i < size_; ++i) {
            switch (ch_[i]) {
            case u'(':
                groups.push_back({i, carets.size()});
                break;
            case u'^':
                carets.push_back(i);
                break;
            case u')': {
                const Group group = groups.back();
                groups.pop_back();
                rewriteCarets(group.open, i, carets, group.firstCaret);
                carets.resize(group.firstCaret);
                hide(group.open, i);
                break;
            }
            default:
                break;
            }
        }
        rewriteCarets(head_, tail_, carets, 0);

        LineWriter line(count_);
        auto put = [&line](char16_t c) { line.put(QChar(c == u'@' ? u'(' : c == u'$' ? u')' : c)); };
        // Runs of tokens that follow each other by number go without the walk along
        // `next_`, whose every step waits for the one before.
        for (int token = next_[head_]; token != tail_;) {
            put(ch_[token]);
            while (next_[token] == token + 1 && token + 1 != tail_)
                put(ch_[++token]);
            token = next_[token];
        }
        return line.take();
    }

private:
    // The least and greatest depth of a set of power stops (empty: least > greatest).
    struct DepthRange
    {
        int least = std::numeric_limits<int>::max();
        int greatest = std::numeric_limits<int>::min();

        void add(int depth)
        {
            least = std::min(least, depth);
            greatest = std::max(greatest, depth);
        }
        void add(const DepthRange &range, int offset)
        {
            if (range.least <= range.greatest) {
                least = std::min(least, range.least + offset);
                greatest = std::max(greatest, range.greatest + offset);
            }
        }
        bool contains(int depth) const { return least <= depth && depth <= greatest; }
    };

    struct Pair
    {
        int at;
        int dollar;
        int markers;       // sum over the inside: "@" +1, "$" -1
        DepthRange stops;  // depths of the power stops inside, "@" +1, "$" -1 from the "@"
        bool summarised;   // markers and stops still describe the inside
        unsigned walk = 0; // the walk that last entered the pair
    };

    int newToken(char16_t c)
    {
        Q_ASSERT(count_ < capacity_);
        const int token = count_++;
        ch_[token] = c;
        prev_[token] = next_[token] = pairOf_[token] = -1;
        return token;
    }

    void pair(int at, int dollar, int markers, const DepthRange &stops, bool summarised)
    {
        pairOf_[at] = pairOf_[dollar] = int(pairs_.size());
        pairs_.push_back({at, dollar, markers, stops, summarised});
    }

    void linkAfter(int token, int predecessor)
    {
        const int successor = next_[predecessor];
        prev_[token] = predecessor;
        next_[token] = successor;
        next_[predecessor] = token;
        prev_[successor] = token;
    }

    // The pair that `token` (a marker) belongs to, if it has a summary.
    Pair *summarisedPair(int token)
    {
        const int index = pairOf_[token];
        return index >= 0 && pairs_[index].summarised ? &pairs_[index] : nullptr;
    }

    // A walk enters a pair it cannot step over.
    void enter(Pair &pair)
    {
        pair.walk = walk_;
        entered_.push_back(int(&pair - pairs_.data()));
    }

    // A walk leaves a pair through the other marker: the pair lies wholly inside the
    // rewrite. A pair left without having been entered holds the "^" being rewritten;
    // the rewrite then goes inside it.
    void leave(int token)
    {
        const int index = pairOf_[token];
        if (index < 0)
            return;
        Pair &pair = pairs_[index];
        if (pair.walk == walk_)
            pair.walk = 0;
        else
            pair.summarised = false;
    }

    // The pairs a walk entered and did not leave: the rewrite's marker goes inside them.
    void endWalk()
    {
        for (const int index : entered_) {
            if (pairs_[index].walk == walk_)
                pairs_[index].summarised = false;
        }
        entered_.clear();
    }

    // Rewrites carets[first..] in order, within the group bounded by `open` and `close`.
    void rewriteCarets(int open, int close, const std::vector<int> &carets, std::size_t first)
    {
        if (depths_) {
            rewriteCaretsByDepths(open, close, carets, first);
            return;
        }
        for (std::size_t k = first; k < carets.size(); ++k) {
            const int caret = carets[k];

            // The base runs left to the first power stop at marker depth 0 ("$" +1,
            // "@" -1 on the way).
            ++walk_;
            int baseStop = open; // the base starts right after this
            int depth = 0;
            DepthRange baseStops; // their depths on the way
            for (int token = prev_[caret]; token != open; token = prev_[token]) {
                const char16_t c = ch_[token];
                if (c == u'$') {
                    if (Pair *pair = summarisedPair(token)) {
                        // Inside, a stop lies at depth + 1 - markers + its depth from the "@".
                        const int offset = depth + 1 - pair->markers;
                        if (!pair->stops.contains(-offset)) {
                            baseStops.add(pair->stops, offset);
                            depth -= pair->markers;
                            token = pair->at;
                            continue;
                        }
                        enter(*pair);
                    }
                    ++depth;
                } else if (c == u'@') {
                    leave(token);
                    --depth;
                } else if (isPowerStop(QChar(c))) {
                    if (depth == 0) {
                        baseStop = token;
                        break;
                    }
                    baseStops.add(depth);
                }
            }
            endWalk();
            const int baseMarkers = -depth; // the base's marker sum

            // The exponent runs right to the first power stop at marker depth 0 ("@" +1,
            // "$" -1 on the way), except a "-" right after the "^".
            ++walk_;
            int exponentStop = close; // the exponent ends right before this
            depth = 0;
            DepthRange exponentStops;
            bool holdsCaret = false; // a "^" still to come, at a depth other than 0
            for (int token = next_[caret]; token != close; token = next_[token]) {
                const char16_t c = ch_[token];
                if (c == u'@') {
                    if (Pair *pair = summarisedPair(token)) {
                        const int offset = depth + 1;
                        if (!pair->stops.contains(-offset)) {
                            exponentStops.add(pair->stops, offset);
                            depth += pair->markers;
                            token = pair->dollar;
                            continue;
                        }
                        enter(*pair);
                    }
                    ++depth;
                } else if (c == u'$') {
                    leave(token);
                    --depth;
                } else if (isPowerStop(QChar(c))) {
                    if (depth == 0 && !(c == u'-' && token == next_[caret])) {
                        exponentStop = token;
                        break;
                    }
                    exponentStops.add(depth);
                    holdsCaret = holdsCaret || c == u'^';
                }
            }
            endWalk();

            // pow@ base , exponent $: depths inside count from the new "@".
            DepthRange stops;
            stops.add(baseStops, baseMarkers);
            stops.add(baseMarkers); // the "," that was the "^"
            stops.add(exponentStops, baseMarkers);
            ch_[caret] = u',';
            int at = baseStop;
            for (const char16_t c : {u'p', u'o', u'w', u'@'}) {
                const int token = newToken(c);
                linkAfter(token, at);
                at = token;
            }
            const int dollar = newToken(u'$');
            linkAfter(dollar, prev_[exponentStop]);
            pair(at, dollar, baseMarkers + depth, stops, !holdsCaret);
        }
    }

    // The same with typed markers: each walk's end is the nearest stop at the caret's
    // depth, which the stops' depths give without the walk.
    void rewriteCaretsByDepths(int open, int close, const std::vector<int> &carets, std::size_t first)
    {
        StopDepths &depths = *depths_;
        const int firstRank = open == head_ ? 0 : depths.rankFrom(open + 1);
        const int endRank = close == tail_ ? depths.count() : depths.rankFrom(close);
        for (std::size_t k = first; k < carets.size(); ++k) {
            const int caret = carets[k];
            const int rank = depths.rankFrom(caret);
            const int depth = depths.depth(rank);
            const int baseRank = depths.lastAt(firstRank, rank, depth);
            // A "-" right after the "^" belongs to the exponent; nothing was put between
            // them, as only rewrites of later carets put "pow@" after a stop.
            const int afterCaret = next_[caret];
            const int exponentFrom = afterCaret < size_ && ch_[afterCaret] == u'-' ? rank + 2 : rank + 1;
            const int exponentRank = depths.firstAt(exponentFrom, endRank, depth);
            depths.raise(baseRank < 0 ? firstRank : baseRank + 1, exponentRank < 0 ? endRank : exponentRank);

            ch_[caret] = u',';
            int at = baseRank < 0 ? open : depths.position(baseRank);
            for (const char16_t c : {u'p', u'o', u'w', u'@'}) {
                const int token = newToken(c);
                linkAfter(token, at);
                at = token;
            }
            const int exponentStop = exponentRank < 0 ? close : depths.position(exponentRank);
            linkAfter(newToken(u'$'), prev_[exponentStop]);
        }
    }

    // Hides a group whose "^" are all rewritten: "(" becomes "@" and ")" becomes "$".
    void hide(int open, int close)
    {
        ch_[open] = u'@';
        ch_[close] = u'$';
        if (depths_) {
            depths_->raise(depths_->rankFrom(open + 1), depths_->rankFrom(close));
            return;
        }
        int depth = 0;
        DepthRange stops;
        for (int token = next_[open]; token != close; token = next_[token]) {
            const char16_t c = ch_[token];
            if (c == u'@') {
                if (const Pair *pair = summarisedPair(token)) {
                    stops.add(pair->stops, depth + 1);
                    depth += pair->markers;
                    token = pair->dollar;
                    continue;
                }
                ++depth;
            } else if (c == u'$') {
                --depth;
            } else if (isPowerStop(QChar(c))) {
                stops.add(depth);
            }
        }
        pair(open, close, depth, stops, true);
    }

    int capacity_;
    int size_; // the tokens 0..size_ - 1 are the line's characters
    int count_ = 0;
    std::unique_ptr<char16_t[]> ch_;
    std::unique_ptr<int[]> prev_;
    std::unique_ptr<int[]> next_;
    std::unique_ptr<int[]> pairOf_; // the pair of a hidden group's or a rewrite's marker
    std::vector<Pair> pairs_;
    std::vector<int> entered_; // the pairs the current walk entered
    unsigned walk_ = 0;
    int head_ = -1; // the empty elements around the line
    int tail_ = -1;
    std::optional<StopDepths> depths_; // only for a line with typed "@" or "$"
};

} // namespace

QString fix_power(const QString &text)
{
    if (text.contains(u'{') || text.contains(u'}') || text.contains(u'[')
        || text.contains(QStringLiteral("function")) || !text.contains(u'^'))
        return text;
    try {
        // The first pass's depth scan decides for all: the passes keep the balance.
        int depth = 0;
        for (const QChar c : text) {
            if (c == u'(') {
                ++depth;
            } else if (c == u')' && --depth < 0) {
                return text;
            }
        }
        if (depth != 0)
            return text;
        return PowerLine(text).rewrite();
    } catch (...) {
        return text;
    }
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
