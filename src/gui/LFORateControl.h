#pragma once

#include "gui/TswkKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace quillmoor
{

/** An LFO's rate as text in a black box. Vertical drags change the free rate
    or step the synced rate, whichever the LFO uses: two invisible knobs lie
    over the text and only the one in use is shown. */
class LFORateControl : public juce::Component
{
public:
    LFORateControl (juce::AudioProcessorValueTreeState&, const juce::String& rateParameterID,
                    const juce::String& syncedRateParameterID, const juce::Colour& knobColour);

    /** Called from the owner's timer with the LFO's sync state. */
    void setSynced (bool synced);

    void resized() override;

    juce::String getText() const { return valueLabel->getText(); }
    const TswkKnob& getFreeRateKnob() const noexcept { return *freeRateKnob; }
    const TswkKnob& getSyncedRateKnob() const noexcept { return *syncedRateKnob; }

    static std::unique_ptr<juce::Label> createValueLabel (const juce::String& text);

    /** "0.50 Hz" for a free rate; the synced name ("1 BAR") for a synced index. */
    static juce::String freeRateText (float hertz);
    static juce::String syncedRateText (int index);

private:
    std::unique_ptr<TswkKnob> freeRateKnob;
    std::unique_ptr<TswkKnob> syncedRateKnob;
    std::unique_ptr<juce::Label> valueLabel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> freeRateAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> syncedRateAttachment;
    juce::String rateParameterID;
    juce::String syncedRateParameterID;
    juce::AudioProcessorValueTreeState& valueTreeState;
};

} // namespace quillmoor
