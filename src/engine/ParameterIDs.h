#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace quillmoor
{

/** Number of parameters that take an LFO as modulation source. */
constexpr int numModTargets = 5;

/** The one place where parameter ID strings are spelled. Every other piece of
    code (processor, editor, presets, tests) takes its IDs from here. */
struct ParameterIDs
{
    juce::String cutoff            { "Cutoff" };
    juce::String resonance         { "Resonance" };
    juce::String filterType        { "Filter_Type" };
    juce::String drive             { "Drive" };
    juce::String distortionRouting { "Distortion_Routing" };
    juce::String rate              { "Rate" };
    juce::String bits              { "Bits" };
    juce::String loFiRouting       { "LoFi_Routing" };
    juce::String amplitude         { "Amplitude" };
    juce::String dryWetMix         { "Dry_Wet_Mix" };
    juce::String lfo1Rate          { "LFO_1_Rate" };
    juce::String lfo1SyncedRate    { "LFO_1_Synced_Rate" };
    juce::String lfo1Sync          { "LFO_1_Sync" };
    juce::String lfo1Wave          { "LFO_1_Wave" };
    juce::String lfo2Rate          { "LFO_2_Rate" };
    juce::String lfo2SyncedRate    { "LFO_2_Synced_Rate" };
    juce::String lfo2Sync          { "LFO_2_Sync" };
    juce::String lfo2Wave          { "LFO_2_Wave" };
    juce::String lfosMix           { "LFOs_Mix" };
    juce::String modSourceSuffix   { "_Mod_Source" };
    juce::String modDepthSuffix    { "_Mod_Depth" };

    /** IDs of the modulatable parameters, in modulation-target order. */
    std::array<juce::String, numModTargets> modTargetIds() const
    {
        return { cutoff, resonance, rate, bits, dryWetMix };
    }

    juce::String modSource (int target) const { return modTargetIds()[(size_t) target] + modSourceSuffix; }
    juce::String modDepth  (int target) const { return modTargetIds()[(size_t) target] + modDepthSuffix; }

    // LFO parameters by LFO index (0 is LFO 1, 1 is LFO 2).
    const juce::String& lfoRate       (int lfo) const { return lfo == 0 ? lfo1Rate       : lfo2Rate; }
    const juce::String& lfoSyncedRate (int lfo) const { return lfo == 0 ? lfo1SyncedRate : lfo2SyncedRate; }
    const juce::String& lfoSync       (int lfo) const { return lfo == 0 ? lfo1Sync       : lfo2Sync; }
    const juce::String& lfoWave       (int lfo) const { return lfo == 0 ? lfo1Wave       : lfo2Wave; }
};

} // namespace quillmoor
