/*
 * Pins down that an engine's two LFO seeds alone decide what its random waves play, and that the
 * pair survives text, host state and preset files. Most tests give two instances the same
 * parameters and the same noise, then compare outputs sample by sample: equal seeds must leave no
 * difference, and unlike seeds must leave one. That needs noise() to return the same samples on
 * every call. Seeds reach a playing engine at a block boundary, which two tests check through the
 * LFO lanes, one of them with a second thread processing audio. Preset tests hold a
 * CleanPresetFolder, declared before their processors, because a new processor loads a preset as
 * it is built.
 */
#include "state/PresetLibrary.h"
#include "state/StateBlob.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
/** Both random waves heard: steps on the cutoff, smooth random on the resonance. */
const ParameterValues randomWavesHeard { { "LFO_1_Wave", 5.0f }, { "LFO_1_Rate", 40.0f },
                                         { "LFO_2_Wave", 6.0f }, { "LFO_2_Rate", 9.0f },
                                         { "Resonance", 50.0f },
                                         { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.6f },
                                         { "Resonance_Mod_Source", 2.0f }, { "Resonance_Mod_Depth", 0.5f } };

// Callers set parameters and seeds first, so the whole take hears them. 24000 samples are half a
// second at 48 kHz, about 20 cycles of a 40 Hz LFO 1, so a wrong seed has many steps to show
// itself in.
juce::AudioBuffer<float> render (QuillmoorAudioProcessor& processor)
{
    processor.prepareToPlay (48000.0, 256);
    auto audio = noise (24000);
    processInBlocks (processor, audio, 256);
    return audio;
}

/** Index of the first sample that differs in either channel, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Samples run in the outer loop, so the result is the earliest difference in time over both
    // channels. The comparison is exact, with no tolerance. b must have at least a's length, and
    // both need two channels.
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return i;
    return -1;
}

// Packs XML text into the binary form a host hands to setStateInformation. The text must be well
// formed, as the parsed document is dereferenced directly.
juce::MemoryBlock blobOf (const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), blob);
    return blob;
}

/** An empty preset folder in the temporary HOME for the test's lifetime. */
struct CleanPresetFolder
{
    // Clears the maker's whole folder, not just the presets, so no default or preset saved by an
    // earlier test can become the start-up sound here.
    CleanPresetFolder() { makerDirectory().deleteRecursively(); presetsDirectory().createDirectory(); }
    // Declared first in a test, the folder is destroyed last, after the processors that used it.
    ~CleanPresetFolder() { makerDirectory().deleteRecursively(); }
};
}

TEST (LfoSeeds, FreshInstancesAndTheirTwoLfosDiffer)
{
    Engine first, second;
    EXPECT_NE (first.lfoSeeds()[0], first.lfoSeeds()[1]);
    EXPECT_NE (first.lfoSeeds(), second.lfoSeeds());
    // The tables are compared before any prepare or process call: an engine has its random waves
    // from construction on.
    EXPECT_NE (first.lfoRandomWaves (0).steps, first.lfoRandomWaves (1).steps);
    EXPECT_NE (first.lfoRandomWaves (0).smooth, first.lfoRandomWaves (1).smooth);
    EXPECT_NE (first.lfoRandomWaves (0).steps, second.lfoRandomWaves (0).steps);

    // Same parameters, other seeds: two instances sound different.
    QuillmoorAudioProcessor a, b;
    // Two new processors would both hold the start-up preset's seeds, so the differing pairs are
    // taken from the bare engines.
    a.setLfoSeeds (first.lfoSeeds());
    b.setLfoSeeds (second.lfoSeeds());
    setParameters (a, randomWavesHeard);
    setParameters (b, randomWavesHeard);
    EXPECT_NE (firstDifference (render (a), render (b)), -1);
}

