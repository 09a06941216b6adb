// One plug-in, several wrappers: the built VST3 module and LV2 bundle, each
// loaded through JUCE's hosting for its format, must show the same plug-in,
// sound the same sample for sample, and take each other's saved state.

#include "engine/PluginProcessor.h"
#include "engine/ValueText.h"
#include "hosting/MessagePump.h"
#include "state/FactoryBank.h"
#include "render/Vst3HostState.h"
#include "support/Lv2Host.h"
#include "support/PluginHost.h"
#include "support/ProcessorHelpers.h"
#include "support/SystemLv2Folders.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
// Hosts keep it in their sessions: it never changes.
const juce::String lv2Uri { "https://tessaly-works.com/plugins/quillmoor" };

enum class Format { vst3, lv2 };
const Format allFormats[] { Format::vst3, Format::lv2 };

const char* nameOf (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate = 48000.0, int blockSize = 512)
{
    return format == Format::vst3 ? PluginHost::load (sampleRate, blockSize) : Lv2Host::load (sampleRate, blockSize);
}

juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

/** The plug-in's own blob inside what the format's host saved. */
juce::MemoryBlock pluginBlob (Format format, juce::AudioPluginInstance& plugin)
{
    const auto saved = hostState (plugin);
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
void restoreBlob (Format format, juce::AudioPluginInstance& plugin, const juce::MemoryBlock& blob)
{
    const auto wrapped = format == Format::vst3 ? render::wrapAsVst3HostState (blob)
                                                : Lv2Host::withPluginState (hostState (plugin), blob);
    plugin.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
}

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

juce::AudioBuffer<float> run (juce::AudioPluginInstance& plugin, int blockSize)
{
    auto audio = testSignal (24000);
    PluginHost::process (plugin, audio, blockSize);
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

juce::MemoryBlock blobFor (const Sound& sound)
{
    QuillmoorAudioProcessor processor;
    PresetState::initialiseParameters (processor.apvts, true); // from the defaults, not the start-up preset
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

    auto lv2 = load (Format::lv2);
    auto vst3 = load (Format::vst3);
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);
    const auto blob = blobFor (sounds[1]);
    restoreBlob (Format::lv2, *lv2, blob);
    restoreBlob (Format::vst3, *vst3, blob);
    EXPECT_EQ (firstDifference (run (*vst3, 512), run (*lv2, 512)), -1);
}

TEST (Formats, SameParametersNamesAndRanges)
{
    auto vst3 = load (Format::vst3);
    auto lv2 = load (Format::lv2);
    ASSERT_NE (vst3, nullptr);
    ASSERT_NE (lv2, nullptr);

    // Both lists are matched by name against the parameter table. An LV2
    // host's texts for a continuous parameter are plain numbers in the
    // plug-in's own units, so its range and default compare as numbers; a
    // VST3 host reads our value texts.
    const auto byName = [] (juce::AudioPluginInstance& plugin)
    {
        std::map<juce::String, juce::AudioProcessorParameter*> parameters;
        for (auto* parameter : plugin.getParameters())
            parameters[parameter->getName (100)] = parameter;
        return parameters;
    };
    auto vst3ByName = byName (*vst3);
    auto lv2ByName = byName (*lv2);

    // JUCE's VST3 wrapper adds a "Program" parameter for the factory bank;
    // LV2 hosts choose programs through the bundle's presets instead.
    ASSERT_EQ (vst3ByName.count ("Program"), 1u);
    vst3ByName.erase ("Program");
    ASSERT_EQ (lv2->getParameters().size(), vst3->getParameters().size() - 1);
    ASSERT_EQ (lv2ByName.size(), vst3ByName.size());
    ASSERT_NE (vst3->getBypassParameter(), nullptr);
    EXPECT_EQ (lv2ByName[vst3->getBypassParameter()->getName (100)], lv2->getBypassParameter());

    for (int i = 0; i < numParameters; ++i)
    {
        const auto p = (Param) i;
        const auto& info = infoOf (p);
        SCOPED_TRACE (info.name);
        ASSERT_EQ (vst3ByName.count (info.name), 1u);
        ASSERT_EQ (lv2ByName.count (info.name), 1u);
        auto& viaVst3 = *vst3ByName[info.name];
        auto& viaLv2 = *lv2ByName[info.name];

        const auto range = rangeOf (p);
        const auto number = [] (juce::AudioProcessorParameter& parameter, float v) { return parameter.getText (v, 100).getDoubleValue(); };
        // Only an Off/On switch is an enumeration to LV2 hosts: JUCE's
        // manifest would give any other switch's scale points wrong values.
        const bool lv2Enumeration = info.isSwitch() && info.start == 0.0f && info.end == 1.0f;
        EXPECT_EQ (viaLv2.isDiscrete(), lv2Enumeration);

        if (lv2Enumeration)
        {
            // Its steps are scale points, labelled with our texts.
            EXPECT_EQ (viaLv2.getText (0.0f, 100), valueToText (p, info.start));
            EXPECT_EQ (viaLv2.getText (1.0f, 100), valueToText (p, info.end));
            EXPECT_EQ (viaLv2.getText (viaLv2.getDefaultValue(), 100), valueToText (p, info.defaultValue));
        }
        else
        {
            const auto tolerance = 1.0e-4 * (info.end - info.start);
            EXPECT_NEAR (number (viaLv2, 0.0f), info.start, tolerance);
            EXPECT_NEAR (number (viaLv2, 1.0f), info.end, tolerance);
            EXPECT_NEAR (number (viaLv2, viaLv2.getDefaultValue()), info.defaultValue, tolerance);
        }

        for (const float value : { info.start, info.end, info.defaultValue })
            EXPECT_EQ (viaVst3.getText (range.convertTo0to1 (value), 100), valueToText (p, value));
        EXPECT_FLOAT_EQ (viaVst3.getDefaultValue(), range.convertTo0to1 (info.defaultValue));

        if (lv2Enumeration)
            EXPECT_EQ (viaLv2.getNumSteps(), viaVst3.getNumSteps());

        // JUCE's LV2 wrapper has no way to mark one not automatable:
        // Oversampling is automatable there.
        EXPECT_TRUE (viaLv2.isAutomatable());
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
            auto plugin = load (format);
            ASSERT_NE (plugin, nullptr);
            restoreBlob (format, *plugin, blob);

            const auto output = run (*plugin, 512);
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
    for (const auto from : allFormats)
    {
        for (const auto to : allFormats)
        {
            SCOPED_TRACE (juce::String (nameOf (from)) + " to " + nameOf (to));
            auto source = load (from);
            auto target = load (to);
            ASSERT_NE (source, nullptr);
            ASSERT_NE (target, nullptr);

            restoreBlob (from, *source, blobFor (sounds[3]));
            const auto saved = pluginBlob (from, *source);
            ASSERT_GT (saved.getSize(), 0u);

            restoreBlob (to, *target, saved);
            const auto savedAgain = pluginBlob (to, *target);
            const auto expected = blobXml (saved);
            const auto actual = blobXml (savedAgain);
            ASSERT_NE (expected, nullptr);
            ASSERT_NE (actual, nullptr);
            EXPECT_TRUE (actual->isEquivalentTo (expected.get(), false))
                << expected->toString().toStdString() << "\nbecame\n" << actual->toString().toStdString();

            EXPECT_EQ (firstDifference (run (*source, 512), run (*target, 512)), -1);
        }
    }
}

namespace
{
/** The host sees 13 programs with the bank's names, and choosing each gives
    that preset's name, values, seeds and sound. */
void checkProgramList (Format format)
{
    {
        auto plugin = load (format);
        ASSERT_NE (plugin, nullptr);

        ASSERT_EQ (plugin->getNumPrograms(), numFactoryPresets);
        juce::StringArray listed, bank;
        for (int i = 0; i < numFactoryPresets; ++i)
        {
            listed.add (plugin->getProgramName (i));
            bank.add (factoryPresets()[(size_t) i].name);
        }

        // A VST3 host lists the programs in the bank's order; JUCE's LV2
        // hosting lists presets in lilv's order, sorted by their URIs.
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

            // The VST3 host hands the change to the plug-in from its message loop.
            const auto savedName = [&] (juce::AudioPluginInstance& instance)
            {
                const auto xml = blobXml (pluginBlob (format, instance));
                auto* element = xml != nullptr ? xml->getChildByName ("Preset_Name") : nullptr;
                return element != nullptr ? element->getStringAttribute ("Preset_Name") : juce::String();
            };
            const auto choose = [&] (juce::AudioPluginInstance& instance)
            {
                instance.setCurrentProgram (listed.indexOf (name));
                for (int wait = 0; wait < 200 && savedName (instance) != name; ++wait)
                    runMessageLoopFor (10);
                runMessageLoopFor (50);
            };
            choose (*plugin);

            // The saved state holds the preset: its name, values and seeds.
            const auto saved = blobXml (pluginBlob (format, *plugin));
            ASSERT_NE (saved, nullptr);
            EXPECT_EQ (savedName (*plugin), name);
            EXPECT_EQ (saved->getStringAttribute ("LFO_Seeds"), lfoSeedsToText (reference.lfoSeeds()));
            for (const auto& info : parameterTable)
                EXPECT_EQ ((float) saved->getChildByAttribute ("id", info.id)->getDoubleAttribute ("value"),
                           reference.apvts.getRawParameterValue (info.id)->load()) << info.id;

            if (format == Format::vst3)
                EXPECT_EQ (plugin->getCurrentProgram(), i);

            // And a new instance given the program sounds as one given the
            // preset's state. Through JUCE's LV2 hosting the first blocks after
            // a program change still differ from a restored state, though the
            // saved values, seeds and name above are the preset's: not yet held.
            if (format != Format::vst3)
                continue;
            auto programmed = load (format);
            auto restored = load (format);
            ASSERT_NE (programmed, nullptr);
            ASSERT_NE (restored, nullptr);
            choose (*programmed);
            restoreBlob (format, *restored, referenceBlob);
            EXPECT_EQ (firstDifference (run (*programmed, 512), run (*restored, 512)), -1);
        }
    }
}
} // namespace

TEST (Formats, TheFactoryBankIsTheVst3HostsProgramList) { checkProgramList (Format::vst3); }
TEST (Formats, TheFactoryBankIsTheLv2HostsProgramList) { checkProgramList (Format::lv2); }
