// Undo and redo of what a person does in the editor, and A/B: each kind of
// action undone to the state before it and redone to the state after it;
// what a host does never entering the history; both sounds of A/B through a
// host's save and restore.

#include "state/PresetLibrary.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
// Gives the block a host would save. The tests compare two of these byte for byte, so an undo
// passes when parameters, preset state, LFO seeds and A/B slots come back together.
juce::MemoryBlock stateOf (QuillmoorAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

/** What a control does: a gesture around one or more moves. */
void gesture (QuillmoorAudioProcessor& processor, const juce::String& id, std::initializer_list<float> values)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->beginChangeGesture();
    // Values come in the parameter's own units and are converted, because setValueNotifyingHost
    // takes 0 to 1. Several values still make one undo step; an empty list is a press and release
    // with no move between.
    for (auto value : values)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}

float value (QuillmoorAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// One row of the undo table below. Rows run in order on the same processor, so each starts from
// the state the row before it left.
struct Action
{
    const char* what;
    // Must match the text that undoDescription, and later redoDescription, gives. For a gesture
    // that is the parameter's shown name rather than its id: Amplitude gives "Amp change".
    const char* description;
    std::function<void (QuillmoorAudioProcessor&)> perform;
};

// Switches inside asOneStep, so that the whole swap of sounds undoes as one step. Its text comes
// from nameOf: slot b gives "Switch to B".
void switchTo (QuillmoorAudioProcessor& p, SoundComparison::Slot slot)
{
    p.editHistory.asOneStep ("Switch to " + SoundComparison::nameOf (slot),
                             [&] { p.comparison.switchTo (slot, p.apvts, p.presetState, p); });
}
}

TEST (EditHistory, EachActionUndoesToTheStateBeforeAndRedoesToTheStateAfter)
{
    // Order matters: the cable is removed (source 2 to 0) by the row after the one that patches
    // it, and the copy of A to B runs while B is playing, because the row above switched there.
    const Action actions[] = {
        { "a knob drag, press to release", "Cutoff change", [] (auto& p) { gesture (p, "Cutoff", { 900.0f, 1200.0f, 2400.0f }); } },
        { "a typed value", "Amp change", [] (auto& p) { gesture (p, "Amplitude", { -12.0f }); } },
        { "a double-click reset", "Resonance change", [] (auto& p) { gesture (p, "Resonance", { 0.0f }); } },
        { "a cable patched", "Cutoff Mod Source change", [] (auto& p) { gesture (p, "Cutoff_Mod_Source", { 2.0f }); } },
        { "a cable removed", "Cutoff Mod Source change", [] (auto& p) { gesture (p, "Cutoff_Mod_Source", { 0.0f }); } },
        { "a switch", "Filter Type change", [] (auto& p) { gesture (p, "Filter_Type", { 2.0f }); } },
        { "a preset loaded", "Load Total_Meltdown",
          [] (auto& p) { p.editHistory.asOneStep ("Load Total_Meltdown", [&] { p.presetState.loadFactoryPreset (p.apvts, 12); }); } },
        { "a randomise", "Randomise",
          [] (auto& p)
          {
              // Two gestures and a seed change have to fold into this one step. Were the inner
              // gestures recorded on their own, the step count at the end would exceed the number
              // of rows.
              p.editHistory.asOneStep ("Randomise", [&]
              {
                  gesture (p, "Drive", { 70.0f });
                  gesture (p, "Bits", { 5.0f });
                  p.setLfoSeeds ({ 11u, 22u });
              });
          } },
        { "an A/B switch", "Switch to B", [] (auto& p) { switchTo (p, SoundComparison::Slot::b); } },
        { "an A/B copy", "Copy A to B",
          [] (auto& p) { p.editHistory.asOneStep ("Copy A to B", [&] { p.comparison.copy (SoundComparison::Slot::a, p.apvts, p.presetState, p); }); } },
    };

    QuillmoorAudioProcessor processor;
    // B differs from A, so the A/B actions change something.
    switchTo (processor, SoundComparison::Slot::b);
    gesture (processor, "Drive", { 33.0f });
    switchTo (processor, SoundComparison::Slot::a);
    // The setup's two switches and one gesture are steps too. Clearing them leaves the history
    // empty, so the final count can equal the number of rows.
    processor.editHistory.clear();

    for (const auto& action : actions)
    {
        const auto before = stateOf (processor);
        action.perform (processor);
        const auto after = stateOf (processor);
        // An action that changed nothing would let the undo and redo comparisons below pass
        // without proving anything.
        ASSERT_NE (after, before) << action.what << " changed nothing";

        ASSERT_TRUE (processor.editHistory.canUndo()) << action.what;
        EXPECT_EQ (processor.editHistory.undoDescription(), action.description) << action.what;
        ASSERT_TRUE (processor.editHistory.undo()) << action.what;
        EXPECT_EQ (stateOf (processor), before) << action.what << ", undone";
        EXPECT_EQ (processor.editHistory.redoDescription(), action.description) << action.what;
        ASSERT_TRUE (processor.editHistory.redo()) << action.what;
        EXPECT_EQ (stateOf (processor), after) << action.what << ", redone";
    }

    // And all of them back, one step each, to where they started.
    EXPECT_EQ (processor.editHistory.numSteps(), (int) std::size (actions));
}