TEST (LfoSeeds, NewInstancesStartWithTheStartUpPresetsSeeds)
{
    // Every new instance loads a preset (the bank's Dazar_Avo at least), and
    // with it that preset's fixed seeds: two new instances sound alike.
    const CleanPresetFolder folder;
    const auto file = juce::File (QUILLMOOR_PRESETS_DIR).getChildFile ("Dazar_Avo.qmp");
    const auto fileSeeds = lfoSeedsFromText (juce::parseXML (file)->getStringAttribute (lfoSeedsTag));
    // Stops the test before the optional is dereferenced. Without readable seeds in the file there
    // would be nothing to compare with.
    ASSERT_TRUE (fileSeeds.has_value());

    QuillmoorAudioProcessor a, b;
    EXPECT_EQ (a.lfoSeeds(), *fileSeeds);
    EXPECT_EQ (b.lfoSeeds(), *fileSeeds);
    setParameters (a, randomWavesHeard);
    setParameters (b, randomWavesHeard);
    EXPECT_EQ (firstDifference (render (a), render (b)), -1);
}

TEST (LfoSeeds, SeedTextHoldsOneWholeNumberPerLfo)
{
    struct Case { const char* text; std::optional<LfoSeeds> expected; };
    // Accepted text is two unsigned decimal numbers with exactly one space between them, and
    // leading zeros are fine. 4294967295 is the largest 32-bit value, and one more is refused.
    // 18446744073709551617 is 2^64 + 1, which would wrap round to 1 in 64-bit arithmetic and look
    // like a good seed if overflow went unnoticed.
    const Case cases[] {
        { "123456 789012", LfoSeeds { 123456u, 789012u } },
        { "0 4294967295", LfoSeeds { 0u, 4294967295u } },
        { "0000000007 8", LfoSeeds { 7u, 8u } },
        { "", std::nullopt },
        { "12", std::nullopt },
        { "1 2 3", std::nullopt },
        { "1  2", std::nullopt },
        { " 1 2", std::nullopt },
        { "1,2", std::nullopt },
        { "1 -2", std::nullopt },
        { "1 +2", std::nullopt },
        { "1 2.5", std::nullopt },
        { "1 0x10", std::nullopt },
        { "1 4294967296", std::nullopt },
        { "1 18446744073709551617", std::nullopt },
        { "seed seed", std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lfoSeedsFromText (c.text), c.expected) << '"' << c.text << '"';

    // 4000000000 is above the signed 32-bit maximum, so a detour through int would print it as
    // -294967296.
    const LfoSeeds seeds { 4000000000u, 17u };
    EXPECT_EQ (lfoSeedsToText (seeds), "4000000000 17");
    EXPECT_EQ (lfoSeedsFromText (lfoSeedsToText (seeds)), seeds);
}

TEST (LfoSeeds, SeedsSetBetweenBlocksPlayFromTheNextBlock)
{
    // Every block, `swapped` gets its seeds (sometimes after a set it never
    // hears) while `reference` gets only the right ones; their LFO lanes must
    // agree from the block after each set on.
    const auto settings = settingsWith (randomWavesHeard);
    const LfoSeeds seeds[] { { 11u, 22u }, { 33u, 44u }, { 55u, 66u } };

    Engine swapped, reference;
    swapped.prepare (48000.0, 128, settings);
    reference.prepare (48000.0, 128, settings);
    // Each engine processes its own buffer in place. Only the LFO lanes are compared, not this
    // audio.
    auto audioA = noise (128), audioB = noise (128);

    for (int block = 0; block < 12; ++block)
    {
        SCOPED_TRACE ("block " + std::to_string (block));
        const auto& wanted = seeds[block % 3];

        // The index one further round is always another set than the wanted one. In block 1 the
        // wanted set is 1, so set 2 goes in first and set 1 replaces it.
        if (block % 2 == 1)
            swapped.setLfoSeeds (seeds[(block + 1) % 3]); // replaced before any block hears it
        swapped.setLfoSeeds (wanted);
        reference.setLfoSeeds (wanted);
        // The getter reports the new pair at once, before a block has taken it up.
        EXPECT_EQ (swapped.lfoSeeds(), wanted);

        processInBlocks (swapped, audioA, 128, settings);
        processInBlocks (reference, audioB, 128, settings);

        // Drawn straight from the second seed, this table shows that LFO 2 uses seed index 1 and
        // that the engine holds the new wave after one block.
        WavetableLFO::RandomWaves expected;
        WavetableLFO::drawRandomWaves (wanted[1], expected);
        EXPECT_EQ (swapped.lfoRandomWaves (1).smooth, expected.smooth);

        for (auto lane : { ScratchBuffers::lfo1, ScratchBuffers::lfo2 })
            for (int i = 0; i < 128; ++i)
                ASSERT_EQ (swapped.lane (lane)[i], reference.lane (lane)[i]) << "sample " << i;
    }

    // The first block after a change already differs from the seeds before it.
    Engine before;
    before.setLfoSeeds (seeds[0]);
    before.prepare (48000.0, 128, settings);
    processInBlocks (before, audioA, 128, settings);
    // Copied by value, because the next block writes the same lane again.
    const float heardBefore = before.lane (ScratchBuffers::lfo1)[0];
    before.setLfoSeeds (seeds[1]);
    processInBlocks (before, audioA, 128, settings);
    EXPECT_NE (before.lane (ScratchBuffers::lfo1)[0], heardBefore);
}

TEST (LfoSeeds, SwappingWhileAnotherThreadPlaysNeverMixesSets)
{
    // Random steps at 0.01 Hz stay on their first entry for the whole run, so
    // every block must show, for both LFOs, the first step of one whole set.
    const auto settings = settingsWith ({ { "LFO_1_Wave", 5.0f }, { "LFO_1_Rate", 0.01f },
                                          { "LFO_2_Wave", 5.0f }, { "LFO_2_Rate", 0.01f },
                                          { "Cutoff_Mod_Source", 3.0f }, { "Cutoff_Mod_Depth", 0.5f } });
    const LfoSeeds seeds[] { { 1u, 2u }, { 3u, 4u }, { 5u, 6u }, { 7u, 8u } };

    // Steps run from -1 to 1 and the lane from 0 to 1, so a step of 0.5 is heard as 0.75. The
    // lanes are compared exactly, so the arithmetic here has to give the same float as the
    // engine's.
    auto firstStepOf = [] (uint32_t seed)
    {
        WavetableLFO::RandomWaves waves;
        WavetableLFO::drawRandomWaves (seed, waves);
        return (waves.steps[0] + 1.0f) * 0.5f;
    };

    // 3000 blocks of 64 samples are 192000 samples, or 4 seconds at 48 kHz. One cycle at 0.01 Hz
    // takes 100 seconds, so the run covers only 4% of it.
    constexpr int blockSize = 64, numBlocks = 3000;
    Engine engine;
    // Set before the first block, so block 0 also plays one of the four sets, even if the audio
    // thread gets there before the loop below has set anything.
    engine.setLfoSeeds (seeds[0]);
    engine.prepare (48000.0, blockSize, settings);

    // The audio thread only records what it heard, and the checks wait until it has ended. steady
    // means every sample of a lane equals its first, so a change of seeds in mid-block would clear
    // it.
    struct Heard { float lfo1, lfo2; bool steady; };
    // Sized before the thread starts, so the thread only fills in existing entries.
    std::vector<Heard> heard ((size_t) numBlocks);
    std::atomic<bool> playing { true };

    std::thread audio ([&]
    {
        auto buffer = noise (blockSize);
        for (auto& h : heard)
        {
            processInBlocks (engine, buffer, blockSize, settings);
            const auto* lane1 = engine.lane (ScratchBuffers::lfo1);
            const auto* lane2 = engine.lane (ScratchBuffers::lfo2);
            h = { lane1[0], lane2[0], std::all_of (lane1, lane1 + blockSize, [&] (float v) { return v == lane1[0]; })
                                      && std::all_of (lane2, lane2 + blockSize, [&] (float v) { return v == lane2[0]; }) };
        }
        // Ends the loop on the main thread, which keeps changing seeds for as long as blocks are
        // being played.
        playing = false;
    });

    int sets = 0;
    while (playing)
        engine.setLfoSeeds (seeds[(size_t) (sets++ % 4)]);
    // Joining makes the thread's writes to heard visible here, so the plain structs need no lock.
    // Nothing may read them earlier.
    audio.join();

    for (size_t b = 0; b < heard.size(); ++b)
    {
        const auto& h = heard[b];
        ASSERT_TRUE (h.steady) << "block " << b;
        // One and the same set has to match both lanes. LFO 1 on seed 1 with LFO 2 on seed 4 fits
        // no set and fails, although each seed is in use.
        const bool oneWholeSet = std::any_of (std::begin (seeds), std::end (seeds), [&] (const LfoSeeds& s)
                                              { return h.lfo1 == firstStepOf (s[0]) && h.lfo2 == firstStepOf (s[1]); });
        ASSERT_TRUE (oneWholeSet) << "block " << b;
    }

    // Seeds 9 and 10 belong to none of the four sets, so a match shows that the last change
    // arrived and is not left over from the loop.
    engine.setLfoSeeds ({ 9u, 10u });
    auto buffer = noise (blockSize);
    processInBlocks (engine, buffer, blockSize, settings);
    EXPECT_EQ (engine.lane (ScratchBuffers::lfo1)[0], firstStepOf (9u));
    EXPECT_EQ (engine.lane (ScratchBuffers::lfo2)[0], firstStepOf (10u));
}

TEST (LfoSeeds, RestoredStateRendersLikeTheOriginal)
{
    QuillmoorAudioProcessor original;
    setParameters (original, randomWavesHeard);
    juce::MemoryBlock state;
    original.getStateInformation (state);

    QuillmoorAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.lfoSeeds(), original.lfoSeeds());
    // The seeds travel as an attribute of the saved XML and must not stay behind as a property of
    // the parameter tree.
    EXPECT_FALSE (restored.apvts.state.hasProperty (lfoSeedsTag));
    EXPECT_EQ (firstDifference (render (original), render (restored)), -1);

    // The seeds sit on the root; the preset name stays the last child.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute (lfoSeedsTag), lfoSeedsToText (original.lfoSeeds()));
    EXPECT_EQ (xml->getNumAttributes(), 1);
    auto* last = xml->getChildElement (xml->getNumChildElements() - 1);
    ASSERT_NE (last, nullptr);
    EXPECT_EQ (last->getTagName(), "Preset_Name");
    EXPECT_EQ (xml->getNumChildElements(), original.getParameters().size() + 2) << "a PARAM each, A/B and the name";
}

