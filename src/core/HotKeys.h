#pragma once

#include "core/KeyStroke.h"

#include <optional>

// The calculator's hot keys, as data: which key with which modifiers does what.
namespace HotKeys {

enum class Action {
    Standby,             // Shift+Backspace, Shift+Left
    ToggleList,          // Alt+H
    CycleAngleMode,      // Alt+M: R, D, G
    ToggleSymbols,       // Alt+E: engineering symbol analysis
    CycleDisplayMode,    // Alt+D: normal, fixed, science, engineering
    SetWidth,            // Alt+1 to Alt+5: the width in twips
    FullWidth,           // Alt+9: the whole screen
    Digits,              // F1 to F9, F12 (0), with any modifiers
    Reset,               // Alt+P
    Quit,                // Alt+Q
};

constexpr int AnyHeld = -1;

struct HotKey
{
    constexpr HotKey(int key, int held, Action action, int argument = 0, bool consumes = true)
        : key(key)
        , held(held)
        , action(action)
        , argument(argument)
        , consumes(consumes)
    {
    }

    int key;       // a Qt::Key
    int held;      // the KeyStroke::held() it needs, or AnyHeld
    Action action;
    int argument;
    bool consumes; // false: the key goes on to the input line too
};

// The hot key `stroke` is, if any.
std::optional<HotKey> find(const KeyStroke &stroke);

} // namespace HotKeys
