#pragma once

#include "state/PresetLibrary.h"
#include "state/SoundComparison.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmoor
{

/** Name of the element (and of its one attribute) that carries the preset name
    inside a saved host state. It never lives in the parameter tree itself. */
extern const juce::Identifier presetNameTag;

/** Writes the parameter tree, the LFO seeds (an attribute of the root), A/B
    when given, and the preset name (the last child) as the framework's
    binary XML blob. */
void writeStateBlob (juce::AudioProcessorValueTreeState&, const juce::String& presetName, const LfoSeedStore&,
                     juce::MemoryBlock& destination, const SoundComparison* = nullptr);

/** The element in a blob written in the framework's binary XML wrapper (a
    magic number, the text's length, the text), or nullptr when the blob is
    not in it or its text is not XML readExternalXml accepts. */
std::unique_ptr<juce::XmlElement> unwrapStateXml (const void* data, int sizeInBytes);

/** Restores parameters, preset name and LFO seeds from a blob written by
    writeStateBlob, and hands A/B's element to `comparison` (nullptr when the
    blob, saved before there was A/B, has none). A blob without seeds, or
    with malformed ones, leaves the seeds as they are. A blob that
    unwrapStateXml refuses changes nothing and returns false. */
bool readStateBlob (juce::AudioProcessorValueTreeState&, juce::String& presetName, LfoSeedStore&,
                    const void* data, int sizeInBytes, std::unique_ptr<juce::XmlElement>* comparison = nullptr);

} // namespace quillmoor
