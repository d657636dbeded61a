#include "engine/EngineeringSymbols.h"

#include "engine/InputTranslation.h"

#include <exception>
#include <optional>
#include <vector>

const std::array<EngineeringSymbol, 16> &engineeringSymbols()
{
    static const std::array<EngineeringSymbol, 16> table{{
        {u'Y', u"10^24", 1e24},  {u'Z', u"10^21", 1e21},   {u'E', u"10^18", 1e18},
        {u'P', u"10^15", 1e15},  {u'T', u"10^12", 1e12},   {u'G', u"10^9", 1e9},
        {u'M', u"10^6", 1e6},    {u'k', u"10^3", 1e3},     {u'm', u"10^-3", 1e-3},
        {u'u', u"10^-6", 1e-6},  {u'n', u"10^-9", 1e-9},   {u'p', u"10^-12", 1e-12},
        {u'f', u"10^-15", 1e-15}, {u'a', u"10^-18", 1e-18}, {u'z', u"10^-21", 1e-21},
        {u'y', u"10^-24", 1e-24},
    }};
    return table;
}

const EngineeringSymbol *findEngineeringSymbol(QChar symbol)
{
    for (const EngineeringSymbol &entry : engineeringSymbols()) {
        if (entry.symbol == symbol)
            return &entry;
    }
    return nullptr;
}

namespace VLXJavaFixModule {

namespace {

// Characters after a symbol that end a number's suffix.
bool endsSuffix(QChar c)
{
    return c == u' ' || c == u'(' || c == u')' || c == u'=' || isOperandStop(c);
}

// Symbol by symbol, as specified: the occurrences of the symbol that the search takes
// (it ends at the first one that does not qualify), then all their rewrites in one
// sweep. Each rewrite leaves the text after the symbol as it was and puts no letter in,
// so the search, which goes on right after the rewritten symbol, meets the same
// characters in the rewritten line as in the line before the symbol's rewrites.
QString replaceSymbols(QString text)
{
    std::vector<qsizetype> occurrences;
    for (const EngineeringSymbol &entry : engineeringSymbols()) {
        occurrences.clear();
        const qsizetype n = text.size();
        for (qsizetype s = text.indexOf(entry.symbol); s > 0; s = text.indexOf(entry.symbol, s + 1)) {
            // s is 0-based here.
            if (!isDigit(text.at(s - 1)))
                break; // the first occurrence not after a digit ends this symbol's search
            if (s + 1 < n) {
                const QChar next = text.at(s + 1);
                if (!endsSuffix(next))
                    break; // part of a name, or a digit follows
                if (s + 2 < n && (next == u'+' || next == u'-') && entry.symbol == u'E' && isDigit(text.at(s + 2)))
                    break; // exponent notation such as 2E+5
            }
            occurrences.push_back(s);
        }
        if (occurrences.empty())
            continue;
        const QString after = QStringLiteral("*(") + entry.power.toString() + QStringLiteral("))");
        std::optional<QString> line = rewrite_postfix_operands(text, occurrences, u"(", after);
        if (!line)
            throw std::exception(); // cannot happen after a digit; the stage then keeps its input
        text = *std::move(line);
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

} // namespace VLXJavaFixModule
