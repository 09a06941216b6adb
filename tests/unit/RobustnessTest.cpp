#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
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

            auto audio = noise (blockSize == 1 ? 4096 : 16384, 1.0f);
            processInBlocks (processor, audio, blockSize);

            ASSERT_TRUE (allFinite (audio));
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
    processor.processBlock (audio, midi);
    EXPECT_TRUE (allFinite (audio));
    EXPECT_GT (audio.getMagnitude (0, 900, 100), 0.0f);
}

TEST (Robustness, ProcessingBeforePrepareLeavesAudioAlone)
{
    QuillmoorAudioProcessor processor;
    auto audio = noise (128);
    const auto original = audio;
    juce::MidiBuffer midi;
    processor.processBlock (audio, midi);

    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (audio.getSample (1, i), original.getSample (1, i));
}
