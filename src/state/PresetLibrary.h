#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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

/** The file of the preset called `name`; the extension goes after the whole
    name, so "Lead.2" is "Lead.2.qmp". */
juce::File presetFileFor (const juce::String& name);

juce::File getDefaultPresetFile();

/** Replaces the parameter tree with the one in `file`. A file that cannot be
    read or parsed changes nothing. Parameters the file leaves out, or gives
    no finite value, keep their current values. */
juce::Result loadPresetFile (const juce::File& file, juce::AudioProcessorValueTreeState&);

/** Writes the tree as indented XML through a temporary file, so a failed
    write leaves an existing preset intact. */
juce::Result savePresetFile (const juce::ValueTree& state, const juce::File& file);

/** Names of the presets in the folder, in natural order (a1, B2, b10). */
juce::StringArray getPresetNames();

/** Gives every parameter whose "PARAM" is missing, or whose value is not a
    finite number, its current value, so a partial or hostile tree leaves
    those parameters as they are (JUCE would reset them to their defaults). */
void keepCurrentValuesWhereMissing (juce::XmlElement& tree, juce::AudioProcessorValueTreeState&);

/** Replaces the parameter tree, under the value-tree state's own lock. */
void replaceParameterTree (juce::AudioProcessorValueTreeState&, juce::XmlElement& tree);

} // namespace quillmoor
