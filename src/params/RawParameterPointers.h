#pragma once

#include "params/BlockSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <utility>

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

    /** Audio thread, once per block: written out in full, as a loop's
        counting would cost as much as the loads at a block of one sample. */
    BlockSettings read() const noexcept
    {
        return readAll (std::make_index_sequence<(size_t) numParameters>());
    }

private:
    template <size_t... index>
    BlockSettings readAll (std::index_sequence<index...>) const noexcept
    {
        return { { pointers[index]->load (std::memory_order_relaxed)... } };
    }

    std::array<std::atomic<float>*, numParameters> pointers {};
};

} // namespace quillmoor
