#pragma once

#include <gtest/gtest.h>
#include "hosting/MessagePump.h"
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

namespace quillmoor::test
{

/** Lets windows handle whatever is pending for a while. */
inline void pumpMessages (int milliseconds)
{
    runMessageLoopFor (milliseconds);
}

/** The system's real pointer, moved and pressed the way a user's mouse does,
    so every window (ours or a hosted plug-in's) sees genuine events: through
    xdotool (XTEST) on X, through SendInput on Windows (RealPointerWindows.cpp). */
struct RealPointer
{
#if JUCE_WINDOWS
    static void moveTo (juce::Point<int> screen);
    static void press (int button);
    static void release (int button);
#else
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

    static void press (int button) { xdotool ({ "mousedown", juce::String (button) }); }
    static void release (int button) { xdotool ({ "mouseup", juce::String (button) }); }
#endif

    static void click (juce::Point<int> screen, int button = 1)
    {
        moveTo (screen);
        press (button);
        release (button);
    }

    /** Press at `from`, move in steps with the button held, release at `to`. */
    static void drag (juce::Point<int> from, juce::Point<int> to)
    {
        moveTo (from);
        press (1);
        for (int step = 1; step <= 8; ++step)
            moveTo (from + (to - from) * step / 8);
        release (1);
        pumpMessages (150);
    }
};

} // namespace quillmoor::test
