/*
 * Lets the user pick one of seven waves by click, wheel or key and writes the choice to the
 * parameter. Those inputs all end in select, which stores the index, sends it as one gesture and
 * repaints. Changes from elsewhere arrive through updateFromParameter, which repaints only if the
 * index differs. Invisible buttons take the clicks, while paint draws the icons itself.
 */
#include "gui/WaveformSelector.h"
#include "params/Parameters.h"
#include "gui/LookAndFeel.h"
#include "gui/WheelStep.h"
#include "gui/ParameterAccess.h"
#include "resources/Resources.h"

namespace quillmoor
{

namespace
{
    // The position here is the parameter's value and also the index into lfoWaveNames, so the
    // three orders must agree.
    const resources::Resource waveIcons[WaveformSelector::numWaveforms] {
        resources::sineWaveIcon, resources::squareWaveIcon, resources::rampUpWaveIcon, resources::rampDownWaveIcon,
        resources::triangleWaveIcon, resources::randomWaveIcon, resources::smoothRandomWaveIcon,
    };
}

WaveformSelector::WaveformSelector (juce::RangedAudioParameter* waveParameter, juce::NormalisableRange<float> waveRange)
    : parameter (waveParameter), range (waveRange)
{
    for (const auto& icon : waveIcons)
    {
        auto* button = buttons.add (new juce::TextButton());
        button->setTooltip (lfoWaveNames[(size_t) buttons.size() - 1]);
        addAndMakeVisible (button);
        button->setAlpha (0.0f); // takes clicks, draws nothing
        button->addListener (this);
        // Keyboard focus and accessibility stay with the selector, so a screen reader meets one
        // control with a value and not seven unnamed buttons.
        button->setWantsKeyboardFocus (false);
        button->setAccessible (false);

        icons.push_back (icon.createDrawable());
        dimmedIcons.push_back (icon.createDrawable());
        dimmedIcons.back()->replaceColour (juce::Colour (0xffffffff), tswk::gui::outlineColour);
    }

    setWantsKeyboardFocus (true);

    if (parameter != nullptr)
    {
        setTitle (parameter->getName (64));
        setHelpText (parameter->getName (64) + ": click a wave, or step with the arrow keys.");
    }

    // Comes after the loop because the size change calls resized, which places the buttons made
    // there.
    setSize (600, 60);
    updateFromParameter();
    repaint();
}

WaveformSelector::~WaveformSelector()
{
    for (auto* button : buttons)
        button->removeListener (this);
}

// At 600 by 60, icon 0 is at x 12 and icon 1 at x 96, each 60 wide and 30 high. The pattern would
// put icon 6 at 516; it goes to 522 instead.
juce::Rectangle<int> WaveformSelector::getIconBounds (int index) const
{
    const auto w = (double) getWidth(), h = (double) getHeight();
    // The last icon sits a little further right than the pattern would put it.
    const int x = index < numWaveforms - 1 ? juce::roundToInt ((0.14 * index + 0.02) * w) : juce::roundToInt (0.87 * w);
    return { x, juce::roundToInt (0.25 * h), juce::roundToInt (0.1 * w), juce::roundToInt (0.5 * h) };
}

void WaveformSelector::resized()
{
    const auto w = (double) getWidth();
    // At width 600 each button is 84 wide, so the last covers 504 to 588 and still holds its
    // shifted icon, which ends at 582.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (juce::roundToInt (w * 0.14 * i), 0, juce::roundToInt (w * 0.14), getHeight());
}

void WaveformSelector::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
    g.setColour (juce::Colour (0xff5f5f5f));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);

    for (int i = 0; i < numWaveforms; ++i)
    {
        const auto area = getIconBounds (i).toFloat();
        // The dimmed icon is drawn for the chosen wave too, and the white one goes over it.
        dimmedIcons[(size_t) i]->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, 1.0f);

        if (i == currentIndex)
            icons[(size_t) i]->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, 1.0f);
    }
}

void WaveformSelector::buttonClicked (juce::Button* button)
{
    const int index = buttons.indexOf (static_cast<juce::TextButton*> (button));
    select (index >= 0 ? index : currentIndex);
}

void WaveformSelector::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The wheel stops at the ends without wrapping, and a step that changes nothing sends no
    // gesture to the host. The buttons cover this component, but JUCE passes their unhandled wheel
    // events to the parent.
    const int index = juce::jlimit (0, numWaveforms - 1, currentIndex + tswk::gui::wheelStep (event, wheel, lastWheelTime));
    if (index != currentIndex)
        select (index);
}

// Expects an index already in range. Storing it before telling the host means the next poll finds
// nothing new and does not repaint again.
void WaveformSelector::select (int index)
{
    currentIndex = index;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (range.convertTo0to1 ((float) currentIndex));
    parameter->endChangeGesture();
    repaint();
}

void WaveformSelector::updateFromParameter()
{
    // Rounded because a trip through 0..1 can return 2.9999 for 3, which truncation would turn
    // into the wrong wave.
    const int value = juce::roundToInt (range.convertFrom0to1 (parameter->getValue()));
    if (value != currentIndex)
    {
        currentIndex = value;
        repaint();
    }
}

bool WaveformSelector::keyPressed (const juce::KeyPress& key)
{
    const auto value = parameter != nullptr ? tswk::gui::valueForKey (*parameter, key) : std::nullopt;

    if (! value)
        return false;

    // The key's target is normalised, so it is turned back into an index first: with a range of 0
    // to 6, 0.5 becomes wave 3.
    select (juce::jlimit (0, numWaveforms - 1, juce::roundToInt (range.convertFrom0to1 (*value))));
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> WaveformSelector::createAccessibilityHandler()
{
    if (parameter == nullptr)
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::unspecified);

    return tswk::gui::createParameterAccessibilityHandler (*this, *parameter, juce::AccessibilityRole::comboBox);
}

} // namespace quillmoor