TEST (LfoSeeds, InstancesLoadingTheSamePresetRenderAlike)
{
    const CleanPresetFolder folder;
    const auto factory = juce::File (QUILLMOOR_PRESETS_DIR).getChildFile ("Random_Steps_SH.qmp");
    // loadPresetAt is given a name rather than a path, so the factory file is first copied to
    // where that name leads.
    ASSERT_TRUE (factory.copyFileTo (presetFileFor ("Random_Steps_SH")));
    const auto fileSeeds = lfoSeedsFromText (juce::parseXML (factory)->getStringAttribute (lfoSeedsTag));
    ASSERT_TRUE (fileSeeds.has_value());

    QuillmoorAudioProcessor a, b;
    // Both start from seeds that differ from each other, so equal seeds after loading can only
    // have come from the file.
    a.setLfoSeeds ({ 1u, 2u });
    b.setLfoSeeds ({ 3u, 4u });
    for (auto* p : { &a, &b })
    {
        ASSERT_TRUE (p->presetState.loadPresetAt (p->apvts, { "Random_Steps_SH" }, 0).wasOk());
        EXPECT_EQ (p->lfoSeeds(), *fileSeeds);
    }
    EXPECT_EQ (firstDifference (render (a), render (b)), -1);
}

TEST (LfoSeeds, SavedPresetsCarryTheSeedsToAnotherInstance)
{
    const CleanPresetFolder folder;
    QuillmoorAudioProcessor source;
    setParameters (source, randomWavesHeard);
    ASSERT_TRUE (source.presetState.savePresetAs (source.apvts, presetFileFor ("Mine")).wasOk());
    ASSERT_TRUE (source.presetState.saveAsDefault (source.apvts).wasOk());

    const auto text = presetFileFor ("Mine").loadFileAsString();
    // Fixes the exact text: the seeds as the root's only attribute, a CRLF line end, a two-space
    // indent, and a PARAM as the first child.
    EXPECT_TRUE (text.contains ("<Quillmoor LFO_Seeds=\"" + lfoSeedsToText (source.lfoSeeds()) + "\">\r\n  <PARAM ")) << text;

    QuillmoorAudioProcessor loaded; // starts from the saved default
    EXPECT_EQ (loaded.presetState.name(), defaultPresetName);
    EXPECT_EQ (loaded.lfoSeeds(), source.lfoSeeds());

    // The default and "Mine" hold the same seeds, so these are put in between. Otherwise the
    // second load could do nothing and still pass.
    loaded.setLfoSeeds ({ 1u, 2u });
    ASSERT_TRUE (loaded.presetState.loadPresetAt (loaded.apvts, { "Mine" }, 0).wasOk());
    EXPECT_EQ (loaded.lfoSeeds(), source.lfoSeeds());
    EXPECT_FALSE (loaded.apvts.state.hasProperty (lfoSeedsTag));
    EXPECT_EQ (firstDifference (render (source), render (loaded)), -1);
}

