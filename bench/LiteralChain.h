#pragma once

#include "params/BlockSettings.h"
#include "params/LfoSeeds.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <vector>

namespace quillmoor::bench
{

// Straightforward per-sample rendering of the whole effect chain. Slow on purpose:
// every control value and filter coefficient is recomputed where it is used, so
// the optimised processor can be checked against it and timed relative to it.
class LiteralChain
{
public:
    explicit LiteralChain (const LfoSeeds& seeds);       // builds both LFOs' seven 1024-entry tables, the random ones from the seeds
    void prepare (double sampleRate, int maxBlockSize, const BlockSettings& current);  // the engine's resets; ramps start at `current`
    void process (juce::AudioBuffer<float>& stereo, const BlockSettings&, const Transport&);  // one block, in place

private:
    struct LfoState
    {
        float phase = 0.0f, increment = 0.0f, lastPhase = 0.0f;
        int randomIndex = 0;
    };

    struct FilterState { float s1 = 0.0f, s2 = 0.0f; };
    struct HoldState   { int counter = 0; float held = 0.0f; };

    static std::vector<std::vector<float>> buildTables (uint32_t seed);
    float nextLfoSample (int lfoIndex, int wave);
    float filterSample (FilterState&, float x, float cutoffHz, float resonance, int type) const;
    static float hold (float y, int holdLength, HoldState&);
    static float crush (float y, int levels);
    static float cosApprox (float t);

    double sampleRate = 44100.0;
    float resonanceScale = 1.0f;
    float currentBpm = 120.0f;
    float barLengthMs = 2000.0f;

    std::vector<std::vector<float>> lfoTables[2];
    LfoState lfos[2];
    FilterState filters[2];
    HoldState holds[2];

    juce::SmoothedValue<float> cutoffSmoother { 11000.0f }, driveSmoother { 0.0f },
                               gainSmoother { 1.0f }, mixSmoother { 1.0f };

    juce::dsp::IIR::Filter<double> dcFilters[2];   // in double, a sample at a time

    // Per-sample control lanes of one block.
    std::vector<float> cutoffLane, driveLane, gainLane, mixLane;
    std::vector<float> lfoLanes[3];   // LFO 1, LFO 2, mix of both
    std::vector<float> modLanes[5];   // modulated cutoff, resonance, rate, bits, dry/wet
};

} // namespace quillmoor::bench
