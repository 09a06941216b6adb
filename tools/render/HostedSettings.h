#pragma once

#include "render/ParameterSetting.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace quillmoor::render
{

/** Restores a preset file into a hosted instance through the host state call,
    as a DAW restoring a project would. */
juce::Result applyPreset (juce::AudioPluginInstance& instance, const juce::File& presetFile);

/** Sets each parameter as host automation would, in order. Fails if the instance
    does not list the expected parameter at a setting's position. */
juce::Result applyParameterSettings (juce::AudioPluginInstance& instance, const std::vector<ParameterSetting>& settings);

} // namespace quillmoor::render
