// One processor worked from every side at once, as a host does: an audio
// thread in 32-sample blocks (now and then choosing a program), an automation thread on every parameter, a
// thread saving the state as hosts do when autosaving, and the message thread
// saving and restoring states, saving, loading and stepping presets, running
// the randomiser and opening and closing the editor in a window. It runs for
// QUILLMOOR_STRESS_SECONDS (3 unless set); the test command also runs it
// under ThreadSanitizer, where any race ends the process. At the end, with
// the automation stopped, a restored state must be exactly what is saved next.

#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "hosting/MessagePump.h"
#include "state/PresetLibrary.h"
#include "state/StateBlob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

using namespace quillmoor;

namespace
{
using Clock = std::chrono::steady_clock;

double stressSeconds()
{
    if (const auto* text = std::getenv ("QUILLMOOR_STRESS_SECONDS"))
        if (const auto seconds = std::atof (text); seconds > 0.0)
            return seconds;
    return 3.0;
}

/** A host's wrapper listens to its processor; JUCE then takes its listener
    lock on whichever thread tells it something. */
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

/** What a saved state holds: the name, the seeds and every parameter's value. */
struct SavedState
{
    juce::String name;
    juce::String seeds;
    std::vector<std::pair<juce::String, float>> values;
};

std::optional<SavedState> decode (const juce::MemoryBlock& blob)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    if (xml == nullptr)
        return std::nullopt;

    SavedState state;
    state.seeds = xml->getStringAttribute (lfoSeedsTag);
    if (auto* name = xml->getChildByName (presetNameTag.toString()))
        state.name = name->getStringAttribute (presetNameTag);

    for (const auto& info : parameterTable)
        if (auto* param = xml->getChildByAttribute ("id", info.id))
            state.values.emplace_back (info.id, (float) param->getDoubleAttribute ("value"));

    return state;
}

/** Equal as the state tests count it: the same name and seeds, and every
    parameter there with the same value. */
void expectSameState (const juce::MemoryBlock& expected, const juce::MemoryBlock& actual, const char* what)
{
    SCOPED_TRACE (what);
    const auto a = decode (expected);
    const auto b = decode (actual);
    ASSERT_TRUE (a.has_value());
    ASSERT_TRUE (b.has_value());

    EXPECT_EQ (b->name, a->name);
    EXPECT_EQ (b->seeds, a->seeds);
    ASSERT_EQ (a->values.size(), (size_t) numParameters);
    ASSERT_EQ (b->values.size(), a->values.size());

    for (size_t i = 0; i < a->values.size(); ++i)
    {
        EXPECT_EQ (b->values[i].first, a->values[i].first);
        EXPECT_FLOAT_EQ (b->values[i].second, a->values[i].second) << a->values[i].first;
    }
}

/** The thread a host autosaves on. On request it hands over the first state
    it saved after the request was made. */
struct HostSaver
{
    explicit HostSaver (QuillmoorAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}
    ~HostSaver() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    void requestNextSave() { ready = false; requested = true; }
    bool hasNextSave() const { return ready.load(); }
    juce::MemoryBlock nextSave() const { const std::lock_guard<std::mutex> lock (handOver); return handedOver; }

    void run()
    {
        while (! stopping)
        {
            const bool wanted = requested.exchange (false);
            juce::MemoryBlock blob;
            processor.getStateInformation (blob);
            ++saves;

            if (juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()) == nullptr)
                ++undecodable;

            if (wanted)
            {
                const std::lock_guard<std::mutex> lock (handOver);
                handedOver = blob;
                ready = true;
            }

            std::this_thread::yield();
        }
    }

    QuillmoorAudioProcessor& processor;
    std::atomic<bool> stopping { false }, requested { false }, ready { false };
    std::atomic<int> saves { 0 }, undecodable { 0 };
    mutable std::mutex handOver;
    juce::MemoryBlock handedOver;
    std::thread thread;
};

/** The message thread's work, one step at a time. */
struct MessageThreadWork
{
    explicit MessageThreadWork (QuillmoorAudioProcessor& p) : processor (p), spareFooter (p.editorContext())
    {
        spareFooter.setRandomSeed (7);
    }

    ~MessageThreadWork() { closeEditor(); }

    void step()
    {
        switch (random.nextInt (8))
        {
            case 0: saveState(); break;
            case 1: restoreState(); break;
            case 2: savePreset(); break;
            case 3: loadPreset(); break;
            case 4: stepPreset(); break;
            case 5: randomise(); break;
            case 6: toggleEditor(); break;
            default: break; // only messages this time
        }
        // Hosts read the latency on the message thread whenever they are told it changed.
        maxLatency = juce::jmax (maxLatency, processor.getLatencySamples());
        runMessageLoopFor (1 + random.nextInt (8));
    }

