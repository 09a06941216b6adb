#include "render/OfflineRenderer.h"

#include "render/RenderPlayHead.h"

namespace quillmoor::render
{

namespace
{
    constexpr int numAudioChannels = 2;

    void prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
    {
        // Offline: the plug-in may take its time, nothing is waiting for the block.
        instance.setNonRealtime (true);
        instance.enableAllBuses();
        instance.setRateAndBufferSizeDetails (sampleRate, blockSize);
        instance.prepareToPlay (sampleRate, blockSize);
    }
}

juce::Result renderOffline (juce::AudioPluginInstance& instance, const RenderRequest& request)
{
    jassert (request.input != nullptr && request.input->getNumChannels() >= numAudioChannels);

    const auto& input = *request.input;
    const int numSamples = input.getNumSamples();
    const int blockSize = request.blockSize;

    RenderPlayHead playHead (request.sampleRate, request.bpm);
    instance.setPlayHead (&playHead);
    prepare (instance, request.sampleRate, blockSize);

    // The buffer must carry every channel of every enabled bus, even if only
    // the first two hold audio.
    const int numChannels = juce::jmax (numAudioChannels,
                                        instance.getTotalNumInputChannels(),
                                        instance.getTotalNumOutputChannels());
    const bool monoOutput = instance.getTotalNumOutputChannels() == 1;

    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    auto result = juce::Result::ok();

    for (int start = 0; start < numSamples && result.wasOk(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, numSamples - start);

        // A shorter last block is passed as a buffer of that length, as hosts do.
        block.setSize (numChannels, length, false, false, true);
        block.clear();

        for (int channel = 0; channel < numAudioChannels; ++channel)
            block.copyFrom (channel, 0, input, channel, start, length);

        playHead.setTimeInSamples (start);
        midi.clear();
        instance.processBlock (block, midi);

        if (monoOutput)
            block.copyFrom (1, 0, block, 0, 0, length);

        result = request.consumeBlock (block, length);

        if (request.reportProgress)
            request.reportProgress ((double) (start + length) / numSamples);
    }

    instance.releaseResources();
    instance.setPlayHead (nullptr);
    return result;
}

} // namespace quillmoor::render
