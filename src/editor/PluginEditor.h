#pragma once

#include "panel/MainComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmoor
{

class QuillmoorAudioProcessor;

/** The plug-in window: the 640 x 400 panel scaled to the window's width, at a
    fixed 1.6 aspect ratio, with the last size remembered for the next window. */
class QuillmoorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuillmoorAudioProcessorEditor (QuillmoorAudioProcessor&);
    ~QuillmoorAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    MainComponent& getMainComponent() noexcept { return mainComponent; }
    const juce::TooltipWindow& getTooltipWindow() const noexcept { return tooltipWindow; }

    static constexpr double aspectRatio = 1.6;
    static constexpr int minimumWidth = 160;

private:
    juce::PropertiesFile* preferences;
    bool opened = false;
    const juce::String widthKey;
    const juce::String heightKey;
    MainComponent mainComponent;
    // After the panel, whose look it borrows, so it goes first.
    juce::TooltipWindow tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoorAudioProcessorEditor)
};

} // namespace quillmoor
