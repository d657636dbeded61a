/*
 * Loads the built-in constants and functions into the script engine once per engine generation. It
 * also builds restorer closures that later assign back only the names whose values have changed.
 * addcodes_default first makes sure the library belongs to the current scope, then runs the
 * library restorer, then installs the trigonometric set for the mode. installTrigonometricSet
 * compiles and caches one restorer per mode slot the first time that mode is used. When the
 * engine's generation changes after a Reset, the next call reloads everything and drops the cached
 * trigonometric restorers.
 */
#include "evaluator/LibraryLoader.h"

#include "engine/BuiltinLibrary.h"
#include "evaluator/ScriptEngine.h"

namespace {

// The match is exact and case-sensitive, so "r" gives -1 and installs nothing.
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
{
}

void LibraryLoader::addcodes_default(const QString &lastmode)
{
    ensureLoaded();
    // Right after a fresh load, every value already matches, so this call changes nothing; later
    // it undoes any reassignments.
    engine_.call(restoreLibrary_);
    installTrigonometricSet(lastmode);
}

void LibraryLoader::installTrigonometricSet(const QString &mode)
{
    const int slot = trigonometricSlot(mode);
    if (slot < 0)
        return;
    ensureLoaded();
    // This is a reference, so the assignment below fills the cache slot for this mode.
    QJSValue &restore = restoreTrigonometric_[size_t(slot)];
    if (restore.isCallable()) {
        engine_.call(restore);
        return;
    }
    // First use of this mode in this scope: define the set, then remember it.
    engine_.AddCode(BuiltinLibrary::trigonometricSet(mode));
    // The restorer captures the values the set just defined, so calling it later puts back this
    // mode's definitions.
    restore = compileRestorer(BuiltinLibrary::trigonometricNames());
}

void LibraryLoader::ensureLoaded()
{
    // The engine's generation starts at 1 and loadedGeneration_ at 0, so the first call always
    // loads.
    if (loadedGeneration_ == engine_.generation())
        return;
    // The cached restorers hold values from the previous scope, so each mode must add its set
    // again.
    restoreTrigonometric_ = {};

    QStringList constantNames;
    QString constantScripts;
    for (const BuiltinLibrary::Constant &constant : BuiltinLibrary::constants()) {
        constantNames << QString::fromUtf16(constant.name);
        constantScripts += QString::fromUtf16(constant.script) + QStringLiteral(";\n");
    }
    engine_.AddCode(constantScripts);

    // Reads every constant in one call from an array literal such as "[a,b]", indexed in catalogue
    // order.
    const QJSValue values = engine_.Eval(u'[' + constantNames.join(u',') + u']');
    constantValues_.clear();
    for (qsizetype index = 0; index < constantNames.size(); ++index)
        constantValues_.push_back(values.property(quint32(index)).toNumber());

    QString functionScripts;
    for (const BuiltinLibrary::Function &function : BuiltinLibrary::functions()) {
        if (function.script)
            functionScripts += QString::fromUtf16(function.script) + u'\n';
    }
    engine_.AddCode(functionScripts);

    // Constant names come first, so each name's index in the restorer's array matches its place in
    // this list.
    restoreLibrary_ = compileRestorer(constantNames + BuiltinLibrary::functionNames());
    // This is set only after every AddCode succeeds; if one throws, the next call loads again.
    loadedGeneration_ = engine_.generation();
}

QJSValue LibraryLoader::compileRestorer(const QStringList &names)
{
    // A closure over the names' current values that assigns back only those that
    // changed since; library code, unreachable from user scripts.
    QString assignments;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        // For the names a and b this gives "if(a!==v[0])a=v[0];if(b!==v[1])b=v[1];".
        assignments += QStringLiteral("if(%1!==v[%2])%1=v[%2];").arg(name).arg(i);
    }
    // The outer function runs once to capture v; the inner function it returns is the restorer.
    return engine_.Eval(QStringLiteral("(function(){var v=[%1];return function(){%2};})()")
                            .arg(names.join(u','), assignments));
}
