#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillmoor::render
{

/** A transport that is always playing at a fixed tempo in 4/4; the renderer
    moves it to the start of each block before processing it. */
class RenderPlayHead final : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double sampleRate, double bpm);

    void setTimeInSamples (juce::int64 samples) noexcept   { timeInSamples = samples; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    static constexpr int beatsPerBar = 4;

    double sampleRate;
    double bpm;
    juce::int64 timeInSamples = 0;
};

} // namespace quillmoor::render
