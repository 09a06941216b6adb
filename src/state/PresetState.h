#pragma once

#include <juce_core/juce_core.h>

namespace quillmoor
{

/** The name of the preset the current parameters came from. */
struct PresetState
{
    juce::String presetName { "INIT" };
};

} // namespace quillmoor