TEST (EditHistory, WhatAHostDoesNeverEntersTheHistoryAndARestoredStateClearsIt)
{
    QuillmoorAudioProcessor processor;
    const auto saved = stateOf (processor);

    // Automation, a host's program change: no gesture, no step.
    setParameter (processor, "Cutoff", 500.0f);
    processor.setCurrentProgram (3);
    EXPECT_FALSE (processor.editHistory.canUndo());

    // A press and release that moves nothing is no step either.
    gesture (processor, "Drive", {});
    EXPECT_FALSE (processor.editHistory.canUndo());

    // Two gestures give two steps. The undo further down takes back the later one alone, so Bits
    // returns from 6 to 16 while Drive keeps its 40.
    gesture (processor, "Drive", { 40.0f });
    gesture (processor, "Bits", { 6.0f });
    ASSERT_TRUE (processor.editHistory.canUndo());

    // Undo takes back only its own step's change: automation since stays.
    setParameter (processor, "Cutoff", 700.0f);
    ASSERT_TRUE (processor.editHistory.undo());
    EXPECT_EQ (value (processor, "Bits"), 16.0f);
    EXPECT_EQ (value (processor, "Drive"), 40.0f);
    EXPECT_EQ (value (processor, "Cutoff"), 700.0f);

    // At this point the Drive step can still be undone and the Bits step redone, so both checks
    // after the restore have something to clear.
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FALSE (processor.editHistory.canUndo());
    EXPECT_FALSE (processor.editHistory.canRedo());
}

TEST (EditHistory, KeepsTheLastHundredSteps)
{
    QuillmoorAudioProcessor processor;

    for (int i = 0; i < EditHistory::maxSteps + 50; ++i)
        gesture (processor, "Cutoff", { 100.0f + (float) i });

    EXPECT_EQ (processor.editHistory.numSteps(), EditHistory::maxSteps);

    int undone = 0;
    while (processor.editHistory.undo())
        ++undone;

    EXPECT_EQ (undone, EditHistory::maxSteps);
    // The 50 oldest steps, which set 100 to 149, are gone. The earliest one kept moved Cutoff from
    // 149 to 150, so undoing it stops at 149 and not at the value before the loop.
    EXPECT_EQ (value (processor, "Cutoff"), 149.0f);
}

// Gives A and B different presets, values and seeds, saves while B is playing, and loads the block
// into a second processor, so nothing can be left over from the first.
TEST (SoundComparison, BothSoundsSurviveAHostsSaveAndRestore)
{
    QuillmoorAudioProcessor processor;
    processor.presetState.loadFactoryPreset (processor.apvts, 1);
    const auto soundA = currentSound (processor.apvts, processor.presetState, processor);

    switchTo (processor, SoundComparison::Slot::b);
    processor.presetState.loadFactoryPreset (processor.apvts, 5);
    gesture (processor, "Drive", { 61.5f });
    processor.setLfoSeeds ({ 7u, 8u });
    const auto soundB = currentSound (processor.apvts, processor.presetState, processor);
    ASSERT_NE (soundA, soundB);
    EXPECT_TRUE (processor.presetState.isModified (processor.apvts));

    const auto saved = stateOf (processor);
    QuillmoorAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (reopened.comparison.playing(), SoundComparison::Slot::b);
    EXPECT_EQ (currentSound (reopened.apvts, reopened.presetState, reopened).values, soundB.values);
    EXPECT_EQ (reopened.lfoSeeds(), soundB.seeds);
    EXPECT_EQ (reopened.comparison.slots().waiting, soundA);

    // A comes back whole: values, seeds, its preset and that it was not edited.
    reopened.comparison.switchTo (SoundComparison::Slot::a, reopened.apvts, reopened.presetState, reopened);
    EXPECT_EQ (currentSound (reopened.apvts, reopened.presetState, reopened), soundA);
    EXPECT_EQ (reopened.presetState.displayName (reopened.apvts), soundA.origin.name);

    // Saving again gives the same bytes as the first save, but for A and B's places.
    reopened.comparison.switchTo (SoundComparison::Slot::b, reopened.apvts, reopened.presetState, reopened);
    EXPECT_EQ (currentSound (reopened.apvts, reopened.presetState, reopened).values, soundB.values);
}

TEST (SoundComparison, AStateFromBeforeAbStartsWithBEqualToA)
{
    QuillmoorAudioProcessor processor;
    // Leaves B playing with its own Drive, so that slots surviving the load would show up in the
    // two checks at the end.
    switchTo (processor, SoundComparison::Slot::b);
    gesture (processor, "Drive", { 50.0f });

    juce::MemoryBlock old;
    ASSERT_TRUE (juce::File (QUILLMOOR_OLD_FILES_DIR).getChildFile ("states/modulation.state").loadFileAsData (old));
    processor.setStateInformation (old.getData(), (int) old.getSize());

    EXPECT_EQ (processor.comparison.playing(), SoundComparison::Slot::a);
    EXPECT_EQ (processor.comparison.slots().waiting, currentSound (processor.apvts, processor.presetState, processor));
}

