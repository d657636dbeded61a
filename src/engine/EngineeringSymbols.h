#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <array>

// The sixteen SI prefix letters, from Y (10^24) to y (10^-24), in processing order.
struct EngineeringSymbol
{
    QChar symbol;
    QStringView power; // as it is written into a translated line: "10^3"
    double factor;
};

const std::array<EngineeringSymbol, 16> &engineeringSymbols();

// The symbol's entry, or nullptr for a character that is none of the sixteen.
const EngineeringSymbol *findEngineeringSymbol(QChar symbol);
