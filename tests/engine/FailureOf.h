#pragma once

#include "engine/ScriptFailure.h"

#include <QString>

#include <functional>

// The description of the ScriptFailure that `call` throws, or "<no failure>".
inline QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ScriptFailure &failure) {
        return failure.description();
    }
    return QStringLiteral("<no failure>");
}
