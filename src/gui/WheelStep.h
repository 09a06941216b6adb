#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tswk::gui
{

/** Which way one wheel event steps a switch: +1 (up or right), -1 or 0.
    `lastEventTime` drops the duplicates some systems send. */
inline int wheelStep (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel, juce::Time& lastEventTime)
{
    if (event.eventTime == lastEventTime)
        return 0;
    lastEventTime = event.eventTime;

    const float delta = (std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY)
                      * (wheel.isReversed ? -1.0f : 1.0f);
    return delta > 0.0f ? 1 : delta < 0.0f ? -1 : 0;
}

} // namespace tswk::gui
