#pragma once

#include "params/Parameters.h"
#include "state/PresetLibrary.h"
#include "state/PresetList.h"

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

    /** Sets the name as a plain label, of no preset of the bank. */
    void setName (const juce::String&);

    /** After a host restored a state: the name, taken as the bank's preset
        when the bank has one of that name (the state keeps only the name). */
    void setRestoredName (const juce::String&);

    /** The bank's index of the current preset; -1 when it is a user file or
        no preset at all. Lock-free, for any thread. */
    int factoryIndex() const noexcept { return currentFactoryIndex.load (std::memory_order_acquire); }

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

    /** Where the current sound came from: the preset's name, its place in
        the bank, and the values it was loaded or saved with (normalised, by
        table index), against which an edit shows. */
    struct Origin
    {
        juce::String name;
        int factoryIndex = -1;
        std::array<float, numParameters> values {};

        bool operator== (const Origin& other) const { return name == other.name && factoryIndex == other.factoryIndex && values == other.values; }
        bool operator!= (const Origin& other) const { return ! operator== (other); }
    };

    Origin origin() const;

    /** Brings back an origin taken earlier: the name, the bank's place and
        the marker of what was edited since, as they were. */
    void restoreOrigin (const Origin&);

    /** Where the LFO seeds come from when saving and go to when loading; the
        processor sets it. Without it presets carry no seeds. */
    LfoSeedStore* seeds = nullptr;

    /** Start-up: the user's default state, else the user's own file of
        `startupPresetName`, else the bank's preset of that name, else the
        defaults as "INIT". */
    void initialise (juce::AudioProcessorValueTreeState&, const juce::String& startupPresetName);

    /** Loads the bank's preset at `index`. The bank is read-only: nothing
        here ever writes it. */
    juce::Result loadFactoryPreset (juce::AudioProcessorValueTreeState&, int index);

    /** Loads the entry at `index` of a list from getPresetList. */
    juce::Result loadPresetAt (juce::AudioProcessorValueTreeState&, const PresetList&, int index);

    /** Loads the user's file of the name at `index`. */
    juce::Result loadPresetAt (juce::AudioProcessorValueTreeState&, const juce::StringArray& names, int index);

    /** Where the current preset stands in `list`, or -1. */
    int indexIn (const PresetList& list) const;

    /** Step through getPresetList from the current preset, wrapping round.
        Nothing happens while the current preset is not in the list. */
    juce::Result selectPreviousPreset (juce::AudioProcessorValueTreeState&);
    juce::Result selectNextPreset (juce::AudioProcessorValueTreeState&);

    /** Saves to the file the user chose: its name, less a ".qmp" already
        there, is the preset's name, and the preset extension goes after it. */
    juce::Result savePresetAs (juce::AudioProcessorValueTreeState&, const juce::File& chosen);

    /** Saves the current state as the one new instances start from. */
    juce::Result saveAsDefault (juce::AudioProcessorValueTreeState&);

    /** How a change made outside a control reaches the host: inside a begin
        and end gesture of its own, or bare, where there is no host to tell
        (tools, a new instance) or the host is Ableton Live, which takes a
        reset's gestures badly. */
    enum class Gestures { aroundEachChange, none };

    /** Every parameter back to its default. The name stays. */
    static void initialiseParameters (juce::AudioProcessorValueTreeState&, Gestures);

private:
    juce::Result step (juce::AudioProcessorValueTreeState&, int direction);
    juce::Result load (const juce::File&, juce::AudioProcessorValueTreeState&);
    void setCurrent (const juce::String& name, int factoryIndex);
    juce::Result save (juce::AudioProcessorValueTreeState&, const juce::File&);

    // Normalised values; atomics because a host may restore a state off the message thread.
    std::array<std::atomic<float>, numParameters> presetValues {};

    // A string cannot be swapped atomically; the lock is only ever held for a copy.
    mutable std::mutex nameLock;
    juce::String presetName { "INIT" };
    std::atomic<int> currentFactoryIndex { -1 };
};

} // namespace quillmoor
