/*
 * Checks the signal path from the inside and then from the outside. The first group runs silence
 * through an engine and reads the per-sample control lanes that the block leaves behind: LFOs,
 * modulated values, smoothed parameters and gain. The order matters there, as new settings reach
 * the engine only with the next run() or settle(), and without settle() a smoothed value is still
 * on its way. The later tests send real audio through an engine or a whole processor and judge the
 * output alone.
 */
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace quillmoor;
using namespace quillmoor::test;
using L = ScratchBuffers;

namespace
{
/** A prepared engine processing one block of silence at a time, so the
    lanes of that block can be inspected. */
struct Chain
{
    explicit Chain (double sampleRate = 44100.0, int blockSize = 512)
        : block (2, blockSize)
    {
        engine.prepare (sampleRate, blockSize, settings);
    }

    // Starts from the current settings, so values from earlier calls stay in force and a test need
    // name only what changes. The engine sees nothing of this until run() or settle() passes the
    // settings on.
    void set (ParameterValues values) { settings = settingsWith (values, settings); }

    void run()
    {
        // process() writes into this same buffer, so it is cleared again before each block.
        block.clear();
        engine.process (block, settings, transport);
    }

    /** Lets the smoothers reach the current settings at once. */
    void settle() { engine.reset (settings); }

    // The index is a sample position within the latest block and is not range-checked; it must
    // stay below the block length.
    float lane (L::Lane lane, int i = 0) const { return engine.lane (lane)[i]; }

    BlockSettings settings = BlockSettings::defaults();
    Engine engine;
    Transport transport;
    juce::AudioBuffer<float> block;
};
}

