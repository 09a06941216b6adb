#pragma once

#include "engine/StereoSample.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

#if defined(__SSE2__) || defined(_M_X64)
 #define QUILLMOOR_DC_BLOCKER_SSE2 1
 #define QUILLMOOR_DC_BLOCKER_NEON 0
 #include <emmintrin.h>
#elif defined(__aarch64__)
 #define QUILLMOOR_DC_BLOCKER_SSE2 0
 #define QUILLMOOR_DC_BLOCKER_NEON 1
 #include <arm_neon.h>
#else
 #define QUILLMOOR_DC_BLOCKER_SSE2 0
 #define QUILLMOOR_DC_BLOCKER_NEON 0
#endif

namespace quillmoor
{

/** 15 Hz Butterworth high-pass at the very end of the chain, for the stereo
    pair, with JUCE's coefficient formula (makeHighPass) and JUCE's second-order
    step (transposed direct form II).

    Its poles sit just inside the unit circle, so it is computed in double:
    in float its rounding would be amplified for seconds, and two renders of
    one session at different block sizes would not null. Nothing here depends
    on where blocks end: tiny states are not snapped; with denormals off they
    underflow to zero on their own.

    It runs a sample at a time inside the engine's main loop, where its short
    recursion overlaps the long one of the resonant filter. */
class DcBlocker
{
public:
    static constexpr double cutoffHz = 15.0;

    /** b0 b1 b2 a0 a1 a2 of the Butterworth high-pass at cutoffHz, as JUCE's
        IIR::Coefficients::makeHighPass computes them (a0 is 1). */
    static std::array<double, 6> highPassCoefficients (double sampleRate) noexcept;

    void prepare (double sampleRate);
    void reset() noexcept;

    float processSample (int channel, float input) noexcept
    {
        auto& s = states[(size_t) channel];
        const double x = input;
        const double output = (b0 * x) + s.v1;
        s.v1 = (b1 * x) - (a1 * output) + s.v2;
        s.v2 = (b2 * x) - (a2 * output);
        return (float) output;
    }

    /** Both channels of a buffer (at most two). */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Channels 0 and 1 together for a run of samples, their states held in
        registers (both in one, where SSE2 or NEON is there) until the pass ends. */
    class StereoPass
    {
    public:
#if QUILLMOOR_DC_BLOCKER_SSE2
        explicit StereoPass (DcBlocker& owner) noexcept
            : blocker (owner),
              v1 (_mm_setr_pd (owner.states[0].v1, owner.states[1].v1)),
              v2 (_mm_setr_pd (owner.states[0].v2, owner.states[1].v2)),
              b0 (_mm_set1_pd (owner.b0)), b1 (_mm_set1_pd (owner.b1)), b2 (_mm_set1_pd (owner.b2)),
              a1 (_mm_set1_pd (owner.a1)), a2 (_mm_set1_pd (owner.a2))
        {
        }

        ~StereoPass()
        {
            blocker.states[0] = { _mm_cvtsd_f64 (v1), _mm_cvtsd_f64 (v2) };
            blocker.states[1] = { _mm_cvtsd_f64 (_mm_unpackhi_pd (v1, v1)), _mm_cvtsd_f64 (_mm_unpackhi_pd (v2, v2)) };
        }

        /** The steps of processSample, on both elements. */
        StereoSample process (StereoSample in) noexcept
        {
            const __m128d input = _mm_cvtps_pd (_mm_setr_ps (in.left, in.right, 0.0f, 0.0f));
            const __m128d output = _mm_add_pd (_mm_mul_pd (b0, input), v1);
            v1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, input), _mm_mul_pd (a1, output)), v2);
            v2 = _mm_sub_pd (_mm_mul_pd (b2, input), _mm_mul_pd (a2, output));
            const __m128 out = _mm_cvtpd_ps (output);
            return { _mm_cvtss_f32 (out), _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1)) };
        }

    private:
        DcBlocker& blocker;
        __m128d v1, v2, b0, b1, b2, a1, a2;
#elif QUILLMOOR_DC_BLOCKER_NEON
        explicit StereoPass (DcBlocker& owner) noexcept
            : blocker (owner),
              v1 (pair (owner.states[0].v1, owner.states[1].v1)),
              v2 (pair (owner.states[0].v2, owner.states[1].v2)),
              b0 (vdupq_n_f64 (owner.b0)), b1 (vdupq_n_f64 (owner.b1)), b2 (vdupq_n_f64 (owner.b2)),
              a1 (vdupq_n_f64 (owner.a1)), a2 (vdupq_n_f64 (owner.a2))
        {
        }

        ~StereoPass()
        {
            blocker.states[0] = { vgetq_lane_f64 (v1, 0), vgetq_lane_f64 (v2, 0) };
            blocker.states[1] = { vgetq_lane_f64 (v1, 1), vgetq_lane_f64 (v2, 1) };
        }

        /** The steps of processSample, on both lanes (each operation rounded
            on its own: nothing here is fused). */
        StereoSample process (StereoSample in) noexcept
        {
            const float inputs[2] { in.left, in.right };
            const float64x2_t input = vcvt_f64_f32 (vld1_f32 (inputs));
            const float64x2_t output = vaddq_f64 (vmulq_f64 (b0, input), v1);
            v1 = vaddq_f64 (vsubq_f64 (vmulq_f64 (b1, input), vmulq_f64 (a1, output)), v2);
            v2 = vsubq_f64 (vmulq_f64 (b2, input), vmulq_f64 (a2, output));
            const float32x2_t out = vcvt_f32_f64 (output);
            return { vget_lane_f32 (out, 0), vget_lane_f32 (out, 1) };
        }

    private:
        static float64x2_t pair (double first, double second) noexcept
        {
            const double values[2] { first, second };
            return vld1q_f64 (values);
        }

        DcBlocker& blocker;
        float64x2_t v1, v2, b0, b1, b2, a1, a2;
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

private:
    struct ChannelState
    {
        double v1 = 0.0;
        double v2 = 0.0;
    };

    std::array<ChannelState, 2> states {};
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

} // namespace quillmoor
