#include "EngineeringSymbols.h"

#include "InputTranslation.h"

#include <exception>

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

} // namespace VLXJavaFixModule
