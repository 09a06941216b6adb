/*
 * Drives the plug-in module through PluginHost the way a host would and checks what the host can
 * observe: its description, buses, parameters, saved state, audio and latency. Parameters are
 * addressed by their position in the host's list, and the two tables of expected names and texts
 * use that same position. Audio tests feed repeatable noise through PluginHost::process, which
 * works in place, so the input is copied or regenerated for comparison. Tests that need the
 * plug-in's own XML unwrap it from the host's state first. Instances are loaded per test, and a
 * preset file written before loading is deleted again because it would change the defaults other
 * tests expect.
 */
#include "plugin/PluginProcessor.h"
#include "hosting/MessagePump.h"
#include "support/PluginHost.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using quillmoor::test::PluginHost;

namespace
{
// The position in this array is the host parameter index, so the order is part of what is tested:
// 0 is Cutoff and 29 is Oversampling. Bypass (30) and Program (31) come after these and are not
// listed. Inserting a parameter shifts the literal indices used throughout the tests below.
const char* const hostParameterNames[] {
    "Cutoff", "Resonance", "Filter Type", "Drive", "Distortion Routing", "Rate", "Bits", "LoFi Routing",
    "Amp", "Dry / Wet", "LFO 1 RATE", "LFO 1 SYNCED RATE", "LFO 1 SYNC", "LFO 1 WAVE", "LFO 2 RATE",
    "LFO 2 SYNCED RATE", "LFO 2 SYNC", "LFO 2 WAVE", "LFOs Mix", "Cutoff Mod Source", "Cutoff Mod Depth",
    "Resonance Mod Source", "Resonance Mod Depth", "Rate Mod Source", "Rate Mod Depth", "Bits Mod Source",
    "Bits Mod Depth", "Dry/Wet Mod Source", "Dry/Wet Mod Depth", "Oversampling",
};

// Runs parallel to hostParameterNames, one text per index, so both must change together. Index 6,
// for example, pairs "Bits" with "Off".
const char* const hostDefaultTexts[] {
    "11.0 kHz", "0 %", "Low-pass", "0 %", "Shaper before filter", "Off", "Off", "Hold then crush",
    "0.0 dB", "100 %", "1.00 Hz", "1 BAR", "Off", "Sine", "1.00 Hz",
    "1 BAR", "Off", "Sine", "50 %", "Off", "0 %",
    "Off", "0 %", "Off", "0 %", "Off",
    "0 %", "Off", "0 %", "Off",
};

// Stereo noise from -0.6 up to 0.6. The fixed seed makes two calls with the same length return
// identical samples, which the comparisons between separately rendered buffers depend on. The
// second channel continues the random sequence where the first ended, so the channels differ and
// the second one's content depends on the length.
juce::AudioBuffer<float> testSignal (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (1234);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 1.2f - 0.6f);
    return buffer;
}
}

TEST (HostedPlugin, FactoryDescribesQuillmoor)
{
    auto description = PluginHost::describe();
    ASSERT_NE (description, nullptr);

    EXPECT_EQ (description->name, "Quillmoor");
    EXPECT_EQ (description->descriptiveName, "Quillmoor");
    EXPECT_EQ (description->manufacturerName, "Tessaly_Works");
    EXPECT_EQ (description->version, QUILLMOOR_PROJECT_VERSION);
    EXPECT_EQ (description->category, "Fx");
    EXPECT_EQ (description->pluginFormatName, "VST3");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);
}

TEST (HostedPlugin, BusesAndMidi)
{
    auto plugin = PluginHost::load();
    ASSERT_NE (plugin, nullptr);

    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());

    // A host asking for mono is refused and keeps stereo.
    auto mono = plugin->getBusesLayout();
    // The layout is a copy, so nothing reaches the plug-in until setBusesLayout is called.
    mono.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    mono.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (plugin->setBusesLayout (mono));
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
}

