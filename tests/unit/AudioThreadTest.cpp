// processBlock of a real processor never allocates, frees or locks, whatever
// the settings, the sample rate or the block size. Only the thread inside
// processBlock is counted; parameters are changed, as by a host, between blocks.

#include "editor/PluginEditor.h"
#include "hosting/MessagePump.h"
#include "state/FactoryBank.h"
#include "support/AudioThreadCounts.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
/** A host's wrapper listens to its processor, and JUCE takes its listener
    lock whenever it tells the listeners something; without one the lock
    would never be taken here. */
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

/** Heavy modulation: every target patched, both LFOs heard, resonant and driven. */
const ParameterValues heavyModulation {
    { "Cutoff", 9000.0f }, { "Resonance", 95.0f }, { "Drive", 80.0f }, { "Rate", 5.0f }, { "Bits", 6.0f },
    { "LFO_1_Rate", 7.0f }, { "LFO_2_Wave", 6.0f }, { "LFO_2_Rate", 13.0f },
    { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.8f },
    { "Resonance_Mod_Source", 2.0f }, { "Resonance_Mod_Depth", 0.5f },
    { "Rate_Mod_Source", 3.0f }, { "Rate_Mod_Depth", 0.6f },
    { "Bits_Mod_Source", 1.0f }, { "Bits_Mod_Depth", 0.7f },
    { "Dry_Wet_Mix_Mod_Source", 2.0f }, { "Dry_Wet_Mix_Mod_Depth", 0.4f },
};

struct Watched
{
    AudioThreadCounts counts;
    int blocks = 0;
};

/** Runs `numSamples` of `audio`'s kind through the processor in blocks of
    `blockSize`, counting only inside processBlock. */
void runBlocks (QuillmoorAudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize, Watched& watched)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start,
                                        juce::jmin (blockSize, audio.getNumSamples() - start));
        const CountOnThisThread audioThread;
        processor.processBlock (block, midi);
        watched.counts += audioThread.counts();
        ++watched.blocks;
    }
}

void expectNone (const Watched& watched)
{
    EXPECT_EQ (watched.counts.allocations, 0) << "allocations on the audio thread";
    EXPECT_EQ (watched.counts.frees, 0) << "frees on the audio thread";
    EXPECT_EQ (watched.counts.locks, 0) << "locks on the audio thread";
}

/** A processor as a host has it: listened to, with heavy modulation. */
struct HostedProcessor
{
    HostedProcessor()
    {
        processor.addListener (&host);
        setParameters (processor, heavyModulation);
    }
    ~HostedProcessor() { processor.removeListener (&host); }

    QuillmoorAudioProcessor processor;
    HostListener host;
};
} // namespace

TEST (AudioThread, CountsWhatItShould)
{
    // The counter must see what it is there to see, or a zero means nothing.
    void* (*volatile allocate) (std::size_t) = std::malloc;
    std::mutex mutex;
    juce::CriticalSection section;

    const CountOnThisThread counter;
    delete new volatile int (1);
    std::free (allocate (16));
    mutex.lock();
    mutex.unlock();
    section.enter();
    section.exit();
    const auto counts = counter.counts();

    EXPECT_GE (counts.allocations, CountOnThisThread::hooksCAllocatorAndLocks() ? 2 : 1);
    EXPECT_GE (counts.frees, CountOnThisThread::hooksCAllocatorAndLocks() ? 2 : 1);
    if (CountOnThisThread::hooksCAllocatorAndLocks())
    {
        EXPECT_GE (counts.locks, 2);
    }
}

