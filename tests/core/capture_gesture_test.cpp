#include "core/CaptureGesture.h"

#include <gtest/gtest.h>

#include <string>

using namespace CaptureGesture;

namespace {

// One character a tick: 'M' the middle button down and '.' up with Scroll Lock
// on; 'o' down and '_' up with it off. The actions likewise: '-' none,
// 'C' capture, 'P' paste.
Sample sampleOf(char t)
{
    return {t == 'M' || t == '.', t == 'M' || t == 'o'};
}

std::string run(const std::string &ticks, State &state)
{
    std::string actions;
    for (const char t : ticks) {
        const Action action = tick(state, sampleOf(t));
        actions += action == Action::Capture ? 'C' : action == Action::Paste ? 'P' : '-';
    }
    return actions;
}

} // namespace

TEST(CaptureGesture, TickSequences)
{
    const struct
    {
        const char *what;
        const char *ticks;
        const char *actions;
    } cases[] = {
        {"Scroll Lock off: nothing", "_ooo__o_", "--------"},
        {"a one-tick press captures at its release", ".M..", "--C-"},
        {"a press of two ticks too", ".MM.", "---C"},
        {"held three ticks: one paste, no capture at release", ".MMM...", "---P---"},
        {"held on: the count stops at 5, no second paste", "MMMMMMMMM.", "--P-------"},
        {"two short clicks in a row", ".M.M.", "--C-C"},
        {"a click within five ticks of a paste is part of it", ".MMM..M..", "---P-----"},
        {"after five ticks up a new gesture begins", ".MMM.....M.", "---P------C"},
        {"Scroll Lock off before the release: still captured", ".Mo_", "---C"},
    };
    for (const auto &c : cases) {
        State state;
        EXPECT_EQ(run(c.ticks, state), c.actions) << c.what;
    }
}

TEST(CaptureGesture, TheCountersStopAtTheirCaps)
{
    State state;
    run("MMMMMMM", state);
    EXPECT_EQ(state.holdTicks, 5);
    run("......", state);
    EXPECT_EQ(state.releaseTicks, 8) << "past 5 it reads 8";
    EXPECT_EQ(state.holdTicks, 0);
    EXPECT_FALSE(state.copyArmed);
    EXPECT_FALSE(state.pasteDone);
}

// The ticks run only until the gesture is settled: after each tick 't' while
// more ticks could still act, 's' once only a new press or a change of Scroll
// Lock can.
TEST(CaptureGesture, SettlesOnceTheGestureIsOver)
{
    const struct
    {
        const char *what;
        const char *ticks;
        const char *after;
    } cases[] = {
        {"nothing pressed", "..", "ss"},
        {"a click settles with its capture", ".M..", "stss"},
        {"a paste waits five ticks up", ".MMM......", "stttttttss"},
        {"Scroll Lock off: nothing to wait for", "_o_", "sss"},
        {"an armed press released after Scroll Lock went off still captures", ".Mo_", "stts"},
        {"a paste with Scroll Lock then off waits for it to come back", ".MMMo_", "stttss"},
    };
    for (const auto &c : cases) {
        State state;
        std::string after;
        for (const char t : std::string(c.ticks)) {
            tick(state, sampleOf(t));
            after += settled(state, sampleOf(t)) ? 's' : 't';
        }
        EXPECT_EQ(after, c.after) << c.what;
    }
}
