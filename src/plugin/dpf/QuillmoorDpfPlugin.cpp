// QuillmoorDpfPlugin's members and DPF's factory for it; compiled beside
// DistrhoPluginMain.cpp with the LV2's define (the constructor's LV2 part
// reads it).

#include "QuillmoorDpfPlugin.h"

#include "state/FactoryBank.h"

#include <cstring>

// Bridges the host's parameter, program, state and audio calls to the processor. A value the host
// sets lands in two atomic arrays, and activate() and run() take their settings from those, so the
// processor's parameter tree may lag behind in between. getState() and setState() therefore push
// the arrays into the tree first, while the constructor, loadProgram() and setState() finish by
// copying the tree back into the arrays. One index serves the table, the arrays and the
// processor's parameters alike, so all three must keep the same order.
START_NAMESPACE_DISTRHO

namespace
{
using quillmoor::Param;
using quillmoor::parameterTable;

/** The one state: the processor's own blob (the VST3's), in JUCE's base64. */
constexpr const char* stateKey = "StateString";

// The count is tested before the names, so choices[1] is read only when there are exactly two.
// Spelling and order both count: a switch listing "On" first stays a plain enumeration.
bool isOffOnSwitch (const quillmoor::ParameterInfo& info) noexcept
{
    return info.isSwitch() && info.choices.count == 2 && std::strcmp (info.choices[0], "Off") == 0
           && std::strcmp (info.choices[1], "On") == 0;
}

/** DPF's hints for a table row: switches are whole-number enumerations of
    their names (Off/On ones booleans), Rate and Bits whole numbers, the
    frequencies logarithmic. */
uint32_t hintsFor (const quillmoor::ParameterInfo& info) noexcept
{
    uint32_t hints = info.automatable ? kParameterIsAutomatable : 0u;

    // A frequency is left without the integer hint even when its interval is 1, unless it is a
    // switch.
    if (info.interval == 1.0f && (info.isSwitch() || info.form != quillmoor::ValueForm::hertz))
        hints |= kParameterIsInteger;
    if (isOffOnSwitch (info))
        hints |= kParameterIsBoolean;
    if (info.form == quillmoor::ValueForm::hertz)
        hints |= kParameterIsLogarithmic;

    return hints;
}

/** The port's LV2 unit. Hz, dB and % are LV2's own; a modulation depth
    is a share from 0 to 1, LV2's coefficient (the build writes it as
    unit:coef, which DPF has no name for). Rate (a hold length, "Off" at 0,
    a held value lasting one sample longer than the number) and Bits (steps
    per unit, "Off" at 16) have no LV2 unit that reads right, so none. */
const char* lv2UnitFor (const quillmoor::ParameterInfo& info) noexcept
{
    if (info.form == quillmoor::ValueForm::fraction)
        return "coef";
    return info.label;
}

/** Marks the processor's parameter changes for its whole scope as the
    plug-in's own syncing, which the UI does not send back to the host. */
struct ScopedSync
{
    // The flag is a plain on/off, not a count, so scopes must not nest: the inner one's end would
    // clear it for the outer.
    explicit ScopedSync (std::atomic<bool>& f) : flag (f) { flag = true; }
    ~ScopedSync() { flag = false; }
    std::atomic<bool>& flag;
};
}

QuillmoorDpfPlugin::QuillmoorDpfPlugin()
    : Plugin ((uint32_t) quillmoor::numParameters + 1, (uint32_t) quillmoor::numFactoryPresets, 1)
{
   #ifdef DISTRHO_PLUGIN_TARGET_LV2
    // An LV2 host sets every control port, a new instance's to the
    // manifest's defaults; those are the factory start-up sound's values
    // (initParameter), so a new LV2 starts as a new VST3 or CLAP does. A
    // user's own default preset cannot reach the manifest, so the LV2
    // starts from the bank's sound itself, not from a file.
    const ScopedSync sync (syncing);
    takeProgram (quillmoor::factoryIndexOf (quillmoor::QuillmoorAudioProcessor::startupPresetName));
    processor.startEditingFromCurrentSound();
   #else
    takeValuesFromProcessor();
   #endif
    for (size_t i = 0; i < startValues.size(); ++i)
        startValues[i] = plainValues[i].load (std::memory_order_relaxed);
}

const char* QuillmoorDpfPlugin::getLabel() const { return "Quillmoor"; }

const char* QuillmoorDpfPlugin::getDescription() const
{
    return "Stereo distortion, resonant filter and lo-fi, modulated by two LFOs";
}

