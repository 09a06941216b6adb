#pragma once

#include "engine/BlockSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace quillmoor
{

/** Real-range parameter values as the audio thread reads them: looked up once
    by ID when the processor is built, then read without any name lookup. */
class RawParameterPointers
{
public:
    explicit RawParameterPointers (juce::AudioProcessorValueTreeState& apvts)
    {
        for (int i = 0; i < numParameters; ++i)
        {
            pointers[(size_t) i] = apvts.getRawParameterValue (parameterTable[(size_t) i].id);
            jassert (pointers[(size_t) i] != nullptr);
        }
    }

    BlockSettings read() const noexcept
    {
        BlockSettings settings;
        for (size_t i = 0; i < pointers.size(); ++i)
            settings.values[i] = pointers[i]->load (std::memory_order_relaxed);
        return settings;
    }

private:
    std::array<std::atomic<float>*, numParameters> pointers {};
};

} // namespace quillmoor
