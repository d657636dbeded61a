#include "core/HotKeys.h"

#include <gtest/gtest.h>

// Keys arrive as Qt reports them; a hot key is a key of the keyboard with exactly
// its modifiers, and a keypad key is not its twin on the main block.
TEST(HotKeys, KeysAsQtReportsThem)
{
    using enum HotKeys::Action;
    constexpr Qt::KeyboardModifiers alt = Qt::AltModifier;
    constexpr Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const struct
    {
        KeyStroke key;
        std::optional<HotKeys::Action> action;
        int argument;
    } cases[] = {
        {{Qt::Key_3, alt}, SetWidth, 6500},
        {{Qt::Key_3, alt | keypad}, std::nullopt, 0},
        {{Qt::Key_H, alt | Qt::ShiftModifier}, std::nullopt, 0},
        {{Qt::Key_H, alt}, ToggleList, 0},
        {{Qt::Key_Left, Qt::ShiftModifier | keypad}, Standby, 0},
        {{Qt::Key_Backspace, Qt::ShiftModifier}, Standby, 0},
        {{Qt::Key_F5, Qt::ControlModifier | alt}, Digits, 5},
        {{Qt::Key_F12}, Digits, 0},
        {{Qt::Key_F10}, std::nullopt, 0},
        {{Qt::Key_Q, alt}, Quit, 0},
    };
    for (const auto &c : cases) {
        const std::optional<HotKeys::HotKey> found = HotKeys::find(c.key);
        ASSERT_EQ(found.has_value(), c.action.has_value()) << c.key.key << " " << c.key.modifiers;
        if (found) {
            EXPECT_EQ(found->action, *c.action) << c.key.key;
            EXPECT_EQ(found->argument, c.argument) << c.key.key;
        }
    }
}