TEST (HostedPlugin, HostSeesTheParametersInOrderPlusBypassAndProgram)
{
    auto plugin = PluginHost::load();
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    // The 30 named parameters, then bypass at 30 and the program parameter at 31. A wrong count
    // stops the test here, before the fixed indices below are used.
    ASSERT_EQ (parameters.size(), 32);

    // JUCE's wrapper makes the factory bank a program list with its own
    // program-change parameter, last.
    EXPECT_EQ (parameters[31]->getName (100), "Program");
    EXPECT_EQ (parameters[31]->getNumSteps(), 13);

    // Everything but Oversampling, which is a per-instance setting.
    for (int i = 0; i < 30; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), hostParameterNames[i]) << "index " << i;
        // True for 0 to 28 and false for 29, Oversampling.
        EXPECT_EQ (parameters[i]->isAutomatable(), i < 29) << "index " << i;
    }

    EXPECT_EQ (plugin->getBypassParameter(), parameters[30]);

    // Defaults as the host shows them; the texts carry their units, so no label repeats them.
    for (int i = 0; i < 30; ++i)
    {
        // The default is a normalised value from 0 to 1, so this checks both the default itself
        // and the way the plug-in turns it into text.
        EXPECT_EQ (parameters[i]->getText (parameters[i]->getDefaultValue(), 100), hostDefaultTexts[i]) << "index " << i;
        EXPECT_EQ (parameters[i]->getLabel(), "") << "index " << i;
    }
}

TEST (HostedPlugin, BypassPassesAudioThroughUnchanged)
{
    auto plugin = PluginHost::load (44100.0, 256);
    ASSERT_NE (plugin, nullptr);

    plugin->getBypassParameter()->setValueNotifyingHost (1.0f);

    const auto input = testSignal (4096);
    auto output = input;
    PluginHost::process (*plugin, output, 256);

    // Compared for exact equality at the same sample position and from the very first sample, so
    // neither a fade into bypass nor any delay would pass.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << " sample " << i;
}

TEST (HostedPlugin, StateSurvivesAHostProjectRoundTrip)
{
    auto original = PluginHost::load();
    ASSERT_NE (original, nullptr);

    // These are normalised values, where 1.0 picks the last step of a switch. The switches set
    // here do not have that step as their default, so a restore that did nothing would show up.
    auto& params = original->getParameters();
    params[0]->setValueNotifyingHost (0.3f);   // Cutoff
    params[2]->setValueNotifyingHost (1.0f);   // Filter Type: notch
    params[19]->setValueNotifyingHost (1.0f);  // Cutoff Mod Source: LFO mix
    params[20]->setValueNotifyingHost (0.42f); // Cutoff Mod Depth
    // Not automatable, yet it still has to travel with the saved state.
    params[29]->setValueNotifyingHost (1.0f);  // Oversampling: 8x

    juce::MemoryBlock state;
    original->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto restored = PluginHost::load();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    // The host-side value of the original is not yet snapped to the
    // parameter's interval; the text the plug-in reports is.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ (restored->getParameters()[i]->getCurrentValueAsText(), params[i]->getCurrentValueAsText()) << hostParameterNames[i];

    // Fixed texts as well as the comparison above: if both instances had ignored the changes, they
    // would still agree with each other.
    EXPECT_EQ (restored->getParameters()[2]->getCurrentValueAsText(), "Notch");
    EXPECT_EQ (restored->getParameters()[20]->getCurrentValueAsText(), "42 %");
    EXPECT_EQ (restored->getParameters()[29]->getCurrentValueAsText(), "8x");
}

