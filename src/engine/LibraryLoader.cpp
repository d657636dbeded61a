/*
 * Keeps the built-in library defined in a ScriptEngine without redefining it on every evaluation.
 * ensureLoaded defines the constants and functions once per engine generation, reads the constant
 * values back for the catalogue, and compiles a restorer closure that reassigns only names that
 * have changed. Trigonometric sets are defined lazily, one per angle mode, and each gets its own
 * restorer. addcodes_default must run ensureLoaded, then the library restorer, then the
 * trigonometric set, in that order. The command and function catalogues are built in the
 * constructor, but the constant catalogue waits for values from the engine.
 */
#include "LibraryLoader.h"

#include "BuiltinLibrary.h"
#include "ScriptEngine.h"
#include "ValueConversion.h"

namespace {

// Maps an angle mode to its slot in restoreTrigonometric_. Any other text, including an empty
// string, gives -1.
int trigonometricSlot(const QString &mode)
{
    if (mode == u"R")
        return 0;
    if (mode == u"D")
        return 1;
    if (mode == u"G")
        return 2;
    return -1;
}

} // namespace

LibraryLoader::LibraryLoader(ScriptEngine &engine)
    : engine_(engine)
    , describeCommand_([](int, const QString &traditional) { return traditional; })
{
    functionCatalogue_.append(CatalogueEntry());
    for (const BuiltinLibrary::Function &function : BuiltinLibrary::functions()) {
        functionCatalogue_.append(
            {QString::fromUtf16(function.callForm), QString::fromUtf16(function.description)});
    }
    fillCommandTable();
}

void LibraryLoader::setCommandDescriptions(DescriptionLookup lookup)
{
    describeCommand_ = std::move(lookup);
    fillCommandTable();
}

void LibraryLoader::fillCommandTable()
{
    commandTable_.clear();
    commandTable_.append(CatalogueEntry());
    int index = 1;
    for (const BuiltinLibrary::Command &command : BuiltinLibrary::commands()) {
        commandTable_.append({QString::fromUtf16(command.text),
                              describeCommand_(index++, QString::fromUtf16(command.description))});
    }
}

void LibraryLoader::addcodes_default(const QString &lastmode)
{
    ensureLoaded();
    // Runs even right after a fresh load, when no name differs yet and nothing is reassigned.
    engine_.call(restoreLibrary_);
    installTrigonometricSet(lastmode);
}

void LibraryLoader::installTrigonometricSet(const QString &mode)
{
    const int slot = trigonometricSlot(mode);
    // For an unknown mode nothing is installed, and the trigonometric names keep whatever value
    // they hold.
    if (slot < 0)
        return;
    ensureLoaded();
    // A reference, so the restorer compiled below is stored in the array.
    QJSValue &restore = restoreTrigonometric_[size_t(slot)];
    // A callable restorer means this mode's set was already defined in the current generation.
    // Calling it puts back any trigonometric name that has been reassigned since.
    if (restore.isCallable()) {
        engine_.call(restore);
        return;
    }
    // First use of this mode in this scope: define the set, then remember it.
    engine_.AddCode(BuiltinLibrary::trigonometricSet(mode));
    // The restorer captures the values just defined, so it can reinstate them later.
    restore = compileRestorer(BuiltinLibrary::trigonometricNames());
}

void LibraryLoader::ensureLoaded()
{
    // The library is already defined in this engine generation.
    if (loadedGeneration_ == engine_.generation())
        return;
    // Restorers from an earlier generation refer to a previous scope, so they are dropped.
    restoreTrigonometric_ = {};

    QStringList constantNames;
    QString constantScripts;
    for (const BuiltinLibrary::Constant &constant : BuiltinLibrary::constants()) {
        constantNames << QString::fromUtf16(constant.name);
        constantScripts += QString::fromUtf16(constant.script) + QStringLiteral(";\n");
    }
    engine_.AddCode(constantScripts);

    // Reads every constant's value in one evaluation as an array literal, for example "[a,b]".
    // Element i belongs to the i-th constant.
    const QJSValue values = engine_.Eval(u'[' + constantNames.join(u',') + u']');
    constantCatalogue_.clear();
    constantCatalogue_.append(CatalogueEntry());
    int index = 0;
    for (const BuiltinLibrary::Constant &constant : BuiltinLibrary::constants()) {
        const QString value = ValueConversion::plainText(values.property(quint32(index++)).toNumber());
        constantCatalogue_.append({QString::fromUtf16(constant.name),
                                   QString::fromUtf16(constant.description) + QStringLiteral(" (=") + value
                                       + u')'});
    }

    QString functionScripts;
    for (const BuiltinLibrary::Function &function : BuiltinLibrary::functions()) {
        // A function without a script is still listed in the catalogue, but it adds no code.
        if (function.script)
            functionScripts += QString::fromUtf16(function.script) + u'\n';
    }
    engine_.AddCode(functionScripts);

    // Compiled after both constants and functions are defined, so it captures their library
    // values.
    restoreLibrary_ = compileRestorer(constantNames + BuiltinLibrary::functionNames());
    loadedGeneration_ = engine_.generation();
}

QJSValue LibraryLoader::compileRestorer(const QStringList &names)
{
    // A closure over the names' current values that assigns back only those that
    // changed since; library code, unreachable from user scripts.
    QString assignments;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        // For names {a, b}, this produces "if(a!==v[0])a=v[0];if(b!==v[1])b=v[1];".
        assignments += QStringLiteral("if(%1!==v[%2])%1=v[%2];").arg(name).arg(i);
    }
    // The outer function is evaluated immediately and only once, so `v` holds the values the names
    // have at this moment. The returned inner function does the reassigning.
    return engine_.Eval(QStringLiteral("(function(){var v=[%1];return function(){%2};})()")
                            .arg(names.join(u','), assignments));
}
