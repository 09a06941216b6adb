// One plug-in, several wrappers: the built VST3 module (JUCE's), LV2 bundle
// (DPF's) and CLAP (our own), the first two loaded through JUCE's hosting for their
// format and the CLAP through our own small host, must show the same
// plug-in, sound the same sample for sample, and take each other's saved state.

#include "plugin/PluginProcessor.h"
#include "params/ValueText.h"
#include "hosting/MessagePump.h"
#include "state/FactoryBank.h"
#include "render/Vst3HostState.h"
#include "support/ClapHost.h"
#include "clap/ext/params.h"
#include "support/Lv2Host.h"
#include "support/Lv2Module.h"
#include "support/PluginHost.h"
#include "support/ProcessorHelpers.h"
#include "support/SystemLv2Folders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
// Hosts keep it in their sessions: it never changes.
const juce::String lv2Uri { "https://tessaly-works.com/plugins/quillmoor" };

enum class Format { vst3, lv2, clap };
const Format allFormats[] { Format::vst3, Format::lv2, Format::clap };

const char* nameOf (Format format)
{
    return format == Format::vst3 ? "VST3" : format == Format::lv2 ? "LV2" : "CLAP";
}

/** The editor's groups, as a CLAP host's module paths. */
std::string moduleOf (Param p)
{
    const auto in = [p] (std::initializer_list<Param> group) { return std::find (group.begin(), group.end(), p) != group.end(); };
    if (in ({ Param::cutoff, Param::resonance, Param::filterType, Param::drive, Param::distortionRouting }))
        return "Filter";
    if (in ({ Param::rate, Param::bits, Param::loFiRouting }))
        return "Lo-fi";
    if (in ({ Param::amplitude, Param::dryWetMix, Param::oversampling }))
        return "Output";
    if (in ({ Param::lfo1Rate, Param::lfo1SyncedRate, Param::lfo1Sync, Param::lfo1Wave }))
        return "LFO 1";
    if (in ({ Param::lfo2Rate, Param::lfo2SyncedRate, Param::lfo2Sync, Param::lfo2Wave }))
        return "LFO 2";
    return "Modulation";
}

/** One instance in one format, driven as its hosts drive it. An LV2 is
    loaded twice: through JUCE's LV2 hosting (its parameters and programs as
    a JUCE-based host lists them), and through the plain LV2 interface, as
    Ardour or jalv run it, for sound and state. JUCE's hosting holds every
    port value as a normalised float, so a value such as Amplitude's 0 dB
    reaches the plug-in as 3.8e-6 dB; a host holding the plain values plays
    exactly what the other formats play. */
struct Hosted
{
    Format format;
    std::unique_ptr<juce::AudioPluginInstance> instance; // VST3, LV2
    std::unique_ptr<ClapPlugin> clap;
    std::unique_ptr<Lv2Module> lv2;

    double preparedRate;
    int preparedBlockSize;

    static Hosted load (Format format, double sampleRate = 48000.0, int blockSize = 512)
    {
        Hosted hosted { format, nullptr, nullptr, nullptr, sampleRate, blockSize };
        if (format == Format::vst3)
            hosted.instance = PluginHost::load (sampleRate, blockSize);
        else if (format == Format::lv2)
        {
            hosted.instance = Lv2Host::load (sampleRate, blockSize);
            std::string error;
            hosted.lv2 = Lv2Module::load (QUILLMOOR_LV2_PATH, sampleRate, blockSize, error);
            EXPECT_NE (hosted.lv2, nullptr) << error;
        }
        else
        {
            std::string error;
            hosted.clap = ClapPlugin::load (QUILLMOOR_CLAP_PATH, "com.tessaly-works.quillmoor", sampleRate, blockSize, error);
            EXPECT_NE (hosted.clap, nullptr) << error;
        }
        return hosted;
    }

    bool loaded() const { return (instance != nullptr && (format != Format::lv2 || lv2 != nullptr)) || clap != nullptr; }

