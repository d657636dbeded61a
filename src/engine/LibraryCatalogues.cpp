/*
 * Builds three user-visible catalogues of name and description pairs from the built-in library
 * tables: commands, functions and constants. Each catalogue starts with an empty entry so that an
 * item's position matches its 1-based index. Command descriptions pass through an exchangeable
 * lookup that by default returns the given text. Constant descriptions also show a value when one
 * has been supplied.
 */
#include "engine/LibraryCatalogues.h"

#include "engine/CommandTable.h"

#include "engine/BuiltinLibrary.h"
#include "engine/ValueConversion.h"

LibraryCatalogues::LibraryCatalogues()
    : describeCommand_([](int, const QString &traditional) { return traditional; })
{
    // The empty entry at index 0 makes the first function sit at position 1.
    functionCatalogue_.append(CatalogueEntry());
    for (const BuiltinLibrary::Function &function : BuiltinLibrary::functions())
        functionCatalogue_.append({QString::fromUtf16(function.callForm), QString::fromUtf16(function.description)});
    fillCommandTable();
    // The catalogue is still empty at this point, so the guard in setConstantValues does not
    // return early. The constants are listed without values.
    setConstantValues({});
}

void LibraryCatalogues::setCommandDescriptions(DescriptionLookup lookup)
{
    describeCommand_ = std::move(lookup);
    // The table is rebuilt so that every command's description goes through the new lookup.
    fillCommandTable();
}

void LibraryCatalogues::fillCommandTable()
{
    commandTable_.clear();
    commandTable_.append(CatalogueEntry());
    // Starts at 1 so that the index given to the lookup equals the entry's position in the table.
    int index = 1;
    for (const Commands::Command &command : Commands::typed()) {
        commandTable_.append({QString::fromUtf16(command.typed),
                              describeCommand_(index++, QString::fromUtf16(command.description))});
    }
}

void LibraryCatalogues::setConstantValues(const std::vector<double> &values)
{
    // Skips the rebuild when the values are unchanged. The isEmpty check makes sure the first call
    // still builds the catalogue, even with an empty vector.
    if (values == constantValues_ && !constantCatalogue_.isEmpty())
        return;
    constantValues_ = values;
    constantCatalogue_.clear();
    constantCatalogue_.append(CatalogueEntry());
    size_t index = 0;
    for (const BuiltinLibrary::Constant &constant : BuiltinLibrary::constants()) {
        QString description = QString::fromUtf16(constant.description);
        // Constants beyond the end of `values` keep their plain description, and extra values are
        // ignored. With one value, only the first constant gets " (=" plus its plain text plus
        // ")".
        if (index < values.size())
            description += QStringLiteral(" (=") + ValueConversion::plainText(values[index]) + u')';
        constantCatalogue_.append({QString::fromUtf16(constant.name), description});
        ++index;
    }
}
