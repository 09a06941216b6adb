/*
 * Shows one LFO rate as text and lets vertical drags change it through whichever of two parameters
 * applies. The constructor ties a knob to each parameter and leaves both hidden under no text, so
 * the control stays blank and takes no drags until the first setSynced call. Each call then reads
 * the live value of the chosen parameter, writes it to the label and shows the matching knob over
 * it.
 */
#include "gui/LFORateControl.h"
#include "params/Parameters.h"
#include "gui/LookAndFeel.h"

#include <cmath>

namespace quillmoor
{

std::unique_ptr<juce::Label> LFORateControl::createValueLabel (const juce::String& text)
{
    auto label = std::make_unique<juce::Label>();
    label->setEditable (false, false);
    label->setWantsKeyboardFocus (false);
    label->setJustificationType (juce::Justification::centred);
    label->setText (text, juce::dontSendNotification);
    label->setFont (juce::Font (10.0f));
    return label;
}

juce::String LFORateControl::freeRateText (float hertz)
{
    return juce::String (hertz, 2) + " Hz";
}

juce::String LFORateControl::syncedRateText (int index)
{
    // A negative index or one past the last name gives an empty string instead of reading outside
    // the table.
    return juce::isPositiveAndBelow (index, (int) syncedRateNames.size()) ? juce::String (syncedRateNames[(size_t) index])
                                                                          : juce::String();
}

LFORateControl::LFORateControl (juce::AudioProcessorValueTreeState& state, const juce::String& rateID,
                                const juce::String& syncedRateID, const juce::Colour& knobColour)
    : freeRateKnob (createKnob (knobColour)),
      syncedRateKnob (createKnob (knobColour)),
      valueLabel (createValueLabel ({})),
      rateParameterID (rateID),
      syncedRateParameterID (syncedRateID),
      valueTreeState (state)
{
    valueLabel->setColour (juce::Label::textColourId, tswk::gui::valueTextColour);

    // The attachments are declared after the knobs in the class, so they are destroyed first,
    // while the sliders they listen to still exist.
    freeRateAttachment = attachKnob (state, rateID, *freeRateKnob);
    syncedRateAttachment = attachKnob (state, syncedRateID, *syncedRateKnob);

    // Both knobs go by the free rate's name ("LFO 1 RATE").
    const auto* rateParameter = state.getParameter (rateID);
    const auto name = rateParameter != nullptr ? rateParameter->getName (64) : juce::String();
    // The function is stored in the knob it points to, so the raw pointer cannot outlive its
    // target. The name is copied, but the value is read afresh at each call.
    for (auto* knob : { freeRateKnob.get(), syncedRateKnob.get() })
        knob->popupText = [knob, name]
        {
            const auto* parameter = knob->getParameter();
            return name + " " + (parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String());
        };

    valueLabel->setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));
    // The knob over the text speaks for the rate.
    valueLabel->setAccessible (false);

    // The label goes underneath; the knob in use lies over it, invisible, and takes the drags.
    addAndMakeVisible (*valueLabel);
    for (auto* knob : { freeRateKnob.get(), syncedRateKnob.get() })
    {
        addChildComponent (*knob);
        // Zero alpha hides the knob yet keeps its mouse events, which setVisible (false) would
        // stop.
        knob->setAlpha (0.0f);
    }

    setSize (400, 100);
}

void LFORateControl::setSynced (bool synced)
{
    // The live value: the state tree only catches up on its own timer.
    const auto* value = valueTreeState.getRawParameterValue (synced ? syncedRateParameterID : rateParameterID);
    const float number = value != nullptr ? value->load() : 0.0f;

    const auto text = synced ? syncedRateText ((int) std::lrint (number)) // nearest, ties to even
                             : freeRateText (number);

    // Repeated calls are cheap: JUCE repaints neither for equal text nor for unchanged visibility.
    valueLabel->setText (text, juce::dontSendNotification);
    freeRateKnob->setVisible (! synced);
    syncedRateKnob->setVisible (synced);
}

void LFORateControl::resized()
{
    // The casts give the list one element type, since the members are of different classes.
    for (juce::Component* child : { (juce::Component*) valueLabel.get(), (juce::Component*) freeRateKnob.get(),
                                    (juce::Component*) syncedRateKnob.get() })
        child->setBounds (getLocalBounds());
}

} // namespace quillmoor