    juce::MemoryBlock hostState()
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        return state;
    }

    /** The plug-in's own blob inside what the format's host saved. */
    juce::MemoryBlock blob()
    {
        if (format == Format::clap)
        {
            // The CLAP's state is the blob itself.
            const auto state = clap->saveState();
            return state.has_value() ? juce::MemoryBlock (state->data(), state->size()) : juce::MemoryBlock();
        }
        if (format == Format::lv2)
        {
            juce::MemoryBlock blob;
            return blob.fromBase64Encoding (lv2->saveState()) ? blob : juce::MemoryBlock();
        }
        return juceBlob();
    }

    /** The plug-in's own blob inside what JUCE's hosting for the format saved. */
    juce::MemoryBlock juceBlob()
    {
        const auto saved = hostState();
        if (format == Format::lv2)
            return Lv2Host::pluginState (saved);

        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
        juce::MemoryBlock blob;
        if (component == nullptr || ! blob.fromBase64Encoding (component->getAllSubText()))
            return {};
        return blob;
    }

    /** Hands a plug-in blob to the instance the way its format's host restores a project. */
    void restore (const juce::MemoryBlock& blob)
    {
        if (format == Format::clap)
        {
            const auto* bytes = static_cast<const char*> (blob.getData());
            EXPECT_TRUE (clap->loadState (std::vector<char> (bytes, bytes + blob.getSize())));
            return;
        }
        if (format == Format::lv2)
        {
            // A session holds the ports' values beside the state.
            if (const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
                for (int i = 0; i < numParameters; ++i)
                    if (const auto* param = xml->getChildByAttribute ("id", parameterTable[(size_t) i].id))
                        lv2->setControl (i, (float) param->getDoubleAttribute ("value"));
            EXPECT_TRUE (lv2->restoreState (blob.toBase64Encoding().toStdString()));
            return;
        }
        const auto wrapped = format == Format::vst3 ? render::wrapAsVst3HostState (blob)
                                                    : Lv2Host::withPluginState (hostState(), blob);
        instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
    }

    /** What hosts do between restoring a session and playing it: prepare
        the plug-in again, now at the restored values. Until then a new
        instance glides from where it started (its start-up preset, or an
        LV2's port defaults) to the restored sound. */
    void startPlaying()
    {
        if (clap != nullptr)
            EXPECT_TRUE (clap->reactivate());
        else if (lv2 != nullptr)
            lv2->reactivate();
        else
        {
            instance->releaseResources();
            instance->prepareToPlay (preparedRate, preparedBlockSize);
        }
    }

    void process (juce::AudioBuffer<float>& audio, int blockSize)
    {
        if (clap != nullptr)
            clap->process (audio, blockSize);
        else if (lv2 != nullptr)
            lv2->process (audio, blockSize);
        else
            PluginHost::process (*instance, audio, blockSize);
    }
};

/** The parameters, seeds and preset name a blob holds. The VST3 wrapper
    appends its own data after the blob, which the plug-in never reads. */
std::unique_ptr<juce::XmlElement> blobXml (const juce::MemoryBlock& blob)
{
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

juce::AudioBuffer<float> testSignal (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (99);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, 0.7f * std::sin ((float) i * (0.013f + 0.004f * (float) ch)) + random.nextFloat() * 0.2f - 0.1f);
    return buffer;
}

juce::AudioBuffer<float> run (Hosted& plugin, int blockSize)
{
    auto audio = testSignal (24000);
    plugin.process (audio, blockSize);
    return audio;
}

/** Index of the first sample that differs in bits, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (std::memcmp (a.getReadPointer (ch, i), b.getReadPointer (ch, i), sizeof (float)) != 0)
                return i;
    return -1;
}

struct Sound
{
    const char* name;
    ParameterValues values;
};

// Plain, driven and crushed, the random LFO waves (their seeds travel in the
// state), and oversampling (whose latency both formats report alike).
const Sound sounds[] {
    { "defaults", {} },
    { "driven resonant notch", { { "Drive", 70.0f }, { "Resonance", 85.0f }, { "Filter_Type", 3.0f }, { "Cutoff", 1500.0f } } },
    { "crushed and folded", { { "Bits", 4.0f }, { "Rate", 6.0f }, { "Distortion_Routing", 1.0f }, { "LoFi_Routing", 1.0f },
                              { "Amplitude", -6.0f }, { "Dry_Wet_Mix", 60.0f } } },
    { "random LFOs on cutoff and bits", { { "LFO_1_Wave", 5.0f }, { "LFO_2_Wave", 6.0f }, { "LFO_1_Rate", 7.0f },
                                          { "Cutoff_Mod_Source", 3.0f }, { "Cutoff_Mod_Depth", 0.8f },
                                          { "Bits_Mod_Source", 2.0f }, { "Bits_Mod_Depth", 0.5f }, { "Bits", 8.0f } } },
    { "4x oversampled, driven", { { "Oversampling", 2.0f }, { "Drive", 100.0f }, { "Cutoff", 9000.0f } } },
};

/** What a new instance plays with no default of the user's own: the
    bank's start-up sound, as the processor stores it. */
