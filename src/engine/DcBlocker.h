#pragma once

#include "engine/StereoSample.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif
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

    /** Channels 0 and 1 together for a run of samples, their states held in
        registers (both in one, where SSE2 is there) until the pass ends. */
    class StereoPass
    {
    public:
#if defined(__SSE2__)
        explicit StereoPass (DcBlocker& owner) noexcept
            : blocker (owner),
              v1 (_mm_setr_ps (owner.states[0].v1, owner.states[1].v1, 0.0f, 0.0f)),
              v2 (_mm_setr_ps (owner.states[0].v2, owner.states[1].v2, 0.0f, 0.0f)),
              b0 (_mm_set1_ps (owner.b0)), b1 (_mm_set1_ps (owner.b1)), b2 (_mm_set1_ps (owner.b2)),
              a1 (_mm_set1_ps (owner.a1)), a2 (_mm_set1_ps (owner.a2))
        {
        }

        ~StereoPass()
        {
            blocker.states[0] = { _mm_cvtss_f32 (v1), _mm_cvtss_f32 (v2) };
            blocker.states[1] = { _mm_cvtss_f32 (_mm_shuffle_ps (v1, v1, 1)), _mm_cvtss_f32 (_mm_shuffle_ps (v2, v2, 1)) };
        }

        /** The steps of processSample, on both lanes. */
        StereoSample process (StereoSample in) noexcept
        {
            const __m128 input = _mm_setr_ps (in.left, in.right, 0.0f, 0.0f);
            const __m128 output = _mm_add_ps (_mm_mul_ps (input, b0), v1);
            v1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (input, b1), _mm_mul_ps (output, a1)), v2);
            v2 = _mm_sub_ps (_mm_mul_ps (input, b2), _mm_mul_ps (output, a2));
            return { _mm_cvtss_f32 (output), _mm_cvtss_f32 (_mm_shuffle_ps (output, output, 1)) };
        }

    private:
        DcBlocker& blocker;
        __m128 v1, v2, b0, b1, b2, a1, a2;
#else
        explicit StereoPass (DcBlocker& owner) noexcept : blocker (owner) {}

        StereoSample process (StereoSample in) noexcept
        {
            return { blocker.processSample (0, in.left), blocker.processSample (1, in.right) };
        }

    private:
        DcBlocker& blocker;
#endif
        JUCE_DECLARE_NON_COPYABLE (StereoPass)
    };

    /** Call after each block: states that have decayed to within 1e-8 become
        exactly 0 (as in JUCE's IIR filter), so silence ends in zeros rather
        than denormals. */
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
