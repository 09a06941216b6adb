// The plug-in as DPF's LV2 and CLAP wrappers see it: DPF's Plugin over our
// processor and parameter table. Read by QuillmoorDpfPlugin.cpp, which hands
// it to DPF, and by QuillmoorDpfUI.cpp, whose editor works on its processor.
#pragma once

#include "DistrhoPlugin.hpp"

#include "engine/PluginProcessor.h"
#include "engine/Parameters.h"
#include "state/FactoryBank.h"

#include <array>
#include <atomic>
#include <cstring>

START_NAMESPACE_DISTRHO

namespace quillmoordpf
{
using quillmoor::Param;
using quillmoor::parameterTable;

/** The one state: the processor's own blob (the VST3's), in JUCE's base64. */
constexpr const char* stateKey = "StateString";

inline bool isOffOnSwitch (const quillmoor::ParameterInfo& info) noexcept
{
    return info.isSwitch() && info.choices.count == 2 && std::strcmp (info.choices[0], "Off") == 0
           && std::strcmp (info.choices[1], "On") == 0;
}

/** DPF's hints for a table row: switches are whole-number enumerations of
    their names (Off/On ones booleans), Rate and Bits whole numbers, the
    frequencies logarithmic. */
inline uint32_t hintsFor (const quillmoor::ParameterInfo& info) noexcept
{
    uint32_t hints = info.automatable ? kParameterIsAutomatable : 0u;

    if (info.interval == 1.0f && (info.isSwitch() || info.form != quillmoor::ValueForm::hertz))
        hints |= kParameterIsInteger;
    if (isOffOnSwitch (info))
        hints |= kParameterIsBoolean;
    if (info.form == quillmoor::ValueForm::hertz)
        hints |= kParameterIsLogarithmic;

    return hints;
}
}

using namespace quillmoordpf;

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
    QuillmoorDpfPlugin() : Plugin ((uint32_t) quillmoor::numParameters, (uint32_t) quillmoor::numFactoryPresets, 1)
    {
        takeValuesFromProcessor();

       #ifdef DISTRHO_PLUGIN_TARGET_LV2
        // An LV2 host sets every control port, a new instance's to the
        // manifest's defaults: the table's. The instance starts there, named
        // "INIT", rather than in a start-up preset the ports would undo.
        quillmoor::PresetState::initialiseParameters (processor.apvts, true);
        processor.presetState.setName ("INIT");
        processor.presetState.markUnmodified (processor.apvts);
        takeValuesFromProcessor();
        for (size_t i = 0; i < plainValues.size(); ++i)
            plainValues[i].store (parameterTable[i].defaultValue, std::memory_order_relaxed);
       #endif
    }

protected:
    const char* getLabel() const override { return "Quillmoor"; }
    const char* getDescription() const override
    {
        return "Stereo distortion, resonant filter and lo-fi, modulated by two LFOs";
    }
    const char* getMaker() const override { return "Tessaly_Works"; }
    const char* getHomePage() const override { return "https://tessaly-works.com/plugins/quillmoor"; }
    const char* getLicense() const override { return "https://spdx.org/licenses/GPL-3.0-or-later"; }
    uint32_t getVersion() const override { return d_version (1, 4, 0); }
    int64_t getUniqueId() const override { return d_cconst ('Q', 'l', 'm', 'r'); }

    void initAudioPort (bool input, uint32_t index, AudioPort& port) override
    {
        port.groupId = kPortGroupStereo;
        Plugin::initAudioPort (input, index, port);
    }

    void initParameter (uint32_t index, Parameter& parameter) override
    {
        const auto& info = parameterTable[index];

        parameter.hints = hintsFor (info);
        parameter.name = info.name;
        parameter.symbol = info.id;
        parameter.unit = info.label;
        parameter.ranges.min = info.start;
        parameter.ranges.max = info.end;
        parameter.ranges.def = info.defaultValue;

        if (info.isSwitch())
        {
            auto* names = new ParameterEnumerationValue[(size_t) info.choices.count];
            for (int i = 0; i < info.choices.count; ++i)
            {
                names[i].value = info.start + (float) i;
                names[i].label = info.choices[i];
            }
            parameter.enumValues.count = (uint8_t) info.choices.count;
            parameter.enumValues.restrictedMode = true;
            parameter.enumValues.values = names;
        }
    }

    // The factory bank as the host's programs: LV2 presets in the bundle
    // (DPF's generator loads each and writes its ports and state), a CLAP
    // host's program in the saved state.
    void initProgramName (uint32_t index, String& name) override
    {
        name = quillmoor::factoryPresets()[index].name;
    }

    // Not the audio thread: DPF itself reads the whole state back after it.
    void loadProgram (uint32_t index) override
    {
        if (index >= (uint32_t) quillmoor::numFactoryPresets)
            return;

        const ScopedSync sync (syncing);
        processor.presetState.loadFactoryPreset (processor.apvts, (int) index);
        takeValuesFromProcessor();
    }

    void initState (uint32_t, State& state) override
    {
        state.key = stateKey;
        state.label = "Quillmoor state";
        state.hints = kStateIsOnlyForDSP;
    }

    // Any thread.
    float getParameterValue (uint32_t index) const override
    {
        return plainValues[index].load (std::memory_order_relaxed);
    }

    // Any thread, the audio thread included: arithmetic and two stores.
    void setParameterValue (uint32_t index, float value) override
    {
        if (index >= values.size())
            return;

        plainValues[index].store (value, std::memory_order_relaxed);
        values[index].store (asStored (index, value), std::memory_order_relaxed);
    }

    // Not the audio thread: the host is saving.
    String getState (const char* key) const override
    {
        if (std::strcmp (key, stateKey) != 0)
            return String();

        auto& self = const_cast<QuillmoorDpfPlugin&> (*this);
        const ScopedSync sync (self.syncing);
        self.giveValuesToProcessor();
        juce::MemoryBlock blob;
        self.processor.getStateInformation (blob);
        return String (blob.toBase64Encoding().toRawUTF8());
    }

    // Not the audio thread: the host is restoring. A blob that does not
    // read changes nothing.
    void setState (const char* key, const char* value) override
    {
        if (std::strcmp (key, stateKey) != 0 || value == nullptr || *value == '\0')
            return;

        juce::MemoryBlock blob;
        if (! blob.fromBase64Encoding (value) || blob.getSize() == 0)
            return;

        const ScopedSync sync (syncing);
        giveValuesToProcessor();
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        takeValuesFromProcessor();
    }

    // Not the audio thread.
    void activate() override
    {
        const auto settings = currentSettings();
        processor.prepareWith (getSampleRate(), (int) getBufferSize(), settings);
        setLatency ((uint32_t) processor.latencyFor (settings.choice (Param::oversampling)));
    }

    // Audio thread: no allocation, no lock.
    void run (const float** inputs, float** outputs, uint32_t frames) override
    {
        // Both wrappers may hand over separate input and output buffers;
        // the engine works in place on the outputs.
        for (int ch = 0; ch < 2; ++ch)
            if (outputs[ch] != inputs[ch])
                std::memmove (outputs[ch], inputs[ch], sizeof (float) * frames);

        const auto settings = currentSettings();
        juce::AudioBuffer<float> buffer (outputs, 2, (int) frames);
        processor.processWith (buffer, settings, transport());
        setLatency ((uint32_t) processor.latencyFor (settings.choice (Param::oversampling)));
    }

