/*
 * Feeds the whole processor input and block lengths that a host may throw at it, and checks that
 * the output stays finite and bounded. A test sets the parameters first, calls prepareToPlay()
 * where the case wants it, and then processes noise in place. The harshest settings are kept in
 * one shared list, which three of the tests use. Where finite output is too weak a demand, the
 * result is compared exactly with a copy of the input or with a second render.
 */
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
// By the source numbers, LFO 1 drives cutoff and bits, LFO 2 drives resonance and the dry/wet mix,
// and the blend of both drives the rate. With each depth at 1 the targets are pushed as far
// towards their ceilings as the LFOs reach.
const ParameterValues fullModulation {
    { "Cutoff", 18000.0f }, { "Resonance", 100.0f }, { "Drive", 100.0f }, { "Rate", 3.0f }, { "Bits", 6.0f },
    { "LoFi_Routing", 1.0f }, { "LFO_1_Rate", 60.0f }, { "LFO_2_Wave", 6.0f }, { "LFO_2_Rate", 13.0f },
    { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 1.0f },
    { "Resonance_Mod_Source", 2.0f }, { "Resonance_Mod_Depth", 1.0f },
    { "Rate_Mod_Source", 3.0f }, { "Rate_Mod_Depth", 1.0f },
    { "Bits_Mod_Source", 1.0f }, { "Bits_Mod_Depth", 1.0f },
    { "Dry_Wet_Mix_Mod_Source", 2.0f }, { "Dry_Wet_Mix_Mod_Depth", 1.0f },
};
}

TEST (Robustness, FiniteAtEverySampleRateAndBlockSize)
{
    for (double sampleRate : { 22050.0, 32000.0, 44100.0, 96000.0, 192000.0 })
    {
        for (int blockSize : { 1, 7, 512, 4096 })
        {
            SCOPED_TRACE (juce::String (sampleRate) + " Hz, block " + juce::String (blockSize));
            QuillmoorAudioProcessor processor;
            setParameters (processor, fullModulation);
            processor.prepareToPlay (sampleRate, blockSize);

            // Blocks of one sample need a call per sample, so they get a quarter of the audio. The
            // longest block, 4096, still gets four calls with 16384 samples.
            auto audio = noise (blockSize == 1 ? 4096 : 16384, 1.0f);
            processInBlocks (processor, audio, blockSize);

            ASSERT_TRUE (allFinite (audio));
            // A filter that runs away can stay finite for a long time, so the level is bounded as
            // well.
            EXPECT_LT (audio.getMagnitude (0, audio.getNumSamples()), 10.0f);
        }
    }
}

TEST (Robustness, RecoversWithinABlockAfterANonFiniteBurst)
{
    for (float poison : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        QuillmoorAudioProcessor processor;
        setParameters (processor, fullModulation);
        processor.prepareToPlay (22050.0, 256);

        auto audio = noise (256 * 20);
        // The channel alternates with the sample index, giving each channel 50 bad samples. The
        // burst runs from 1000 to 1099 and so crosses the block boundary at 1024: two blocks in a
        // row contain bad input.
        for (int i = 1000; i < 1100; ++i)
            audio.setSample (i % 2, i, poison);

        processInBlocks (processor, audio, 256);

        // The burst ends in the block starting at 1024; the next block is clean.
        EXPECT_TRUE (allFinite (audio, 1280)) << poison;
    }
}

TEST (Robustness, BlocksLongerThanPromisedAreProcessed)
{
    QuillmoorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    auto audio = noise (1000);
    juce::MidiBuffer midi;
    // All 1000 samples go in with a single call, although only 64 were announced.
    processor.processBlock (audio, midi);
    EXPECT_TRUE (allFinite (audio));
    // Samples 900 to 999 lie far beyond the announced length; sound there shows that the end of
    // the long block was not silenced.
    EXPECT_GT (audio.getMagnitude (0, 900, 100), 0.0f);
}

