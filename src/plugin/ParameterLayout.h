#pragma once

#include "params/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmoor
{

/** The parameter objects for the value-tree state, one per table row, in table order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace quillmoor