const char* QuillmoorDpfPlugin::getMaker() const { return "Tessaly_Works"; }

const char* QuillmoorDpfPlugin::getHomePage() const { return DISTRHO_PLUGIN_URI; }

const char* QuillmoorDpfPlugin::getLicense() const { return "https://spdx.org/licenses/GPL-3.0-or-later"; }

uint32_t QuillmoorDpfPlugin::getVersion() const
{
    return d_version (QUILLMOOR_VERSION_MAJOR, QUILLMOOR_VERSION_MINOR, QUILLMOOR_VERSION_PATCH);
}

int64_t QuillmoorDpfPlugin::getUniqueId() const { return d_cconst ('Q', 'l', 'm', 'r'); }

void QuillmoorDpfPlugin::initAudioPort (bool input, uint32_t index, AudioPort& port)
{
    port.groupId = kPortGroupStereo;
    Plugin::initAudioPort (input, index, port);
}

void QuillmoorDpfPlugin::initParameter (uint32_t index, Parameter& parameter)
{
    // Last, so every earlier port keeps its index in saved sessions.
    if (index == (uint32_t) quillmoor::numParameters)
    {
        parameter.initDesignation (kParameterDesignationBypass);
        return;
    }

    const auto& info = parameterTable[index];

    parameter.hints = hintsFor (info);
    parameter.name = info.name;
    parameter.symbol = info.id;
    parameter.unit = lv2UnitFor (info);
    parameter.ranges.min = info.start;
    parameter.ranges.max = info.end;
    parameter.ranges.def = startValues[index];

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

void QuillmoorDpfPlugin::initProgramName (uint32_t index, String& name)
{
    name = quillmoor::factoryPresets()[index].name;
}

void QuillmoorDpfPlugin::loadProgram (uint32_t index)
{
    if (index >= (uint32_t) quillmoor::numFactoryPresets)
        return;

    const ScopedSync sync (syncing);
    takeProgram ((int) index);
}

void QuillmoorDpfPlugin::takeProgram (int index)
{
    processor.presetState.loadFactoryPreset (processor.apvts, index);
    takeValuesFromProcessor();

    // The host's ports (and the bundle's presets, written from them) hold
    // the values as designed, -6 dB rather than where 0..1 rounds it; each
    // still plays as the processor stores it.
    if (const auto designed = quillmoor::factoryPresetValues (index))
        for (size_t i = 0; i < plainValues.size(); ++i)
            if (asStored ((uint32_t) i, (*designed)[i]) == values[i].load (std::memory_order_relaxed))
                plainValues[i].store ((*designed)[i], std::memory_order_relaxed);
}

void QuillmoorDpfPlugin::initState (uint32_t, State& state)
{
    state.key = stateKey;
    state.label = "Quillmoor state";
    state.hints = kStateIsOnlyForDSP;
}

float QuillmoorDpfPlugin::getParameterValue (uint32_t index) const
{
    if (index == (uint32_t) quillmoor::numParameters)
        return bypassed.load (std::memory_order_relaxed) ? 1.0f : 0.0f;
    return plainValues[index].load (std::memory_order_relaxed);
}

void QuillmoorDpfPlugin::setParameterValue (uint32_t index, float value)
{
    if (index == (uint32_t) quillmoor::numParameters)
    {
        bypassed.store (value >= 0.5f, std::memory_order_relaxed);
        return;
    }
    if (index >= values.size())
        return;

    plainValues[index].store (value, std::memory_order_relaxed);
    values[index].store (asStored (index, value), std::memory_order_relaxed);
}

String QuillmoorDpfPlugin::getState (const char* key) const
{
    if (std::strcmp (key, stateKey) != 0)
        return String();

    // Saving has to bring the processor up to date first, which changes it, hence the cast in a
    // const method.
    auto& self = const_cast<QuillmoorDpfPlugin&> (*this);
    const ScopedSync sync (self.syncing);
    self.giveValuesToProcessor();
    juce::MemoryBlock blob;
    self.processor.getStateInformation (blob);
    return String (blob.toBase64Encoding().toRawUTF8());
}

void QuillmoorDpfPlugin::setState (const char* key, const char* value)
{
    if (std::strcmp (key, stateKey) != 0 || value == nullptr || *value == '\0')
        return;

    juce::MemoryBlock blob;
    if (! blob.fromBase64Encoding (value) || blob.getSize() == 0)
        return;

    const ScopedSync sync (syncing);
    giveValuesToProcessor();

    // Oversampling, the instance's quality setting, lives in the host's
    // port: a session restores it there, and a preset holds no such port,
    // so choosing one keeps the setting as in every other format. The
    // state's own value is passed by.
    const auto oversampling = (size_t) Param::oversampling;
    const auto keptPlain = plainValues[oversampling].load (std::memory_order_relaxed);
    const auto keptStored = values[oversampling].load (std::memory_order_relaxed);

    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    takeValuesFromProcessor();

    plainValues[oversampling].store (keptPlain, std::memory_order_relaxed);
    values[oversampling].store (keptStored, std::memory_order_relaxed);
    giveValuesToProcessor();
}

void QuillmoorDpfPlugin::activate()
{
    const auto settings = currentSettings();
    processor.prepareWith (getSampleRate(), (int) getBufferSize(), settings);
    setLatency ((uint32_t) processor.latencyFor (settings.choice (Param::oversampling)));
}

void QuillmoorDpfPlugin::run (const float** inputs, float** outputs, uint32_t frames)
{
    // Both wrappers may hand over separate input and output buffers;
    // the engine works in place on the outputs.
    for (int ch = 0; ch < 2; ++ch)
        if (outputs[ch] != inputs[ch])
            std::memmove (outputs[ch], inputs[ch], sizeof (float) * frames);

    const auto settings = currentSettings();
    juce::AudioBuffer<float> buffer (outputs, 2, (int) frames);

    // Bypassed, as the VST3 and the CLAP are: the processor's own bypassed block.
    if (bypassed.load (std::memory_order_relaxed))
        processor.processBlockBypassed (buffer, noMidi);
    else
        processor.processWith (buffer, settings, transport());
    setLatency ((uint32_t) processor.latencyFor (settings.choice (Param::oversampling)));
}

quillmoor::BlockSettings QuillmoorDpfPlugin::currentSettings() const noexcept
{
    quillmoor::BlockSettings settings;
    for (size_t i = 0; i < values.size(); ++i)
        settings.values[i] = values[i].load (std::memory_order_relaxed);
    return settings;
}

quillmoor::Transport QuillmoorDpfPlugin::transport() const noexcept
{
    const auto& position = getTimePosition();
    quillmoor::Transport result;
    // Without a valid, positive tempo, the bpm keeps the value Transport starts with.
    if (position.bbt.valid && position.bbt.beatsPerMinute > 0.0)
        result.bpm = position.bbt.beatsPerMinute;
    result.isPlaying = position.playing;
    result.timeInSamples = (int64_t) position.frame;
    return result;
}

float QuillmoorDpfPlugin::asStored (uint32_t index, float value) const noexcept
{
    // JUCE's conversion to 0..1 first snaps to a legal value: on a plain 0 to 10 range with
    // interval 1, 3.4 comes out as 3, and 12 as 10.
    const auto& parameter = *parameters[index];
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (
        parameter.convertFrom0to1 (parameter.convertTo0to1 (value))));
}