BlockSettings startupSettings()
{
    QuillmoorAudioProcessor processor;
    EXPECT_TRUE (processor.presetState.loadFactoryPreset (
        processor.apvts, factoryIndexOf (QuillmoorAudioProcessor::startupPresetName)).wasOk());
    return processor.currentSettings();
}

juce::MemoryBlock blobFor (const Sound& sound)
{
    QuillmoorAudioProcessor processor;
    PresetState::initialiseParameters (processor.apvts, PresetState::Gestures::none); // from the defaults, not the start-up preset
    setParameters (processor, sound.values);
    processor.setLfoSeeds ({ 12345u, 678910u });
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}
}

TEST (Lv2Bundle, LilvFindsThePlugInByItsOwnUri)
{
    EXPECT_EQ (Lv2Host::urisInBundleFolder(), juce::StringArray (lv2Uri));

    const auto description = Lv2Host::describe();
    ASSERT_NE (description, nullptr);
    EXPECT_EQ (description->fileOrIdentifier, lv2Uri);
    EXPECT_EQ (description->name, "Quillmoor");
    EXPECT_EQ (description->pluginFormatName, "LV2");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);
}

// The version is written once, in CMake's project(); every face of the
// plug-in shows that one.
TEST (Formats, EveryFormatShowsTheProjectsVersion)
{
    const auto parts = juce::StringArray::fromTokens (QUILLMOOR_PROJECT_VERSION, ".", "");
    ASSERT_EQ (parts.size(), 3);
    const int major = parts[0].getIntValue(), minor = parts[1].getIntValue(), patch = parts[2].getIntValue();

    auto vst3 = PluginHost::describe();
    ASSERT_NE (vst3, nullptr);
    EXPECT_EQ (vst3->version, QUILLMOOR_PROJECT_VERSION);
    EXPECT_EQ (QuillmoorAudioProcessor::versionString(), QUILLMOOR_PROJECT_VERSION);

    // LV2 versions have no major number and call an odd minor one unstable:
    // DPF writes a released major's minor version raised by two.
    juce::String turtle;
    for (const auto& ttl : Lv2Host::bundle().findChildFiles (juce::File::findFiles, false, "*.ttl"))
        turtle << ttl.loadFileAsString();
    const auto numberAfter = [&] (const char* key)
    {
        const auto at = turtle.indexOf (key);
        return at < 0 ? -1 : turtle.substring (at + (int) std::strlen (key)).trimStart().getIntValue();
    };
    EXPECT_EQ (numberAfter ("lv2:minorVersion"), major > 0 ? minor + 2 : minor);
    EXPECT_EQ (numberAfter ("lv2:microVersion"), patch);

    auto clap = Hosted::load (Format::clap);
    ASSERT_TRUE (clap.loaded());
    EXPECT_EQ (clap.clap->version(), QUILLMOOR_PROJECT_VERSION);
}

namespace
{
/** Another vendor's plug-in and a second, installed Quillmoor (its Turtle
    files, renamed, without its binary), as a musician's ~/.lv2 holds them. */
void plantOtherBundles (const juce::File& folder)
{
    const auto other = folder.getChildFile ("Other.lv2");
    ASSERT_TRUE (other.createDirectory());
    ASSERT_TRUE (other.getChildFile ("manifest.ttl").replaceWithText (
        "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "<urn:example:other-vendor:filter> a lv2:Plugin , lv2:FilterPlugin ;\n"
        "    doap:name \"Other Filter\" ;\n"
        "    lv2:binary <other.so> .\n"));

    const auto installed = folder.getChildFile ("Quillmoor.lv2");
    ASSERT_TRUE (installed.createDirectory());
    for (const auto& ttl : Lv2Host::bundle().findChildFiles (juce::File::findFiles, false, "*.ttl"))
        ASSERT_TRUE (installed.getChildFile (ttl.getFileName())
                         .replaceWithText (ttl.loadFileAsString().replace ("\"Quillmoor\"", "\"Quillmoor (installed copy)\"")));
}
}

