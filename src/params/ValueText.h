#pragma once

#include "params/Parameters.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace quillmoor
{

/** The words a host and the editor show for a parameter's value (in the
    parameter's own units), in the form its table row names. */
juce::String valueToText (Param, float value);

/** The value a typed text means: a number with or without its unit ("800",
    "800 Hz", "1.2k", "-6", "35 %"), or a switch's name or an unambiguous part
    of it ("band", "lfo 2", "1/8"). Numbers beyond the range are clamped, and
    the result lies on the range's interval. Nothing when the text cannot be
    read as a value of this parameter. */
std::optional<float> textToValue (Param, const juce::String& text);

} // namespace quillmoor
