#pragma once

#include <QJSValue>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class ScriptEngine;

// One entry of a catalogue the user can list: a name (command text, constant name
// or call form) and its description.
struct CatalogueEntry
{
    QString name;
    QString description;
};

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
    // Gives the description of command `index` (1 to 40) in the interface language;
    // `traditional` is the Traditional Chinese text.
    using DescriptionLookup = std::function<QString(int index, const QString &traditional)>;

    explicit LibraryLoader(ScriptEngine &engine);

    // Loads the library and the trigonometric set of `lastmode` ("R", "D" or "G";
    // none for any other text) and fills the catalogues.
    void addcodes_default(const QString &lastmode);
    // Puts the trigonometric set of `mode` in force (the plotter uses its own mode).
    void installTrigonometricSet(const QString &mode);

    void setCommandDescriptions(DescriptionLookup lookup);

    // Catalogues, indexed from 1; index 0 is an empty entry.
    const QList<CatalogueEntry> &commandTable() const { return commandTable_; }
    const QList<CatalogueEntry> &constantCatalogue() const { return constantCatalogue_; }
    const QList<CatalogueEntry> &functionCatalogue() const { return functionCatalogue_; }

private:
    void ensureLoaded();
    void fillCommandTable();
    QJSValue compileRestorer(const QStringList &names);

    ScriptEngine &engine_;
    DescriptionLookup describeCommand_;
    std::uint64_t loadedGeneration_ = 0;
    QJSValue restoreLibrary_;
    std::array<QJSValue, 3> restoreTrigonometric_; // R, D, G; undefined until first installed
    QList<CatalogueEntry> commandTable_;
    QList<CatalogueEntry> constantCatalogue_;
    QList<CatalogueEntry> functionCatalogue_;
};
