#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tswk::gui
{

/** A button showing an SVG icon on the standard face: white when idle, in the
    look-and-feel's on-colour while pressed or toggled on. */
class IconButtonControl : public juce::DrawableButton
{
public:
    /** Both icons are parsed from the same artwork. */
    IconButtonControl (std::unique_ptr<juce::Drawable> normalIcon, std::unique_ptr<juce::Drawable> activeIcon);

    void lookAndFeelChanged() override;

    juce::Colour getActiveColour() const noexcept { return activeColour; }

private:
    void applyImages();

    std::unique_ptr<juce::Drawable> normalIcon;
    std::unique_ptr<juce::Drawable> activeIcon;
    juce::Colour activeColour;
};

} // namespace tswk::gui