    void saveState()
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        saved.push_back (blob);
        if (saved.size() > 8)
            saved.pop_front();
        ++statesSaved;
    }

    void restoreState()
    {
        if (saved.empty())
            return saveState();

        const auto& blob = saved[(size_t) random.nextInt ((int) saved.size())];
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        ++statesRestored;
    }

    void savePreset()
    {
        const auto file = presetsDirectory().getChildFile ("Stress " + juce::String (random.nextInt (4)));
        if (processor.presetState.savePresetAs (processor.apvts, file).wasOk())
            ++presetsSaved;
    }

    void loadPreset()
    {
        const auto names = getPresetNames();
        if (names.isEmpty())
            return savePreset();

        if (processor.presetState.loadPresetAt (processor.apvts, names, random.nextInt (names.size())).wasOk())
            ++presetsLoaded;
    }

    void stepPreset()
    {
        const auto result = random.nextBool() ? processor.presetState.selectNextPreset (processor.apvts)
                                              : processor.presetState.selectPreviousPreset (processor.apvts);
        if (result.wasOk())
            ++presetsStepped;
    }

    void randomise()
    {
        (editor != nullptr ? editor->getMainComponent().footer : spareFooter).randomiseParameters();
        ++randomised;
    }

    void toggleEditor()
    {
        if (editor != nullptr)
            return closeEditor();

        editor.reset (static_cast<QuillmoorAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        // At its smallest: painting under a sanitizer is slow, and every
        // parameter change repaints.
        const auto width = QuillmoorAudioProcessorEditor::minimumWidth;
        editor->setSize (width, juce::roundToInt (width / QuillmoorAudioProcessorEditor::aspectRatio));
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setTopLeftPosition (40, 40);
        editor->setVisible (true);
        ++editorsOpened;
    }

    void closeEditor() { editor = nullptr; }

    QuillmoorAudioProcessor& processor;
    juce::Random random { 3 };
    Footer spareFooter;
    std::unique_ptr<QuillmoorAudioProcessorEditor> editor;
    std::deque<juce::MemoryBlock> saved;
    int statesSaved = 0, statesRestored = 0, presetsSaved = 0, presetsLoaded = 0, presetsStepped = 0;
    int randomised = 0, editorsOpened = 0, maxLatency = 0;
};
}

TEST (ThreadStress, EveryThreadAtOnceLosesNothing)
{
    const auto seconds = stressSeconds();
    const auto started = Clock::now();

    QuillmoorAudioProcessor processor;
    HostListener host;
    processor.addListener (&host);
    processor.prepareToPlay (48000.0, 32);

    std::atomic<bool> stopAudio { false }, stopAutomation { false }, programChanges { true };
    std::atomic<int> blocks { 0 }, nonFiniteBlocks { 0 }, automationChanges { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (! stopAudio)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            // Now and then the host picks a program here, as some hosts do on their audio thread.
            if (programChanges && blocks % 256 == 255)
                processor.setCurrentProgram (random.nextInt (processor.getNumPrograms()));

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                    {
                        ++nonFiniteBlocks;
                        ch = 2;
                        break;
                    }
            ++blocks;
        }
    });

    std::thread automation ([&]
    {
        const auto& parameters = processor.getParameters();
        juce::Random random (2);

        while (! stopAutomation)
        {
            auto* parameter = parameters[random.nextInt (parameters.size())];
            const bool gesture = random.nextInt (4) == 0;

            if (gesture)
                parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (random.nextFloat());
            if (gesture)
                parameter->endChangeGesture();

            ++automationChanges;
            std::this_thread::yield();
        }
    });

    HostSaver saver (processor);
    std::optional<MessageThreadWork> work;
    work.emplace (processor);

    const auto end = started + std::chrono::duration<double> (seconds);
    int steps = 0;
    while (Clock::now() < end)
    {
        work->step();
        ++steps;
    }

    // Only the automation and the audio thread's program changes work behind the message thread's back.
    stopAutomation = true;
    programChanges = false;
    automation.join();
    runMessageLoopFor (100);

    work->saveState();
    auto known = work->saved.back();
    // Something else first, so the restore below has something to undo.
    work->randomise();
    processor.presetState.setName ("Somewhere else");
    runMessageLoopFor (20);

    processor.setStateInformation (known.getData(), (int) known.getSize());
    saver.requestNextSave();
    juce::MemoryBlock savedHere;
    processor.getStateInformation (savedHere);

    for (int waited = 0; ! saver.hasNextSave() && waited < 30000; waited += 10)
        runMessageLoopFor (10);

    EXPECT_TRUE (saver.hasNextSave()) << "the host's thread saved nothing after the restore";
    const auto savedThere = saver.nextSave();
    saver.stop();

    // The latency that follows the restored Oversampling arrives as a message.
    runMessageLoopFor (50);
    stopAudio = true;
    audio.join();

    expectSameState (known, savedHere, "saved on the message thread");
    expectSameState (known, savedThere, "saved on the host's thread");
    EXPECT_EQ (savedHere, known) << "not the same bytes";

    QuillmoorAudioProcessor reference;
    reference.setStateInformation (known.getData(), (int) known.getSize());
    reference.prepareToPlay (48000.0, 32);
    EXPECT_EQ (processor.getLatencySamples(), reference.getLatencySamples());

    EXPECT_EQ (nonFiniteBlocks.load(), 0);
    EXPECT_EQ (saver.undecodable.load(), 0);
    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (automationChanges.load(), 0);

    const auto elapsed = std::chrono::duration<double> (Clock::now() - started).count();
    std::printf ("thread stress: %.1f s asked, %.1f s in all\n"
                 "  audio thread: %d blocks of 32 samples\n"
                 "  automation thread: %d parameter changes\n"
                 "  host save thread: %d states saved\n"
                 "  message thread: %d steps; states saved %d, restored %d; presets saved %d, loaded %d, stepped %d;"
                 " randomised %d; editor opened %d times; largest latency read %d\n",
                 seconds, elapsed, blocks.load(), automationChanges.load(), saver.saves.load(), steps,
                 work->statesSaved, work->statesRestored, work->presetsSaved, work->presetsLoaded,
                 work->presetsStepped, work->randomised, work->editorsOpened, work->maxLatency);

    work.reset();
    processor.removeListener (&host);
}
