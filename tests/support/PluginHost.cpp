/*
 * Finds, loads and runs the built VST3 module through JUCE's hosting classes. load takes its
 * description from describe, creates the instance and prepares it, after which process can feed it
 * audio. Failures are recorded as test failures and returned as null.
 */
#include "support/PluginHost.h"

#include <gtest/gtest.h>

namespace quillmoor::test
{

juce::File PluginHost::modulePath()
{
    return juce::File (QUILLMOOR_VST3_PATH);
}

std::unique_ptr<juce::PluginDescription> PluginHost::describe()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, modulePath().getFullPathName());

    if (found.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in class in " << modulePath().getFullPathName() << ", found " << found.size();
        return nullptr;
    }

    // found owns its descriptions and deletes them on return, so the caller gets a copy.
    return std::make_unique<juce::PluginDescription> (*found[0]);
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::load (double sampleRate, int blockSize)
{
    auto description = describe();
    if (description == nullptr)
        return nullptr;

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        ADD_FAILURE() << "could not load the module: " << error;
        return nullptr;
    }

    // Buses come before prepareToPlay, so the instance is prepared with the layout it will run.
    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

void PluginHost::process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, audio.getNumSamples() - start);
        // Refers to audio's own samples, so processing happens in place. 1000 samples in blocks of
        // 512 run as 512, then 488.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        instance.processBlock (block, midi);
    }
}

} // namespace quillmoor::test
