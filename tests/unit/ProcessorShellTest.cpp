/*
 * Pins down what a host can read from a newly built processor, then what the engine underneath
 * promises about being prepared. The engine tests bypass the processor: they call prepare() with a
 * sample rate, a block length and settings, then read values back or process noise in place. The
 * last two compare the output of separate engines sample for sample, so both sides need the same
 * input, settings and preparation. Tests share no objects; what one engine carries over from one
 * prepare() to the next is what several of them examine.
 */
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

using quillmoor::BlockSettings;
using quillmoor::Engine;
using quillmoor::QuillmoorAudioProcessor;
using quillmoor::Transport;
using namespace quillmoor::test;
using Set = juce::AudioChannelSet;

TEST (ProcessorShell, Identity)
{
    // The processor is not prepared here, so these are the answers a host gets when it has just
    // created the plug-in, before any playback.
    QuillmoorAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Quillmoor");
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    // The factory bank is the host's list of programs; it starts at the first.
    EXPECT_EQ (processor.getNumPrograms(), 13);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Dazar_Avo");
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    // The bus counts stop the test on failure, because getBus() returns null for a missing bus and
    // the lines below dereference it.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getChannelLayoutOfBus (true, 0), Set::stereo());
    EXPECT_EQ (processor.getChannelLayoutOfBus (false, 0), Set::stereo());
    EXPECT_EQ (processor.apvts.state.getType().toString(), "Quillmoor");
}

TEST (ProcessorShell, OnlyStereoInAndOutIsAccepted)
{
    struct Case { Set input, output; bool accepted; };
    const Case cases[] {
        { Set::stereo(),     Set::stereo(),     true  },
        { Set::mono(),       Set::mono(),       false },
        { Set::stereo(),     Set::mono(),       false },
        { Set::mono(),       Set::stereo(),     false },
        { Set::disabled(),   Set::stereo(),     false },
        { Set::stereo(),     Set::disabled(),   false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    QuillmoorAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.input.getDescription() + " -> " + c.output.getDescription()).toStdString());
        juce::AudioProcessor::BusesLayout layout;
        // Both sides get exactly one bus, even a disabled one: JUCE refuses a layout whose bus
        // counts differ from the processor's, and the channel sets would then not be what decides.
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted);
    }
}

TEST (Engine, ResonanceScaleDependsOnSampleRate)
{
    struct Case { double sampleRate; float scale; };
    // Up to 48 kHz the scale is 1; the values above it fit 1 - 17640 / sampleRate. At 96 kHz that
    // is 1 - 0.18375 = 0.81625, while one hertz past 48 kHz it drops to about 0.6325.
    const Case cases[] {
        { 22050.0, 1.0f }, { 44100.0, 1.0f }, { 48000.0, 1.0f },
        { 48001.0, 0.6325078f },  // not continuous at 48 kHz
        { 88200.0, 0.8f }, { 96000.0, 0.81625f }, { 192000.0, 0.908125f },
    };

    // One engine goes through the rates in turn, so a scale left over from the previous prepare()
    // would fail the next case.
    Engine engine;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        engine.prepare (c.sampleRate, 512, BlockSettings::defaults());
        EXPECT_FLOAT_EQ (engine.resonanceScale(), c.scale);
        EXPECT_EQ (engine.sampleRate(), c.sampleRate);
    }

    EXPECT_EQ (quillmoor::resonanceScaleFor (44100.0), 1.0f);
    EXPECT_EQ (quillmoor::resonanceScaleFor (48000.0), 1.0f);
}

TEST (Engine, ScratchLanesAreSizedOnceWithHeadroom)
{
    using L = quillmoor::ScratchBuffers;
    Engine engine;
    engine.prepare (48000.0, 512, BlockSettings::defaults());
    // The capacity is the block length plus 64 samples: 512 + 64 = 576 here, and 1024 + 64 = 1088
    // for the longer block below.
    EXPECT_EQ (engine.laneCapacity(), 576);

    // These addresses can be compared only while the block length stays at 512. The longer
    // prepare() at the end may move the lanes, so the pointers are not used after it.
    std::vector<const float*> before;
    for (int lane = 0; lane < L::numLanes; ++lane)
        before.push_back (engine.lane ((L::Lane) lane));
    EXPECT_EQ (before.size(), 12u);

    engine.prepare (96000.0, 512, BlockSettings::defaults());
    for (int lane = 0; lane < L::numLanes; ++lane)
        EXPECT_EQ (engine.lane ((L::Lane) lane), before[(size_t) lane]) << "lane " << lane << " was reallocated";

    engine.prepare (48000.0, 1024, BlockSettings::defaults());
    EXPECT_EQ (engine.laneCapacity(), 1088);
}

TEST (Engine, PrepareAndResetStartFromSilence)
{
    // Filter, hold, DC and LFO states all run during the first pass; after a
    // prepare or a reset the engine must sound exactly like a fresh one with
    // the same tables (no random waves here, so every engine has the same).
    const auto settings = settingsWith ({ { "Resonance", 90.0f }, { "Drive", 60.0f }, { "Rate", 5.0f }, { "Bits", 6.0f },
                                          { "LFO_1_Wave", 4.0f }, { "LFO_1_Rate", 3.0f },
                                          { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.7f } });
    const auto input = noise (2048);
    const Transport transport;

    auto render = [&] (Engine& engine)
    {
        // process() writes its result over the buffer, so each pass works on a copy and the input
        // stays the same for the next one.
        auto audio = input;
        engine.process (audio, settings, transport);
        return audio;
    };

    Engine fresh;
    fresh.prepare (44100.0, 2048, settings);
    const auto expected = render (fresh);

    for (const bool byPrepare : { true, false })
    {
        SCOPED_TRACE (byPrepare ? "prepare" : "reset");
        Engine used;
        used.prepare (44100.0, 2048, settings);
        // The result is dropped: this pass is here to leave the states away from their starting
        // values, so that the next step has something to clear.
        render (used);

        if (byPrepare)
            used.prepare (44100.0, 2048, settings);
        else
            used.reset (settings);

        const auto again = render (used);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < again.getNumSamples(); ++i)
                ASSERT_EQ (again.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
    }
}

TEST (Engine, MonoRunsAsTheLeftOfAPair)
{
    // One channel takes the same path as the left of a stereo pair.
    const auto settings = settingsWith ({ { "Resonance", 70.0f }, { "Drive", 40.0f }, { "Distortion_Routing", 1.0f },
                                          { "Rate", 3.0f }, { "Bits", 5.0f }, { "Dry_Wet_Mix", 70.0f } });
    const auto stereoInput = noise (3000);
    juce::AudioBuffer<float> monoInput (1, stereoInput.getNumSamples());
    monoInput.copyFrom (0, 0, stereoInput, 0, 0, stereoInput.getNumSamples());

    Engine stereo, mono;
    // 3000 samples are eleven blocks of 256 and 184 left over, so the comparison also covers a
    // final stretch shorter than the prepared length.
    for (auto* engine : { &stereo, &mono })
        engine->prepare (48000.0, 256, settings);

    auto stereoOutput = stereoInput;
    auto monoOutput = monoInput;
    processInBlocks (stereo, stereoOutput, 256, settings);
    processInBlocks (mono, monoOutput, 256, settings);

    for (int i = 0; i < monoOutput.getNumSamples(); ++i)
        ASSERT_EQ (monoOutput.getSample (0, i), stereoOutput.getSample (0, i)) << i;
}
