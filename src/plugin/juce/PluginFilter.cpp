// JUCE's format wrappers (the VST3 and the standalone app) make each new
// instance through this.

#include "plugin/PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quillmoor::QuillmoorAudioProcessor();
}
