#pragma once

#include "editor/RepaintFallback.h"
#include "gui/ValuePopup.h"
#include "panel/MainComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmoor
{

class QuillmoorAudioProcessor;

/** The plug-in window: the 640 x 400 panel scaled to the window's width, at a
    fixed 1.6 aspect ratio, with the last size remembered for the next window.
    Value pop-ups and tooltips sit over the panel at their own, unscaled size. */
class QuillmoorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuillmoorAudioProcessorEditor (QuillmoorAudioProcessor&);
    ~QuillmoorAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    MainComponent& getMainComponent() noexcept { return mainComponent; }
    ValuePopup& getValuePopup() noexcept { return valuePopup; }
    juce::TooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

    static constexpr double aspectRatio = 1.6;
    static constexpr int minimumWidth = 160;

private:
    juce::PropertiesFile* preferences;
    bool opened = false;
    const juce::String widthKey;
    const juce::String heightKey;
    MainComponent mainComponent;
    // Both unscaled children of the editor, drawn with the panel's look.
    ValuePopup valuePopup;
    juce::TooltipWindow tooltipWindow { this, 700 };
    RepaintFallback repaintFallback { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoorAudioProcessorEditor)
};

} // namespace quillmoor