// JUCE's LV2 hosting searches ~/.lv2 and the system folders whatever
// LV2_PATH says; the test host must still see only the bundle it built.
TEST (Lv2Bundle, OtherBundlesOnTheSearchPathChangeNothing)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto userFolder = home.getChildFile (".lv2");
    const auto pathFolder = home.getChildFile ("lv2-path");
    plantOtherBundles (userFolder);
    plantOtherBundles (pathFolder);
    setenv ("LV2_PATH", (pathFolder.getFullPathName() + ":" + userFolder.getFullPathName()).toRawUTF8(), 1);

    EXPECT_EQ (Lv2Host::urisInBundleFolder(), juce::StringArray (lv2Uri));
    EXPECT_GT (systemLv2FolderListingsHidden(), 0) << "the LV2 host never looked in ~/.lv2 or the system folders";

    const auto description = Lv2Host::describe();
    ASSERT_NE (description, nullptr);
    EXPECT_EQ (description->name, "Quillmoor");

    auto lv2 = Hosted::load (Format::lv2);
    auto vst3 = Hosted::load (Format::vst3);
    ASSERT_TRUE (lv2.loaded());
    ASSERT_TRUE (vst3.loaded());
    const auto blob = blobFor (sounds[1]);
    lv2.restore (blob);
    vst3.restore (blob);
    lv2.startPlaying();
    vst3.startPlaying();
    EXPECT_EQ (firstDifference (run (vst3, 512), run (lv2, 512)), -1);
}

