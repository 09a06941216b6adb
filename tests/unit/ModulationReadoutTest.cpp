// The engine publishes, once per block, what it played at the block's last
// sample: each modulated target in its parameter's units and each LFO lane.

#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
/** Every target patched, each LFO lane used, the cutoff still gliding. */
const ParameterValues allPatched {
    { "Cutoff", 700.0f }, { "Resonance", 60.0f }, { "Rate", 3.0f }, { "Bits", 5.0f }, { "Dry_Wet_Mix", 40.0f },
    { "LFO_1_Rate", 9.0f }, { "LFO_2_Wave", 4.0f }, { "LFO_2_Rate", 23.0f }, { "LFOs_Mix", 30.0f },
    { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.8f },
    { "Resonance_Mod_Source", 2.0f }, { "Resonance_Mod_Depth", 0.5f },
    { "Rate_Mod_Source", 3.0f }, { "Rate_Mod_Depth", 0.6f },
    { "Bits_Mod_Source", 1.0f }, { "Bits_Mod_Depth", 0.7f },
    { "Dry_Wet_Mix_Mod_Source", 3.0f }, { "Dry_Wet_Mix_Mod_Depth", 0.4f },
};

constexpr double rate = 96000.0; // a resonance factor below 1

/** What the lanes' last sample means in each parameter's units, worked out here
    from the lanes alone. */
float expectedTarget (const Engine& engine, ModTarget target, int last)
{
    const float lane = engine.lane (ScratchBuffers::modulated (target))[last];
    switch (target)
    {
        case ModTarget::cutoff:    return lane;
        case ModTarget::resonance: return lane / (0.01f * engine.resonanceScale());
        case ModTarget::rate:      return std::trunc (lane);
        case ModTarget::bits:      return std::trunc (lane);
        case ModTarget::dryWetMix: return lane / 0.01f;
        case ModTarget::count:     break;
    }
    return 0.0f;
}

struct Case
{
    int blockSize;
    int oversampling;
};
} // namespace

TEST (ModulationReadout, EqualsWhatTheEngineUsedAtEveryBlockSizeAndFactor)
{
    for (const auto c : { Case { 1, 0 }, Case { 64, 0 }, Case { 4096, 0 }, Case { 1, 2 }, Case { 64, 2 }, Case { 4096, 2 } })
    {
        SCOPED_TRACE ("block size " + std::to_string (c.blockSize) + ", oversampling " + std::to_string (c.oversampling));
        auto settings = settingsWith (allPatched);
        settings[Param::oversampling] = (float) c.oversampling;

        Engine engine;
        engine.prepare (rate, c.blockSize, BlockSettings::defaults());
        auto audio = noise (juce::jmax (4 * c.blockSize, 600));

        int blocks = 0;
        std::array<float, numModTargets> firstSeen {};
        for (int start = 0; start < audio.getNumSamples(); start += c.blockSize, ++blocks)
        {
            const int length = juce::jmin (c.blockSize, audio.getNumSamples() - start);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, length);
            engine.process (block, settings, Transport {});

            const auto& readout = engine.modulationReadout();
            for (auto target : allModTargets)
            {
                ASSERT_EQ (readout.target (target), expectedTarget (engine, target, length - 1))
                    << "target " << (int) target << ", block " << blocks;
                if (blocks == 0)
                    firstSeen[(size_t) target] = readout.target (target);
            }

            for (int lane = 0; lane < numLfoLanes; ++lane)
                ASSERT_EQ (readout.lfoLane (lane), engine.lane ((ScratchBuffers::Lane) (ScratchBuffers::lfo1 + lane))[length - 1])
                    << "LFO lane " << lane << ", block " << blocks;
        }

        // The values moved: the check above saw modulation, not constants.
        for (auto target : { ModTarget::cutoff, ModTarget::resonance, ModTarget::dryWetMix })
            EXPECT_NE (engine.modulationReadout().target (target), firstSeen[(size_t) target]) << "target " << (int) target;
    }
}

