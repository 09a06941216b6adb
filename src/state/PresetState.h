#pragma once

#include "state/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmoor
{

/** The current preset's name and the operations that change it. The name is
    only a label: editing a parameter does not change it. Every operation runs
    on the message thread. Failed loads and saves still set the name (previous
    and next navigate from it); their results go back to the caller to show. */
struct PresetState
{
    juce::String presetName { "INIT" };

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
};

} // namespace quillmoor