TEST (Formats, SameParametersNamesAndRanges)
{
    auto vst3 = Hosted::load (Format::vst3);
    auto lv2 = Hosted::load (Format::lv2);
    auto clap = Hosted::load (Format::clap);
    ASSERT_TRUE (vst3.loaded() && lv2.loaded() && clap.loaded());

    // The lists are matched by name against the parameter table. An LV2
    // host's text for a continuous parameter is a plain number in the
    // plug-in's own units, so its range and default compare as numbers;
    // VST3 and CLAP hosts read our value texts. Switches read as their names in all three.
    const auto byName = [] (juce::AudioPluginInstance& plugin)
    {
        std::map<juce::String, juce::AudioProcessorParameter*> parameters;
        for (auto* parameter : plugin.getParameters())
            parameters[parameter->getName (100)] = parameter;
        return parameters;
    };
    auto vst3ByName = byName (*vst3.instance);
    auto lv2ByName = byName (*lv2.instance);
    const auto clapParameters = clap.clap->parameters();

    // The VST3 wrapper adds its bypass and a "Program" parameter for the
    // factory bank; the CLAP its bypass, last; the LV2 its enabled port
    // (LV2's bypass), last. LV2 hosts choose programs through the bundle's
    // presets.
    EXPECT_EQ (vst3.instance->getParameters().size(), numParameters + 2);
    ASSERT_NE (vst3.instance->getBypassParameter(), nullptr);
    ASSERT_EQ (vst3ByName.count ("Program"), 1u);
    vst3ByName.erase ("Program");
    const auto lv2Defaults = Lv2Module::manifestDefaults (QUILLMOOR_LV2_PATH);
    EXPECT_EQ (lv2Defaults.size(), (size_t) numParameters + 1);
    ASSERT_EQ (lv2Defaults.count (Lv2Module::firstControlPort + numParameters), 1u);
    EXPECT_EQ (lv2Defaults.at (Lv2Module::firstControlPort + numParameters), 1.0f) << "a new LV2 starts enabled";
    const auto startup = startupSettings();
    const auto designedStartup = factoryPresetValues (factoryIndexOf (QuillmoorAudioProcessor::startupPresetName));
    ASSERT_TRUE (designedStartup.has_value());
    ASSERT_EQ (clapParameters.size(), (size_t) numParameters + 1);
    EXPECT_NE (clapParameters.back().flags & CLAP_PARAM_IS_BYPASS, 0u);
    EXPECT_EQ (clapParameters.back().name, "Bypass");

    for (int i = 0; i < numParameters; ++i)
    {
        const auto p = (Param) i;
        const auto& info = infoOf (p);
        SCOPED_TRACE (info.name);
        ASSERT_EQ (vst3ByName.count (info.name), 1u);
        ASSERT_EQ (lv2ByName.count (info.name), 1u);
        auto& viaVst3 = *vst3ByName[info.name];
        auto& viaLv2 = *lv2ByName[info.name];
        const auto& viaClap = clapParameters[(size_t) i];

        const auto range = rangeOf (p);
        for (const float value : { info.start, info.end, info.defaultValue })
            EXPECT_EQ (viaVst3.getText (range.convertTo0to1 (value), 100), valueToText (p, value));
        EXPECT_FLOAT_EQ (viaVst3.getDefaultValue(), range.convertTo0to1 (info.defaultValue));

        // LV2: a control port, every switch an enumeration of its names,
        // whole numbers (switches, Rate, Bits) integer ports.
        const auto number = [] (juce::AudioProcessorParameter& parameter, float v) { return parameter.getText (v, 100).getDoubleValue(); };
        const auto tolerance = 1.0e-4 * (info.end - info.start);
        const bool wholeNumbers = info.isSwitch() || info.form == ValueForm::hold || info.form == ValueForm::levels;
        EXPECT_EQ (viaLv2.isDiscrete(), wholeNumbers);
        if (info.isSwitch())
        {
            EXPECT_EQ (viaLv2.getText (0.0f, 100), valueToText (p, info.start));
            EXPECT_EQ (viaLv2.getText (1.0f, 100), valueToText (p, info.end));
            EXPECT_EQ (viaLv2.getNumSteps(), viaVst3.getNumSteps());
        }
        else
        {
            EXPECT_NEAR (number (viaLv2, 0.0f), info.start, tolerance);
            EXPECT_NEAR (number (viaLv2, 1.0f), info.end, tolerance);
        }
        // An LV2 host plays a new instance at the ports' defaults, so they
        // are the start-up sound's values, exactly as designed (-6 dB, not
        // where 0..1 rounds it), which the LV2 plays as the processor stores them.
        EXPECT_EQ (lv2Defaults.at (Lv2Module::firstControlPort + i), (*designedStartup)[(size_t) i]);
        EXPECT_EQ (rangeOf (p).snapToLegalValue (rangeOf (p).convertFrom0to1 (rangeOf (p).convertTo0to1 ((*designedStartup)[(size_t) i]))),
                   rangeOf (p).snapToLegalValue (rangeOf (p).convertFrom0to1 (rangeOf (p).convertTo0to1 (startup.values[(size_t) i]))));

        // CLAP: plain range and default, the editor's group as the module
        // path, our texts, and every choice's name both ways. The ids are
        // the DPF-built CLAP's, so saved automation keeps its meaning.
        EXPECT_EQ (viaClap.id, (uint32_t) i);
        EXPECT_EQ (viaClap.name, info.name);
        EXPECT_EQ (viaClap.module, moduleOf (p));
        EXPECT_EQ ((viaClap.flags & CLAP_PARAM_IS_BYPASS) != 0, false);
        for (const float value : { info.start, info.end, info.defaultValue })
            EXPECT_EQ (juce::String (clap.clap->text ((uint32_t) i, value).value_or ("")), valueToText (p, value));
        EXPECT_EQ (viaClap.min, info.start);
        EXPECT_EQ (viaClap.max, info.end);
        EXPECT_EQ (viaClap.defaultValue, info.defaultValue);
        EXPECT_EQ ((viaClap.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0, info.automatable);
        EXPECT_EQ ((viaClap.flags & CLAP_PARAM_IS_STEPPED) != 0, wholeNumbers);
        for (int choice = 0; choice < info.choices.count; ++choice)
        {
            EXPECT_EQ (clap.clap->text ((uint32_t) i, info.start + choice), info.choices[choice]);
            EXPECT_EQ (clap.clap->valueForText ((uint32_t) i, info.choices[choice]), info.start + choice);
        }
    }
}

TEST (Formats, SameSettingsGiveSampleIdenticalOutput)
{
    for (const auto& sound : sounds)
    {
        SCOPED_TRACE (sound.name);
        const auto blob = blobFor (sound);

        std::optional<juce::AudioBuffer<float>> reference;
        for (const auto format : allFormats)
        {
            SCOPED_TRACE (nameOf (format));
            auto plugin = Hosted::load (format);
            ASSERT_TRUE (plugin.loaded());
            plugin.restore (blob);
            plugin.startPlaying();

            const auto output = run (plugin, 512);
            if (! reference.has_value())
            {
                reference = output;
                EXPECT_GE (firstDifference (output, testSignal (output.getNumSamples())), 0) << "the plug-in changed nothing";
                continue;
            }
            EXPECT_EQ (firstDifference (*reference, output), -1);
        }
    }
}

// The host's bypass in the VST3 (JUCE's), the LV2 (its enabled port) and
// the CLAP (ours) plays the same, oversampled or not, and the effect comes
// back alike.
TEST (Formats, BypassSoundsTheSameInEveryFormat)
{
    for (const auto& sound : { sounds[1], sounds[4] })
    {
        SCOPED_TRACE (sound.name);
        auto vst3 = Hosted::load (Format::vst3);
        auto lv2 = Hosted::load (Format::lv2);
        auto clap = Hosted::load (Format::clap);
        ASSERT_TRUE (vst3.loaded() && lv2.loaded() && clap.loaded());
        for (auto* plugin : { &vst3, &lv2, &clap })
        {
            plugin->restore (blobFor (sound));
            plugin->startPlaying();
        }

        uint32_t bypassId = 0;
        for (const auto& p : clap.clap->parameters())
            if ((p.flags & CLAP_PARAM_IS_BYPASS) != 0)
                bypassId = p.id;
        const auto setBypass = [&] (bool on)
        {
            vst3.instance->getBypassParameter()->setValueNotifyingHost (on ? 1.0f : 0.0f);
            lv2.lv2->setControl (numParameters, on ? 0.0f : 1.0f);
            clap.clap->setValue (bypassId, on ? 1.0 : 0.0);
        };

        setBypass (true);
        const auto bypassed = run (vst3, 512);
        EXPECT_EQ (firstDifference (bypassed, testSignal (bypassed.getNumSamples())), -1) << "the VST3's bypass passes the input";
        EXPECT_EQ (firstDifference (bypassed, run (lv2, 512)), -1) << "LV2";
        EXPECT_EQ (firstDifference (bypassed, run (clap, 512)), -1) << "CLAP";

        setBypass (false);
        const auto playing = run (vst3, 512);
        EXPECT_GE (firstDifference (playing, testSignal (playing.getNumSamples())), 0) << "the effect came back";
        EXPECT_EQ (firstDifference (playing, run (lv2, 512)), -1) << "LV2";
        EXPECT_EQ (firstDifference (playing, run (clap, 512)), -1) << "CLAP";
    }
}

// A new instance, as each format's host makes and plays it with nothing
// restored, starts as the same sound: the factory start-up sound, its
// first block and every one after alike.
TEST (Formats, ANewInstanceOfEachFormatPlaysTheSameFirstBlock)
{
    for (const int blockSize : { 512, 64 })
    {
        SCOPED_TRACE (blockSize);
        std::optional<juce::AudioBuffer<float>> reference;
        for (const auto format : allFormats)
        {
            SCOPED_TRACE (nameOf (format));
            auto plugin = Hosted::load (format, 48000.0, blockSize);
            ASSERT_TRUE (plugin.loaded());

            const auto saved = blobXml (plugin.blob());
            ASSERT_NE (saved, nullptr);
            const auto* name = saved->getChildByName ("Preset_Name");
            ASSERT_NE (name, nullptr);
            EXPECT_EQ (name->getStringAttribute ("Preset_Name"), QuillmoorAudioProcessor::startupPresetName);

            const auto output = run (plugin, blockSize);
            if (! reference.has_value())
            {
                reference = output;
                EXPECT_GE (firstDifference (output, testSignal (output.getNumSamples())), 0) << "the plug-in changed nothing";
                continue;
            }
            EXPECT_EQ (firstDifference (*reference, output), -1);
        }
    }
}

TEST (Formats, StateSavedInOneFormatRestoresInTheOther)
{
    // Crushed (off-grid stored values such as Amp's) and the random LFOs (their seeds).
    for (const auto& sound : { sounds[2], sounds[3] })
    {
        for (const auto from : allFormats)
        {
            for (const auto to : allFormats)
            {
                SCOPED_TRACE (juce::String (sound.name) + ", " + nameOf (from) + " to " + nameOf (to));
                auto source = Hosted::load (from);
                auto target = Hosted::load (to);
                ASSERT_TRUE (source.loaded());
                ASSERT_TRUE (target.loaded());

                source.restore (blobFor (sound));
                const auto saved = source.blob();
                ASSERT_GT (saved.getSize(), 0u);

                target.restore (saved);
                const auto savedAgain = target.blob();
                const auto expected = blobXml (saved);
                const auto actual = blobXml (savedAgain);
                ASSERT_NE (expected, nullptr);
                ASSERT_NE (actual, nullptr);
                EXPECT_TRUE (actual->isEquivalentTo (expected.get(), false))
                    << expected->toString().toStdString() << "\nbecame\n" << actual->toString().toStdString();

                source.startPlaying();
                target.startPlaying();
                EXPECT_EQ (firstDifference (run (source, 512), run (target, 512)), -1);
            }
        }
    }
}

namespace
{
/** The preset name in the blob JUCE's hosting saves; empty while none. */
juce::String savedPresetName (Hosted& instance)
{
    const auto xml = blobXml (instance.juceBlob());
    auto* element = xml != nullptr ? xml->getChildByName ("Preset_Name") : nullptr;
    return element != nullptr ? element->getStringAttribute ("Preset_Name") : juce::String();
}

/** Chooses the host's program called `name` and waits until the plug-in has
    it (the VST3 host hands the change over from its message loop); false
    when the host lists no such program. */
bool chooseProgram (Hosted& instance, const juce::String& name)
{
    auto& plugin = *instance.instance;
    int program = -1;
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i) == name)
            program = i;
    if (program < 0)
        return false;

    plugin.setCurrentProgram (program);
    for (int wait = 0; wait < 200 && savedPresetName (instance) != name; ++wait)
        runMessageLoopFor (10);
    runMessageLoopFor (50);
    return true;
}

