#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillmoor
{

#if JUCE_WINDOWS

/** JUCE on Windows holds a window's repaints back until the display's next
    vertical blank. Where none ever comes (Wine's DXGI has no WaitForVBlank),
    nothing changed after the window's first paint would reach the screen:
    values set a moment after opening, moved knobs. This paints
    the held-back areas itself, at about a display's rate, whenever no vertical
    blank has come since its last look; while they come it does nothing. */
class RepaintFallback : private juce::Timer
{
public:
    explicit RepaintFallback (juce::Component& window);
    ~RepaintFallback() override;

private:
    void timerCallback() override;

    juce::Component& window;
    bool sawVerticalBlank = false;
    juce::VBlankAttachment verticalBlank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RepaintFallback)
};

#else

/** Other systems deliver a window's repaints themselves. */
class RepaintFallback
{
public:
    explicit RepaintFallback (juce::Component&) {}
};

#endif

} // namespace quillmoor
