#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quillmoor::render
{

/** Opens a VST3 bundle through JUCE's VST3 hosting and creates an instance of
    its plug-in, as a DAW would. Must run on the message thread. */
juce::Result loadPlugin (const juce::File& bundle, double sampleRate, int blockSize,
                         std::unique_ptr<juce::AudioPluginInstance>& instance);

} // namespace quillmoor::render