TEST (SignalChain, CrossfadeGains)
{
    struct Case { float mix, dry, wet; };
    // The two gains mirror each other, and their squares add up to about 1: at 0.5 that is 2 *
    // 0.7077 * 0.7077 = 1.0017, which keeps the loudness roughly level across the mix. The end
    // gain is not zero, and the tolerance of 1e-6 is tight enough to reject a zero there.
    const Case cases[] {
        { 0.0f, 1.0f, 4.76837e-6f },
        { 0.25f, 0.9242837f, 0.3819931f },
        { 0.5f, 0.7077081f, 0.7077081f },
        { 1.0f, 4.76837e-6f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto gains = crossfadeGains (c.mix);
        EXPECT_NEAR (gains.dry, c.dry, 1e-6f) << c.mix;
        EXPECT_NEAR (gains.wet, c.wet, 1e-6f) << c.mix;
    }
}

TEST (SignalChain, TempoAndTransport)
{
    Chain chain;
    // One beat lasts 60000 / 90 = 666.7 ms, so a bar of four beats is about 2666.7 ms.
    chain.transport.bpm = 90.0;
    chain.run();
    EXPECT_EQ (chain.engine.tempo(), 90.0f);
    EXPECT_FLOAT_EQ (chain.engine.barLength(), 60000.0f / 90.0f * 4.0f);

    // Zero and negative tempos are raised to 1 bpm. That keeps the division by the tempo finite
    // and gives the longest bar, 60000 * 4 = 240000 ms.
    for (double bpm : { 0.0, -20.0 })
    {
        chain.transport.bpm = bpm;
        chain.run();
        EXPECT_EQ (chain.engine.tempo(), 1.0f) << bpm;
        EXPECT_EQ (chain.engine.barLength(), 240000.0f);
    }

    // A transport with nothing set gives 120 bpm, neither the 1 bpm of the previous block nor the
    // lower limit.
    chain.transport = {};
    chain.run();
    EXPECT_EQ (chain.engine.tempo(), 120.0f);
}

TEST (SignalChain, LfosRestartOnlyWhenPlaybackStartsAtZero)
{
    struct Case { bool playing; juce::int64 time; bool restarts; };
    const Case cases[] { { true, 0, true }, { true, 512, false }, { false, 0, false } };

    for (const auto& c : cases)
    {
        Chain chain;
        chain.run();
        chain.run();
        const float phaseBefore = chain.engine.lfoPhase (0);
        // From phase 0 a restart could not be told from carrying on, so the test stops here if the
        // two blocks have not moved the LFO.
        ASSERT_GT (phaseBefore, 0.0f);

        chain.transport.isPlaying = c.playing;
        chain.transport.timeInSamples = c.time;
        chain.run();

        // After a restart the block starts from phase 0 and ends one block in.
        const float oneBlock = 512.0f * (float) (1.0 / 44100.0);
        // At the default rate the phase grows by 512 / 44100 = 0.0116 per block. After two blocks
        // it is about 0.023, so a restart ends near 0.012 and carrying on ends near 0.035, far
        // more than the tolerance apart.
        if (c.restarts)
            EXPECT_NEAR (chain.engine.lfoPhase (0), oneBlock, 1e-5f);
        else
            EXPECT_NEAR (chain.engine.lfoPhase (0), phaseBefore + oneBlock, 1e-5f);
    }
}

TEST (SignalChain, ModulationRaisesTowardsTheCeiling)
{
    // Square LFO 1 outputs 1 for the first half of its cycle; sine starts at 0.5.
    Chain chain (44100.0);
    // Modulation covers a share of the distance from the set value to the ceiling: value + LFO *
    // depth * (ceiling - value). Cutoff gives 1000 + 1 * 0.5 * (18000 - 1000) = 9500, and bits
    // give 4 + 0.5 * 1 * (16 - 4) = 10.
    chain.set ({ { "Cutoff", 1000.0f }, { "Resonance", 50.0f }, { "Bits", 4.0f }, { "Rate", 0.0f },
                        { "LFO_1_Wave", 1.0f }, { "LFO_1_Rate", 0.01f }, { "LFO_2_Wave", 0.0f }, { "LFO_2_Rate", 0.01f },
                        { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.5f },
                        { "Resonance_Mod_Source", 1.0f }, { "Resonance_Mod_Depth", 1.0f },
                        { "Rate_Mod_Source", 1.0f }, { "Rate_Mod_Depth", 1.0f },
                        { "Bits_Mod_Source", 2.0f }, { "Bits_Mod_Depth", 1.0f } });
    // Without this, cutoff would still be gliding from its default, and the first sample of the
    // lane would not show the new value.
    chain.settle();
    chain.run();

    EXPECT_FLOAT_EQ (chain.lane (L::lfo1), 1.0f);
    EXPECT_FLOAT_EQ (chain.lane (L::lfo2), 0.5f);
    EXPECT_FLOAT_EQ (chain.lane (L::modCutoff), 9500.0f);
    EXPECT_FLOAT_EQ (chain.lane (L::modResonance), 1.0f);
    EXPECT_FLOAT_EQ (chain.lane (L::modRate), 64.0f);
    EXPECT_FLOAT_EQ (chain.lane (L::modBits), 10.0f);

    // A source of 0 leaves the value alone whatever the depth.
    chain.set ({ { "Cutoff_Mod_Source", 0.0f }, { "Cutoff_Mod_Depth", 1.0f } });
    chain.run();
    EXPECT_FLOAT_EQ (chain.lane (L::modCutoff), 1000.0f);

    // The LFO mix follows "LFOs_Mix".
    chain.set ({ { "Cutoff_Mod_Source", 3.0f }, { "LFOs_Mix", 50.0f } });
    chain.run();
    // Half of LFO 1 and half of LFO 2 make 0.5 * 1 + 0.5 * 0.5 = 0.75. The expected values hold at
    // the first sample without settle(), so source, depth and LFO mix act at once instead of
    // gliding.
    EXPECT_FLOAT_EQ (chain.lane (L::lfoMix), 0.75f);
    EXPECT_FLOAT_EQ (chain.lane (L::modCutoff), 1000.0f + 0.75f * 17000.0f);
}

TEST (SignalChain, ResonanceCeilingScalesAt96k)
{
    Chain chain (96000.0);
    chain.set ({ { "Resonance", 50.0f }, { "LFO_1_Wave", 1.0f }, { "LFO_1_Rate", 0.01f },
                                      { "Resonance_Mod_Source", 1.0f }, { "Resonance_Mod_Depth", 1.0f } });
    chain.run();
    // The scale for 96 kHz, 0.81625, applies both to the set value and to the room above it. The
    // base is 0.5 * 0.81625 = 0.408125, and full modulation adds 0.81625 * (1 - 0.408125), which
    // makes 0.89124 and stays below 1.
    EXPECT_NEAR (chain.lane (L::modResonance), 0.89124f, 1e-5f);

    chain.set ({ { "Resonance_Mod_Source", 0.0f } });
    chain.run();
    EXPECT_FLOAT_EQ (chain.lane (L::modResonance), 0.408125f);
}

TEST (SignalChain, GainAndSmoothing)
{
    // The block is longer than the 2646-sample glide checked below, so the whole ramp and the
    // plateau after it can be read from one block.
    Chain chain (44100.0, 4096);

    for (auto [db, gain] : { std::pair { -60.0f, 0.001f }, std::pair { 6.0f, 1.9952623f } })
    {
        chain.set ({ { "Amplitude", db } });
        chain.settle();
        chain.run();
        // The lane holds a linear factor, 10^(dB / 20). The tolerance scales with it, so that
        // 0.001 is checked as strictly as 1.995.
        EXPECT_NEAR (chain.lane (L::gain), gain, gain * 1e-5f) << db;
    }

    chain.set ({ { "Cutoff", 1000.0f } });
    chain.settle();
    chain.run();
    // No settle() follows this change, on purpose: the next run() has to show the glide itself,
    // which takes 2646 / 44100 = 60 ms.
    chain.set ({ { "Cutoff", 2000.0f } });
    chain.run();

    // 2646 equal steps from 1000 to 2000 Hz, then the target.
    const float step = 1000.0f / 2646.0f;
    // The first sample is already one step along, so index i holds i + 1 steps. Index 1322 is
    // therefore exactly halfway, at 1500 Hz, and index 2645 is the first to hold the target.
    EXPECT_NEAR (chain.lane (L::cutoff, 0), 1000.0f + step, 1e-2f);
    EXPECT_NEAR (chain.lane (L::cutoff, 1322), 1000.0f + 1323.0f * step, 1e-2f);
    EXPECT_LT (chain.lane (L::cutoff, 2644), 2000.0f);
    EXPECT_EQ (chain.lane (L::cutoff, 2645), 2000.0f);
    EXPECT_EQ (chain.lane (L::cutoff, 4095), 2000.0f);

    // A new instance starts where its parameters are: nothing fades in.
    Chain fresh;
    fresh.run();
    EXPECT_EQ (fresh.lane (L::cutoff, 0), 11000.0f);
    EXPECT_EQ (fresh.lane (L::drive, 0), 1.0f);
    EXPECT_EQ (fresh.lane (L::gain, 0), 1.0f);
    EXPECT_EQ (fresh.lane (L::mix, 0), 1.0f);
}

TEST (SignalChain, DcIsRemovedEvenFullyDry)
{
    // Both ends of the mix are needed: a blocker placed in the wet path alone would let the
    // constant 0.25 through when fully dry.
    for (float mix : { 0.0f, 100.0f })
    {
        QuillmoorAudioProcessor processor;
        setParameter (processor, "Dry_Wet_Mix", mix);
        processor.prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> audio (2, 48000);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (audio.getWritePointer (ch), 0.25f, audio.getNumSamples());

        processInBlocks (processor, audio, 512);
        EXPECT_LT (std::abs (audio.getSample (0, 47999)), 1e-3f) << mix;
        EXPECT_LT (std::abs (audio.getSample (1, 24000)), 1e-2f) << mix;
    }
}

TEST (SignalChain, APreparedRateIsTheWholeStory)
{
    // Prepared at 44.1 kHz and then at 96 kHz, the engine (DC blocker corner
    // included) behaves exactly as one only ever prepared at 96 kHz.
    const auto settings = settingsWith ({ { "Dry_Wet_Mix", 0.0f }, { "Resonance", 60.0f } });
    juce::AudioBuffer<float> input (2, 9600);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (input.getWritePointer (ch), 0.25f, input.getNumSamples());

    // How fast a constant input decays depends on the blocker's coefficient, and the dry setting
    // passes that decay on almost alone. A coefficient kept from 44.1 kHz would bend the curve and
    // break the exact match.
    Engine moved, native;
    moved.prepare (44100.0, 512, settings);
    moved.prepare (96000.0, 512, settings);
    native.prepare (96000.0, 512, settings);

    auto a = input, b = input;
    processInBlocks (moved, a, 512, settings);
    processInBlocks (native, b, 512, settings);

    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;

    // A 15 Hz corner has let a quarter of the step decay by more than half in 100 ms.
    EXPECT_LT (std::abs (a.getSample (0, 9599)), 0.125f);
}

TEST (SignalChain, SilenceInGivesExactSilenceOut)
{
    const ParameterValues settings[] {
        {},
        { { "Drive", 100.0f }, { "Resonance", 100.0f }, { "Cutoff", 200.0f }, { "Filter_Type", 2.0f } },
        { { "Distortion_Routing", 1.0f }, { "Rate", 12.0f }, { "Bits", 3.0f }, { "LoFi_Routing", 2.0f }, { "Amplitude", 6.0f } },
        { { "Filter_Type", 3.0f }, { "LoFi_Routing", 1.0f }, { "Dry_Wet_Mix", 40.0f }, { "Cutoff_Mod_Source", 3.0f },
          { "Cutoff_Mod_Depth", 1.0f }, { "Bits_Mod_Source", 1.0f }, { "Bits_Mod_Depth", 0.7f }, { "LFO_1_Wave", 5.0f } },
    };

    for (const auto& setting : settings)
    {
        QuillmoorAudioProcessor processor;
        setParameters (processor, setting);
        processor.prepareToPlay (44100.0, 256);

        juce::AudioBuffer<float> audio (2, 4096);
        audio.clear();
        processInBlocks (processor, audio, 256);

        // Zero has to come out as exactly zero. Even a tiny residue fails, such as an offset from
        // bit reduction whose steps miss zero.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                ASSERT_EQ (audio.getSample (ch, i), 0.0f);
    }
}

TEST (SignalChain, DefaultsPassSignalThroughTheWetPath)
{
    // Defaults: low-pass at 11 kHz, fully wet, no drive beyond sin(x).
    Chain chain (44100.0, 512);
    chain.settle();

    juce::AudioBuffer<float> audio (2, 44100);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, i, 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) i / 44100.0f));

    // The tone goes straight to the engine, since run() would send the chain's own silent block.
    processInBlocks (chain.engine, audio, 512, chain.settings);

    // A low 220 Hz tone passes at about sin(0.5) = 0.479 of full level.
    float peak = 0.0f;
    // Only the second half is measured, 110 cycles of the tone, so that the start of the sound
    // cannot set the peak.
    for (int i = 22050; i < 44100; ++i)
        peak = std::max (peak, std::abs (audio.getSample (0, i)));
    // The tolerance of 0.01 is smaller than the gap between 0.479 and the input peak of 0.5, so a
    // signal that merely skipped the sine shaping would fail.
    EXPECT_NEAR (peak, std::sin (0.5f), 0.01f);
}
