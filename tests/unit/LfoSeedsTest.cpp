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
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return i;
    return -1;
}

}

TEST (LfoSeeds, FreshInstancesAndTheirTwoLfosDiffer)
{
    Engine first, second;
    EXPECT_NE (first.lfoSeeds()[0], first.lfoSeeds()[1]);
    EXPECT_NE (first.lfoSeeds(), second.lfoSeeds());
    EXPECT_NE (first.lfoRandomWaves (0).steps, first.lfoRandomWaves (1).steps);
    EXPECT_NE (first.lfoRandomWaves (0).smooth, first.lfoRandomWaves (1).smooth);
    EXPECT_NE (first.lfoRandomWaves (0).steps, second.lfoRandomWaves (0).steps);

    // Same parameters, fresh patterns: two new instances sound different.
    QuillmoorAudioProcessor a, b;
    setParameters (a, randomWavesHeard);
    setParameters (b, randomWavesHeard);
    EXPECT_NE (firstDifference (render (a), render (b)), -1);
}

TEST (LfoSeeds, SeedsSetBetweenBlocksPlayFromTheNextBlock)
{
    // Every block, `swapped` gets its seeds (sometimes after a set it never
    // hears) while `reference` gets only the right ones; their LFO lanes must
    // agree from the block after each set on.
    const auto settings = settingsWith (randomWavesHeard);
    const LfoSeeds seeds[] { { 11u, 22u }, { 33u, 44u }, { 55u, 66u } };

    Engine swapped, reference;
    swapped.prepare (48000.0, 128);
    reference.prepare (48000.0, 128);
    auto audioA = noise (128), audioB = noise (128);

    for (int block = 0; block < 12; ++block)
    {
        SCOPED_TRACE ("block " + std::to_string (block));
        const auto& wanted = seeds[block % 3];

        if (block % 2 == 1)
            swapped.setLfoSeeds (seeds[(block + 1) % 3]); // replaced before any block hears it
        swapped.setLfoSeeds (wanted);
        reference.setLfoSeeds (wanted);
        EXPECT_EQ (swapped.lfoSeeds(), wanted);

        processInBlocks (swapped, audioA, 128, settings);
        processInBlocks (reference, audioB, 128, settings);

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
    before.prepare (48000.0, 128);
    processInBlocks (before, audioA, 128, settings);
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

    auto firstStepOf = [] (uint32_t seed)
    {
        WavetableLFO::RandomWaves waves;
        WavetableLFO::drawRandomWaves (seed, waves);
        return (waves.steps[0] + 1.0f) * 0.5f;
    };

    constexpr int blockSize = 64, numBlocks = 3000;
    Engine engine;
    engine.setLfoSeeds (seeds[0]);
    engine.prepare (48000.0, blockSize);

    struct Heard { float lfo1, lfo2; bool steady; };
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
        playing = false;
    });

    int sets = 0;
    while (playing)
        engine.setLfoSeeds (seeds[(size_t) (sets++ % 4)]);
    audio.join();

    for (size_t b = 0; b < heard.size(); ++b)
    {
        const auto& h = heard[b];
        ASSERT_TRUE (h.steady) << "block " << b;
        const bool oneWholeSet = std::any_of (std::begin (seeds), std::end (seeds), [&] (const LfoSeeds& s)
                                              { return h.lfo1 == firstStepOf (s[0]) && h.lfo2 == firstStepOf (s[1]); });
        ASSERT_TRUE (oneWholeSet) << "block " << b;
    }

    engine.setLfoSeeds ({ 9u, 10u });
    auto buffer = noise (blockSize);
    processInBlocks (engine, buffer, blockSize, settings);
    EXPECT_EQ (engine.lane (ScratchBuffers::lfo1)[0], firstStepOf (9u));
    EXPECT_EQ (engine.lane (ScratchBuffers::lfo2)[0], firstStepOf (10u));
}