TEST (LfoSeeds, StatesAndPresetsWithoutGoodSeedsKeepTheCurrentWaves)
{
    const CleanPresetFolder folder;
    const LfoSeeds current { 1000u, 2000u };

    // nullptr: no attribute at all. Only the last case carries usable seeds.
    struct Case { const char* attribute; LfoSeeds expected; };
    // A bad attribute is refused as a pair: "77 eighty-eight" does not bring in the 77. Only the
    // seeds are refused, as the cutoff of 700 checked below must load in every case.
    const Case cases[] {
        { nullptr, current },
        { "", current },
        { "77", current },
        { "77 88 99", current },
        { "-77 88", current },
        { "77 eighty-eight", current },
        { "77 4294967296", current },
        { "77 88", { 77u, 88u } },
    };

    juce::String params;
    for (const auto& [id, value] : randomWavesHeard)
        params << "<PARAM id=\"" << id << "\" value=\"" << value << "\"/>";
    params << "<PARAM id=\"Cutoff\" value=\"700\"/>";

    for (const auto& c : cases)
    {
        // nullptr leaves the attribute out, while "" writes it with no text. Both have to keep the
        // current seeds.
        const juce::String attribute = c.attribute == nullptr ? juce::String()
                                                              : " LFO_Seeds=\"" + juce::String (c.attribute) + "\"";
        const auto presetText = "<Quillmoor" + attribute + ">" + params + "</Quillmoor>";
        // The state form is the preset form with the name added as the last child of the root.
        const auto stateText = presetText.replace ("</Quillmoor>", "<Preset_Name Preset_Name=\"Old\"/></Quillmoor>");

        // What an instance with the expected seeds and these parameters plays.
        QuillmoorAudioProcessor twin;
        setParameters (twin, randomWavesHeard);
        setParameter (twin, "Cutoff", 700.0f);
        twin.setLfoSeeds (c.expected);
        const auto expectedAudio = render (twin);

        for (bool asPreset : { false, true })
        {
            SCOPED_TRACE (juce::String (c.attribute == nullptr ? "(none)" : c.attribute) + (asPreset ? " preset" : " state"));
            QuillmoorAudioProcessor processor;
            // Replaces the start-up preset's seeds, so that keeping the current ones can be told
            // from falling back to those.
            processor.setLfoSeeds (current);

            if (asPreset)
            {
                const auto file = presetFileFor ("Old");
                file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + presetText);
                ASSERT_TRUE (processor.presetState.loadPresetAt (processor.apvts, { "Old" }, 0).wasOk());
            }
            else
            {
                const auto blob = blobOf (stateText);
                processor.setStateInformation (blob.getData(), (int) blob.getSize());
                EXPECT_EQ (processor.presetState.name(), "Old");
            }

            EXPECT_EQ (processor.lfoSeeds(), c.expected);
            EXPECT_EQ (processor.currentSettings()[Param::cutoff], 700.0f);
            EXPECT_FALSE (processor.apvts.state.hasProperty (lfoSeedsTag));
            EXPECT_EQ (firstDifference (render (processor), expectedAudio), -1);
        }
    }
}
