#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <vector>

// One entry of a catalogue the user can list: a name (command text, constant name
// or call form) and its description.
struct CatalogueEntry
{
    QString name;
    QString description;
};

// The lists of the built-in library that the user can show: system commands,
// functions and constants, each indexed from 1 (index 0 is an empty entry).
class LibraryCatalogues
{
public:
    // Gives the description of command `index` (1 to 40) in the interface language;
    // `traditional` is the Traditional Chinese text.
    using DescriptionLookup = std::function<QString(int index, const QString &traditional)>;

    LibraryCatalogues();

    void setCommandDescriptions(DescriptionLookup lookup);
    // The constants' values as the script engine computed them, in catalogue order;
    // the catalogue shows each after its description.
    void setConstantValues(const std::vector<double> &values);

    const QList<CatalogueEntry> &commandTable() const { return commandTable_; }
    const QList<CatalogueEntry> &constantCatalogue() const { return constantCatalogue_; }
    const QList<CatalogueEntry> &functionCatalogue() const { return functionCatalogue_; }

private:
    void fillCommandTable();

    DescriptionLookup describeCommand_;
    std::vector<double> constantValues_;
    QList<CatalogueEntry> commandTable_;
    QList<CatalogueEntry> constantCatalogue_;
    QList<CatalogueEntry> functionCatalogue_;
};
