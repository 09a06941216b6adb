/*
 * Runs a knob's mouse, keyboard and modulation display in place of the stock slider handling. A
 * drag goes through the slider's value, which the attachment passes to the parameter, whereas keys
 * and the reset set the parameter directly and the slider follows through the attachment.
 * mouseDown arms a drag by filling lastPointer, mouseDrag opens the gesture at the first real
 * movement, and mouseUp closes it. The modulation arc is separate from the value: it is rounded to
 * steps first, so that tiny changes cost no repaint.
 */
#include "gui/TswkKnob.h"
#include "gui/ParameterAccess.h"

#include <cmath>

namespace quillmoor
{

std::unique_ptr<TswkKnob> createKnob (const juce::Colour& fillColour)
{
    auto knob = std::make_unique<TswkKnob>();
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setRange (0.0, 1.0, 0.001);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob->setColour (juce::Slider::rotarySliderFillColourId, fillColour);
    knob->setWantsKeyboardFocus (true);
    return knob;
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachKnob (juce::AudioProcessorValueTreeState& state,
                                                                                 const juce::String& parameterID, TswkKnob& knob)
{
    knob.setParameter (state.getParameter (parameterID));
    return std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, knob);
}

void TswkKnob::setParameter (juce::RangedAudioParameter* p)
{
    parameter = p;

    if (parameter != nullptr)
    {
        setTitle (parameter->getName (64));
        setHelpText (parameter->getName (64) + ": drag, or the arrow keys (with Shift for fine steps), Page Up and Page Down, "
                     "Home and End; double-click or Delete resets it.");
    }

    // createAccessibilityHandler chooses by parameter, so a handler built earlier would go on
    // without the right value; dropping it makes JUCE build a new one when next asked.
    invalidateAccessibilityHandler();
}

bool TswkKnob::keyPressed (const juce::KeyPress& key)
{
    if (parameter == nullptr || ! isEnabled())
        return false;

    // A handled key counts as used even when the value is already at its end; an unhandled one
    // returns false and travels on to the parent.
    if (const auto value = tswk::gui::valueForKey (*parameter, key))
    {
        tswk::gui::setAsOneGesture (*parameter, *value);
        return true;
    }

    return false;
}

std::unique_ptr<juce::AccessibilityHandler> TswkKnob::createAccessibilityHandler()
{
    if (parameter == nullptr)
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);

    return tswk::gui::createParameterAccessibilityHandler (*this, *parameter, juce::AccessibilityRole::slider);
}

float TswkKnob::modulationSteps() const
{
    const auto rotary = getRotaryParameters();
    const float arcLength = (rotary.endAngleRadians - rotary.startAngleRadians)
                            * tswk::gui::TWLookAndFeel::modulationArcRadius (
                                tswk::gui::TWLookAndFeel::knobRadius ((float) getWidth(), (float) getHeight()));
    // An arc of 4.7 radians at radius 20 is 94 pixels long, giving 188 steps at scale 1 and 376 at
    // scale 2. The floor of 16 keeps setModulationArc from dividing by zero before the knob has a
    // size.
    return juce::jmax (16.0f, std::round (2.0f * std::abs (arcLength) * Component::getApproximateScaleFactorForComponent (this)));
}

bool TswkKnob::setModulationArc (std::optional<tswk::gui::ModulationArc> arc)
{
    if (arc.has_value())
    {
        const float steps = modulationSteps();
        const auto step = [steps] (float proportion)
        {
            // With 200 steps, 0.5012 becomes 0.5. NaN is the one value unequal to itself; it is
            // passed on unchanged, as it could not be clamped or rounded sensibly.
            return proportion == proportion ? std::round (juce::jlimit (0.0f, 1.0f, proportion) * steps) / steps : proportion;
        };
        arc->reach = step (arc->reach);
        arc->live = step (arc->live);
    }

    if (arc == modulationArc)
        return false;

    // While a cable plays, only the live marker moves: repainting its old
    // and new places, not the whole knob, keeps the message thread's share
    // of a running editor small.
    const bool onlyTheMarkerMoved = arc.has_value() && modulationArc.has_value() && arc->reach == modulationArc->reach;
    // This has to come before modulationArc is overwritten, because the marker's old place is
    // worked out from the previous live value. A NaN live value has no place, so it is left out.
    if (onlyTheMarkerMoved)
    {
        for (const float live : { modulationArc->live, arc->live })
            if (live == live)
                repaint (liveMarkerArea (live));
    }

    modulationArc = arc;
    if (! onlyTheMarkerMoved)
        repaint();
    return true;
}

