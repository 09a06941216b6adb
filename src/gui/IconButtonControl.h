#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tswk::gui
{

/** A button showing an SVG icon on the standard face: white when idle, in the
    look-and-feel's on-colour while pressed or toggled on. A toggling one is
    switched on by the wheel turned up, off by the wheel turned down. */
class IconButtonControl : public juce::DrawableButton
{
public:
    /** Both icons are parsed from the same artwork. */
    IconButtonControl (std::unique_ptr<juce::Drawable> normalIcon, std::unique_ptr<juce::Drawable> activeIcon);

    void lookAndFeelChanged() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** A tooltip that follows the button's state; the plain one when unset. */
    std::function<juce::String()> tooltipText;
    juce::String getTooltip() override { return tooltipText ? tooltipText() : juce::DrawableButton::getTooltip(); }

    juce::Colour getActiveColour() const noexcept { return activeColour; }

    /** The parameter a toggling button sets: screen readers then meet it as
        that parameter, with its name and value. */
    void setParameter (juce::RangedAudioParameter*);
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void applyImages();

    std::unique_ptr<juce::Drawable> normalIcon;
    std::unique_ptr<juce::Drawable> activeIcon;
    juce::Colour activeColour;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::Time lastWheelTime;
};

} // namespace tswk::gui