TEST (ModulationReadout, SteadyTargetsFollowEveryChangeAtTinyBlocks)
{
    // Steady values are published once and then left alone; a switch, an
    // unsmoothed value, a glide and a new sample rate must each still show.
    const BlockSettings stretches[] {
        BlockSettings::defaults(),
        settingsWith ({ { "Resonance", 42.0f }, { "Rate", 7.0f } }),
        settingsWith ({ { "Resonance", 42.0f }, { "Rate", 7.0f }, { "Bits", 9.0f } }),
        settingsWith ({ { "Resonance", 42.0f }, { "Cutoff", 900.0f }, { "Dry_Wet_Mix", 30.0f } }),
        BlockSettings::defaults(),
    };

    Engine engine;
    for (const double sampleRate : { rate, 44100.0 })
    {
        SCOPED_TRACE (sampleRate);
        engine.prepare (sampleRate, 1, stretches[1]);
        juce::AudioBuffer<float> one (2, 1);

        for (const auto& settings : stretches)
        {
            // Long enough for every glide to arrive and stay.
            for (int block = 0; block < (int) (sampleRate * 0.08); ++block)
            {
                one.clear();
                engine.process (one, settings, Transport {});
                for (auto target : allModTargets)
                    ASSERT_EQ (engine.modulationReadout().target (target), expectedTarget (engine, target, 0))
                        << "target " << (int) target << ", block " << block;
            }
        }
    }
}

TEST (ModulationReadout, UnheardLfosShowWhatTheyWouldPlayNext)
{
    // No cable: the LFOs only step along. What they publish is what the next
    // sample gives once a cable is in.
    const ParameterValues lfos { { "LFO_1_Rate", 9.0f }, { "LFO_2_Wave", 5.0f }, { "LFO_2_Rate", 23.0f }, { "LFOs_Mix", 30.0f } };

    for (int blockSize : { 1, 64, 4096 })
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));
        Engine engine;
        engine.prepare (rate, blockSize, BlockSettings::defaults());
        auto audio = noise (blockSize * 3 + 17);
        processInBlocks (engine, audio, blockSize, settingsWith (lfos));

        std::array<float, numLfoLanes> published {};
        for (int lane = 0; lane < numLfoLanes; ++lane)
        {
            published[(size_t) lane] = engine.modulationReadout().lfoLane (lane);
            EXPECT_TRUE (published[(size_t) lane] >= 0.0f && published[(size_t) lane] <= 1.0f);
        }

        auto patched = settingsWith (lfos);
        patched[Param::cutoffModSource] = (float) modSourceLfo1;
        juce::AudioBuffer<float> one (2, 1);
        one.clear();
        engine.process (one, patched, Transport {});

        for (int lane = 0; lane < numLfoLanes; ++lane)
            EXPECT_EQ (published[(size_t) lane], engine.lane ((ScratchBuffers::Lane) (ScratchBuffers::lfo1 + lane))[0]) << "lane " << lane;
    }
}

TEST (ModulationReadout, UnpatchedTargetsShowTheirSetValues)
{
    // The processor's own path: parameters in, the editor's readout out.
    QuillmoorAudioProcessor processor;
    EXPECT_TRUE (std::isnan (processor.editorContext().modulation->target (ModTarget::cutoff))) << "nothing played yet";

    // From the defaults: the start-up preset patches the cutoff.
    PresetState::initialiseParameters (processor.apvts, PresetState::Gestures::none);
    setParameters (processor, { { "Cutoff", 1234.0f }, { "Resonance", 42.0f }, { "Rate", 7.0f }, { "Bits", 9.0f }, { "Dry_Wet_Mix", 55.0f } });
    processor.prepareToPlay (44100.0, 256);
    auto audio = noise (1024);
    processInBlocks (processor, audio, 256);

    const auto& readout = *processor.editorContext().modulation;
    const auto set = processor.currentSettings();
    EXPECT_FLOAT_EQ (readout.target (ModTarget::cutoff), set[Param::cutoff]);
    EXPECT_FLOAT_EQ (readout.target (ModTarget::resonance), set[Param::resonance]);
    EXPECT_EQ (readout.target (ModTarget::rate), 7.0f);
    EXPECT_EQ (readout.target (ModTarget::bits), 9.0f);
    EXPECT_FLOAT_EQ (readout.target (ModTarget::dryWetMix), set[Param::dryWetMix]);
}
