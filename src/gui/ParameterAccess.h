#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace tswk::gui
{

/** Sets a parameter (normalised) as one gesture, as a host expects of any
    change a person makes: a key press, a value a screen reader typed. */
void setAsOneGesture (juce::RangedAudioParameter&, float normalisedValue);

/** A parameter's value as screen readers read and set it (see below). */
std::unique_ptr<juce::AccessibilityValueInterface> createParameterValueInterface (juce::RangedAudioParameter&);

/** What a screen reader meets on a control for one parameter: the control's
    title (the parameter's name, as hosts show it), its value as the same
    text hosts read ("11.0 kHz"), and a value it may set, typed as a host
    would take it ("1.2k") or stepped. */
std::unique_ptr<juce::AccessibilityHandler> createParameterAccessibilityHandler (juce::Component&, juce::RangedAudioParameter&,
                                                                                 juce::AccessibilityRole,
                                                                                 juce::AccessibilityActions = {});

/** The keys every control of a parameter answers, as a normalised value to
    set, or nothing for a key it leaves alone: arrows step (Up and Right up,
    Down and Left down), Shift+arrows step finely, Page Up and Page Down
    step far, Home and End go to the ends, Delete and Backspace to the
    default. A stepped parameter (a switch, the bits) moves whole steps:
    one, or an eighth of its range with Page Up and Page Down. */
std::optional<float> valueForKey (const juce::RangedAudioParameter&, const juce::KeyPress&);

/** The step sizes, as fractions of a continuous parameter's range. */
constexpr float smallKeyStep = 0.01f, fineKeyStep = 0.001f, largeKeyStep = 0.1f;

} // namespace tswk::gui
