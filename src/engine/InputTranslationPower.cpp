#include "engine/InputTranslation.h"
#include "engine/InputTranslationDetail.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// The power stage: "^" becomes pow(base, exponent), groups innermost first.
namespace VLXJavaFixModule {

using namespace InputTranslationDetail;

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

} // namespace VLXJavaFixModule