TEST (Robustness, ProcessingBeforePrepareLeavesAudioAlone)
{
    QuillmoorAudioProcessor processor;
    auto audio = noise (128);
    // processBlock() works in place, so the input must be copied beforehand to have something to
    // compare with.
    const auto original = audio;
    juce::MidiBuffer midi;
    processor.processBlock (audio, midi);

    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (audio.getSample (1, i), original.getSample (1, i));
}

TEST (Robustness, BadInputAtEveryFactorGivesFiniteOutput)
{
    // One block of bad input (or a burst of 32 samples at its start, middle or
    // end) after a few of noise, then noise again. A NaN or infinity is heard
    // as silence, so the output is then exactly that of a fresh instance fed
    // the same input with zeros in their place: the states never see them.
    constexpr int blockSize = 256, badBlock = 4, burst = 32;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();

    struct Case { const char* name; int burstStart; std::function<float (int)> sample; bool nonFinite; };
    // The burst start counts from the beginning of the bad block, and only the non-finite cases
    // use it: (256 - 32) / 2 = 112 for the middle and 224 for the end. The finite cases fill the
    // whole block.
    const Case cases[] {
        { "denormals",          0,                        [] (int i) { return i % 2 == 0 ? 1.0e-40f : -3.0e-42f; }, false },
        { "full-scale DC",      0,                        [] (int) { return 1.0f; }, false },
        { "+-1e30",             0,                        [] (int i) { return i % 2 == 0 ? 1.0e30f : -1.0e30f; }, false },
        { "inf/NaN at start",   0,                        [=] (int i) { return i % 3 == 0 ? inf : (i % 3 == 1 ? -inf : nan); }, true },
        { "inf/NaN in middle",  (blockSize - burst) / 2,  [=] (int i) { return i % 3 == 0 ? nan : (i % 3 == 1 ? inf : -inf); }, true },
        { "inf/NaN at end",     blockSize - burst,        [=] (int i) { return i % 3 == 0 ? -inf : (i % 3 == 1 ? nan : inf); }, true },
    };

    for (const auto& c : cases)
    {
        for (int oversampling = 0; oversampling <= Engine::maxOversampling; ++oversampling)
        {
            SCOPED_TRACE (juce::String (c.name) + ", oversampling " + juce::String (oversampling));
            auto input = noise (blockSize * 12, 0.7f);
            auto silenced = input;
            // For the burst at the end this gives 4 * 256 + 224 = 1248, so the bad samples are
            // 1248 to 1279, right up to the block boundary.
            const int first = badBlock * blockSize + c.burstStart;
            const int length = c.nonFinite ? burst : blockSize;

            for (int ch = 0; ch < 2; ++ch)
            {
                for (int i = first; i < first + length; ++i)
                {
                    // Adding the channel shifts the pattern by one sample, so the two sides differ
                    // at any moment: in the 1e30 case the left is positive where the right is
                    // negative.
                    input.setSample (ch, i, c.sample (i + ch));
                    silenced.setSample (ch, i, c.nonFinite ? 0.0f : c.sample (i + ch));
                }
            }

            auto render = [&] (juce::AudioBuffer<float> audio)
            {
                QuillmoorAudioProcessor processor;
                setParameters (processor, fullModulation);
                setParameter (processor, "Oversampling", (float) oversampling);
                // Two separate instances are compared bit for bit, so both need the same seeds;
                // random LFO waves could otherwise differ between them.
                processor.setLfoSeeds ({ 7u, 11u });
                processor.prepareToPlay (48000.0, blockSize);
                processInBlocks (processor, audio, blockSize);
                return audio;
            };

            const auto output = render (input);
            ASSERT_TRUE (allFinite (output));

            if (c.nonFinite)
            {
                const auto expected = render (silenced);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < output.getNumSamples(); ++i)
                        ASSERT_EQ (output.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
            }
        }
    }
}
