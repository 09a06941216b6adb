#pragma once

#include <juce_core/juce_core.h>

namespace quillmoor::render
{

/** Wraps a plug-in's own state blob the way JUCE's VST3 host stores it, so that
    juce::AudioPluginInstance::setStateInformation on a hosted VST3 instance
    hands the blob to the plug-in's component. A bare plug-in blob would be
    silently ignored there: the host looks for an <IComponent> element. */
juce::MemoryBlock wrapAsVst3HostState (const juce::MemoryBlock& pluginState);

} // namespace quillmoor::render
