// The plug-in as DPF's LV2 wrapper sees it: DPF's Plugin over our
// processor and parameter table. This header declares the class (the UI's
// accessors inline); QuillmoorDpfPlugin.cpp defines its members and hands it
// to DPF. QuillmoorDpfUI.cpp includes it, as its editor works on the
// plug-in's processor.
#pragma once

#include "DistrhoPlugin.hpp"

#include "plugin/PluginProcessor.h"
#include "params/Parameters.h"

#include <array>
#include <atomic>

START_NAMESPACE_DISTRHO

/** The host owns the parameter values here. `plainValues` holds them as the
    host set them (an LV2 host compares its ports with them); `values` holds
    each as the processor's parameter would store it, which is what every
    block runs at, so a value plays exactly as the same value in the VST3.
    The processor's parameter tree follows them where the state is written,
    so the blob is the VST3's; a restored blob sets them in turn. */
class QuillmoorDpfPlugin final : public Plugin
{
public:
    /** The processor our editor works on; the UI's thread only. */
    quillmoor::QuillmoorAudioProcessor& editedProcessor() noexcept { return processor; }

    /** Whether the processor's parameters are being brought in line with the
        host's values or a restored state: changes the host already knows of. */
    bool isSyncingProcessor() const noexcept { return syncing.load(); }

    /** A parameter's value as the host holds it; any thread. */
    float hostValue (uint32_t index) const noexcept { return plainValues[index].load (std::memory_order_relaxed); }

    // Message thread (the host's main thread).
    QuillmoorDpfPlugin();

protected:
    const char* getLabel() const override;
    const char* getDescription() const override;
    const char* getMaker() const override;
    const char* getHomePage() const override;
    const char* getLicense() const override;
    uint32_t getVersion() const override;
    int64_t getUniqueId() const override;

    void initAudioPort (bool input, uint32_t index, AudioPort& port) override;

    void initParameter (uint32_t index, Parameter& parameter) override;

    // The factory bank as the host's programs: LV2 presets in the bundle
    // (DPF's generator loads each and writes its ports and state).
    void initProgramName (uint32_t index, String& name) override;

    // Not the audio thread: DPF itself reads the whole state back after it.
    void loadProgram (uint32_t index) override;

    void initState (uint32_t, State& state) override;

    // Any thread.
    float getParameterValue (uint32_t index) const override;

    // Any thread, the audio thread included: arithmetic and two stores.
    void setParameterValue (uint32_t index, float value) override;

    // Not the audio thread: the host is saving.
    String getState (const char* key) const override;

    // Not the audio thread: the host is restoring. A blob that does not
    // read changes nothing.
    void setState (const char* key, const char* value) override;

    // Not the audio thread.
    void activate() override;

    // Audio thread: no allocation, no lock.
    void run (const float** inputs, float** outputs, uint32_t frames) override;

private:
    quillmoor::BlockSettings currentSettings() const noexcept;

    quillmoor::Transport transport() const noexcept;

    /** A plain value as the processor's parameter stores it when given it
        (as from a saved state): to 0..1 and back, twice, snapping each way.
        Pure arithmetic on the parameter's range, so any thread may call it. */
    float asStored (uint32_t index, float value) const noexcept;

    /** The processor's parameters to the values the host set; not on the audio thread. */
    void giveValuesToProcessor();

    void takeValuesFromProcessor();

    /** The bank's preset `index` into the processor, and its values to the host's. */
    void takeProgram (int index);

    static std::array<juce::RangedAudioParameter*, quillmoor::numParameters> tableParameters (juce::AudioProcessor& p);

    // JUCE stays initialised while any instance lives; first in, last out.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    quillmoor::QuillmoorAudioProcessor processor;
    const std::array<juce::RangedAudioParameter*, quillmoor::numParameters> parameters = tableParameters (processor);
    std::array<std::atomic<float>, quillmoor::numParameters> plainValues {}, values {};
    std::atomic<bool> syncing { false };
    std::atomic<bool> bypassed { false };
    // The start-up sound's values: the manifest's port defaults.
    std::array<float, quillmoor::numParameters> startValues {};
    juce::MidiBuffer noMidi;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoorDpfPlugin)
};

END_NAMESPACE_DISTRHO
