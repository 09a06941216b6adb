#pragma once

#include <juce_core/juce_core.h>

namespace quillmoor::render
{

/** One "--set ID=value", checked against the parameter table. */
struct ParameterSetting
{
    juce::String id;
    int index = -1;               // position in the host's parameter list
    juce::String name;            // display name the host shows at that position
    float value = 0.0f;           // in the parameter's own units
    float normalisedValue = 0.0f; // what the host sends
};

/** Reads "ID=value". Fails for a missing '=', an unknown ID, a value that is not
    a number, or one outside the parameter's range. */
juce::Result parseParameterSetting (const juce::String& text, ParameterSetting& result);

} // namespace quillmoor::render