TEST (HostedPlugin, SwitchesReportTheirStepsAndNameEachOne)
{
    auto plugin = PluginHost::load();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();

    // The steps are listed in the order they occupy from 0 to 1 in the normalised range.
    struct Switch { int index; std::vector<const char*> steps; };
    const std::vector<const char*> sources { "Off", "LFO 1", "LFO 2", "LFO MIX" };
    const std::vector<const char*> waves { "Sine", "Square", "Rising ramp", "Falling ramp", "Triangle", "Random steps", "Smooth random" };
    // Eighteen entries, so neighbouring steps lie 1/17 apart; "1 BAR" is step 3, at 3/17.
    const std::vector<const char*> syncedRates { "8 BARS", "4 BARS", "2 BARS", "1 BAR", "1/2d", "1/2", "1/4d", "1/4", "1/8d",
                                                 "1/8", "1/16d", "1/16", "1/32d", "1/32", "1/64d", "1/64", "1/128d", "1/128" };
    const Switch switches[] {
        { 2, { "Low-pass", "High-pass", "Band-pass", "Notch" } },
        { 4, { "Shaper before filter", "Shaper after filter" } },
        { 7, { "Hold then crush", "Hold and crush mixed", "Signal times lo-fi" } },
        { 11, syncedRates }, { 12, { "Off", "On" } }, { 13, waves },
        { 15, syncedRates }, { 16, { "Off", "On" } }, { 17, waves },
        { 19, sources }, { 21, sources }, { 23, sources }, { 25, sources }, { 27, sources },
        { 29, { "Off", "2x", "4x", "8x" } },
    };

    // Gathers the indices covered by the table, so that the last loop can treat the rest below 29
    // as knobs. A new switch missing from the table therefore fails there as a knob that is
    // discrete.
    std::set<int> switchIndices;
    for (const auto& expected : switches)
    {
        SCOPED_TRACE (hostParameterNames[expected.index]);
        switchIndices.insert (expected.index);
        auto* parameter = parameters[expected.index];

        EXPECT_TRUE (parameter->isDiscrete());
        // Must hold before the steps are walked, because their positions are computed from the
        // expected count.
        ASSERT_EQ (parameter->getNumSteps(), (int) expected.steps.size());

        const int last = (int) expected.steps.size() - 1;
        // Step k of n sits at k / (n - 1): with the four filter types, "Band-pass" is step 2, at
        // 2/3. Every list has at least two entries, so the divisor is never zero.
        for (int step = 0; step <= last; ++step)
            EXPECT_EQ (parameter->getText ((float) step / (float) last, 128), expected.steps[(size_t) step]) << "step " << step;
    }

    // Knobs stay continuous to the host, whole-numbered ones (Rate, Bits) included.
    for (int i = 0; i < 29; ++i)
        if (switchIndices.count (i) == 0)
        {
            EXPECT_FALSE (parameters[i]->isDiscrete()) << hostParameterNames[i];
        }
}

TEST (HostedPlugin, HostSetsValuesFromTypedText)
{
    auto plugin = PluginHost::load();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();

    struct Typed { int index; const char* text; const char* shown; };
    // Covers a missing unit ("-6"), a short multiplier ("1.2k"), the start of a choice name
    // ("band") and different case ("lfo 2"). Among the rejected texts below, "lfo" fits several
    // mod sources at once, and "12 parsecs" is refused even by Bits, which accepts a plain "12".
    const Typed typed[] {
        { 0, "800 Hz", "800 Hz" }, { 0, "1.2k", "1.20 kHz" }, { 8, "-6", "-6.0 dB" }, { 2, "band", "Band-pass" },
        { 19, "lfo 2", "LFO 2" }, { 11, "1/8", "1/8" }, { 5, "4 samples", "4 samples" }, { 6, "12", "12 bits" },
        { 20, "35 %", "35 %" }, { 10, "0.25", "0.25 Hz" }, { 29, "4x", "4x" },
    };

    for (const auto& entry : typed)
    {
        SCOPED_TRACE (entry.text);
        auto* parameter = parameters[entry.index];
        parameter->setValueNotifyingHost (parameter->getValueForText (entry.text));
        EXPECT_EQ (parameter->getCurrentValueAsText(), entry.shown);

        // Text that reads as nothing leaves the value where it is.
        for (const auto* garbage : { "garbage", "", "12 parsecs", "lfo" })
            EXPECT_EQ (parameter->getText (parameter->getValueForText (garbage), 128), entry.shown) << garbage;
    }
}

