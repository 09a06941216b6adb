#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillmoor::render
{

/** Stereo audio to render, with the rate it was recorded at. */
struct InputAudio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

/** Reads a WAV file as stereo: mono is copied to both sides, and of more than two
    channels the first two are used. */
juce::Result readInputWav (const juce::File& file, InputAudio& result);

} // namespace quillmoor::render
