#pragma once

#include "engine/Parameters.h"
#include "state/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>

namespace quillmoor
{

/** The current preset's name and the operations that change it. The name is
    only a label: editing a parameter does not change it, but the values the
    preset came with are kept, so an edited preset can show that it was edited.
    Every operation runs on the message thread. Failed loads and saves still
    set the name (previous and next navigate from it); their results go back
    to the caller to show. */
struct PresetState
{
    /** The current name. Any thread may read it: hosts save their state
        off the message thread too. */
    juce::String name() const;
    void setName (const juce::String&);

    /** What the footer shows: the name, with a trailing " *" once a parameter
        has moved away from the values the preset was loaded or saved with. */
    juce::String displayName (const juce::AudioProcessorValueTreeState&) const;

    /** True when a parameter differs from the values of the last load, save
        or restore. Per-instance settings (Oversampling) do not count: they
        are not part of the sound a preset gives. Cheap: reads every value once. */
    bool isModified (const juce::AudioProcessorValueTreeState&) const;

    /** Takes the current values as the preset's own. The operations below
        call it; the processor calls it after a host restores its state. */
    void markUnmodified (const juce::AudioProcessorValueTreeState&);

    /** Where the LFO seeds come from when saving and go to when loading; the
        processor sets it. Without it presets carry no seeds. */
    LfoSeedStore* seeds = nullptr;

    /** Start-up: the user's default state, else `startupPresetName`, else the defaults as "INIT". */
    void initialise (juce::AudioProcessorValueTreeState&, const juce::String& startupPresetName);

    juce::Result loadPresetAt (juce::AudioProcessorValueTreeState&, const juce::StringArray& names, int index);

    /** Step through the folder's presets from the current one, wrapping round.
        Nothing happens while the current name is not in the folder. */
    juce::Result selectPreviousPreset (juce::AudioProcessorValueTreeState&);
    juce::Result selectNextPreset (juce::AudioProcessorValueTreeState&);

    /** Saves to the file the user chose, forcing the preset extension. */
    juce::Result savePresetAs (juce::AudioProcessorValueTreeState&, juce::File chosen);

    /** Saves the current state as the one new instances start from. */
    juce::Result saveAsDefault (juce::AudioProcessorValueTreeState&);

    /** Every parameter back to its default, as the host's gestures (Ableton
        Live gets no gestures). The name stays. */
    static void initialiseParameters (juce::AudioProcessorValueTreeState&, bool hostIsAbletonLive);

private:
    juce::Result step (juce::AudioProcessorValueTreeState&, int direction);
    juce::Result load (const juce::File&, juce::AudioProcessorValueTreeState&);
    juce::Result save (juce::AudioProcessorValueTreeState&, const juce::File&);

    // Normalised values; atomics because a host may restore a state off the message thread.
    std::array<std::atomic<float>, numParameters> presetValues {};

    // A string cannot be swapped atomically; the lock is only ever held for a copy.
    mutable std::mutex nameLock;
    juce::String presetName { "INIT" };
};

} // namespace quillmoor
