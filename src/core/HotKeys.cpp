/*
 * Looks up a key stroke in a fixed table of hot keys, taking the first row that matches, with keys
 * compared by keyboard position.
 */
#include "core/HotKeys.h"

#include <array>

namespace HotKeys {

namespace {

using enum Action;
constexpr int Shift = KeyStroke::ShiftHeld;
constexpr int Alt = KeyStroke::AltHeld;

// Rows are tried in order, and the F-key rows accept any modifiers, so Ctrl+F3 gives Digits 3 too.
constexpr std::array<HotKey, 24> table{{
    {Qt::Key_Backspace, Shift, Standby},
    {Qt::Key_Left, Shift, Standby},
    {Qt::Key_H, Alt, ToggleList},
    {Qt::Key_M, Alt, CycleAngleMode},
    {Qt::Key_E, Alt, ToggleSymbols},
    {Qt::Key_D, Alt, CycleDisplayMode},
    {Qt::Key_1, Alt, SetWidth, 3500},
    {Qt::Key_2, Alt, SetWidth, 5500},
    {Qt::Key_3, Alt, SetWidth, 6500},
    {Qt::Key_4, Alt, SetWidth, 9500},
    {Qt::Key_5, Alt, SetWidth, 11500},
    {Qt::Key_9, Alt, FullWidth},
    {Qt::Key_F1, AnyHeld, Digits, 1},
    {Qt::Key_F2, AnyHeld, Digits, 2},
    {Qt::Key_F3, AnyHeld, Digits, 3},
    {Qt::Key_F4, AnyHeld, Digits, 4},
    {Qt::Key_F5, AnyHeld, Digits, 5},
    {Qt::Key_F6, AnyHeld, Digits, 6},
    {Qt::Key_F7, AnyHeld, Digits, 7},
    {Qt::Key_F8, AnyHeld, Digits, 8},
    {Qt::Key_F9, AnyHeld, Digits, 9},
    {Qt::Key_F12, AnyHeld, Digits, 0},
    // These two let the key through as well.
    {Qt::Key_P, Alt, Reset, 0, false},
    {Qt::Key_Q, Alt, Quit, 0, false},
}};

bool matches(const HotKey &hotKey, const KeyStroke &stroke)
{
    // KeyStroke(hotKey.key) carries no keypad flag, so Alt with keypad 1 (position 97) is not
    // Alt+1 (position 49); held() must equal the row's value exactly unless the row takes AnyHeld.
    return (hotKey.held == AnyHeld || hotKey.held == stroke.held()) && stroke.sameKeyAs(KeyStroke(hotKey.key));
}

} // namespace

std::optional<HotKey> find(const KeyStroke &stroke)
{
    for (const HotKey &hotKey : table) {
        if (matches(hotKey, stroke))
            return hotKey;
    }
    return std::nullopt;
}

} // namespace HotKeys
