#pragma once

#include "plugin/EditorContext.h"
#include "params/BlockSettings.h"
#include "engine/Engine.h"
#include "params/RawParameterPointers.h"
#include "state/EditHistory.h"
#include "state/PresetState.h"
#include "state/SoundComparison.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace quillmoor
{

/** The plug-in as a host sees it. It owns the parameters, the preset state
    and the preferences; each block it reads the parameters and the play head
    and hands the audio to the engine. */
class QuillmoorAudioProcessor : public juce::AudioProcessor,
                                public LfoSeedStore,
                                private juce::AudioProcessorValueTreeState::Listener,
                                private juce::AsyncUpdater,
                                private juce::Timer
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

    /** The factory bank, as the host's programs. Any thread. */
    int getNumPrograms() override;
    /** The bank's preset now loaded, or about to be; when the current sound
        is no bank preset, the program last chosen. Lock-free, any thread. */
    int getCurrentProgram() override;
    /** Loads the bank's preset at once on the message thread. From any other
        thread (a host's audio thread) it only notes the number, without a
        lock or an allocation; the message thread loads it within one
        programPollMilliseconds, or earlier when the host saves its state. */
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    /** Loads a program noted off the message thread, if one waits. Message thread. */
    void applyPendingProgram();
    bool isOnMessageThread() const;

    static constexpr int programPollMilliseconds = 50;

    /** The factory sound a new instance starts as when the user saved no default of their own. */
    static constexpr const char* startupPresetName = "Dazar_Avo";

    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The seeds of the engine's LFO random waves; set them on the message thread. */
    LfoSeeds lfoSeeds() const override { return engine.lfoSeeds(); }
    void setLfoSeeds (const LfoSeeds& seeds) override { engine.setLfoSeeds (seeds); }

    /** Every parameter's current value, as the next block will read them. */
    BlockSettings currentSettings() const noexcept { return rawParameters.read(); }

    /** For wrappers that keep the parameter values themselves (the DPF-built
        LV2 in plugin/dpf/, the CLAP in plugin/clap/): the same preparation,
        reset and blocks as prepareToPlay, reset and processBlock, at the
        wrapper's values and transport. prepareWith runs where prepareToPlay
        does; resetWith, processWith and latencyFor on the audio thread. */
    void prepareWith (double sampleRate, int maximumExpectedSamplesPerBlock, const BlockSettings&);
    void resetWith (const BlockSettings& settings) noexcept { engine.reset (settings); }
    void processWith (juce::AudioBuffer<float>&, const BlockSettings&, const Transport&) noexcept;
    int latencyFor (int oversampling) const noexcept { return engine.latencyOf (oversampling); }

    /** What the editor may use. */
    EditorContext editorContext();

    static juce::String versionString();

    juce::AudioProcessorValueTreeState apvts;
    PresetState presetState;
    std::unique_ptr<juce::PropertiesFile> propertiesFile;
    /** A/B, saved with the host's state. */
    SoundComparison comparison;
    /** The editor's undo and redo; message thread. */
    EditHistory editHistory { apvts, presetState, *this, comparison, [this] { return isOnMessageThread(); } };

    /** A fresh start for A/B (both the sound playing now) and an empty
        history: a new instance, and wrappers that reset it. Message thread. */
    void startEditingFromCurrentSound();

private:
    static BusesProperties stereoBuses();
    Transport readPlayHead() const;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void loadProgram (int index);

    const RawParameterPointers rawParameters;
    Engine engine;

    // A program asked for off the message thread, or -1; and the one last loaded.
    std::atomic<int> pendingProgram { -1 };
    std::atomic<int> lastProgram { 0 };

    // A state a host restored off the message thread: the history is cleared there.
    std::atomic<bool> historyNeedsClearing { false };

    // JUCE's own test for the message thread takes a lock; the audio thread
    // compares its id with this one instead, kept by the message thread.
    std::atomic<juce::Thread::ThreadID> messageThreadId { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoorAudioProcessor)
};

} // namespace quillmoor
