#pragma once

#include "gui/LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tswk::gui
{

/** Shows one icon per choice of a parameter and steps to the next choice on
    each click; the wheel steps one choice up or down. Its tooltip says what
    is set and what a click sets. It follows changes from elsewhere by polling. */
class MultiIconToggleControl : public juce::Component
{
public:
    MultiIconToggleControl (const juce::String& parameterID, juce::AudioProcessorValueTreeState&);

    /** One per choice, in choice order. */
    void addIcon (const void* svgData, size_t numBytes);

    /** Recolours the icons' white and takes the parameter's current choice. */
    void setIconColour (juce::Colour);

    /** Called from the owner's timer. */
    void updateFromParameter();

    int getCurrentIndex() const noexcept { return currentIndex; }
    int getNumIcons() const noexcept { return (int) icons.size(); }

    /** "Filter Type: Low-pass. Click for High-pass." */
    juce::String getTooltip() { return button.getTooltip(); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    /** Space and Enter step to the next choice as a click does; the keys of
        valueForKey step or reset. */
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void advance();
    void setChoice (int index);
    int parameterChoice() const;
    void updateTooltip();
    juce::String choiceName (int index) const;

    std::vector<std::unique_ptr<juce::Drawable>> icons;
    TWLookAndFeel::TransparentButton button;
    int currentIndex = 0;
    juce::String parameterID;
    juce::AudioProcessorValueTreeState& valueTreeState;
    bool isUpdating = false;
    juce::Time lastWheelTime;
};

} // namespace tswk::gui