/** The host sees 13 programs with the bank's names, and choosing each gives
    that preset's name, values, seeds and sound. */
void checkProgramList (Format format)
{
    {
        auto hosted = Hosted::load (format);
        ASSERT_TRUE (hosted.loaded());
        auto* plugin = hosted.instance.get();

        ASSERT_EQ (plugin->getNumPrograms(), numFactoryPresets);
        juce::StringArray listed, bank;
        for (int i = 0; i < numFactoryPresets; ++i)
        {
            listed.add (plugin->getProgramName (i));
            bank.add (factoryPresets()[(size_t) i].name);
        }

        // A VST3 host lists the programs in the bank's order; JUCE's LV2
        // hosting lists presets in lilv's own order.
        if (format == Format::vst3)
            EXPECT_EQ (listed, bank);
        else
        {
            auto sortedListed = listed, sortedBank = bank;
            sortedListed.sort (false);
            sortedBank.sort (false);
            EXPECT_EQ (sortedListed, sortedBank);
        }

        // Backwards, so each one is a change from the one before.
        for (int i = numFactoryPresets - 1; i >= 0; --i)
        {
            const juce::String name { factoryPresets()[(size_t) i].name };
            SCOPED_TRACE (name);

            QuillmoorAudioProcessor reference;
            ASSERT_TRUE (reference.presetState.loadFactoryPreset (reference.apvts, i).wasOk());
            juce::MemoryBlock referenceBlob;
            reference.getStateInformation (referenceBlob);

            chooseProgram (hosted, name);

            // The saved state holds the preset: its name, values and seeds.
            const auto saved = blobXml (hosted.juceBlob());
            ASSERT_NE (saved, nullptr);
            EXPECT_EQ (savedPresetName (hosted), name);
            EXPECT_EQ (saved->getStringAttribute ("LFO_Seeds"), lfoSeedsToText (reference.lfoSeeds()));
            // (As the preset designed it, or as the processor stored it:
            // either plays as the reference does.)
            for (const auto& info : parameterTable)
            {
                const auto inState = (float) saved->getChildByAttribute ("id", info.id)->getDoubleAttribute ("value");
                const auto playing = reference.apvts.getRawParameterValue (info.id)->load();
                const auto* parameter = reference.apvts.getParameter (info.id);
                const auto trip = [parameter] (float v) { return parameter->convertFrom0to1 (parameter->convertTo0to1 (v)); };
                EXPECT_EQ (trip (trip (inState)), playing) << info.id << " saved as " << inState;
            }

            if (format == Format::vst3)
            {
                EXPECT_EQ (plugin->getCurrentProgram(), i);

                // The host's own parameters (its automation lanes, its
                // generic editor) read the program's values.
                for (int p = 0; p < numParameters; ++p)
                {
                    auto* parameter = plugin->getParameters()[p];
                    const auto& info = parameterTable[(size_t) p];
                    ASSERT_EQ (parameter->getName (100), juce::String (info.name));
                    EXPECT_NEAR (parameter->getValue(),
                                 rangeOf ((Param) p).convertTo0to1 (reference.apvts.getRawParameterValue (info.id)->load()),
                                 1.0e-6) << info.id;
                }
            }

            // And a new instance given the program sounds as one given the
            // preset's state. The LV2 is chosen through its programs
            // interface as a plain LV2 host does (see Hosted for why not
            // through JUCE's hosting); it numbers the programs as the bank.
            auto programmed = Hosted::load (format);
            auto restored = Hosted::load (format);
            ASSERT_TRUE (programmed.loaded());
            ASSERT_TRUE (restored.loaded());
            if (format == Format::vst3)
                chooseProgram (programmed, name);
            else
                ASSERT_TRUE (programmed.lv2->selectProgram (i));
            restored.restore (referenceBlob);
            EXPECT_EQ (firstDifference (run (programmed, 512), run (restored, 512)), -1);
        }
    }
}
} // namespace

