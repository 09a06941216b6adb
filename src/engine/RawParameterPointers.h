#pragma once

#include "engine/ParameterIDs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace quillmoor
{

/** Real-range parameter values as the audio thread reads them: looked up once
    by ID when the processor is built, then read without any name lookup. */
struct RawParameterPointers
{
    std::atomic<float>* cutoff = nullptr;
    std::atomic<float>* resonance = nullptr;
    std::atomic<float>* filterType = nullptr;
    std::atomic<float>* drive = nullptr;
    std::atomic<float>* distortionRouting = nullptr;
    std::atomic<float>* rate = nullptr;
    std::atomic<float>* bits = nullptr;
    std::atomic<float>* loFiRouting = nullptr;
    std::atomic<float>* amplitude = nullptr;
    std::atomic<float>* dryWetMix = nullptr;
    std::atomic<float>* lfosMix = nullptr;

    // Indexed by LFO (0 and 1).
    std::array<std::atomic<float>*, 2> lfoRate {};
    std::array<std::atomic<float>*, 2> lfoSyncedRate {};
    std::array<std::atomic<float>*, 2> lfoSync {};
    std::array<std::atomic<float>*, 2> lfoWave {};

    // Indexed by modulation target.
    std::array<std::atomic<float>*, numModTargets> modSource {};
    std::array<std::atomic<float>*, numModTargets> modDepth {};

    void cache (juce::AudioProcessorValueTreeState& apvts, const ParameterIDs& ids)
    {
        auto get = [&apvts] (const juce::String& id)
        {
            auto* value = apvts.getRawParameterValue (id);
            jassert (value != nullptr);
            return value;
        };

        cutoff            = get (ids.cutoff);
        resonance         = get (ids.resonance);
        filterType        = get (ids.filterType);
        drive             = get (ids.drive);
        distortionRouting = get (ids.distortionRouting);
        rate              = get (ids.rate);
        bits              = get (ids.bits);
        loFiRouting       = get (ids.loFiRouting);
        amplitude         = get (ids.amplitude);
        dryWetMix         = get (ids.dryWetMix);
        lfosMix           = get (ids.lfosMix);

        for (int lfo = 0; lfo < 2; ++lfo)
        {
            lfoRate[(size_t) lfo]       = get (ids.lfoRate (lfo));
            lfoSyncedRate[(size_t) lfo] = get (ids.lfoSyncedRate (lfo));
            lfoSync[(size_t) lfo]       = get (ids.lfoSync (lfo));
            lfoWave[(size_t) lfo]       = get (ids.lfoWave (lfo));
        }

        for (int target = 0; target < numModTargets; ++target)
        {
            modSource[(size_t) target] = get (ids.modSource (target));
            modDepth[(size_t) target]  = get (ids.modDepth (target));
        }
    }
};

} // namespace quillmoor
