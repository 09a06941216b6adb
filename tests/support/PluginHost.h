#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quillmoor::test
{

/** Loads the built Quillmoor.vst3 the way a DAW does, through JUCE's VST3 hosting. */
struct PluginHost
{
    static juce::File modulePath();

    /** The description a host reads from the module's factory. */
    static std::unique_ptr<juce::PluginDescription> describe();

    /** A new, prepared instance; null (with a failed test assertion) if loading fails. */
    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512);

    /** Runs the audio in place through the instance in blocks of blockSize. */
    static void process (juce::AudioPluginInstance&, juce::AudioBuffer<float>&, int blockSize);
};

} // namespace quillmoor::test
