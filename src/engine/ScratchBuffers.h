#pragma once

#include "params/ModTargets.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace quillmoor
{

/** Per-sample control lanes of one block, sized once in prepareToPlay so the
    audio thread never allocates. */
struct ScratchBuffers
{
    enum Lane
    {
        gain, mix, cutoff, drive,
        lfo1, lfo2, lfoMix,
        modCutoff, modResonance, modRate, modBits, modMix,
        numLanes
    };

    /** The lane holding a target's modulated values. */
    static Lane modulated (ModTarget target) noexcept { return (Lane) (modCutoff + (int) target); }

    /** Some headroom beyond the host's promised block size. */
    static constexpr int extraSamples = 64;

    void prepare (int maximumExpectedSamplesPerBlock)
    {
        const int size = maximumExpectedSamplesPerBlock + extraSamples;

        for (auto& lane : lanes)
            if (lane.getNumChannels() != 1 || lane.getNumSamples() != size)
                lane.setSize (1, size);
    }

    int capacity() const noexcept { return lanes[0].getNumSamples(); }

    float* write (Lane lane) noexcept { return lanes[(size_t) lane].getWritePointer (0); }
    const float* read (Lane lane) const noexcept { return lanes[(size_t) lane].getReadPointer (0); }

    std::array<juce::AudioBuffer<float>, numLanes> lanes;
};

} // namespace quillmoor
