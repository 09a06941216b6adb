#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

namespace quillmoor
{

/** A thin bar with a marker that shows where an LFO's output is, 0 at the
    left to 1 at the right. It takes no clicks. */
class LfoMeter : public juce::Component
{
public:
    LfoMeter();

    /** Message thread. Keeps the value to steps() steps and repaints only
        when the step changes; NaN (nothing played yet) hides the marker.
        Returns whether it repainted. */
    bool setValue (float value);
    float getValue() const noexcept { return value; }

    /** About two steps per pixel of the meter as it is shown now. */
    float steps() const;
    /** Its height in the panel's 640 x 400 units. */
    static constexpr int preferredHeight = 10;

    void paint (juce::Graphics&) override;

private:
    float value = std::numeric_limits<float>::quiet_NaN();
};

} // namespace quillmoor
