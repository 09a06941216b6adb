/*
 * Describes the parameters as data: a value range for each kind, and a row that joins an ID and
 * name to a range, default and label. parameterTable takes the IDs and ranges and returns the
 * rows, so a range can be changed here without touching an ID.
 */
#pragma once

#include "engine/ParameterIDs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace quillmoor
{

/** The value ranges the parameters are built with: (start, end, interval, skew). */
struct ParameterRanges
{
    // A skew below 1 gives the low end more of the travel: at 0.5 the halfway position is a
    // quarter of the span, 80 + 0.25 * 17920 = 4560.
    juce::NormalisableRange<float> cutoff            { 80.0f, 18000.0f, 1.0f, 0.5f };
    juce::NormalisableRange<float> resonance         { 0.0f, 100.0f, 0.1f, 0.8f };
    juce::NormalisableRange<float> filterType        { 0.0f, 3.0f, 1.0f, 1.0f };
    juce::NormalisableRange<float> drive             { 0.0f, 100.0f, 0.1f, 0.5f };
    juce::NormalisableRange<float> distortionRouting { 0.0f, 1.0f, 1.0f, 1.0f };
    juce::NormalisableRange<float> rate              { 0.0f, 64.0f, 1.0f, 0.7f };
    juce::NormalisableRange<float> bits              { 1.0f, 16.0f, 1.0f, 1.0f };
    juce::NormalisableRange<float> loFiRouting       { 0.0f, 2.0f, 1.0f, 1.0f };
    // A skew above 1 favours the top instead: halfway lands near -18.4, not at the middle value of
    // -27.
    juce::NormalisableRange<float> amplitude         { -60.0f, 6.0f, 0.001f, 1.5f };
    juce::NormalisableRange<float> dryWetMix         { 0.0f, 100.0f, 0.1f, 1.0f };
    // One range serves both LFOs, whose IDs are separate; the same goes for the three below.
    juce::NormalisableRange<float> lfoRate           { 0.01f, 60.0f, 0.01f, 0.5f };
    juce::NormalisableRange<float> lfoSyncedRate     { 0.0f, 17.0f, 1.0f, 1.0f };
    juce::NormalisableRange<float> lfoSync           { 0.0f, 1.0f, 1.0f, 1.0f };
    juce::NormalisableRange<float> lfoWave           { 0.0f, 6.0f, 1.0f, 1.0f };
    juce::NormalisableRange<float> lfosMix           { 0.0f, 100.0f, 0.1f, 1.0f };
    juce::NormalisableRange<float> modSource         { 0.0f, 3.0f, 1.0f, 1.0f };
    juce::NormalisableRange<float> modDepth          { 0.0f, 1.0f, 0.001f, 1.0f };
};

/** One row of the parameter table. */
struct ParameterSpec
{
    juce::String id;
    juce::String name;
    juce::NormalisableRange<float> range;
    // In the range's own units, not normalised to 0 to 1.
    float defaultValue;
    juce::String label;
};

/** Every parameter in the order the host lists them. */
std::vector<ParameterSpec> parameterTable (const ParameterIDs&, const ParameterRanges&);

void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout&, const ParameterSpec&);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const ParameterIDs&, const ParameterRanges&);

/** Display-name prefixes of the modulation pairs, in modulation-target order. */
extern const char* const modTargetNamePrefixes[numModTargets];

} // namespace quillmoor
