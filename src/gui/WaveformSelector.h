#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace quillmoor
{

/** The seven LFO waveforms side by side; the one in use is white, a click
    selects another, the wheel steps to a neighbour. Follows the wave
    parameter by polling. */
class WaveformSelector : public juce::Component, private juce::Button::Listener
{
public:
    WaveformSelector (juce::RangedAudioParameter* waveParameter, juce::NormalisableRange<float> range);
    ~WaveformSelector() override;

    /** Called from the owner's timer. */
    void updateFromParameter();

    int getCurrentIndex() const noexcept { return currentIndex; }

    /** Where icon i is drawn, for the current size. */
    juce::Rectangle<int> getIconBounds (int index) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    /** The keys of valueForKey step to a neighbour or reset; the selector,
        not its buttons, takes the keyboard and speaks for the parameter. */
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    static constexpr int numWaveforms = 7;

private:
    void buttonClicked (juce::Button*) override;
    void select (int index);

    int currentIndex = 0;
    juce::RangedAudioParameter* parameter;
    juce::NormalisableRange<float> range;
    juce::OwnedArray<juce::TextButton> buttons;
    std::vector<std::unique_ptr<juce::Drawable>> icons;
    std::vector<std::unique_ptr<juce::Drawable>> dimmedIcons;
    juce::Time lastWheelTime;
};

} // namespace quillmoor