TEST (HostedPlugin, ReportsTheNewLatencyAfterSwitchingOversampling)
{
    auto plugin = PluginHost::load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    auto* oversampling = plugin->getParameters()[29];
    // Starting from zero means that even the first factor, 2x, has to report some latency.
    int previous = 0;

    // Up through every factor and back to Off, with audio running throughout.
    for (const auto choice : { 1, 2, 3, 0 })
    {
        SCOPED_TRACE (choice);
        // Four choices spread over 0 to 1, so choice 1 (2x) is 1/3 and choice 3 (8x) is 1.
        oversampling->setValueNotifyingHost ((float) choice / 3.0f);

        auto audio = testSignal (4096);
        PluginHost::process (*plugin, audio, 512);
        // The new latency reaches the host as a message, so the loop has to run before it is read.
        quillmoor::runMessageLoopFor (50);

        const int latency = plugin->getLatencySamples();
        if (choice == 0)
            EXPECT_EQ (latency, 0);
        else
            EXPECT_GT (latency, previous);
        // Each factor must report more than the one before it, which ties the check to the rising
        // order 1, 2, 3 in the list above.
        previous = latency;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << "channel " << ch << " sample " << i;
    }
}

namespace
{
/** Sets a parameter the way a user types into a host's parameter field. */
void setHostParameter (juce::AudioPluginInstance& plugin, int index, const juce::String& text)
{
    // Text the parameter cannot read yields its current value, so a misspelt text passed here
    // changes nothing and raises no failure.
    auto* parameter = plugin.getParameters()[index];
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
}

/** The plug-in's own state XML: JUCE's host keeps the component's blob
    base64-encoded inside its XML. */
std::unique_ptr<juce::XmlElement> componentState (juce::AudioPluginInstance& plugin)
{
    // Two layers are unwrapped: the host's binary blob becomes XML, and the base64 text of its
    // IComponent child becomes a second blob that is decoded the same way. The result is null if
    // any layer is missing or unreadable, so callers check it before use.
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    auto* component = hostXml != nullptr ? hostXml->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock blob;
    if (component == nullptr || ! blob.fromBase64Encoding (component->getAllSubText()))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}
}

TEST (HostedPlugin, ChainEndToEnd)
{
    // Silence in, exact silence out, even driven, resonant and crushed.
    {
        auto plugin = PluginHost::load (44100.0, 512);
        ASSERT_NE (plugin, nullptr);
        setHostParameter (*plugin, 3, "100 %"); // Drive
        setHostParameter (*plugin, 1, "100 %"); // Resonance
        setHostParameter (*plugin, 6, "3 bits"); // Bits
        juce::AudioBuffer<float> silence (2, 8192);
        silence.clear();
        PluginHost::process (*plugin, silence, 512);
        // The peak over both channels and the whole length, so a single non-zero sample anywhere
        // fails.
        EXPECT_EQ (silence.getMagnitude (0, silence.getNumSamples()), 0.0f);
    }

    // A DC offset is gone at the output, fully dry included.
    {
        auto plugin = PluginHost::load (48000.0, 256);
        ASSERT_NE (plugin, nullptr);
        setHostParameter (*plugin, 9, "0 %"); // Dry / Wet
        juce::AudioBuffer<float> dc (2, 48000);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (dc.getWritePointer (ch), 0.3f, dc.getNumSamples());
        PluginHost::process (*plugin, dc, 256);
        // The last sample of one second at 48 kHz, which gives the offset time to decay from 0.3
        // to below 0.001, a drop of at least 300 times.
        EXPECT_LT (std::abs (dc.getSample (0, 47999)), 1e-3f);
    }

    // The module sounds exactly like the processor run in-process.
    {
        auto plugin = PluginHost::load (44100.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->getParameters()[8]->setValueNotifyingHost (0.0f); // Amplitude -60 dB
        auto hosted = testSignal (8192);
        PluginHost::process (*plugin, hosted, 512);

        // In the same order as the host: prepared first, then the change, which ramps.
        quillmoor::QuillmoorAudioProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        // Looked up by its ID here, while the host side reaches the same parameter by index 8,
        // where it is called "Amp".
        processor.apvts.getParameter ("Amplitude")->setValueNotifyingHost (0.0f);
        auto local = testSignal (8192);
        juce::MidiBuffer midi;
        for (int start = 0; start < local.getNumSamples(); start += 512)
        {
            // Refers to the samples of local without copying them, so processBlock writes its
            // result straight into that buffer. The length must be a multiple of 512, as 8192 is
            // (16 blocks), or the last block would reach past the end.
            juce::AudioBuffer<float> block (local.getArrayOfWritePointers(), 2, start, 512);
            processor.processBlock (block, midi);
        }

        float worst = 0.0f;
        for (int i = 0; i < local.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (hosted.getSample (1, i) - local.getSample (1, i)));
        EXPECT_LT (worst, 1e-6f);
    }
}

TEST (HostedPlugin, NewInstancesStartFromTheUsersDefaultPreset)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("Tessaly_Works/Presets/Quillmoor");
    folder.createDirectory();
    const auto file = folder.getChildFile ("User_Default.qmp");
    // Has to be on disk before the instance is loaded. Only Bits is given, with a value that
    // differs from its usual "Off".
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Quillmoor>\r\n"
                          "  <PARAM id=\"Bits\" value=\"5.0\"/>\r\n</Quillmoor>\r\n");

    auto plugin = PluginHost::load();
    // Deleted before the first assertion, since a failed one leaves the test at once and the file
    // would stay behind to change the defaults of instances loaded later.
    file.deleteFile();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getParameters()[6]->getCurrentValueAsText(), "5 bits");

    const auto ours = componentState (*plugin);
    ASSERT_NE (ours, nullptr);
    auto* name = ours->getChildByName ("Preset_Name");
    ASSERT_NE (name, nullptr);
    // The name stored in the state is the file's name without its extension.
    EXPECT_EQ (name->getStringAttribute ("Preset_Name"), "User_Default");
}

