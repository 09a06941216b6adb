#pragma once

#include <juce_dsp/juce_dsp.h>

namespace quillmoor
{

/** 15 Hz Butterworth high-pass at the very end of the chain, one filter per channel. */
class DcBlocker
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (juce::AudioBuffer<float>& buffer);

    float getCutoffHz() const noexcept { return cutoffHz; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    using Filter = juce::dsp::IIR::Filter<float>;
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    juce::dsp::ProcessorDuplicator<Filter, Coefficients> filter;
    float cutoffHz = 15.0f;
    double sampleRate = 44100.0;
};

} // namespace quillmoor
