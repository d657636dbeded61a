#pragma once

#include "engine/BuiltinLibrary.h"
#include "evaluator/ScriptEngine.h"

// The library loaded the plain way: every definition added again, one engine call
// each, every time. LibraryLoader must leave the engine exactly as this does.
inline void loadLibraryOneByOne(ScriptEngine &engine, const QString &lastmode)
{
    for (const BuiltinLibrary::Constant &constant : BuiltinLibrary::constants()) {
        engine.AddCode(QString::fromUtf16(constant.script));
        engine.Eval(QString::fromUtf16(constant.name));
    }
    for (const BuiltinLibrary::Function &function : BuiltinLibrary::functions()) {
        if (function.script)
            engine.AddCode(QString::fromUtf16(function.script));
    }
    const QString set = BuiltinLibrary::trigonometricSet(lastmode);
    if (!set.isEmpty())
        engine.AddCode(set);
}
