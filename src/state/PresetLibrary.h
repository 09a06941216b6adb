#pragma once

#include "params/LfoSeeds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace quillmoor
{

/** Name of the preset every new instance starts from, when the user saved one. */
extern const juce::String defaultPresetName;

/** File extension of preset files, without the dot. */
extern const juce::String presetExtension;

/** The per-user preset folder: <application data>/Tessaly_Works/Presets/Quillmoor. */
juce::File presetsDirectory();

/** The maker folder that holds the presets and the preferences file. */
juce::File makerDirectory();

/** The one place a preset's file name is made: the extension goes after the
    whole name, so "Lead.2" is "Lead.2.qmp" in `folder`. */
juce::File presetFileIn (const juce::File& folder, const juce::String& name);

/** The file of the preset called `name` in the preset folder. */
juce::File presetFileFor (const juce::String& name);

/** The preset name a file stands for: its name without a trailing ".qmp"
    (any case), and nothing else removed, so "Lead.2.qmp" is "Lead.2" and a
    chosen "Lead.2" stays "Lead.2". */
juce::String presetNameOf (const juce::File&);

juce::File getDefaultPresetFile();

/** Attribute of a saved state's root element that holds the LFO seeds: one
    whole number per LFO, separated by a space. An attribute, so the children
    stay as they were and readers that do not know it pass it by. */
extern const juce::Identifier lfoSeedsTag;

/** The number a value attribute holds, read whole: optional spaces around,
    one optional sign, decimal digits with an optional point and exponent.
    Nothing for anything else, or a number no double holds finitely. Read
    with from_chars, which rounds correctly on every platform, so JUCE's own
    reading never meets text from outside. */
std::optional<double> finiteNumberIn (const juce::String&);

juce::String lfoSeedsToText (const LfoSeeds&);

/** Nothing unless the text is exactly one whole number per LFO, each within 32 bits. */
std::optional<LfoSeeds> lfoSeedsFromText (const juce::String&);

/** Reads the seeds and removes the attribute, so it never reaches the
    parameter tree. A malformed attribute counts as none. */
std::optional<LfoSeeds> takeLfoSeeds (juce::XmlElement& root);

/** Replaces the parameter tree with the one in `file`. A file that cannot be
    read or parsed changes nothing. Parameters the file leaves out, or gives
    no finite value, keep their current values. Seeds in the file go to
    `seeds` when one is given; a file without them leaves the LFOs' random
    waves as they are. Oversampling keeps its current value whatever the file
    says: it belongs to the instance, not to a sound. */
juce::Result loadPresetFile (const juce::File& file, juce::AudioProcessorValueTreeState&, LfoSeedStore* seeds = nullptr);

/** The same from a preset file's bytes (the factory bank's, for one). */
juce::Result loadPresetData (const void* data, size_t size, juce::AudioProcessorValueTreeState&, LfoSeedStore* seeds = nullptr);

/** Writes the tree, with the seeds of `seeds` when one is given, as
    indented XML through a temporary file, so a failed write leaves an
    existing preset intact. */
juce::Result savePresetFile (const juce::ValueTree& state, const juce::File& file, const LfoSeedStore* seeds = nullptr);

/** Names of the presets in the folder, in natural order (a1, B2, b10). */
juce::StringArray getPresetNames();

/** Gives every parameter whose "PARAM" is missing, or whose value is not a
    finite number, its current value, so a partial or hostile tree leaves
    those parameters as they are (JUCE would reset them to their defaults). */
void keepCurrentValuesWhereMissing (juce::XmlElement& tree, juce::AudioProcessorValueTreeState&);

/** Replaces the parameter tree, under the value-tree state's own lock. */
void replaceParameterTree (juce::AudioProcessorValueTreeState&, juce::XmlElement& tree);

} // namespace quillmoor
