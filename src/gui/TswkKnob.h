#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quillmoor
{

/** Every knob and slider of the editor; createKnob gives it its character. */
class TswkKnob : public juce::Slider
{
public:
    using juce::Slider::Slider;
};

/** A rotary, vertically dragged knob without a text box, filled with fillColour.
    An attachment made afterwards replaces its 0..1 range with the parameter's. */
std::unique_ptr<TswkKnob> createKnob (const juce::Colour& fillColour);

} // namespace quillmoor
