/*
 * Keeps one icon as supplied and recolours the other in place to the look-and-feel's on-colour,
 * handing both to the button again after each recolouring. Wheel moves set a toggling button's
 * state directly.
 */
#include "gui/IconButtonControl.h"
#include "gui/WheelStep.h"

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
    // The replacement searches for the exact old colour, so activeColour must still hold it here
    // and be updated afterwards.
    activeIcon->replaceColour (activeColour, newColour);
    activeColour = newColour;
    applyImages();
}

void IconButtonControl::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! getClickingTogglesState())
    {
        juce::DrawableButton::mouseWheelMove (event, wheel);
        return;
    }

    if (const int step = wheelStep (event, wheel, lastWheelTime); step != 0 && isEnabled())
        setToggleState (step > 0, juce::sendNotificationSync);
}

void IconButtonControl::applyImages()
{
    // setImages copies the drawables, so a recoloured icon shows up only after this runs again.
    setImages (normalIcon.get(), nullptr, activeIcon.get(), nullptr, activeIcon.get(), nullptr, nullptr, nullptr);
}

} // namespace tswk::gui
