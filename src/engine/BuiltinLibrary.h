#pragma once

#include <QString>
#include <QStringList>

#include <span>

// The calculator's built-in library: named constants, function definitions, the
// trigonometric sets of the three angle modes.
namespace BuiltinLibrary {

struct Constant
{
    const char16_t *name;
    const char16_t *script;      // "var NAME=..."
    const char16_t *description; // English in every language
};

struct Function
{
    const char16_t *callForm;    // as the catalogue lists it: "log(x,y)"
    const char16_t *description; // English in every language
    const char16_t *script;      // its definition, or nullptr (entries 1 to 14 and 40)
};

struct TrigonometricFunction
{
    const char16_t *name;
    const char16_t *radians;
    const char16_t *degrees;
};

std::span<const Constant> constants();                  // 54 entries, catalogue order
std::span<const Function> functions();                  // 65 entries, catalogue order
std::span<const TrigonometricFunction> trigonometric(); // 14 entries, loading order

// The names that a definition script declares at its top level.
QStringList declaredNames(const QString &script);

// Every function name the library defines outside the trigonometric set, in order.
QStringList functionNames();
// The names of the trigonometric set, in loading order.
QStringList trigonometricNames();

// The trigonometric set of angle mode "R", "D" or "G" as one script text (the
// definitions joined without separators); empty for any other mode.
QString trigonometricSet(const QString &mode);

} // namespace BuiltinLibrary
