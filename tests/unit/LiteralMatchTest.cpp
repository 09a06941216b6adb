/*
 * Runs the engine beside bench::LiteralChain on the same noise, settings, seeds and transport, and
 * demands identical samples. The cases cover hand-picked settings, tiny irregular blocks with
 * changing settings, and the factory presets. A last test compares the processor with a bare
 * engine, to show that it adds only the reading of parameters and play head. Both sides process
 * their own copy of the input in place, and both must get the same seeds, or the random waves
 * would differ.
 */
#include "BenchmarkSettings.h"
#include "LiteralChain.h"
#include "state/PresetLibrary.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
// The members with defaults come last, so a plain case lists only its name, sample rate, block
// size and settings.
struct MatchCase
{
    juce::String name;
    double sampleRate;
    int blockSize;
    ParameterValues settings;
    juce::File preset = {};
    int hostBlockSize = 0; // blocks the host sends, when longer than it promised
};

/** The settings and LFO seeds of a case: the preset (through the plug-in's
    own loader) and then its values. Without a preset the seeds are fresh. */
std::pair<BlockSettings, LfoSeeds> soundOf (const MatchCase& c)
{
    // Values are applied after the preset, because loading it afterwards would overwrite them.
    // Without a preset, settings and seeds start from whatever a newly constructed processor
    // holds.
    QuillmoorAudioProcessor processor;
    if (c.preset.existsAsFile())
    {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE (loadPresetFile (c.preset, processor.apvts, &processor).wasOk()) << c.name;
    }
    setParameters (processor, c.settings);
    return { processor.currentSettings(), processor.lfoSeeds() };
}

float largestDifference (const MatchCase& c)
{
    const auto [settings, seeds] = soundOf (c);

    Engine engine;
    engine.setLfoSeeds (seeds);
    bench::LiteralChain literal (seeds);

    const int hostBlockSize = c.hostBlockSize > 0 ? c.hostBlockSize : c.blockSize;
    // The engine is prepared for the promised block size and the literal chain for the size really
    // sent. In the case that promises 128 and sends 500, the engine has to cope with longer blocks
    // and still match.
    engine.prepare (c.sampleRate, c.blockSize, settings);
    literal.prepare (c.sampleRate, hostBlockSize, settings);

    // Half a second of input. The last block is usually short: at 22050 Hz there are 11025
    // samples, so blocks of 333 leave 36 at the end.
    const auto input = noise ((int) c.sampleRate / 2, 0.8f);
    auto fromEngine = input;
    auto fromLiteral = input;

    for (int start = 0; start < input.getNumSamples(); start += hostBlockSize)
    {
        const int length = juce::jmin (hostBlockSize, input.getNumSamples() - start);
        const Transport transport { 128.0, true, start };

        // This buffer only refers to a section of fromEngine, so processing writes straight into
        // the full-length copy that is compared afterwards.
        juce::AudioBuffer<float> a (fromEngine.getArrayOfWritePointers(), 2, start, length);
        engine.process (a, settings, transport);

        juce::AudioBuffer<float> b (fromLiteral.getArrayOfWritePointers(), 2, start, length);
        literal.process (b, settings, transport);
    }

    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (fromEngine.getSample (ch, i) - fromLiteral.getSample (ch, i)));
    return worst;
}
}