TEST (AudioThread, EverySettingWhileRunning)
{
    // The defaults, heavy modulation, then every value of every switch (filter
    // types, routings, LFO waves, synced and free rates, modulation sources,
    // oversampling factors) on top of it, one after the other on one running
    // processor, so the first block after each change is counted too.
    struct Case { juce::String name; int parameter; float value; };
    std::vector<Case> cases { { "defaults", -1, 0.0f }, { "heavy modulation", -1, 0.0f } };
    for (int p = 0; p < numParameters; ++p)
        if (parameterTable[(size_t) p].isSwitch())
            for (float v = parameterTable[(size_t) p].start; v <= parameterTable[(size_t) p].end; v += 1.0f)
                cases.push_back ({ juce::String (parameterTable[(size_t) p].id) + "=" + juce::String (v), p, v });

    HostedProcessor hosted;
    auto& processor = hosted.processor;
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    processor.prepareToPlay (48000.0, 512);

    Watched total;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        if (c.name == "heavy modulation")
            setParameters (processor, heavyModulation);
        else if (c.parameter >= 0)
            setParameter (processor, parameterTable[(size_t) c.parameter].id, c.value);

        Watched watched;
        auto audio = noise (3 * 512, 0.8f);
        runBlocks (processor, audio, 512, watched);
        expectNone (watched);
        EXPECT_TRUE (allFinite (audio));
        total.counts += watched.counts;
        total.blocks += watched.blocks;
    }

    std::printf ("[ counted  ] %d settings, %d blocks: %ld allocations, %ld frees, %ld locks\n", (int) cases.size(),
                 total.blocks, total.counts.allocations, total.counts.frees, total.counts.locks);
}

TEST (AudioThread, EveryRateBlockSizeAndOversamplingFactor)
{
    const double sampleRates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int blockSizes[] { 1, 7, 32, 512, 4096 };

    HostedProcessor hosted;
    auto& processor = hosted.processor;
    Watched total;

    for (const double sampleRate : sampleRates)
    {
        for (const int blockSize : blockSizes)
        {
            processor.prepareToPlay (sampleRate, blockSize);

            // Every factor, switched while running, then back to off.
            for (const int oversampling : { 1, 2, 3, 0 })
            {
                SCOPED_TRACE (juce::String (sampleRate) + " Hz, block " + juce::String (blockSize) + ", oversampling "
                              + juce::String (oversampling));
                setParameter (processor, "Oversampling", (float) oversampling);

                Watched watched;
                auto audio = noise (juce::jmax (3 * blockSize, 96), 0.8f);
                runBlocks (processor, audio, blockSize, watched);
                expectNone (watched);
                EXPECT_TRUE (allFinite (audio));
                total.counts += watched.counts;
                total.blocks += watched.blocks;
            }
        }
    }

    std::printf ("[ counted  ] %d blocks: %ld allocations, %ld frees, %ld locks\n", total.blocks,
                 total.counts.allocations, total.counts.frees, total.counts.locks);
}

TEST (AudioThread, LongerBlockThanPromisedAndNonFiniteInput)
{
    HostedProcessor hosted;
    auto& processor = hosted.processor;
    processor.prepareToPlay (48000.0, 64);

    const float inf = std::numeric_limits<float>::infinity();
    for (const int oversampling : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (oversampling);
        setParameter (processor, "Oversampling", (float) oversampling);

        auto longBlock = noise (1000);
        auto poisoned = noise (256);
        for (int i = 0; i < 256; i += 3)
            poisoned.setSample (i % 2, i, i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : (i % 4 == 1 ? inf : -inf));

        Watched watched;
        runBlocks (processor, longBlock, 1000, watched);
        runBlocks (processor, poisoned, 64, watched);
        expectNone (watched);
    }
}