void QuillmoorDpfPlugin::giveValuesToProcessor()
{
    // The comparison uses the stored form, not the plain one: a host value of 3.4 stored as 3
    // already matches a tree at 3, so listeners are not notified. Callers hold a ScopedSync, as
    // the listeners run inside these calls.
    const auto stored = processor.currentSettings();

    for (size_t i = 0; i < values.size(); ++i)
        if (stored.values[i] != values[i].load (std::memory_order_relaxed))
            parameters[i]->setValueNotifyingHost (
                parameters[i]->convertTo0to1 (plainValues[i].load (std::memory_order_relaxed)));
}

void QuillmoorDpfPlugin::takeValuesFromProcessor()
{
    const auto settings = processor.currentSettings();
    for (size_t i = 0; i < values.size(); ++i)
    {
        // The plain value becomes the processor's too, so any unsnapped value the host had set is
        // replaced.
        plainValues[i].store (settings.values[i], std::memory_order_relaxed);
        values[i].store (settings.values[i], std::memory_order_relaxed);
    }
}

std::array<juce::RangedAudioParameter*, quillmoor::numParameters> QuillmoorDpfPlugin::tableParameters (juce::AudioProcessor& p)
{
    // Runs while the members are being initialised, so the processor must stay declared before the
    // array this fills. The cast is unchecked: every table row needs a ranged parameter at its
    // index.
    std::array<juce::RangedAudioParameter*, quillmoor::numParameters> result {};
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<juce::RangedAudioParameter*> (p.getParameters()[(int) i]);
    return result;
}

Plugin* createPlugin()
{
    // DPF owns the instance and deletes it.
    return new QuillmoorDpfPlugin();
}

END_NAMESPACE_DISTRHO
