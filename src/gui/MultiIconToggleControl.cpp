#include "gui/MultiIconToggleControl.h"

namespace tswk::gui
{

MultiIconToggleControl::MultiIconToggleControl (const juce::String& id, juce::AudioProcessorValueTreeState& state)
    : parameterID (id), valueTreeState (state)
{
    addAndMakeVisible (button);
    button.onClick = [this] { advance(); };
    button.setWantsKeyboardFocus (false);
}

int MultiIconToggleControl::parameterChoice() const
{
    // The live value, not the state tree's copy: the tree catches up with host
    // changes only on the value-tree state's own timer, which can lag a poll.
    if (auto* value = valueTreeState.getRawParameterValue (parameterID))
        return juce::roundToInt (value->load());
    return 0;
}

void MultiIconToggleControl::addIcon (const void* svgData, size_t numBytes)
{
    if (auto icon = juce::Drawable::createFromImageData (svgData, numBytes))
        icons.push_back (std::move (icon));
}

void MultiIconToggleControl::setIconColour (juce::Colour colour)
{
    for (auto& icon : icons)
        icon->replaceColour (juce::Colour (0xffffffff), colour);

    currentIndex = parameterChoice();
}

void MultiIconToggleControl::advance()
{
    const juce::ScopedValueSetter<bool> updating (isUpdating, true);

    currentIndex = currentIndex + 1 < (int) icons.size() ? currentIndex + 1 : 0;

    // Written to the parameter itself, as one gesture: through the state
    // tree's Value a click could be lost while the tree still holds a stale
    // copy equal to the new choice (the tree catches up on a timer).
    if (auto* parameter = valueTreeState.getParameter (parameterID))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) currentIndex));
        parameter->endChangeGesture();
    }
}

void MultiIconToggleControl::updateFromParameter()
{
    if (isUpdating)
        return;

    const int value = parameterChoice();

    if (value < (int) icons.size())
    {
        currentIndex = value;
        repaint (button.getBounds());
    }
}

void MultiIconToggleControl::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::transparentBlack);

    if (juce::isPositiveAndBelow (currentIndex, (int) icons.size()))
        icons[(size_t) currentIndex]->drawWithin (g, button.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void MultiIconToggleControl::resized()
{
    button.setBounds (getLocalBounds());
}

} // namespace tswk::gui
