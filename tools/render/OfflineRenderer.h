#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace quillmoor::render
{

struct RenderRequest
{
    const juce::AudioBuffer<float>* input = nullptr; // stereo
    double sampleRate = 48000.0;
    int blockSize = 512;
    double bpm = 120.0;

    /** Receives each processed block (at least two channels) in order. */
    std::function<juce::Result (const juce::AudioBuffer<float>& block, int numSamples)> consumeBlock;

    /** Told the finished fraction, 0 to 1, after each block; may be empty. */
    std::function<void (double)> reportProgress;
};

/** Prepares the instance, runs the whole input through it block by block under a
    playing transport, and releases it. The output is exactly as long as the input. */
juce::Result renderOffline (juce::AudioPluginInstance& instance, const RenderRequest& request);

} // namespace quillmoor::render