TEST (LiteralMatch, EngineMatchesTheLiteralChainSampleBySample)
{
    // Besides the settings, the cases vary sample rate and block size, including sizes that are
    // not a power of two.
    const MatchCase cases[] {
        { "defaults", 48000.0, 512, {} },
        { "heavy", 48000.0, 512, bench::heavySettings },
        { "heavy 96k", 96000.0, 512, bench::heavySettings },
        { "heavy 22k odd blocks", 22050.0, 333, bench::heavySettings },
        { "heavy, blocks longer than promised", 48000.0, 128, bench::heavySettings, {}, 500 },
        { "high-pass driven after", 44100.0, 64,
          { { "Filter_Type", 1.0f }, { "Drive", 80.0f }, { "Distortion_Routing", 1.0f }, { "Cutoff", 300.0f } } },
        { "band-pass parallel lo-fi", 44100.0, 256,
          { { "Filter_Type", 2.0f }, { "Resonance", 60.0f }, { "LoFi_Routing", 1.0f }, { "Rate", 9.0f }, { "Bits", 3.0f },
            { "Amplitude", -12.0f }, { "Dry_Wet_Mix", 30.0f } } },
        { "notch, product, synced random LFOs", 48000.0, 480,
          { { "Filter_Type", 3.0f }, { "LoFi_Routing", 2.0f }, { "Rate", 2.0f }, { "Bits", 12.0f },
            { "LFO_1_Sync", 1.0f }, { "LFO_1_Synced_Rate", 11.0f }, { "LFO_1_Wave", 5.0f },
            { "LFO_2_Sync", 1.0f }, { "LFO_2_Synced_Rate", 14.0f }, { "LFO_2_Wave", 6.0f }, { "LFOs_Mix", 25.0f },
            { "Cutoff_Mod_Source", 3.0f }, { "Cutoff_Mod_Depth", 0.8f },
            { "Rate_Mod_Source", 1.0f }, { "Rate_Mod_Depth", 0.3f },
            { "Dry_Wet_Mix_Mod_Source", 2.0f }, { "Dry_Wet_Mix_Mod_Depth", 1.0f } } },
        { "square and ramps", 88200.0, 1024,
          { { "LFO_1_Wave", 1.0f }, { "LFO_1_Rate", 17.0f }, { "LFO_2_Wave", 3.0f }, { "LFO_2_Rate", 0.3f },
            { "Resonance_Mod_Source", 1.0f }, { "Resonance_Mod_Depth", 1.0f },
            { "Bits_Mod_Source", 2.0f }, { "Bits_Mod_Depth", 1.0f }, { "Bits", 1.0f } } },
    };

    // Within 1e-5 is the promise; the engine does the very same float and
    // double arithmetic, so in fact any difference at all is a fault.
    for (const auto& c : cases)
        EXPECT_EQ (largestDifference (c), 0.0f) << c.name;
}