private:
    quillmoor::BlockSettings currentSettings() const noexcept
    {
        quillmoor::BlockSettings settings;
        for (size_t i = 0; i < values.size(); ++i)
            settings.values[i] = values[i].load (std::memory_order_relaxed);
        return settings;
    }

    quillmoor::Transport transport() const noexcept
    {
        const auto& position = getTimePosition();
        quillmoor::Transport result;
        if (position.bbt.valid && position.bbt.beatsPerMinute > 0.0)
            result.bpm = position.bbt.beatsPerMinute;
        result.isPlaying = position.playing;
        result.timeInSamples = (int64_t) position.frame;
        return result;
    }

    /** A plain value as the processor's parameter stores it when given it
        (as from a saved state): to 0..1 and back, twice, snapping each way.
        Pure arithmetic on the parameter's range, so any thread may call it. */
    float asStored (uint32_t index, float value) const noexcept
    {
        const auto& parameter = *parameters[index];
        return parameter.convertFrom0to1 (parameter.convertTo0to1 (
            parameter.convertFrom0to1 (parameter.convertTo0to1 (value))));
    }

    /** The processor's parameters to the values the host set; not on the audio thread. */
    void giveValuesToProcessor()
    {
        const auto stored = processor.currentSettings();

        for (size_t i = 0; i < values.size(); ++i)
            if (stored.values[i] != values[i].load (std::memory_order_relaxed))
                parameters[i]->setValueNotifyingHost (
                    parameters[i]->convertTo0to1 (plainValues[i].load (std::memory_order_relaxed)));
    }

    void takeValuesFromProcessor()
    {
        const auto settings = processor.currentSettings();
        for (size_t i = 0; i < values.size(); ++i)
        {
            plainValues[i].store (settings.values[i], std::memory_order_relaxed);
            values[i].store (settings.values[i], std::memory_order_relaxed);
        }
    }

    static std::array<juce::RangedAudioParameter*, quillmoor::numParameters> tableParameters (juce::AudioProcessor& p)
    {
        std::array<juce::RangedAudioParameter*, quillmoor::numParameters> result {};
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = static_cast<juce::RangedAudioParameter*> (p.getParameters()[(int) i]);
        return result;
    }

    struct ScopedSync
    {
        explicit ScopedSync (std::atomic<bool>& f) : flag (f) { flag = true; }
        ~ScopedSync() { flag = false; }
        std::atomic<bool>& flag;
    };

    // JUCE stays initialised while any instance lives; first in, last out.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    quillmoor::QuillmoorAudioProcessor processor;
    const std::array<juce::RangedAudioParameter*, quillmoor::numParameters> parameters = tableParameters (processor);
    std::array<std::atomic<float>, quillmoor::numParameters> plainValues {}, values {};
    std::atomic<bool> syncing { false };

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoorDpfPlugin)
};

END_NAMESPACE_DISTRHO
