// A long session in a few seconds: one VST3 instance driven as a DAW drives
// it, with the message thread running between blocks, while the memory the
// process holds is watched. Memory, not time, is measured: what must hold is
// that it stops growing once everything has been touched once.
//
// QUILLMOOR_SOAK_SECONDS sets how long each soak runs (default 4); a minute
// gives figures per million moves that can be compared across changes.

#include "editor/PluginEditor.h"
#include "hosting/MessagePump.h"
#include "plugin/PluginProcessor.h"
#include "support/MemoryInUse.h"
#include "support/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <vector>

using quillmoor::test::PluginHost;

namespace
{
double soakSeconds()
{
    if (const char* text = std::getenv ("QUILLMOOR_SOAK_SECONDS"))
        if (const double seconds = std::atof (text); seconds > 0.0)
            return seconds;
    return 4.0;
}

// A block of 512 samples at 48 kHz lasts 10.7 ms; the host's message loop
// runs for a little longer than that between blocks, as in a busy session.
constexpr int blockSize = 512;
constexpr int messageLoopMilliseconds = 20;

// Whatever the first second allocates for good (caches filled, queues
// grown) is not growth; after it, growth is allowed only this much, far
// below what a record kept per change would take over the soak.
constexpr std::ptrdiff_t allowedGrowthBytes = 48 * 1024;

struct Soak
{
    juce::AudioProcessor& plugin;
    juce::AudioBuffer<float> noise { 2, blockSize };
    long moves = 0;
    long blocks = 0;

    explicit Soak (juce::AudioProcessor& p) : plugin (p)
    {
        juce::Random random (7);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                noise.setSample (ch, i, random.nextFloat() * 0.8f - 0.4f);
    }

    /** Runs blocks for `seconds` of wall time, calling `beforeEachBlock` first. */
    void run (double seconds, const std::function<void()>& beforeEachBlock)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        juce::MidiBuffer midi;

        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            beforeEachBlock();
            auto block = noise;
            plugin.processBlock (block, midi);
            ++blocks;
            quillmoor::runMessageLoopFor (messageLoopMilliseconds);
        }
    }

    struct Figures
    {
        std::ptrdiff_t heapGrowth;
        std::ptrdiff_t residentGrowth;
    };

    /** Warms up for a second, then soaks, and gives what the soak added. */
    Figures measure (const char* what, const std::function<void()>& beforeEachBlock, long Soak::*counted)
    {
        run (1.0, beforeEachBlock);

        const auto heapBefore = quillmoor::test::heapBytesInUse();
        const auto residentBefore = quillmoor::test::residentBytes();
        const long countedBefore = this->*counted;

        run (soakSeconds(), beforeEachBlock);

        const Figures figures { (std::ptrdiff_t) quillmoor::test::heapBytesInUse() - (std::ptrdiff_t) heapBefore,
                                (std::ptrdiff_t) quillmoor::test::residentBytes() - (std::ptrdiff_t) residentBefore };
        const long count = this->*counted - countedBefore;
        const double perMillion = 1.0e6 / (double) juce::jmax (1L, count) / (1024.0 * 1024.0);

        std::cout << what << ": " << count << " over " << soakSeconds() << " s; heap "
                  << figures.heapGrowth << " bytes (" << (double) figures.heapGrowth * perMillion
                  << " MB per million), resident " << figures.residentGrowth << " bytes ("
                  << (double) figures.residentGrowth * perMillion << " MB per million)" << std::endl;
        return figures;
    }
};
} // namespace

