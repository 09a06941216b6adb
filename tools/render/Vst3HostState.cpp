/*
 * Stores the blob as text in a small XML document, then packs that into JUCE's binary XML form.
 */
#include "render/Vst3HostState.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmoor::render
{

juce::MemoryBlock wrapAsVst3HostState (const juce::MemoryBlock& pluginState)
{
    // Element names as juce::VST3PluginInstance::getStateInformation writes them.
    juce::XmlElement hostState ("VST3PluginState");
    // This is JUCE's own encoding with the byte count in front, not standard Base64.
    hostState.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (hostState, result);
    return result;
}

} // namespace quillmoor::render
