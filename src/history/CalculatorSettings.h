#pragma once

#include "history/CalculatorWindow.h"

// Switches of the calculator that its commands and actions read and change.
struct CalculatorSettings
{
    bool ifsound = true;              // sound effects
    bool autoexpand_as_error = false; // expand the list when a warning is added
    bool autoexpand_as_wheel = false; // expand the list when browsing the history
    int data_count_max = 100;         // row limit of the history list
};

// Plays a sound slot when sound effects are on.
inline void playIfOn(CalculatorWindow &window, const CalculatorSettings &settings, CalculatorWindow::Sound sound)
{
    if (settings.ifsound)
        window.playSound(sound);
}