juce::Rectangle<int> TswkKnob::liveMarkerArea (float proportion)
{
    // The knob as the look draws it (see TWLookAndFeel::drawRotarySlider).
    const auto area = getLookAndFeel().getSliderLayout (*this).sliderBounds.toFloat();
    const float radius = tswk::gui::TWLookAndFeel::knobRadius (area.getWidth(), area.getHeight());
    const auto rotary = getRotaryParameters();
    const auto marker = tswk::gui::TWLookAndFeel::liveMarker (area.getCentre(), radius, rotary.startAngleRadians,
                                                             rotary.endAngleRadians, proportion);
    // A pixel more each way for the anti-aliased edge.
    return marker.withShadow().expanded (1.0f).getSmallestIntegerContainer();
}

// The result divides the travel in mouseDrag, so the linear case is kept at 1 or more for a slider
// too narrow to have a track.
double TswkKnob::pixelsForRange() const
{
    // A linear slider's thumb keeps pace with the pointer.
    if (! isRotary())
        return juce::jmax (1.0, (double) (getPositionOfValue (getMaximum()) - getPositionOfValue (getMinimum())));
    return pixelsForFullRange;
}

void TswkKnob::returnToDefault()
{
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getDefaultValue());
    parameter->endChangeGesture();
}

void TswkKnob::showHostMenu (const juce::MouseEvent& event)
{
    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (editor == nullptr || parameter == nullptr)
        return;

    // The menu is placed in the editor's coordinates, hence the conversion from the knob's own.
    if (auto* host = editor->getHostContext())
        if (auto menu = host->getContextMenuForParameter (parameter))
            menu->showNativeMenu (editor->getLocalPoint (this, event.position).roundToInt());
}

void TswkKnob::mouseDown (const juce::MouseEvent& event)
{
    // Cleared before the early returns, so a press on a disabled knob, a menu click or a
    // double-click leaves mouseDrag with nothing to follow.
    lastPointer.reset();

    if (! isEnabled())
        return;

    if (event.mods.isPopupMenu())
    {
        showHostMenu (event);
        return;
    }

    // The second press of a double-click; its drag and release are ignored.
    if (event.getNumberOfClicks() > 1)
    {
        returnToDefault();
        return;
    }

    lastPointer = event.position;
    // The drag is measured from this fixed start and not from the current value, so rounding to
    // the slider's interval cannot swallow slow movements.
    proportionAtPress = valueToProportionOfLength (getValue());
    travel = 0.0;
}

void TswkKnob::mouseDrag (const juce::MouseEvent& event)
{
    if (! lastPointer.has_value())
        return;

    const auto delta = event.position - *lastPointer;
    lastPointer = event.position;

    const double pixels = isRotary() ? (double) -delta.y : (double) delta.x;
    // Only the new movement is scaled, so pressing or releasing Shift in mid-drag causes no jump.
    // Screen y grows downwards, hence the minus sign for rotary knobs.
    travel += pixels * (isFineDrag (event.mods) ? fineDragFactor : 1.0);

    if (pixels == 0.0)
        return;

    // The gesture starts with the first movement, so a click alone leaves
    // nothing in the host's automation.
    if (! inGesture && parameter != nullptr)
    {
        parameter->beginChangeGesture();
        inGesture = true;
    }

    // From 0.5, 50 pixels up on a rotary knob give 0.5 + 50 / 250 = 0.7, or 0.52 with fine drag.
    // travel itself is not clamped: after overshooting an end, the pointer must come back the same
    // distance before the value moves again.
    const double proportion = juce::jlimit (0.0, 1.0, proportionAtPress + travel / pixelsForRange());
    setValue (proportionOfLengthToValue (proportion), juce::sendNotificationSync);
}

void TswkKnob::mouseUp (const juce::MouseEvent&)
{
    lastPointer.reset();

    // Ends only a gesture that mouseDrag opened, so begin and end stay paired after a plain click
    // or a reset.
    if (inGesture)
    {
        inGesture = false;
        if (parameter != nullptr)
            parameter->endChangeGesture();
    }
}

} // namespace quillmoor
