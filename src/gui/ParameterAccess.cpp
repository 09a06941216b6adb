/*
 * Turns key presses and screen-reader input into changes of one parameter. valueForKey only works
 * out a normalised target and leaves setting it to its caller, while the accessibility value sets
 * the parameter itself through setAsOneGesture. Plain units and text are converted to 0..1 on the
 * way in, since that is the form setAsOneGesture passes on to the host.
 */
#include "gui/ParameterAccess.h"

namespace tswk::gui
{

void setAsOneGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
    parameter.endChangeGesture();
}

namespace
{
    // Keeps a reference, so the parameter must outlive the accessibility handler that owns this
    // object.
    class ParameterValue : public juce::AccessibilityValueInterface
    {
    public:
        explicit ParameterValue (juce::RangedAudioParameter& p) : parameter (p) {}

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return parameter.convertFrom0to1 (parameter.getValue()); }
        juce::String getCurrentValueAsString() const override { return parameter.getCurrentValueAsText(); }

        // A number arrives in the parameter's own units and has to be normalised first; text goes
        // through the parameter's parser, which already answers in 0..1.
        void setValue (double plain) override { setAsOneGesture (parameter, parameter.convertTo0to1 ((float) plain)); }
        void setValueAsString (const juce::String& text) override { setAsOneGesture (parameter, parameter.getValueForText (text)); }

        AccessibleValueRange getRange() const override
        {
            const auto& range = parameter.getNormalisableRange();
            return { { range.start, range.end }, range.interval };
        }

    private:
        juce::RangedAudioParameter& parameter;
    };

    // The width limit keeps a range such as 20 to 20000 in steps of 1 from crawling one unit per
    // key press; unless the parameter calls itself discrete, it moves by fractions instead.
    bool isStepped (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        return parameter.isDiscrete() || (range.interval >= 1.0f && range.end - range.start <= 64.0f);
    }
}

std::unique_ptr<juce::AccessibilityValueInterface> createParameterValueInterface (juce::RangedAudioParameter& parameter)
{
    return std::make_unique<ParameterValue> (parameter);
}

std::unique_ptr<juce::AccessibilityHandler> createParameterAccessibilityHandler (juce::Component& component,
                                                                                 juce::RangedAudioParameter& parameter,
                                                                                 juce::AccessibilityRole role,
                                                                                 juce::AccessibilityActions actions)
{
    return std::make_unique<juce::AccessibilityHandler> (
        component, role, std::move (actions),
        juce::AccessibilityHandler::Interfaces { createParameterValueInterface (parameter) });
}

std::optional<float> valueForKey (const juce::RangedAudioParameter& parameter, const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // These combinations stay unhandled so the caller can pass them on. Shift is let through
    // because it chooses the fine step below.
    if (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown())
        return std::nullopt;

    const auto code = key.getKeyCode();
    const auto now = parameter.getValue();

    if (code == juce::KeyPress::homeKey)
        return 0.0f;
    if (code == juce::KeyPress::endKey)
        return 1.0f;
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        return parameter.getDefaultValue();

    int direction = 0;
    bool far = false;

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        direction = 1;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        direction = -1;
    else if (code == juce::KeyPress::pageUpKey)
        direction = 1, far = true;
    else if (code == juce::KeyPress::pageDownKey)
        direction = -1, far = true;
    else
        return std::nullopt;

    if (isStepped (parameter))
    {
        // Whole steps in the parameter's own units: one, or an eighth of the range.
        const auto& range = parameter.getNormalisableRange();
        // For 0 to 64 in steps of 1, Page Up moves 8 steps. For 0 to 6 the division truncates to
        // 0, and jmax raises it to 1 so the key still moves.
        const int steps = far ? juce::jmax (1, (int) ((range.end - range.start) / range.interval / 8.0f)) : 1;
        const auto plain = range.convertFrom0to1 (now) + (float) (direction * steps) * range.interval;
        return range.convertTo0to1 (range.snapToLegalValue (juce::jlimit (range.start, range.end, plain)));
    }

    // Steps are taken along the normalised travel, so on a skewed range equal presses are not
    // equal units. The page keys ignore Shift, and 0.995 plus a small step stops at 1.
    const float step = far ? largeKeyStep : (mods.isShiftDown() ? fineKeyStep : smallKeyStep);
    return juce::jlimit (0.0f, 1.0f, now + (float) direction * step);
}

} // namespace tswk::gui
