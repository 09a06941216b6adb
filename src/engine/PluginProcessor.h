#pragma once

#include "engine/DcBlocker.h"
#include "engine/FilterChannelState.h"
#include "engine/ModRouting.h"
#include "engine/OutputStage.h"
#include "engine/StateVariableFilter.h"
#include "engine/ParameterIDs.h"
#include "engine/ParameterLayout.h"
#include "engine/RawParameterPointers.h"
#include "engine/SampleHoldState.h"
#include "engine/ScratchBuffers.h"
#include "engine/WavetableLFO.h"
#include "state/PresetState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace quillmoor
{

/** Resonance factor for a sample rate: 1 up to 48 kHz, then a fixed reduction
    that shrinks as the rate rises (it jumps at 48 kHz, which is intended). */
float resonanceScaleFor (double sampleRate) noexcept;

class QuillmoorAudioProcessor : public juce::AudioProcessor
{
public:
    QuillmoorAudioProcessor();
    ~QuillmoorAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Engine state. Touched only by prepareToPlay and processBlock (audio
    // thread); the editor side uses apvts, parameterIDs, presetState and
    // propertiesFile alone.
    double currentSampleRate = 44100.0;
    float currentBpm = 120.0f;
    float barLengthMs = 2000.0f;

    const ParameterIDs parameterIDs;
    const ParameterRanges parameterRanges;
    RawParameterPointers rawParameters;
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;

    std::vector<FilterChannelState> filterStates;
    std::vector<SampleHoldState> sampleHoldStates;
    std::vector<WavetableLFO> lfos;
    DcBlocker dcBlocker;
    ScratchBuffers scratch;
    juce::SmoothedValue<float> cutoffSmoother { 11000.0f };
    juce::SmoothedValue<float> driveSmoother { 0.0f };
    juce::SmoothedValue<float> gainSmoother { 1.0f };
    juce::SmoothedValue<float> mixSmoother { 1.0f };
    std::vector<ModTarget> modTargets;
    std::vector<ModSlot> modSlots;

    PresetState presetState;
    std::unique_ptr<juce::PropertiesFile> propertiesFile;

    float resonanceScale = 1.0f;

    static constexpr double smoothingSeconds = 0.06;

private:
    /** Values read once per block. */
    struct BlockSettings
    {
        float resonanceBase;
        int filterType;
        int distortionRouting;
        float rate;
        float bits;
        int loFiRouting;
        float lfoMix;
        bool lfosHeard;
    };

    /** Reads tempo and transport; true when playback starts at the very beginning. */
    bool readPlayHead();
    BlockSettings readBlockSettings();
    void processSpan (juce::AudioBuffer<float>&, int start, int numSamples, const BlockSettings&);
    void fillLfoLanes (int numSamples, const BlockSettings&);
    const float* modulatedLane (int target, ScratchBuffers::Lane out, const float* baseLane, float baseValue, float depthScale, int numSamples);
    void recoverFromNonFiniteInput (const juce::AudioBuffer<float>&, int numChannels);

    /** Nobody listens, but the LFOs keep running so a later patch picks them
        up where they would have been. */
    void stepUnheardLfos() noexcept
    {
        lfos[0].skipSample();
        lfos[1].skipSample();
    }


    /** Filter coefficients and crossfade gains of each sample, shared by both
        channels. A step of 0 means one value holds for the whole span. */
    struct SharedSampleValues
    {
        const FilterCoefficients* coefficients;
        size_t coefficientStep;
        const CrossfadeGains* gains;
        size_t gainStep;

        const FilterCoefficients& coefficientsAt (int i) const noexcept { return coefficients[(size_t) i * coefficientStep]; }
        const CrossfadeGains& gainsAt (int i) const noexcept { return gains[(size_t) i * gainStep]; }
    };

    /** Work out only where the lanes move: the first `count` entries. */
    const FilterCoefficients* fillFilterCoefficients (const float* cutoff, const float* resonance, int count);
    const CrossfadeGains* fillCrossfadeGains (const float* mix, int count);

    // Per-sample values shared by both channels, sized with the scratch lanes.
    std::vector<FilterCoefficients> filterCoefficients;
    std::vector<CrossfadeGains> crossfade;
    // Per-channel working copy of the wet path around the filter and shaper.
    juce::AudioBuffer<float> wetPath;
    float samplePeriod = (float) (1.0 / 44100.0);
    float maxCutoffHz = StateVariableFilter::maxCutoffFor (44100.0);

    static BusesProperties stereoBuses();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoorAudioProcessor)
};

} // namespace quillmoor
