#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quillmoor::test
{

/** Loads the built Quillmoor.lv2 the way an LV2 host does, through JUCE's LV2
    hosting (lilv reads the bundle's Turtle files). */
struct Lv2Host
{
    /** The folder holding Quillmoor.lv2, searched as a host searches ~/.lv2. */
    static juce::File bundleFolder();
    static juce::File bundle();

    /** Every plug-in URI lilv finds in bundleFolder(). */
    static juce::StringArray urisInBundleFolder();

    static std::unique_ptr<juce::PluginDescription> describe();

    /** A new, prepared instance; null (with a failed test assertion) if loading fails. */
    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512);

    /** The plug-in's own state blob inside the state JUCE's LV2 host saves
        (a Turtle document whose <URI:StateString> holds the blob in base64);
        empty if there is none. */
    static juce::MemoryBlock pluginState (const juce::MemoryBlock& hostState);

    /** `hostState` with its blob replaced by `pluginState`: how a state saved
        by another format's host is handed to an LV2 instance. */
    static juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState);
};

} // namespace quillmoor::test
