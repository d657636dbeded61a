#pragma once

#include <QJSValue>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class ScriptEngine;

// Keeps the built-in library loaded in a script engine.
//
// Before every evaluation each library name must hold the library's own definition
// and the trigonometric functions those of the current angle mode, whatever the user
// or the plotter assigned in between. Loading all definitions again each time costs
// milliseconds; instead the library is loaded once per engine scope, its values are
// captured, and a reload puts back only the names whose value differs.
class LibraryLoader
{
public:
    explicit LibraryLoader(ScriptEngine &engine);

    // Loads the library and the trigonometric set of `lastmode` ("R", "D" or "G";
    // none for any other text).
    void addcodes_default(const QString &lastmode);
    // Puts the trigonometric set of `mode` in force (the plotter uses its own mode).
    void installTrigonometricSet(const QString &mode);

    // The values the library's constants had when it was loaded into this scope,
    // in catalogue order; empty before the first load.
    const std::vector<double> &constantValues() const { return constantValues_; }

private:
    void ensureLoaded();
    QJSValue compileRestorer(const QStringList &names);

    ScriptEngine &engine_;
    std::uint64_t loadedGeneration_ = 0;
    QJSValue restoreLibrary_;
    std::array<QJSValue, 3> restoreTrigonometric_; // R, D, G; undefined until first installed
    std::vector<double> constantValues_;
};