TEST (LiteralMatch, AutomationAtTinyIrregularBlocksMatchesTheLiteralChain)
{
    // Blocks of a few samples with steady settings reuse what the blocks
    // before them filled in; every kind of change in between must undo that:
    // a smoothed value heading somewhere new, a switch, a cable coming and
    // going, and steady stretches longer than any block before them.
    const BlockSettings defaults = BlockSettings::defaults();
    // Neighbouring entries mostly differ in a few values, so that each switch exercises a
    // particular kind of change. Returning to the defaults at the end checks that nothing from the
    // earlier settings lingers.
    const BlockSettings changes[] {
        defaults,
        settingsWith ({ { "Cutoff", 2500.0f }, { "Resonance", 60.0f } }),
        // Resonance, rate and bits are not smoothed: only their lanes change.
        settingsWith ({ { "Cutoff", 2500.0f }, { "Resonance", 30.0f }, { "Filter_Type", 1.0f } }),
        settingsWith ({ { "Cutoff", 2500.0f }, { "Resonance", 30.0f }, { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.7f } }),
        settingsWith ({ { "Cutoff", 2500.0f }, { "Resonance", 30.0f }, { "Amplitude", -9.0f }, { "Dry_Wet_Mix", 40.0f } }),
        settingsWith ({ { "Cutoff", 2500.0f }, { "Resonance", 30.0f }, { "Amplitude", -9.0f }, { "Dry_Wet_Mix", 40.0f },
                        { "Rate", 5.0f }, { "Bits", 6.0f } }),
        settingsWith ({ { "Drive", 70.0f }, { "Distortion_Routing", 1.0f }, { "Rate", 5.0f }, { "Bits", 6.0f } }),
        defaults,
    };
    // The list adds up to 130 samples, which does not divide 9000, so the settings change at
    // different places in the pattern. No block exceeds the 64 samples both sides are prepared
    // for.
    const int blockSizes[] { 1, 5, 1, 16, 3, 64, 1, 2, 37 };
    constexpr int samplesPerChange = 9000;

    const LfoSeeds seeds { 11, 12 };
    Engine engine;
    engine.setLfoSeeds (seeds);
    bench::LiteralChain literal (seeds);
    engine.prepare (48000.0, 64, defaults);
    literal.prepare (48000.0, 64, defaults);

    const auto input = noise (samplesPerChange * (int) std::size (changes), 0.8f);
    auto fromEngine = input;
    auto fromLiteral = input;

    for (int start = 0, block = 0; start < input.getNumSamples(); ++block)
    {
        const int length = juce::jmin (blockSizes[(size_t) block % std::size (blockSizes)], input.getNumSamples() - start);
        // The settings are chosen by where a block starts and hold for all of it. The block from
        // sample 8996 to 9059 still uses the first entry, and the second one begins at 9060.
        const auto& settings = changes[(size_t) (start / samplesPerChange)];
        const Transport transport { 120.0, true, start };

        juce::AudioBuffer<float> a (fromEngine.getArrayOfWritePointers(), 2, start, length);
        engine.process (a, settings, transport);
        juce::AudioBuffer<float> b (fromLiteral.getArrayOfWritePointers(), 2, start, length);
        literal.process (b, settings, transport);
        // The block lengths vary, so start advances here; the loop header advances only the
        // position in the list of sizes.
        start += length;
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (fromEngine.getSample (ch, i), fromLiteral.getSample (ch, i)) << "channel " << ch << ", sample " << i;
}

TEST (LiteralMatch, EveryFactoryPresetMatchesTheLiteralChain)
{
    // The presets are the settings users hear first: routings, modulation and
    // lo-fi in the combinations they were voiced with.
    const auto presets = juce::File (QUILLMOOR_PRESETS_DIR).findChildFiles (juce::File::findFiles, false, "*.qmp");
    // Without this check an empty or wrong folder would pass, since the loop would compare
    // nothing.
    ASSERT_FALSE (presets.isEmpty());

    for (const auto& preset : presets)
    {
        // The settings stay empty so that the preset is heard unaltered, with the seeds it loads.
        const MatchCase c { preset.getFileNameWithoutExtension(), 44100.0, 512, {}, preset };
        EXPECT_EQ (largestDifference (c), 0.0f) << c.name;
    }
}

TEST (LiteralMatch, ProcessorIsTheEngineFedByParametersAndPlayHead)
{
    // What the processor adds is reading: parameters into settings, the play
    // head into a transport. Synced LFOs restarted at time 0 show both.
    const ParameterValues values { { "Resonance", 70.0f }, { "Drive", 30.0f }, { "LFO_1_Sync", 1.0f },
                                   { "LFO_1_Synced_Rate", 11.0f }, { "LFO_1_Wave", 1.0f }, { "LFO_2_Wave", 4.0f },
                                   { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.6f },
                                   { "Dry_Wet_Mix_Mod_Source", 2.0f }, { "Dry_Wet_Mix_Mod_Depth", 0.5f } };

    struct Case { const char* name; bool hasPosition; double bpm; bool playing; };
    const Case cases[] { { "playing at 128 bpm", true, 128.0, true }, { "no position", false, 0.0, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QuillmoorAudioProcessor processor;
        setParameters (processor, values);
        FakePlayHead playHead;
        playHead.hasPosition = c.hasPosition;
        playHead.info.setBpm (c.bpm);
        playHead.info.setIsPlaying (c.playing);
        // Values and play head are in place before prepareToPlay, so the processor is prepared
        // with the settings that the engine below receives.
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (48000.0, 256);

        const auto settings = processor.currentSettings();
        Engine engine;
        // A new engine has seeds of its own, and LFO 2 plays a random or fixed wave depending on
        // the values above, so the processor's seeds are copied to rule out that difference.
        engine.setLfoSeeds (processor.lfoSeeds());
        engine.prepare (48000.0, 256, settings);

        const auto input = noise (48000 / 4);
        auto fromProcessor = input;
        auto fromEngine = input;
        juce::MidiBuffer midi;

        for (int start = 0; start < input.getNumSamples(); start += 256)
        {
            const int length = juce::jmin (256, input.getNumSamples() - start);
            // Moved on before each block, so the processor reads the same start position that the
            // engine's transport carries.
            playHead.info.setTimeInSamples (start);
            juce::AudioBuffer<float> a (fromProcessor.getArrayOfWritePointers(), 2, start, length);
            processor.processBlock (a, midi);

            // With no position from the host, the processor must behave like an engine given a
            // default Transport.
            const Transport transport = c.hasPosition ? Transport { c.bpm, c.playing, start } : Transport {};
            juce::AudioBuffer<float> b (fromEngine.getArrayOfWritePointers(), 2, start, length);
            engine.process (b, settings, transport);
        }
        // playHead is declared after processor and so is destroyed first; detaching it keeps the
        // processor from holding a dangling pointer.
        processor.setPlayHead (nullptr);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (fromProcessor.getSample (ch, i), fromEngine.getSample (ch, i)) << "channel " << ch << ", sample " << i;
    }
}
