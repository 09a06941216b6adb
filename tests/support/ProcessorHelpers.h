#pragma once

#include "plugin/PluginProcessor.h"

#include <initializer_list>
#include <utility>

namespace quillmoor::test
{

/** Sets a parameter in its own units, as the host would through the normalised value. */
inline void setParameter (QuillmoorAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

using ParameterValues = std::initializer_list<std::pair<const char*, float>>;

inline void setParameters (QuillmoorAudioProcessor& processor, ParameterValues values)
{
    for (const auto& [id, value] : values)
        setParameter (processor, id, value);
}

/** The defaults with `values` (by parameter ID, in their own units) in place. */
inline BlockSettings settingsWith (ParameterValues values, BlockSettings settings = BlockSettings::defaults())
{
    for (const auto& [id, value] : values)
    {
        const auto parameter = parameterWithId (id);
        jassert (parameter.has_value());
        settings[*parameter] = value;
    }
    return settings;
}

/** A play head whose position the test controls. */
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        return info;
    }

    PositionInfo info;
    bool hasPosition = true;
};

/** Runs `audio` through the processor in blocks of blockSize. */
inline void processInBlocks (QuillmoorAudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }
}

/** Runs `audio` through the engine in blocks of blockSize, with a stopped transport. */
inline void processInBlocks (Engine& engine, juce::AudioBuffer<float>& audio, int blockSize, const BlockSettings& settings)
{
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        engine.process (block, settings, Transport {});
    }
}

inline juce::AudioBuffer<float> noise (int numSamples, float level = 0.5f, juce::int64 seed = 42)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * level);
    return buffer;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer, int start = 0)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = start; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

} // namespace quillmoor::test
