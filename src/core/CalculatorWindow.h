#pragma once

#include "engine/CommandTable.h"

#include <QString>

// What the calculator asks of the window that shows it. The calculator core and its
// commands decide; the window carries out what only a window can do (timers,
// animation, sounds, dialogs). Every request has a harmless default, so that a
// front end without a window (vlx-calc) simply ignores them.
class CalculatorWindow
{
public:
    enum class Sound {
        Sharpout = 1, Expand, Keydown, Datacopied, Datapasted, Output, Input, ProgramEmbedded, GotFocus, Alert,
        Load, Clear, FxPlotted
    };

    virtual ~CalculatorWindow() = default;

    // Plays a sound slot without waiting, or to its end (the caller has checked
    // that sound is on).
    virtual void playSound(Sound) {}
    virtual void playSoundAndWait(Sound) {}
    // A key was handled in the input line: keep the calculator out, or slide it out.
    virtual void keyActivity() {}
    // The input line's text changed in a way that may change its font style.
    virtual void updateInputFont() {}

    // What a command or hot key asks only the window to do: keep the calculator
    // out, widen it (Request::Widen: a width in twips, or a Commands::Width share
    // of the screen; Request::SetWidth: a width in twips, without sliding out),
    // expand, retract or toggle the list, open the about box or a window.
    virtual void request(Commands::Request, int /*argument*/ = 0) {}
    // A history row's content for the start-up table: saved there, and shown
    // in the table's editor.
    virtual void addToStartupTable(const QString & /*statement*/) {}
    // Shift+Enter: show `line` as f(x) in the plotter.
    virtual void plot(const QString & /*line*/) {}
    // "quit": deactivate the calculator; it closes its windows and saves the history.
    virtual void deactivate() {}
    // History recall showed a row while the list opens for browsing: expand it
    // and restart its automatic retraction.
    virtual void expandListForBrowsing() {}
    // Give the input line the keyboard focus.
    virtual void focusInput() {}
    // The question asked when the loaded history holds very many rows; true for Yes.
    virtual bool askYesNo(const QString & /*question*/) { return false; }
};
