/*
 * Keeps two drawables behind one button, an idle one and one tinted in the look-and-feel's
 * on-colour for the pressed and toggled-on faces. The tint last applied is remembered, since a
 * later recolouring has to search for exactly that colour. Wheel turns set the toggle state
 * directly, while accessible actions go through a click. The accessibility handler is built from
 * the toggle mode and parameter of that moment, so changing the parameter discards it.
 */
#include "gui/IconButtonControl.h"
#include "gui/WheelStep.h"
#include "gui/ParameterAccess.h"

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
    // The icon no longer holds white after the first tint, so the search is for the previous
    // on-colour; activeColour must therefore change only after this call.
    activeIcon->replaceColour (activeColour, newColour);
    activeColour = newColour;
    // The button displays its own copies of the drawables, so a recoloured icon shows only once it
    // is set again.
    applyImages();
}

void IconButtonControl::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! getClickingTogglesState())
    {
        juce::DrawableButton::mouseWheelMove (event, wheel);
        return;
    }

    // The sign picks the state instead of flipping it: a second step up leaves the button on and
    // notifies nobody.
    if (const int step = wheelStep (event, wheel, lastWheelTime); step != 0 && isEnabled())
        setToggleState (step > 0, juce::sendNotificationSync);
}

void IconButtonControl::setParameter (juce::RangedAudioParameter* p)
{
    // Not owned, so the parameter must outlive its use here; null leaves the previous title in
    // place.
    parameter = p;

    if (parameter != nullptr)
        setTitle (parameter->getName (64));

    invalidateAccessibilityHandler();
}

namespace
{
    /** A button's handler: its tooltip is its help, a toggling one says whether it is on. */
    class IconButtonAccessibility : public juce::AccessibilityHandler
    {
    public:
        IconButtonAccessibility (IconButtonControl& b, juce::AccessibilityRole buttonRole, juce::AccessibilityActions buttonActions,
                                 Interfaces buttonInterfaces)
            : juce::AccessibilityHandler (b, buttonRole, std::move (buttonActions), std::move (buttonInterfaces)), button (b)
        {
        }

        juce::String getHelp() const override { return button.getTooltip(); }

        juce::AccessibleState getCurrentState() const override
        {
            auto state = juce::AccessibilityHandler::getCurrentState();
            if (button.getClickingTogglesState())
                state = button.getToggleState() ? state.withCheckable().withChecked() : state.withCheckable();
            return state;
        }

    private:
        IconButtonControl& button;
    };
}

std::unique_ptr<juce::AccessibilityHandler> IconButtonControl::createAccessibilityHandler()
{
    const auto click = [this] { triggerClick(); };
    auto actions = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, click);

    if (getClickingTogglesState())
        actions.addAction (juce::AccessibilityActionType::toggle, click);

    juce::AccessibilityHandler::Interfaces interfaces;
    if (parameter != nullptr)
        interfaces.value = createParameterValueInterface (*parameter);

    return std::make_unique<IconButtonAccessibility> (*this, getClickingTogglesState() ? juce::AccessibilityRole::toggleButton
                                                                                      : juce::AccessibilityRole::button,
                                                      std::move (actions), std::move (interfaces));
}

void IconButtonControl::applyImages()
{
    // The slots run normal, over, down, disabled, then the same four for toggled on; an empty
    // hover slot falls back to the normal image of its toggle state.
    setImages (normalIcon.get(), nullptr, activeIcon.get(), nullptr, activeIcon.get(), nullptr, nullptr, nullptr);
}

} // namespace tswk::gui
