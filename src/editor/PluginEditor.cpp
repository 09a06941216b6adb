#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"

namespace quillmoor
{

QuillmoorAudioProcessorEditor::QuillmoorAudioProcessorEditor (QuillmoorAudioProcessor& processor)
    : AudioProcessorEditor (processor)
{
    setSize (designWidth, designHeight);
}

void QuillmoorAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff191919));
    g.setColour (juce::Colours::white);
    g.setFont (20.0f);
    g.drawFittedText ("Quillmoor", getLocalBounds(), juce::Justification::centred, 1);
}

} // namespace quillmoor
