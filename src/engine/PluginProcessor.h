#pragma once

#include "editor/EditorContext.h"
#include "engine/BlockSettings.h"
#include "engine/Engine.h"
#include "engine/RawParameterPointers.h"
#include "state/PresetState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quillmoor
{

/** The plug-in as a host sees it. It owns the parameters, the preset state
    and the preferences; each block it reads the parameters and the play head
    and hands the audio to the engine. */
class QuillmoorAudioProcessor : public juce::AudioProcessor,
                                public LfoSeedStore,
                                private juce::AudioProcessorValueTreeState::Listener,
                                private juce::AsyncUpdater
{
public:
    QuillmoorAudioProcessor();
    ~QuillmoorAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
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

    /** The seeds of the engine's LFO random waves; set them on the message thread. */
    LfoSeeds lfoSeeds() const override { return engine.lfoSeeds(); }
    void setLfoSeeds (const LfoSeeds& seeds) override { engine.setLfoSeeds (seeds); }

    /** Every parameter's current value, as the next block will read them. */
    BlockSettings currentSettings() const noexcept { return rawParameters.read(); }

    /** For wrappers that keep the parameter values themselves (the DPF-built
        LV2 and CLAP in src/dpf/): the same preparation and blocks as
        prepareToPlay and processBlock, at the wrapper's values and transport.
        prepareWith runs where prepareToPlay does; processWith and latencyFor
        on the audio thread. */
    void prepareWith (double sampleRate, int maximumExpectedSamplesPerBlock, const BlockSettings&);
    void processWith (juce::AudioBuffer<float>&, const BlockSettings&, const Transport&) noexcept;
    int latencyFor (int oversampling) const noexcept { return engine.latencyOf (oversampling); }

    /** What the editor may use. */
    EditorContext editorContext();

    static juce::String versionString();

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;
    PresetState presetState;
    std::unique_ptr<juce::PropertiesFile> propertiesFile;

private:
    static BusesProperties stereoBuses();
    Transport readPlayHead() const;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    const RawParameterPointers rawParameters;
    Engine engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoorAudioProcessor)
};

} // namespace quillmoor