TEST (Formats, TheFactoryBankIsTheVst3HostsProgramList) { checkProgramList (Format::vst3); }
TEST (Formats, TheFactoryBankIsTheLv2HostsProgramList) { checkProgramList (Format::lv2); }

// Oversampling is the instance's quality setting, not part of a sound: a
// preset chosen from the host's own menu keeps it, in the LV2 (whose presets
// the host applies itself, ports and state) as in the VST3.
TEST (Formats, AHostsPresetKeepsTheInstancesOversampling)
{
    for (const auto format : { Format::vst3, Format::lv2 })
    {
        SCOPED_TRACE (nameOf (format));
        auto hosted = Hosted::load (format);
        ASSERT_TRUE (hosted.loaded());
        auto& plugin = *hosted.instance;
        auto* oversampling = plugin.getParameters()[(int) Param::oversampling];
        ASSERT_EQ (oversampling->getName (100), "Oversampling");

        const auto playBlocks = [&plugin]
        {
            auto audio = testSignal (2048);
            PluginHost::process (plugin, audio, 512);
            runMessageLoopFor (50);
        };
        const auto savedOversampling = [&hosted]
        {
            const auto xml = blobXml (hosted.juceBlob());
            auto* element = xml != nullptr ? xml->getChildByAttribute ("id", "Oversampling") : nullptr;
            return element != nullptr ? element->getDoubleAttribute ("value", -1.0) : -1.0;
        };

        oversampling->setValueNotifyingHost (2.0f / 3.0f); // 4x
        playBlocks();
        ASSERT_EQ (savedOversampling(), 2.0);

        for (const auto* name : { "Crushed_Drums", "Notch_Phaser" })
        {
            SCOPED_TRACE (name);
            ASSERT_TRUE (chooseProgram (hosted, name));
            playBlocks();

            EXPECT_EQ (savedPresetName (hosted), name) << "the preset was chosen";
            EXPECT_EQ (savedOversampling(), 2.0) << "the instance's 4x kept";
            EXPECT_FLOAT_EQ (oversampling->getValue(), 2.0f / 3.0f) << "the host's own value";
        }
    }
}
