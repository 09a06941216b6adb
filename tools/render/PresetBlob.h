#pragma once

#include <juce_core/juce_core.h>

namespace quillmoor::render
{

/** Reads a preset file (the XML parameter tree) and turns it into the state blob
    the plug-in itself writes: the tree plus a last <Preset_Name> element carrying
    the file name without its extension. Fails for a file that cannot be read,
    is not XML, or is not a Quillmoor parameter tree. */
juce::Result readPresetAsPluginState (const juce::File& presetFile, juce::MemoryBlock& pluginState);

} // namespace quillmoor::render
