#include "gui/MultiIconToggleControl.h"
#include "params/Parameters.h"
#include "gui/WheelStep.h"
#include "gui/ParameterAccess.h"

namespace tswk::gui
{

MultiIconToggleControl::MultiIconToggleControl (const juce::String& id, juce::AudioProcessorValueTreeState& state)
    : parameterID (id), valueTreeState (state)
{
    addAndMakeVisible (button);
    button.onClick = [this] { advance(); };

    // The control, not the button inside it, takes the keyboard and speaks
    // for the parameter.
    button.setWantsKeyboardFocus (false);
    button.setAccessible (false);
    setWantsKeyboardFocus (true);

    if (const auto* parameter = valueTreeState.getParameter (parameterID))
        setTitle (parameter->getName (64));
}

bool MultiIconToggleControl::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey))
    {
        advance();
        return true;
    }

    auto* parameter = valueTreeState.getParameter (parameterID);
    const auto value = parameter != nullptr ? valueForKey (*parameter, key) : std::nullopt;

    if (! value)
        return false;

    setChoice (juce::jlimit (0, juce::jmax (0, (int) icons.size() - 1), juce::roundToInt (parameter->convertFrom0to1 (*value))));
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> MultiIconToggleControl::createAccessibilityHandler()
{
    auto* parameter = valueTreeState.getParameter (parameterID);

    if (parameter == nullptr)
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::unspecified);

    return createParameterAccessibilityHandler (*this, *parameter, juce::AccessibilityRole::comboBox,
                                                juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                                                        [this] { advance(); }));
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
    updateTooltip();
}

juce::String MultiIconToggleControl::choiceName (int index) const
{
    if (const auto param = quillmoor::parameterWithId (parameterID))
        if (const auto& choices = quillmoor::infoOf (*param).choices; juce::isPositiveAndBelow (index, choices.count))
            return choices[index];
    return juce::String (index);
}

void MultiIconToggleControl::updateTooltip()
{
    const auto* parameter = valueTreeState.getParameter (parameterID);
    const auto name = parameter != nullptr ? parameter->getName (64) : parameterID;
    const int next = currentIndex + 1 < (int) icons.size() ? currentIndex + 1 : 0;
    button.setTooltip (name + ": " + choiceName (currentIndex) + ". Click for " + choiceName (next) + ".");
    setHelpText (button.getTooltip());
}

void MultiIconToggleControl::advance()
{
    setChoice (currentIndex + 1 < (int) icons.size() ? currentIndex + 1 : 0);
}

void MultiIconToggleControl::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const int index = juce::jlimit (0, juce::jmax (0, (int) icons.size() - 1), currentIndex + wheelStep (event, wheel, lastWheelTime));
    if (index != currentIndex)
        setChoice (index);
}

void MultiIconToggleControl::setChoice (int index)
{
    const juce::ScopedValueSetter<bool> updating (isUpdating, true);

    currentIndex = index;
    updateTooltip();
    repaint (button.getBounds());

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

    // Only a change repaints: this runs on every tick of the panel's timer.
    if (value < (int) icons.size() && value != currentIndex)
    {
        currentIndex = value;
        updateTooltip();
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