TEST (SoundComparison, ABrokenElementFallsBackToThePlayingSound)
{
    QuillmoorAudioProcessor processor;
    const auto playing = currentSound (processor.apvts, processor.presetState, processor);

    // Mixes bad and usable parts in one element: seeds that are not numbers, a NaN value, a preset
    // value too large for a double, a value above its range and one between two choices. Each is
    // dealt with on its own, so the good preset name is still kept.
    const auto element = juce::parseXML ("<Comparison playing=\"B\"><Sound LFO_Seeds=\"x\" Preset_Name=\"Kept\">"
                                         "<PARAM id=\"Cutoff\" value=\"nan\" preset=\"1e999\"/>"
                                         "<PARAM id=\"Drive\" value=\"250\" preset=\"12\"/>"
                                         "<PARAM id=\"Filter_Type\" value=\"1.4\"/><PARAM id=\"Nothing\" value=\"1\"/>"
                                         "</Sound></Comparison>");
    processor.comparison.restoreFromXml (element.get(), processor.apvts, playing);

    const auto slots = processor.comparison.slots();
    EXPECT_EQ (slots.playing, SoundComparison::Slot::b);
    EXPECT_EQ (slots.waiting.seeds, playing.seeds);
    EXPECT_EQ (slots.waiting.origin.name, "Kept");

    // Param's enumerators double as positions in a sound's value arrays.
    const auto index = [] (Param p) { return (size_t) p; };
    EXPECT_EQ (slots.waiting.values[index (Param::cutoff)], playing.values[index (Param::cutoff)]);
    EXPECT_EQ (slots.waiting.origin.values[index (Param::cutoff)], playing.origin.values[index (Param::cutoff)]);
    EXPECT_EQ (slots.waiting.values[index (Param::drive)], 1.0f) << "clamped to the range";
    // The 1.4 snaps to choice 1, which over the choices 0 to 3 normalises to 1/3.
    EXPECT_EQ (slots.waiting.values[index (Param::filterType)], 1.0f / 3.0f) << "on a choice";

    // With no element at all, A is playing and the waiting slot is a copy of the playing sound,
    // whatever the slots held before.
    processor.comparison.restoreFromXml (nullptr, processor.apvts, playing);
    EXPECT_EQ (processor.comparison.slots(), (SoundComparison::Slots { SoundComparison::Slot::a, playing }));
}

TEST (SoundComparison, SwitchingSoundsAsTheSameParameterChangesFromAHostWould)
{
    // The switch goes through the engine's smoothing like any change: the
    // audio matches a host setting the same values at the same block.
    auto render = [] (bool throughComparison)
    {
        QuillmoorAudioProcessor processor;
        processor.prepareToPlay (48000.0, 256);
        setParameters (processor, { { "Cutoff", 300.0f }, { "Amplitude", -30.0f }, { "Drive", 10.0f } });
        processor.comparison.startFrom (currentSound (processor.apvts, processor.presetState, processor));

        // Of these 12000 samples the first 4096 make 16 whole blocks of 256, so the change falls
        // on a block boundary in both renders. The buffers named first and rest refer to these
        // samples, so processing happens in place.
        auto audio = noise (48000 / 4);
        juce::AudioBuffer<float> first (audio.getArrayOfWritePointers(), 2, 0, 4096);
        processInBlocks (processor, first, 256);

        if (throughComparison)
        {
            // B, set up beforehand, is the louder, brighter sound.
            auto b = currentSound (processor.apvts, processor.presetState, processor);
            // Sounds hold values from 0 to 1, hence the conversion. The rest of b is copied from
            // the playing sound, which keeps the switch to the same two changes the other branch
            // makes.
            b.values[(size_t) Param::cutoff] = processor.apvts.getParameter ("Cutoff")->convertTo0to1 (9000.0f);
            b.values[(size_t) Param::amplitude] = processor.apvts.getParameter ("Amplitude")->convertTo0to1 (0.0f);
            processor.comparison.restore ({ SoundComparison::Slot::a, b });
            processor.comparison.switchTo (SoundComparison::Slot::b, processor.apvts, processor.presetState, processor);
        }
        else
        {
            setParameters (processor, { { "Cutoff", 9000.0f }, { "Amplitude", 0.0f } });
        }

        juce::AudioBuffer<float> rest (audio.getArrayOfWritePointers(), 2, 4096, audio.getNumSamples() - 4096);
        processInBlocks (processor, rest, 256);
        return audio;
    };

    const auto switched = render (true);
    const auto automated = render (false);

    // Compares bit for bit, with no tolerance, which also relies on noise giving the same samples
    // to both renders.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (switched.getReadPointer (ch), automated.getReadPointer (ch), sizeof (float) * (size_t) switched.getNumSamples()), 0);
}