TEST (HostedPlugin, InstancesRestoredFromOneStateSoundAlike)
{
    // Random steps and smooth random both heard, so the seeds decide the sound.
    auto original = PluginHost::load (48000.0, 512);
    ASSERT_NE (original, nullptr);
    setHostParameter (*original, 13, "Random steps");  // LFO 1 WAVE
    setHostParameter (*original, 10, "30 Hz");         // LFO 1 RATE
    setHostParameter (*original, 17, "Smooth random"); // LFO 2 WAVE
    setHostParameter (*original, 14, "11 Hz");         // LFO 2 RATE
    setHostParameter (*original, 1, "60 %");           // Resonance
    setHostParameter (*original, 19, "LFO 1");         // Cutoff Mod Source
    setHostParameter (*original, 20, "70 %");          // Cutoff Mod Depth
    setHostParameter (*original, 21, "LFO 2");         // Resonance Mod Source
    setHostParameter (*original, 22, "50 %");          // Resonance Mod Depth

    juce::MemoryBlock state;
    original->getStateInformation (state);
    const auto ours = componentState (*original);
    ASSERT_NE (ours, nullptr);
    const auto seeds = ours->getStringAttribute ("LFO_Seeds");
    // Checks only the shape, some text with a space in it; the exact value is compared after each
    // restore below.
    EXPECT_TRUE (seeds.matchesWildcard ("* *", false)) << seeds;
    // Guards the next line, which would otherwise ask for the child at index -1 and use a null
    // result.
    ASSERT_GT (ours->getNumChildElements(), 0);
    EXPECT_EQ (ours->getChildElement (ours->getNumChildElements() - 1)->getTagName(), "Preset_Name");

    juce::AudioBuffer<float> rendered[2];
    for (auto& audio : rendered)
    {
        auto plugin = PluginHost::load (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        const auto restored = componentState (*plugin);
        ASSERT_NE (restored, nullptr);
        // Read before any audio runs, so this compares the seeds as restored.
        EXPECT_EQ (restored->getStringAttribute ("LFO_Seeds"), seeds);

        // Half a second at 48 kHz: about 15 cycles of the 30 Hz LFO and 5.5 of the 11 Hz one,
        // enough for many random values to shape the sound.
        audio = testSignal (24000);
        PluginHost::process (*plugin, audio, 512);
    }

    // Exact equality is possible because the input noise, block size and seeds are the same for
    // both instances.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < rendered[0].getNumSamples(); ++i)
            ASSERT_EQ (rendered[0].getSample (ch, i), rendered[1].getSample (ch, i)) << "channel " << ch << " sample " << i;
}
