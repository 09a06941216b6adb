#pragma once

#include <gtest/gtest.h>
#include "hosting/MessagePump.h"
#include <juce_events/juce_events.h>

namespace quillmoor::test
{

/** Lets windows handle whatever is pending for a while. */
inline void pumpMessages (int milliseconds)
{
    runMessageLoopFor (milliseconds);
}

/** The X server's real pointer, moved and clicked through xdotool (XTEST),
    so every window (ours or a hosted plug-in's) sees genuine events. */
struct RealPointer
{
    static void xdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command { "xdotool" };
        command.addArray (arguments);
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (command)) << "xdotool is needed for the window tests";
        process.waitForProcessToFinish (5000);
        pumpMessages (30);
    }

    static void moveTo (juce::Point<int> screen)
    {
        xdotool ({ "mousemove", juce::String (screen.x), juce::String (screen.y) });
    }

    static void click (juce::Point<int> screen, int button = 1)
    {
        moveTo (screen);
        xdotool ({ "mousedown", juce::String (button) });
        xdotool ({ "mouseup", juce::String (button) });
    }

    /** Press at `from`, move in steps with the button held, release at `to`. */
    static void drag (juce::Point<int> from, juce::Point<int> to)
    {
        moveTo (from);
        xdotool ({ "mousedown", "1" });
        for (int step = 1; step <= 8; ++step)
            moveTo (from + (to - from) * step / 8);
        xdotool ({ "mouseup", "1" });
        pumpMessages (150);
    }
};

} // namespace quillmoor::test
