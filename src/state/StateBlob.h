#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmoor
{

/** Name of the element (and of its one attribute) that carries the preset name
    inside a saved host state. It never lives in the parameter tree itself. */
extern const juce::Identifier presetNameTag;

/** Writes the parameter tree plus the preset name as the framework's binary XML blob. */
void writeStateBlob (juce::AudioProcessorValueTreeState&, const juce::String& presetName, juce::MemoryBlock& destination);

/** Restores parameters and preset name from a blob written by writeStateBlob.
    A blob that does not decode changes nothing and returns false. */
bool readStateBlob (juce::AudioProcessorValueTreeState&, juce::String& presetName, const void* data, int sizeInBytes);

} // namespace quillmoor
