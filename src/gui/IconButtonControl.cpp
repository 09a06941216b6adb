#include "gui/IconButtonControl.h"

namespace tswk::gui
{

namespace
{
    const juce::Colour white { 0xffffffff };
}

IconButtonControl::IconButtonControl (std::unique_ptr<juce::Drawable> normal, std::unique_ptr<juce::Drawable> active)
    : juce::DrawableButton ("icon_button", juce::DrawableButton::ImageOnButtonBackground),
      normalIcon (std::move (normal)),
      activeIcon (std::move (active)),
      activeColour (getLookAndFeel().findColour (juce::TextButton::textColourOnId))
{
    activeIcon->replaceColour (white, activeColour);
    applyImages();
}

void IconButtonControl::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();

    const auto newColour = getLookAndFeel().findColour (juce::TextButton::textColourOnId);
    activeIcon->replaceColour (activeColour, newColour);
    activeColour = newColour;
    applyImages();
}

void IconButtonControl::applyImages()
{
    setImages (normalIcon.get(), nullptr, activeIcon.get(), nullptr, activeIcon.get(), nullptr, nullptr, nullptr);
}

} // namespace tswk::gui