TEST (AudioThread, ProgramChangesFromTheAudioThread)
{
    // A host may choose a program on its audio thread, just before a block.
    // There it is only noted; the message thread loads it afterwards.
    HostedProcessor hosted;
    auto& processor = hosted.processor;
    processor.prepareToPlay (48000.0, 256);
    setParameter (processor, "Oversampling", 2.0f);
    Watched watched;

    std::thread audioThread ([&]
    {
        juce::MidiBuffer midi;
        auto audio = noise (256, 0.8f);
        for (int program = 0; program < numFactoryPresets; ++program)
        {
            const CountOnThisThread counted;
            processor.setCurrentProgram (program);
            processor.processBlock (audio, midi);
            watched.counts += counted.counts();
            ++watched.blocks;
        }
    });
    audioThread.join();
    expectNone (watched);

    const juce::String last { factoryPresets().back().name };
    for (int i = 0; i < 100 && processor.presetState.name() != last; ++i)
        runMessageLoopFor (QuillmoorAudioProcessor::programPollMilliseconds);
    EXPECT_EQ (processor.presetState.name(), last);
    EXPECT_EQ (processor.getCurrentProgram(), numFactoryPresets - 1);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("Oversampling")->load(), 2.0f);
}

/** 512-sample blocks on an audio thread of its own, counted, until stopped. */
struct PlayingOnItsOwnThread
{
    PlayingOnItsOwnThread (QuillmoorAudioProcessor& processor, int pauseMilliseconds)
        : thread ([this, &processor, pauseMilliseconds]
          {
              auto audio = noise (512, 0.8f);
              while (running)
              {
                  runBlocks (processor, audio, 512, watched);
                  ++blocksPlayed;
                  std::this_thread::sleep_for (std::chrono::milliseconds (pauseMilliseconds));
              }
          })
    {
    }

    void stop()
    {
        running = false;
        thread.join();
    }

    std::atomic<bool> running { true };
    std::atomic<int> blocksPlayed { 0 };
    Watched watched;
    std::thread thread;
};

TEST (AudioThread, EditorOpenAndAnimating)
{
    // The audio on a thread of its own while the editor reads what it plays
    // and animates on the message thread, as in a host.
    HostedProcessor hosted;
    auto& processor = hosted.processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<QuillmoorAudioProcessorEditor> editor (static_cast<QuillmoorAudioProcessorEditor*> (processor.createEditor()));
    auto& view = editor->getMainComponent().modulationView;

    PlayingOnItsOwnThread audio (processor, 5);

    // Until both sides have done enough, however slow the machine; the bound
    // only keeps a broken editor from hanging the test.
    for (int i = 0; i < 400 && (audio.blocksPlayed <= 10 || view.getRepaintCount() <= 5); ++i)
        runMessageLoopFor (50);
    audio.stop();

    expectNone (audio.watched);
    EXPECT_GT (audio.watched.blocks, 10);
    EXPECT_TRUE (view.isAnimating());
    EXPECT_GT (view.getRepaintCount(), 5) << "the editor animated";
    editor = nullptr;
}

TEST (AudioThread, EditingWithKeysUndoAndAbInTheEditor)
{
    // What a person does in the editor (key presses, undo and redo, A/B
    // switches and copies) reaches the audio thread only as parameter values.
    HostedProcessor hosted;
    auto& processor = hosted.processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<QuillmoorAudioProcessorEditor> editor (static_cast<QuillmoorAudioProcessorEditor*> (processor.createEditor()));
    auto& panel = editor->getMainComponent();

    PlayingOnItsOwnThread audio (processor, 2);

    const std::function<void()> edits[] = {
        [&] { panel.filterSection.cut.knob->keyPressed (juce::KeyPress (juce::KeyPress::upKey)); },
        [&] { panel.filterTypeToggle.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)); },
        [&] { panel.footer.switchSound(); },
        [&] { panel.footer.undo(); },
        [&] { panel.footer.redo(); },
        [&] { panel.footer.copySound (SoundComparison::Slot::a); },
        [&] { panel.footer.randomiseParameters(); },
    };

    int done = 0;
    for (int i = 0; i < 400 && (audio.blocksPlayed <= 20 || done < 60); ++i)
    {
        edits[(size_t) done++ % std::size (edits)]();
        runMessageLoopFor (5);
    }
    audio.stop();

    expectNone (audio.watched);
    EXPECT_GT (audio.watched.blocks, 20);
    EXPECT_GE (done, 60);
    editor = nullptr;
}
