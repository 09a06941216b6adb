#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillmoor::render
{

/** The built-in input used when no WAV file is given: two bars at 120 bpm of a
    plucked saw bass line over a kick, snare and hi-hat pattern, stereo. Every
    call gives the same samples; the peak is -6 dBFS. */
struct DemoSignal
{
    static constexpr double sampleRate = 48000.0;
    static constexpr double seconds = 4.0;
    static constexpr double bpm = 120.0;

    static juce::AudioBuffer<float> make();
};

} // namespace quillmoor::render
