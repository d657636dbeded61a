/*
 * Gives each Qt key one key number and judges keys by it. position makes the number, and
 * sameKeyAs, clicks and continuesResult compare or range-check it, so two Qt keys with one number
 * count as the same key. held reduces the modifiers to Shift, Ctrl and Alt bits and drops the
 * keypad flag.
 */
#include "core/KeyStroke.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

int KeyStroke::held() const
{
    int result = NoneHeld;
    if (modifiers & Qt::ShiftModifier)
        result |= ShiftHeld;
    if (modifiers & Qt::ControlModifier)
        result |= ControlHeld;
    if (modifiers & Qt::AltModifier)
        result |= AltHeld;
    return result;
}

int KeyStroke::position() const
{
    // Keypad keys get their own numbers first: keypad 5 is 96 + 5 = 101, and keypad Enter shares
    // 13 with Return.
    if (modifiers & Qt::KeypadModifier) {
        switch (key) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        case Qt::Key_Enter: return 13;
        default:
            if (key >= Qt::Key_0 && key <= Qt::Key_9)
                return 96 + key - Qt::Key_0;
        }
    }
    // Letters and main digits keep their Qt value, which is their ASCII code, so Key_A is 65.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    // F1 is 112 and F12 is 123.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + key - Qt::Key_F1;
    // Shifted digits and signs arrive as their characters.
    static constexpr std::pair<int, int> shiftedSigns[] = {
        {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
        {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
        {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'}, {Qt::Key_Plus, 187}, {Qt::Key_Underscore, 189},
        {Qt::Key_Question, 191}};
    // A main-block "*" reaches '8' here, since the keypad "*" already returned 106.
    for (const auto &[qtKey, code] : shiftedSigns) {
        if (key == qtKey)
            return code;
    }
    // A key's shifted and unshifted signs share one number, so ";" and ":" are both 186; every
    // unknown key gives 0, and so sameKeyAs treats them all as one key.
    switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

bool KeyStroke::clicks() const
{
    // Up to 18 a key clicks only with no modifier held, from 19 to 127 it always clicks, and from
    // 128 on never; F1 (112) clicks, while ";" (186) does not.
    const int code = position();
    // Up to 18: Backspace, Tab, Enter, Shift, Ctrl, Alt; from 128 on: the signs.
    return (code > 18 || held() == NoneHeld) && code < 128;
}

bool KeyStroke::continuesResult() const
{
    // oneOf compares by position, so {Key_Plus, keypad} takes only the keypad plus, while
    // {Key_Minus} also takes Key_Underscore (both 189).
    const auto oneOf = [this](std::initializer_list<KeyStroke> keys) {
        return std::any_of(keys.begin(), keys.end(), [this](const KeyStroke &k) { return sameKeyAs(k); });
    };
    constexpr Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // Any stroke with Ctrl or Alt held continues the result, while Shift alone continues only for
    // the listed keys: Shift+8 does, Shift+2 does not.
    switch (held()) {
    case NoneHeld:
        return oneOf({{Qt::Key_Return}, {Qt::Key_Left}, {Qt::Key_Right}, {Qt::Key_Plus, keypad},
                      {Qt::Key_Minus, keypad}, {Qt::Key_Asterisk, keypad}, {Qt::Key_Slash, keypad},
                      {Qt::Key_Period, keypad}, {Qt::Key_Minus}, {Qt::Key_Slash}});
    case ShiftHeld:
        // Shift itself and the shifted 1 5 6 7 8 9 0 = (! % ^ & * ( ) +)
        return oneOf({{Qt::Key_Shift}, {Qt::Key_1}, {Qt::Key_5}, {Qt::Key_6}, {Qt::Key_7}, {Qt::Key_8}, {Qt::Key_9},
                      {Qt::Key_0}, {Qt::Key_Equal}});
    default:
        return true;
    }
}