TEST (MemorySoak, HostAutomatingEveryContinuousParameterLeavesMemoryFlat)
{
    auto plugin = PluginHost::load (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);

    std::vector<juce::AudioProcessorParameter*> automated;
    for (auto* parameter : plugin->getParameters())
        if (parameter->isAutomatable() && ! parameter->isDiscrete() && parameter != plugin->getBypassParameter())
            automated.push_back (parameter);
    ASSERT_EQ (automated.size(), 15u);

    // Each parameter follows its own slow curve, as drawn automation does.
    Soak soak (*plugin);
    const auto moveEveryParameter = [&]
    {
        for (size_t i = 0; i < automated.size(); ++i)
        {
            const double phase = (double) soak.blocks * 0.013 + (double) i / (double) automated.size();
            automated[i]->setValue ((float) (0.5 + 0.45 * std::sin (juce::MathConstants<double>::twoPi * phase)));
            ++soak.moves;
        }
    };

    const auto figures = soak.measure ("parameter moves", moveEveryParameter, &Soak::moves);
    EXPECT_LT (figures.heapGrowth, allowedGrowthBytes);
}

TEST (MemorySoak, ProgramChangesAndStateRestoresLeaveMemoryFlat)
{
    auto plugin = PluginHost::load (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    ASSERT_GT (plugin->getNumPrograms(), 1);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    // Every other block a program change from the host, every other a
    // project's state restored, as a host stepping through sounds and undoing
    // its own edits does.
    Soak soak (*plugin);
    long loads = 0;
    const auto loadSomething = [&]
    {
        if (soak.blocks % 2 == 0)
            plugin->setCurrentProgram ((int) (soak.blocks / 2 % plugin->getNumPrograms()));
        else
            plugin->setStateInformation (state.getData(), (int) state.getSize());
        ++loads;
    };

    const auto figures = soak.measure ("program changes and state restores", loadSomething, &Soak::blocks);
    EXPECT_GT (loads, 100);
    EXPECT_LT (figures.heapGrowth, allowedGrowthBytes);
}

TEST (MemorySoak, EditingWithUndoAndAbInAnOpenEditorWhileAHostAutomatesLeavesMemoryFlat)
{
    // The editor's history holds at most its last steps, and what a host
    // does never enters it: with the editor open, keys pressed, steps undone
    // and redone and A/B switched while every continuous parameter is
    // automated, memory stops growing once the history is full.
    quillmoor::QuillmoorAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);
    std::unique_ptr<quillmoor::QuillmoorAudioProcessorEditor> editor (
        static_cast<quillmoor::QuillmoorAudioProcessorEditor*> (processor.createEditor()));
    auto& panel = editor->getMainComponent();

    std::vector<juce::AudioProcessorParameter*> automated;
    for (auto* parameter : processor.getParameters())
        if (parameter->isAutomatable() && ! parameter->isDiscrete()
            && parameter->getName (64) != "Cutoff" && parameter->getName (64) != "Resonance")
            automated.push_back (parameter);

    Soak soak (processor);
    const auto editAndAutomate = [&]
    {
        for (size_t i = 0; i < automated.size(); ++i)
        {
            const double phase = (double) soak.blocks * 0.013 + (double) i / (double) automated.size();
            automated[i]->setValueNotifyingHost ((float) (0.5 + 0.45 * std::sin (juce::MathConstants<double>::twoPi * phase)));
            ++soak.moves;
        }

        // Enough steps a block to fill the history within the warm-up.
        for (int press = 0; press < 8; ++press)
            (press % 2 == 0 ? panel.filterSection.cut.knob : panel.filterSection.res.knob)
                ->keyPressed (juce::KeyPress (soak.blocks % 4 < 2 ? juce::KeyPress::upKey : juce::KeyPress::downKey));

        switch (soak.blocks % 5)
        {
            case 0: panel.footer.undo(); break;
            case 1: panel.footer.redo(); break;
            case 2: panel.footer.switchSound(); break;
            case 3: panel.footer.undo(); panel.footer.undo(); break;
            default: break;
        }
    };

    const auto figures = soak.measure ("edits, undo and A/B under automation", editAndAutomate, &Soak::blocks);
    EXPECT_EQ (processor.editHistory.numSteps(), quillmoor::EditHistory::maxSteps);
    EXPECT_LT (figures.heapGrowth, allowedGrowthBytes);
    editor = nullptr;
}
