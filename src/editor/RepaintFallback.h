#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillmoor
{

#if JUCE_WINDOWS

/** JUCE on Windows holds a window's repaints back until the display's next
    vertical blank. Where none ever comes (Wine's DXGI has no WaitForVBlank),
    nothing changed after a window's first paint would reach the screen:
    values set a moment after opening, moved knobs, a menu's highlighted item.
    This paints the held-back areas of the module's windows itself, at about a
    display's rate, whenever `window` has seen no vertical blank since its last
    look; while they come it does nothing. */
class RepaintFallback : private juce::Timer
{
public:
    explicit RepaintFallback (juce::Component& window);
    ~RepaintFallback() override;

private:
    void timerCallback() override;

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
