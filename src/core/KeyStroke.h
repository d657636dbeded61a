#pragma once

#include <QtCore/qnamespace.h>

// A key pressed or let go, as Qt reports it. The calculator's rules group keys
// as a PC keyboard lays them out: a keypad key is not its twin on the main
// block, and a shifted sign is the key it is on ("!" is the 1 key).
struct KeyStroke
{
    constexpr KeyStroke(int key = 0, Qt::KeyboardModifiers modifiers = {})
        : key(key)
        , modifiers(modifiers)
    {
    }

    int key; // a Qt::Key
    Qt::KeyboardModifiers modifiers;

    // Which of Shift, Ctrl and Alt are held, exactly.
    enum Held { NoneHeld = 0, ShiftHeld = 1, ControlHeld = 2, AltHeld = 4 };
    int held() const;

    bool isEnter() const { return key == Qt::Key_Return || key == Qt::Key_Enter; }
    bool isUpOrDown() const { return key == Qt::Key_Up || key == Qt::Key_Down; }
    // The same key of the keyboard, whatever the modifiers.
    bool sameKeyAs(const KeyStroke &other) const { return position() == other.position(); }
    // Whether the key clicks when typed: not the signs right of the letters, and
    // not Backspace, Tab, Enter or a modifier key while a modifier is held.
    bool clicks() const;
    // Whether the key goes on from a result shown in the input line (Enter, Left
    // and Right, the operators) instead of starting a new line.
    bool continuesResult() const;

private:
    // The key's number in the classic PC key numbering, 0 for keys it lacks.
    int position() const;
};
