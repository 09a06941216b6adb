#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

using quillmoor::QuillmoorAudioProcessor;
using Set = juce::AudioChannelSet;

TEST (ProcessorShell, Identity)
{
    QuillmoorAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Quillmoor");
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Quillmoor");
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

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
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted);
    }
}

TEST (ProcessorShell, ResonanceScaleDependsOnSampleRate)
{
    struct Case { double sampleRate; float scale; };
    const Case cases[] {
        { 22050.0, 1.0f }, { 44100.0, 1.0f }, { 48000.0, 1.0f },
        { 48001.0, 0.6325078f },  // not continuous at 48 kHz
        { 88200.0, 0.8f }, { 96000.0, 0.81625f }, { 192000.0, 0.908125f },
    };

    QuillmoorAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        processor.prepareToPlay (c.sampleRate, 512);
        EXPECT_FLOAT_EQ (processor.resonanceScale, c.scale);
        EXPECT_EQ (processor.currentSampleRate, c.sampleRate);
    }

    EXPECT_EQ (quillmoor::resonanceScaleFor (44100.0), 1.0f);
    EXPECT_EQ (quillmoor::resonanceScaleFor (48000.0), 1.0f);
}

TEST (ProcessorShell, ScratchLanesAreSizedOnceWithHeadroom)
{
    QuillmoorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    std::vector<const float*> before;
    for (const auto& lane : processor.scratch.lanes)
    {
        EXPECT_EQ (lane.getNumChannels(), 1);
        EXPECT_EQ (lane.getNumSamples(), 576);
        before.push_back (lane.getReadPointer (0));
    }
    EXPECT_EQ (before.size(), 12u);

    processor.prepareToPlay (96000.0, 512);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (processor.scratch.lanes[i].getReadPointer (0), before[i]) << "lane " << i << " was reallocated";

    processor.prepareToPlay (48000.0, 1024);
    for (const auto& lane : processor.scratch.lanes)
        EXPECT_EQ (lane.getNumSamples(), 1088);
}

TEST (ProcessorShell, PrepareResetsRunningState)
{
    QuillmoorAudioProcessor processor;
    processor.filterStates[1].s1 = 0.5f;
    processor.filterStates[0].s2 = -0.25f;
    processor.sampleHoldStates[0] = { 7, 0.3f };
    processor.lfos[1].phase = 0.75f;
    processor.lfos[1].increment = 0.01f;

    processor.prepareToPlay (44100.0, 256);

    for (const auto& f : processor.filterStates)
    {
        EXPECT_EQ (f.s1, 0.0f);
        EXPECT_EQ (f.s2, 0.0f);
    }
    EXPECT_EQ (processor.sampleHoldStates[0].counter, 0);
    EXPECT_EQ (processor.sampleHoldStates[0].held, 0.0f);
    EXPECT_EQ (processor.lfos[1].phase, 0.0f);
    EXPECT_EQ (processor.lfos[1].increment, 0.01f); // the rate survives a prepare

    // Ramp length is floor(0.06 s x sample rate); the value jumps to its target.
    processor.gainSmoother.setTargetValue (0.5f);
    int steps = 0;
    while (processor.gainSmoother.isSmoothing())
    {
        processor.gainSmoother.getNextValue();
        ++steps;
    }
    EXPECT_EQ (steps, 2646);
}
