#pragma once

#include "state/SoundComparison.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

namespace quillmoor
{

/** Undo and redo of what a person does in the editor. A step is one action
    (a drag from press to release, a typed value, a cable, a preset loaded, a
    randomise, an A/B switch): the sound and A/B as they were before it and
    after. Undoing a step moves back only what the step changed, so host
    automation in between is kept. Changes that come from a host never
    enter the history: they make no gesture and open no step.

    Gestures the editor's controls begin on a parameter open a step of their
    own, named after it ("Cutoff change"); actions that are not one gesture
    run inside asOneStep. Message thread only: gestures begun on any other
    thread are no editor's and are passed by. */
class EditHistory : private juce::AudioProcessorParameter::Listener
{
public:
    using ThreadCheck = std::function<bool()>;

    /** `isMessageThread` must answer without a lock or an allocation: a
        gesture may begin on any thread. */
    EditHistory (juce::AudioProcessorValueTreeState&, PresetState&, LfoSeedStore&, SoundComparison&, ThreadCheck isMessageThread);
    ~EditHistory() override;

    static constexpr int maxSteps = 100;

    /** Opens a step described by `what`, or joins the one open. */
    void beginStep (const juce::String& what);
    /** Closes the step begun last; once every open step has closed, a change
        of the sound becomes one step of the history. */
    void endStep();
    void asOneStep (const juce::String& what, const std::function<void()>& change);

    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;
    /** What undo or redo would take back or bring back: "Cutoff change". */
    juce::String undoDescription() const;
    juce::String redoDescription() const;
    int numSteps() const;

    /** Forgets every step: a host restored a state. */
    void clear();

    /** Told whenever the history changes, to grey the buttons that offer it. */
    juce::ChangeBroadcaster& changes() noexcept { return manager; }

    struct Snapshot
    {
        Sound sound;
        SoundComparison::Slots comparison;
    };

    /** Moves the instance from `from` to `to`, touching only what differs. */
    void move (const Snapshot& from, const Snapshot& to);

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    Snapshot snapshot() const;

    juce::AudioProcessorValueTreeState& apvts;
    PresetState& presets;
    LfoSeedStore& seeds;
    SoundComparison& comparison;
    ThreadCheck isMessageThread;

    juce::UndoManager manager { maxSteps, 1 };
    int openSteps = 0;
    juce::String openDescription;
    std::optional<Snapshot> beforeOpenStep;
    bool moving = false;
};

} // namespace quillmoor
