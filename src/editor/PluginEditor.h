#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmoor
{

class QuillmoorAudioProcessor;

class QuillmoorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuillmoorAudioProcessorEditor (QuillmoorAudioProcessor&);

    void paint (juce::Graphics&) override;

    static constexpr int designWidth = 640;
    static constexpr int designHeight = 400;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoorAudioProcessorEditor)
};

} // namespace quillmoor
