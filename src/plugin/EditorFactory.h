#pragma once

namespace juce
{
class AudioProcessorEditor;
}

namespace quillmoor
{

class QuillmoorAudioProcessor;

/** A new editor for the processor. Declared here, where the processor asks
    for one, and defined with the editor, which is built on top of the
    processor and not beneath it. Message thread. */
juce::AudioProcessorEditor* createEditorFor (QuillmoorAudioProcessor&);

} // namespace quillmoor
