#include "gui/TswkKnob.h"

namespace quillmoor
{

std::unique_ptr<TswkKnob> createKnob (const juce::Colour& fillColour)
{
    auto knob = std::make_unique<TswkKnob>();
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setRange (0.0, 1.0, 0.001);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob->setColour (juce::Slider::rotarySliderFillColourId, fillColour);
    knob->setWantsKeyboardFocus (false);
    return knob;
}

} // namespace quillmoor
