#include "engine/DcBlocker.h"
#include "engine/ScopedFlushDenormals.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
juce::AudioBuffer<float> rendered (QuillmoorAudioProcessor& processor, juce::AudioBuffer<float> audio, int blockSize)
{
    processInBlocks (processor, audio, blockSize);
    return audio;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from = 0)
{
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = from; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}
}

TEST (Reproducibility, AFreshInstanceFullyDryIsTheDcBlockerFromTheFirstSample)
{
    QuillmoorAudioProcessor processor;
    setParameters (processor, { { "Dry_Wet_Mix", 0.0f }, { "Drive", 80.0f }, { "Resonance", 60.0f } });
    processor.prepareToPlay (48000.0, 512);

    const auto input = noise (4800);
    const auto output = rendered (processor, input, 512);

    auto expected = input;
    DcBlocker blocker;
    blocker.prepare (48000.0);
    blocker.process (expected);

    // The wet path still leaks in at the crossfade's end gain (about 4.8e-6).
    EXPECT_LT (largestDifference (output, expected), 1.0e-5f);
    EXPECT_NEAR (output.getSample (0, 10), expected.getSample (0, 10), 1.0e-5f);
}

TEST (Reproducibility, AFreshInstanceSoundsSteadyFromTheStart)
{
    // The same 10 ms burst twice, a second apart: the first time through a
    // fresh instance must sound as the second does, once everything is steady.
    constexpr int burst = 480, gap = 48000;
    QuillmoorAudioProcessor processor;
    setParameters (processor, { { "Dry_Wet_Mix", 100.0f }, { "Drive", 0.0f }, { "Cutoff", 18000.0f } });
    processor.prepareToPlay (48000.0, 256);

    const auto noiseBurst = noise (burst, 0.5f, 9);
    juce::AudioBuffer<float> input (2, burst + gap + burst);
    input.clear();
    for (int ch = 0; ch < 2; ++ch)
    {
        input.copyFrom (ch, 0, noiseBurst, ch, 0, burst);
        input.copyFrom (ch, burst + gap, noiseBurst, ch, 0, burst);
    }

    const auto output = rendered (processor, input, 256);

    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < burst; ++i)
            worst = std::max (worst, std::abs (output.getSample (ch, i) - output.getSample (ch, burst + gap + i)));
    EXPECT_LT (worst, 1.0e-6f);
}

TEST (Reproducibility, OutputDoesNotDependOnTheBlockSize)
{
    const ParameterValues settings[] {
        {},
        { { "Resonance", 70.0f }, { "Drive", 50.0f }, { "Rate", 6.0f }, { "Bits", 7.0f }, { "Dry_Wet_Mix", 60.0f },
          { "LFO_1_Wave", 4.0f }, { "LFO_1_Rate", 3.0f }, { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.5f } },
    };

    // Sound, then digital silence, where the DC blocker's tail used to depend
    // on where blocks ended.
    auto input = noise (24000);
    input.clear (12000, 12000);

    for (const auto& setting : settings)
    {
        juce::AudioBuffer<float> reference;
        for (const int blockSize : { 1, 7, 64, 512, 4096 })
        {
            SCOPED_TRACE (blockSize);
            QuillmoorAudioProcessor processor;
            setParameters (processor, setting);
            processor.prepareToPlay (48000.0, blockSize);
            const auto output = rendered (processor, input, blockSize);

            if (reference.getNumSamples() == 0)
                reference = output;
            else
                EXPECT_EQ (largestDifference (output, reference), 0.0f);
        }
    }
}

TEST (Reproducibility, ATinyInputChangeFadesOutWithin100ms)
{
    // A change of 1e-6 in one input sample must not echo for seconds through
    // a recursive state.
    const ParameterValues settings[] {
        {},
        { { "Resonance", 60.0f }, { "Drive", 40.0f }, { "Cutoff", 2000.0f }, { "Dry_Wet_Mix", 70.0f } },
        { { "Filter_Type", 1.0f }, { "Dry_Wet_Mix", 0.0f } },
    };

    constexpr int changedAt = 4800, settleSamples = 4800;
    const auto input = noise (48000 * 2);
    auto changed = input;
    changed.setSample (0, changedAt, changed.getSample (0, changedAt) + 1.0e-6f);

    for (const auto& setting : settings)
    {
        QuillmoorAudioProcessor a, b;
        for (auto* processor : { &a, &b })
        {
            setParameters (*processor, setting);
            processor->prepareToPlay (48000.0, 512);
        }

        EXPECT_LE (largestDifference (rendered (a, input, 512), rendered (b, changed, 512), changedAt + settleSamples), 1.0e-5f);
    }
}

TEST (Reproducibility, AResetToOtherSettingsRampsBackToTheBlocksOwn)
{
    // Blocks with unchanged settings reuse what the last block made of them;
    // a reset to other settings must not let that skip the ramp back.
    auto a = BlockSettings::defaults();
    auto b = a;
    b[Param::cutoff] = 500.0f;
    b[Param::amplitude] = -30.0f;
    b[Param::dryWetMix] = 20.0f;

    const auto input = noise (4096);
    const auto run = [&input] (Engine& engine, const BlockSettings& settings)
    {
        auto audio = input;
        for (int start = 0; start < audio.getNumSamples(); start += 16)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, 16);
            engine.process (block, settings, {});
        }
        return audio;
    };

    Engine used, fresh;
    used.setLfoSeeds ({ 1, 2 });
    fresh.setLfoSeeds ({ 1, 2 });
    used.prepare (48000.0, 16, a);
    fresh.prepare (48000.0, 16, b);

    run (used, a);
    used.reset (b);
    EXPECT_EQ (largestDifference (run (used, a), run (fresh, a)), 0.0f);
}

#if JUCE_INTEL
TEST (Reproducibility, SameBitsWhateverTheHostsDenormalModeWhichItGetsBack)
{
    // Some hosts run their audio threads with denormals flushed, some not,
    // some half: the engine flushes them either way, then hands the thread
    // back exactly as it came (bar the sticky exception flags). Noise, then
    // denormal input, then a long silence that takes the filter and DC
    // states down through the denormal range.
    constexpr unsigned int ftz = 0x8000, daz = 0x0040, exceptionFlags = 0x3f;
    const auto settings = settingsWith ({ { "Resonance", 0.0f }, { "Dry_Wet_Mix", 50.0f } });
    auto input = noise (48000 * 3);
    input.clear (4800, input.getNumSamples() - 4800);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 4800; i < 9600; ++i)
            input.setSample (ch, i, i % 3 == 0 ? 3.0e-41f : -1.0e-42f);

    const unsigned int ownMode = _mm_getcsr() & ~(ScopedFlushDenormals::flushToZeroBits | exceptionFlags);
    juce::AudioBuffer<float> reference;

    for (const unsigned int hostBits : { 0u, ftz, daz, ftz | daz })
    {
        SCOPED_TRACE (hostBits);
        Engine engine;
        engine.setLfoSeeds ({ 1, 2 });
        engine.prepare (48000.0, 64, settings);
        auto audio = input;

        _mm_setcsr (ownMode | hostBits);
        processInBlocks (engine, audio, 64, settings);
        const unsigned int modeAfter = _mm_getcsr();
        _mm_setcsr (ownMode);

        EXPECT_EQ (modeAfter & ~exceptionFlags, ownMode | hostBits);

        if (reference.getNumSamples() == 0)
        {
            reference = audio;
            continue;
        }

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (audio.getReadPointer (ch), reference.getReadPointer (ch),
                                    sizeof (float) * (size_t) audio.getNumSamples()), 0);
    }
}
#endif
