#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace quillmoor
{

/** 15 Hz Butterworth high-pass at the very end of the chain, one filter per
    channel sharing one coefficient set.

    It runs a sample at a time inside the engine's main loop, where its short
    recursion overlaps the long one of the resonant filter instead of taking a
    pass of its own. Each step is exactly JUCE's second-order IIR step
    (transposed direct form II), with JUCE's coefficients. */
class DcBlocker
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    float processSample (int channel, float input) noexcept
    {
        auto& s = states[(size_t) channel];
        const float output = (input * b0) + s.v1;
        s.v1 = (input * b1) - (output * a1) + s.v2;
        s.v2 = (input * b2) - (output * a2);
        return output;
    }

    /** Call after each block: states that have decayed to within 1e-8 become
        exactly 0, so silence ends in zeros rather than denormals. */
    void endBlock() noexcept;

    /** Every channel of the buffer (up to the prepared count), then endBlock. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    float getCutoffHz() const noexcept { return cutoffHz; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    struct ChannelState
    {
        float v1 = 0.0f;
        float v2 = 0.0f;
    };

    std::vector<ChannelState> states;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float cutoffHz = 15.0f;
    double sampleRate = 44100.0;
};

} // namespace quillmoor
